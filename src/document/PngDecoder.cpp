#include "document/PngDecoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace vellumo {

namespace {

struct MemorySource {
    const uint8_t* data;
    std::size_t size;
    std::size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep destination, png_size_t length) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset) png_error(png, "truncated data");
    std::memcpy(destination, source->data + source->offset, length);
    source->offset += length;
}

// Deflate cannot shrink data by more than about 1032 to 1 (a 258-byte match per bit
// pair), so pixel data shorter than this describe no picture of the declared size.
constexpr unsigned long long kMaxDeflateRatio = 1032;
constexpr unsigned long long kDeflateOverhead = 1024;

uint32_t BigEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The bytes of IDAT chunk data present in the file (chunks cut short count what is there).
unsigned long long CompressedPixelBytes(std::span<const uint8_t> bytes) {
    unsigned long long total = 0;
    std::size_t at = 8;  // after the signature
    while (bytes.size() - at >= 8) {
        const uint32_t length = BigEndian32(bytes.data() + at);
        const bool idat = std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0;
        at += 8;
        const std::size_t present = std::min<std::size_t>(length, bytes.size() - at);
        if (idat) total += present;
        if (present < length || bytes.size() - at - present < 4) break;
        at += present + 4;  // data and CRC
    }
    return total;
}

// Whether the pixel data could inflate to the rows the header declares.
bool EnoughPixelData(png_structp png, png_infop info, std::span<const uint8_t> bytes) {
    const unsigned long long width = png_get_image_width(png, info);
    const unsigned long long height = png_get_image_height(png, info);
    const unsigned long long bitsPerPixel =
        static_cast<unsigned long long>(png_get_channels(png, info)) * png_get_bit_depth(png, info);
    const unsigned long long rawBytes = height * ((width * bitsPerPixel + 7) / 8 + 1);  // filter byte per row
    return rawBytes <= CompressedPixelBytes(bytes) * kMaxDeflateRatio + kDeflateOverhead;
}

// libpng's own handlers print to stderr; a damaged picture is reported by the result only.
[[noreturn]] void FailSilently(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// Every colour type, depth and interlacing comes out as 8-bit B, G, R, A:
//   palette        -> RGB (tRNS -> alpha)      gray < 8 bits -> 8 bits
//   16-bit samples -> 8 bits, scaled           gray (+alpha) -> RGB (+alpha)
//   no alpha       -> filler 255 after B, G, R
void RequestBgra8(png_structp png, png_infop info) {
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
}

// libpng reports errors by longjmp back here. Only trivially destructible locals live in
// this frame, so the jump skips no destructor; `out` belongs to the caller.
bool ReadPng(png_structp png, png_infop info, std::span<const uint8_t> bytes, Picture& out) {
    if (setjmp(png_jmpbuf(png))) return false;

    // Size is limited by bytes below, not by libpng's default million-pixel edge.
    png_set_user_limits(png, 0x7fffffffU, 0x7fffffffU);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!Picture::SizeAllowed(width, height) || !EnoughPixelData(png, info, bytes)) return false;

    RequestBgra8(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) return false;

    if (!out.Reset(static_cast<int>(width), static_cast<int>(height))) return false;
    // Each interlace pass fills its pixels into the rows already holding earlier passes.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, out.Row(static_cast<int>(y)), nullptr);
    // A file cut off after its pixel data is still a damaged file.
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool DecodePng(std::span<const uint8_t> bytes, Picture& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailSilently, IgnoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemorySource source{bytes.data(), bytes.size(), 0};
    png_set_read_fn(png, &source, ReadFromMemory);
    const bool ok = ReadPng(png, info, bytes, out);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

}  // namespace vellumo
