#include "preview/ImageWriter.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

#include "document/ReplaceFile.h"

namespace vellumo {

std::optional<ImageFormat> ImageFormatFromTypeIndex(int typeIndex) {
    switch (typeIndex) {
        case 1: return ImageFormat::Png;
        case 2: return ImageFormat::Jpeg;
        case 3: return ImageFormat::Bmp;
        default: return std::nullopt;
    }
}

const char* ImageMimeType(ImageFormat format) {
    switch (format) {
        case ImageFormat::Png: return "image/png";
        case ImageFormat::Jpeg: return "image/jpeg";
        case ImageFormat::Bmp: return "image/bmp";
    }
    return "";
}

namespace {

std::string SystemReason(int code) { return std::error_code(code, std::generic_category()).message(); }

// ---- PNG ------------------------------------------------------------------------------
//
//   chunk   content
//   IHDR    width, height, depth 8, RGBA (keepAlpha) or RGB, no interlace
//   tEXt    "Software" = kSoftwareName
//   IDAT    the rows, top first
//   IEND

struct PngSink {
    std::vector<uint8_t>* bytes;
    bool outOfMemory;
};

void AppendPngData(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    try {
        sink->bytes->insert(sink->bytes->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        sink->outOfMemory = true;
    }
    if (sink->outOfMemory) png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}
[[noreturn]] void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngIgnoreWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp back here; no local in this frame has a destructor.
bool WritePngRows(png_structp png, png_infop info, const Picture& picture, bool keepAlpha) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width()), static_cast<png_uint_32>(picture.Height()), 8,
                 keepAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_text text{};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<char*>("Software");
    text.text = const_cast<char*>(kSoftwareName);
    text.text_length = std::strlen(kSoftwareName);
    png_set_text(png, info, &text, 1);
    // The Sub filter on every row with a lighter deflate level: on rendered pictures the
    // files come out within a few per cent of libpng's adaptive filters at its default
    // level, and two to four times as fast (0.43 s -> 0.10 s for a 2000 x 2000 render), a
    // wait that comes after the render has finished.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 4);
    png_write_info(png, info);
    // Rows are B, G, R, A in memory: swap to R, G, B and drop the fourth byte for RGB.
    png_set_bgr(png);
    if (!keepAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < picture.Height(); ++y)
        png_write_row(png, const_cast<png_bytep>(picture.Row(y)));  // libpng copies before transforming
    png_write_end(png, info);
    return true;
}

bool EncodePng(const Picture& picture, bool keepAlpha, std::vector<uint8_t>& bytes, std::string& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngIgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "Cannot encode PNG: out of memory";
        return false;
    }
    PngSink sink{&bytes, false};
    png_set_write_fn(png, &sink, AppendPngData, FlushNothing);
    const bool ok = WritePngRows(png, info, picture, keepAlpha);
    png_destroy_write_struct(&png, &info);
    if (!ok) error = sink.outOfMemory ? "Cannot encode PNG: out of memory" : "Cannot encode PNG";
    return ok;
}

// ---- JPEG -----------------------------------------------------------------------------
//
// After SOI and the JFIF header one APP1 segment carries EXIF data, little-endian:
//   "Exif\0\0"  then the TIFF block:
//   0   "II", 42, offset of IFD0 = 8
//   8   IFD0: 1 entry; tag 0x0131 (Software), type 2 (ASCII), count 8, value at offset 26;
//       next IFD offset 0
//   26  "Vellumo\0"

std::vector<uint8_t> ExifSoftwareSegment() {
    const std::size_t count = std::strlen(kSoftwareName) + 1;  // ASCII counts include the zero byte
    std::vector<uint8_t> s = {'E', 'x', 'i', 'f', 0, 0};
    auto u16 = [&](uint32_t v) { s.insert(s.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    auto u32 = [&](uint32_t v) { s.insert(s.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); };
    s.insert(s.end(), {'I', 'I'});
    u16(42);
    u32(8);
    u16(1);
    u16(0x0131);
    u16(2);
    u32(static_cast<uint32_t>(count));
    u32(26);
    u32(0);
    s.insert(s.end(), kSoftwareName, kSoftwareName + count);
    return s;
}

struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void JpegFail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1); }
void JpegPrintNothing(j_common_ptr) {}

// Creating the compressor allocates, and libjpeg reports running out by longjmp.
bool CreateCompressor(jpeg_compress_struct* cinfo, JpegErrors* errors) {
    if (setjmp(errors->jump)) return false;
    jpeg_create_compress(cinfo);
    return true;
}

