/*
 * Builds picture files in memory for the decoder tests. MakePng and MakeJpeg drive libpng and
 * libjpeg from a spec struct, and MakeBmp lays out the BMP headers byte by byte; each returns the
 * whole file as a byte vector, which a test hands to the decoder or to WriteBytes. Spec fields
 * default to a small valid picture, so a test changes only what it exercises, and PngSpec's
 * declared sizes let a header promise pixels the file never carries. Bgra, PixelAt, SetPixel and
 * MakePicture read and write Picture pixels as four bytes in B, G, R, A order, with rows counted
 * from the top. ScratchFolder gives the file tests a temporary folder that it deletes when it is
 * destroyed.
 */
#pragma once
// Test fixtures for picture files: PNG and JPEG data made here with libpng and libjpeg in
// any of their layouts, BMP data laid out by hand, and a scratch folder.

#include <png.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <csetjmp>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "document/Picture.h"

namespace vellumo::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
public:
    // mkdtemp replaces the six X characters in place and creates the folder; the name is kept only
    // when that succeeds, otherwise path_ stays empty.
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vellumo-pictures-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // Restores the owner's full access to the folder before deleting it, so a test that
        // changed the folder's permissions does not stop remove_all; errors in both steps are
        // ignored because a destructor must not throw.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    // Only joins the name under the folder; nothing exists on disk until something writes it.
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Truncates earlier content; a file that cannot be opened is silently left unwritten.
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads the whole file as raw bytes; a file that cannot be opened reads as an empty vector.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- PNG ----------------------------------------------------------------------------

struct PngSpec {
    int width = 2;
    int height = 2;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    // One inner vector per row, e.g. 3 bytes per pixel for 8-bit RGB, or 8 pixels per byte for
    // 1-bit gray, leftmost pixel in the highest bit.
    std::vector<std::vector<uint8_t>> rows;  // packed as the PNG stores them
    std::vector<png_color> palette;
    // Alpha for the first palette entries in order; entries past its end get no alpha value.
    std::vector<uint8_t> paletteAlpha;       // tRNS for palette pictures
    bool hasColorKey = false;
    png_color_16 colorKey{};                 // tRNS for gray or RGB pictures
    // Stored dimensions when they should differ from the rows given (damaged headers).
    int declaredWidth = 0;
    // When either declared size is nonzero, MakePng writes the headers only, with no image data
    // and no end chunk.
    int declaredHeight = 0;
};

