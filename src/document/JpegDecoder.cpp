#include "document/JpegDecoder.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>

namespace vellumo {

namespace {

// A progressive file can ask for any number of scans, each a pass over the whole
// coefficient buffer; real encoders use about ten.
constexpr int kMaxScans = 500;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool dataRanOut;
    jpeg_progress_mgr progress;
};

[[noreturn]] void ExitWithError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings are not printed. Running out of data is one of them in libjpeg (it pads the
// stream with a fake end marker), but here it means a truncated file.
void NoteMessage(j_common_ptr cinfo, int level) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) errors->dataRanOut = true;
}

void PrintNothing(j_common_ptr) {}

void LimitScans(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
        cinfo->err->msg_code = JERR_NOTIMPL;
        cinfo->err->error_exit(cinfo);
    }
}

// With Huffman coding every 8 x 8 block of every component spends at least one bit on
// its first DC code, so a file shorter than that cannot hold the picture it declares.
// (Arithmetic coding can spend less, so it is not judged this way.)
bool EnoughCodedData(const jpeg_decompress_struct* cinfo, std::size_t fileBytes) {
    if (cinfo->arith_code) return true;
    unsigned long long blocks = 0;
    for (int c = 0; c < cinfo->num_components; ++c)
        blocks += static_cast<unsigned long long>(cinfo->comp_info[c].width_in_blocks) *
                  cinfo->comp_info[c].height_in_blocks;
    return fileBytes >= blocks / 8;
}

inline uint8_t MultiplyBytes(unsigned a, unsigned b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// One decoded scanline to B, G, R, 255. CMYK from Adobe applications is stored inverted.
void ConvertRow(const JSAMPLE* in, int width, int components, bool invertedCmyk, uint8_t* out) {
    for (int x = 0; x < width; ++x, out += 4) {
        if (components == 1) {
            out[0] = out[1] = out[2] = in[x];
        } else if (components == 3) {
            const JSAMPLE* p = in + x * 3;
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
        } else {
            const JSAMPLE* p = in + x * 4;
            unsigned c = p[0], m = p[1], y = p[2], k = p[3];
            if (!invertedCmyk) {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                k = 255 - k;
            }
            out[0] = MultiplyBytes(y, k);
            out[1] = MultiplyBytes(m, k);
            out[2] = MultiplyBytes(c, k);
        }
        out[3] = 255;
    }
}

// Creating the decompressor allocates, and libjpeg reports running out by longjmp.
bool CreateDecompressor(jpeg_decompress_struct* cinfo, ErrorManager* errors) {
    if (setjmp(errors->jump)) return false;
    jpeg_create_decompress(cinfo);
    cinfo->progress = &errors->progress;
    // Never more than the largest picture we accept could need for its coefficients.
    cinfo->mem->max_memory_to_use = static_cast<long>(2 * kMaxPictureBytes);
    return true;
}

// libjpeg reports errors by longjmp back here. Only trivially destructible locals live in
// this frame, so the jump skips no destructor; `out` belongs to the caller.
bool ReadJpeg(jpeg_decompress_struct* cinfo, ErrorManager* errors, std::span<const uint8_t> bytes, Picture& out) {
    if (setjmp(errors->jump)) return false;

    jpeg_mem_src(cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
    if (!Picture::SizeAllowed(cinfo->image_width, cinfo->image_height) || !EnoughCodedData(cinfo, bytes.size()))
        return false;

    switch (cinfo->jpeg_color_space) {
        case JCS_GRAYSCALE: cinfo->out_color_space = JCS_GRAYSCALE; break;
        case JCS_CMYK:
        case JCS_YCCK: cinfo->out_color_space = JCS_CMYK; break;
        default: cinfo->out_color_space = JCS_RGB; break;
    }
    jpeg_start_decompress(cinfo);
    const int components = cinfo->output_components;
    if (components != 1 && components != 3 && components != 4) return false;
    const int width = static_cast<int>(cinfo->output_width);
    if (!out.Reset(width, static_cast<int>(cinfo->output_height))) return false;

    // Allocated in libjpeg's image pool, so a longjmp cannot leak it.
    JSAMPARRAY line = cinfo->mem->alloc_sarray(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                               static_cast<JDIMENSION>(width * components), 1);
    const bool invertedCmyk = cinfo->saw_Adobe_marker;
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = static_cast<int>(cinfo->output_scanline);
        if (jpeg_read_scanlines(cinfo, line, 1) != 1) return false;
        if (errors->dataRanOut) return false;
        ConvertRow(line[0], width, components, invertedCmyk, out.Row(y));
    }
    jpeg_finish_decompress(cinfo);
    return !errors->dataRanOut;
}

}  // namespace

bool DecodeJpeg(std::span<const uint8_t> bytes, Picture& out) {
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ExitWithError;
    errors.base.emit_message = NoteMessage;
    errors.base.output_message = PrintNothing;
    errors.dataRanOut = false;
    errors.progress.progress_monitor = LimitScans;

    const bool ok = CreateDecompressor(&cinfo, &errors) && ReadJpeg(&cinfo, &errors, bytes, out);
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

}  // namespace vellumo