// libjpeg reports errors by longjmp back here; no local in this frame has a destructor.
bool WriteJpegRows(jpeg_compress_struct* cinfo, JpegErrors* errors, const Picture& picture, int quality,
                   const std::vector<uint8_t>& exif, unsigned char** buffer, unsigned long* size) {
    if (setjmp(errors->jump)) return false;
    jpeg_mem_dest(cinfo, buffer, size);
    cinfo->image_width = static_cast<JDIMENSION>(picture.Width());
    cinfo->image_height = static_cast<JDIMENSION>(picture.Height());
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    jpeg_write_marker(cinfo, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    JSAMPARRAY line = cinfo->mem->alloc_sarray(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                               static_cast<JDIMENSION>(picture.Width() * 3), 1);
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* in = picture.Row(y);
        JSAMPLE* out = line[0];
        for (int x = 0; x < picture.Width(); ++x, in += 4, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
        jpeg_write_scanlines(cinfo, line, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

bool EncodeJpeg(const Picture& picture, int quality, std::vector<uint8_t>& bytes, std::string& error) {
    if (quality < 1 || quality > 100) {
        error = "Cannot encode JPEG: quality must be 1..100";
        return false;
    }
    const std::vector<uint8_t> exif = ExifSoftwareSegment();
    jpeg_compress_struct cinfo{};
    JpegErrors errors{};
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JpegFail;
    errors.base.output_message = JpegPrintNothing;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool ok = CreateCompressor(&cinfo, &errors) &&
              WriteJpegRows(&cinfo, &errors, picture, quality, exif, &buffer, &size);
    jpeg_destroy_compress(&cinfo);
    if (ok) {
        try {
            bytes.assign(buffer, buffer + size);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    std::free(buffer);
    if (!ok) error = "Cannot encode JPEG";
    return ok;
}

// ---- BMP ------------------------------------------------------------------------------
//
//   offset  size  field
//   0       2     "BM"
//   2       4     file size
//   6       4     reserved, 0
//   10      4     offset of the pixels = 54
//   14      40    BITMAPINFOHEADER: size 40, width, height (positive: rows from the
//                 bottom), planes 1, 24 bits, compression 0, image size, resolution 0,
//                 colours used 0, colours important 0
//   54            rows from the bottom, B, G, R, each padded to a multiple of 4 bytes

bool EncodeBmp(const Picture& picture, std::vector<uint8_t>& bytes, std::string& error) {
    const uint64_t stride = (static_cast<uint64_t>(picture.Width()) * 3 + 3) / 4 * 4;
    const uint64_t imageSize = stride * static_cast<uint64_t>(picture.Height());
    const uint64_t fileSize = 54 + imageSize;
    if (fileSize > 0xFFFFFFFFu) {
        error = "Cannot encode BMP: picture too large";
        return false;
    }
    try {
        bytes.assign(static_cast<std::size_t>(fileSize), 0);
    } catch (const std::bad_alloc&) {
        error = "Cannot encode BMP: out of memory";
        return false;
    }
    auto put16 = [&](std::size_t at, uint32_t v) {
        bytes[at] = uint8_t(v);
        bytes[at + 1] = uint8_t(v >> 8);
    };
    auto put32 = [&](std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<uint32_t>(fileSize));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(picture.Width()));
    put32(22, static_cast<uint32_t>(picture.Height()));
    put16(26, 1);
    put16(28, 24);
    put32(34, static_cast<uint32_t>(imageSize));
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* in = picture.Row(picture.Height() - 1 - y);
        uint8_t* out = bytes.data() + 54 + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < picture.Width(); ++x, in += 4, out += 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
    return true;
}

}  // namespace

bool EncodeImage(const Picture& picture, const ImageWriteOptions& options, std::vector<uint8_t>& bytes,
                 std::string& error) {
    bytes.clear();
    if (picture.Empty()) {
        error = "There is no picture to write";
        return false;
    }
    switch (options.format) {
        case ImageFormat::Png: return EncodePng(picture, options.keepAlpha, bytes, error);
        case ImageFormat::Jpeg: return EncodeJpeg(picture, options.jpegQuality, bytes, error);
        case ImageFormat::Bmp: return EncodeBmp(picture, bytes, error);
    }
    error = "Unknown image format";
    return false;
}

bool WriteImageFile(const std::string& path, const Picture& picture, const ImageWriteOptions& options,
                    std::string& error) {
    std::vector<uint8_t> bytes;
    if (!EncodeImage(picture, options, bytes, error)) return false;
    const int code = ReplaceFileContents(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (code != 0) {
        error = "Cannot write \"" + path + "\": " + SystemReason(code);
        return false;
    }
    return true;
}

}  // namespace vellumo