// libpng's write callback: the io pointer registered by png_set_write_fn is the output vector, so
// each piece libpng emits is appended in order.
inline void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline std::vector<uint8_t> MakePng(const PngSpec& spec) {
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp back to here; both structures are freed and an empty vector
    // is returned, which tests catch with ASSERT_FALSE(bytes.empty()).
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, AppendPng, nullptr);
    // Raises libpng's width and height limits so the oversized declared dimensions can be written
    // at all.
    png_set_user_limits(png, 0x7fffffffU, 0x7fffffffU);
    png_set_IHDR(png, info, spec.declaredWidth ? spec.declaredWidth : spec.width,
                 spec.declaredHeight ? spec.declaredHeight : spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
    if (!spec.paletteAlpha.empty())
        png_set_tRNS(png, info, spec.paletteAlpha.data(), static_cast<int>(spec.paletteAlpha.size()), nullptr);
    if (spec.hasColorKey) png_set_tRNS(png, info, nullptr, 0, &spec.colorKey);
    png_write_info(png, info);
    // With a declared size the file ends after IHDR and any PLTE or tRNS, so a reader finds no
    // pixel data for the size it was promised.
    if (spec.declaredWidth == 0 && spec.declaredHeight == 0) {
        // Returns 7 for Adam7 and 1 otherwise; every pass is given all rows and libpng keeps the
        // pixels that belong to that pass.
        const int passes = png_set_interlace_handling(png);
        for (int pass = 0; pass < passes; ++pass)
            for (const auto& row : spec.rows) png_write_row(png, const_cast<png_bytep>(row.data()));
        png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// ---- JPEG ---------------------------------------------------------------------------

struct JpegSpec {
    int width = 16;
    int height = 16;
    int components = 3;               // 1 gray, 3 RGB, 4 CMYK
    J_COLOR_SPACE inSpace = JCS_RGB;
    J_COLOR_SPACE fileSpace = JCS_UNKNOWN;  // JCS_UNKNOWN: libjpeg's default for inSpace
    bool progressive = false;
    int quality = 100;
    std::vector<uint8_t> samples;     // width * height * components, rows from the top
    std::vector<uint8_t> app1;        // an extra APP1 segment when not empty
};

inline std::vector<uint8_t> MakeJpeg(const JpegSpec& spec) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates and grows the output buffer; buffer and size are final only after
    // jpeg_finish_compress, and the buffer is released with free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(spec.width);
    cinfo.image_height = static_cast<JDIMENSION>(spec.height);
    cinfo.input_components = spec.components;
    // in_color_space must be set before jpeg_set_defaults, which picks the file's colour space and
    // tables from it.
    cinfo.in_color_space = spec.inSpace;
    jpeg_set_defaults(&cinfo);
    if (spec.fileSpace != JCS_UNKNOWN) jpeg_set_colorspace(&cinfo, spec.fileSpace);
    jpeg_set_quality(&cinfo, spec.quality, TRUE);
    // Comes after the colour space is final, because the scan script depends on the number of
    // components.
    if (spec.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // Markers must be written after jpeg_start_compress and before the first scanline, so the
    // segment lands among the headers.
    if (!spec.app1.empty())
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, spec.app1.data(), static_cast<unsigned>(spec.app1.size()));
    for (int y = 0; y < spec.height; ++y) {
        // Row y starts y × width × components bytes into samples.
        JSAMPROW row = const_cast<JSAMPROW>(spec.samples.data() + static_cast<std::size_t>(y) * spec.width * spec.components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// ---- BMP ----------------------------------------------------------------------------

inline void Put16(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
    // Little-endian, as BMP header fields are stored; bits of v above 16 are dropped.
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
inline void Put32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

struct BmpSpec {
    int width = 2;
    int height = 2;               // negative: rows from the top
    int bitsPerPixel = 24;
    uint32_t compression = 0;
    // 12 selects a header with 16-bit width and height fields; any other size gets the 32-bit
    // layout.
    uint32_t infoSize = 40;
    uint32_t masks[4] = {0, 0, 0, 0};  // written for info headers of 52 bytes and more
    std::vector<uint8_t> palette;      // B, G, R, 0 per entry
    std::vector<uint8_t> pixels;       // exactly as stored, padding included
};

inline std::vector<uint8_t> MakeBmp(const BmpSpec& spec) {
    // Pixel data follows the 14-byte file header, the info header and the palette: 14 + 40 + 0 =
    // 54 for the default spec.
    const std::size_t offset = 14 + spec.infoSize + spec.palette.size();
    std::vector<uint8_t> b(offset, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 10, static_cast<uint32_t>(offset));
    Put32(b, 14, spec.infoSize);
    if (spec.infoSize == 12) {
        // Only the low 16 bits of each value are stored.
        Put16(b, 18, static_cast<uint32_t>(spec.width));
        Put16(b, 20, static_cast<uint32_t>(spec.height));
        Put16(b, 22, 1);
        Put16(b, 24, static_cast<uint32_t>(spec.bitsPerPixel));
    } else {
        Put32(b, 18, static_cast<uint32_t>(spec.width));
        Put32(b, 22, static_cast<uint32_t>(spec.height));
        Put16(b, 26, 1);
        Put16(b, 28, static_cast<uint32_t>(spec.bitsPerPixel));
        Put32(b, 30, spec.compression);
        Put32(b, 34, static_cast<uint32_t>(spec.pixels.size()));
        // Masks are written at offset 54 only for headers of 52 bytes or more; tests with a
        // 40-byte header put them in palette, which lands at the same offset.
        if (spec.infoSize >= 52)
            for (int i = 0; i < (spec.infoSize >= 56 ? 4 : 3); ++i) Put32(b, 54 + 4 * i, spec.masks[i]);
    }
    std::copy(spec.palette.begin(), spec.palette.end(), b.begin() + 14 + spec.infoSize);
    b.insert(b.end(), spec.pixels.begin(), spec.pixels.end());
    // The file size is written last, once pixels are appended: 54 + 16 = 70 for a 2 × 2 24-bit
    // picture with padded rows.
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    return b;
}

// ---- pictures -----------------------------------------------------------------------

struct Bgra {
    // Plain ints, so gtest prints numbers and tolerance arithmetic cannot wrap.
    int b, g, r, a;
};
inline bool operator==(const Bgra& p, const Bgra& q) { return p.b == q.b && p.g == q.g && p.r == q.r && p.a == q.a; }
inline std::ostream& operator<<(std::ostream& os, const Bgra& p) {
    return os << "(B " << p.b << ", G " << p.g << ", R " << p.r << ", A " << p.a << ")";
}

inline Bgra PixelAt(const Picture& picture, int x, int y) {
    // Row(y) points at row y from the top; each pixel is four bytes, so x is scaled by 4.
    const uint8_t* p = picture.Row(y) + static_cast<std::size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

inline void SetPixel(Picture& picture, int x, int y, Bgra c) {
    uint8_t* p = picture.Row(y) + static_cast<std::size_t>(x) * 4;
    p[0] = uint8_t(c.b);
    p[1] = uint8_t(c.g);
    p[2] = uint8_t(c.r);
    p[3] = uint8_t(c.a);
}

// Expects exactly width × height pixels, row by row from the top; each pixel is overwritten.
inline Picture MakePicture(int width, int height, const std::vector<Bgra>& pixels) {
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetPixel(picture, x, y, pixels[static_cast<std::size_t>(y) * width + x]);
    return picture;
}

}  // namespace vellumo::testing
