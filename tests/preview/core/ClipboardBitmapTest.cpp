/*
 * Tests ClipboardBitmap, which turns a Picture into a 124-byte version-five bitmap header followed
 * by 32-bit pixel rows, and ClipboardBitmapFile, which puts a 14-byte file header before the same
 * bytes. Helpers read little-endian fields and fill pictures from a seeded generator, so every run
 * sees the same bytes. Tests check each header field, rows stored from the bottom with alpha kept,
 * that the file form decodes back to the same pixels, and that an empty picture yields no bytes.
 */
#include "preview/ClipboardBitmap.h"

#include <gtest/gtest.h>

#include <random>

#include "document/PictureFiles.h"

namespace vellumo {
namespace {

using testing::Bgra;
using testing::PixelAt;

uint32_t Le32(const std::vector<uint8_t>& b, std::size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, std::size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// A fixed seed makes the pixels repeat across runs; all four bytes of each pixel are random, alpha
// included.
Picture RandomPicture(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 4; ++x) picture.Row(y)[x] = static_cast<uint8_t>(random());
    return picture;
}

// For 3 x 2 the output is 124 header bytes plus 3 * 2 * 4 = 24 pixel bytes, and the image size
// field holds that 24; bytes 60 to 95 must be zero.
TEST(ClipboardBitmap, VersionFiveHeaderFields) {
    const auto b = ClipboardBitmap(RandomPicture(3, 2, 1));
    ASSERT_EQ(b.size(), 124u + 3 * 2 * 4);
    struct Field {
        std::size_t offset;
        uint32_t value;
        const char* name;
    };
    const Field fields[] = {
        {0, 124, "header size"},       {4, 3, "width"},
        {8, 2, "height"},              {16, 0, "compression"},
        {20, 24, "image size"},        {24, 0, "horizontal resolution"},
        {28, 0, "vertical resolution"}, {32, 0, "colours used"},
        {36, 0, "colours important"},  {40, 0x00FF0000, "red mask"},
        {44, 0x0000FF00, "green mask"}, {48, 0x000000FF, "blue mask"},
        {52, 0xFF000000, "alpha mask"}, {56, 0x57696E20, "colour space type"},
        {96, 0, "red gamma"},          {100, 0, "green gamma"},
        {104, 0, "blue gamma"},        {108, 4, "intent"},
        {112, 0, "profile data"},      {116, 0, "profile size"},
        {120, 0, "reserved"},
    };
    for (const auto& f : fields) EXPECT_EQ(Le32(b, f.offset), f.value) << f.name;
    EXPECT_EQ(Le16(b, 12), 1) << "planes";
    EXPECT_EQ(Le16(b, 14), 32) << "bits per pixel";
    for (std::size_t at = 60; at < 96; ++at) EXPECT_EQ(b[at], 0) << "end points, byte " << at;
}

// Stored row s holds picture row 2 - s, so the bottom row comes first. Example: stored row 1,
// column 1 starts at 124 + (1 * 2 + 1) * 4 = 136.
TEST(ClipboardBitmap, RowsRunFromTheBottomWithAlphaKept) {
    const Picture picture = RandomPicture(2, 3, 2);
    const auto b = ClipboardBitmap(picture);
    ASSERT_EQ(b.size(), 124u + 2 * 3 * 4);
    for (int stored = 0; stored < 3; ++stored)
        for (int x = 0; x < 2; ++x) {
            const std::size_t at = 124 + (static_cast<std::size_t>(stored) * 2 + x) * 4;
            EXPECT_EQ((Bgra{b[at], b[at + 1], b[at + 2], b[at + 3]}), PixelAt(picture, x, 2 - stored))
                << "stored row " << stored << ", column " << x;
        }
}

// For 5 x 4 the file is 14 + 124 + 80 = 218 bytes, the size field holds 218, and the pixel offset
// is 138; the bytes after the file header must equal ClipboardBitmap's output.
TEST(ClipboardBitmap, FileFormReadsBackAsThePicture) {
    const Picture picture = RandomPicture(5, 4, 3);
    const auto file = ClipboardBitmapFile(picture);
    ASSERT_EQ(file.size(), 14u + 124 + 5 * 4 * 4);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Le32(file, 2), file.size());
    EXPECT_EQ(Le32(file, 10), 14u + 124);
    EXPECT_TRUE(std::equal(file.begin() + 14, file.end(), ClipboardBitmap(picture).begin()));
    Picture back;
    ASSERT_TRUE(DecodePictureBytes(file, back));
    EXPECT_EQ(back.Width(), 5);
    EXPECT_EQ(back.Pixels(), picture.Pixels());
}

// A picture with no pixels gives empty output from both functions, with no header.
TEST(ClipboardBitmap, EmptyPictureGivesNoBytes) {
    EXPECT_TRUE(ClipboardBitmap(Picture()).empty());
    EXPECT_TRUE(ClipboardBitmapFile(Picture()).empty());
}

}  // namespace
}  // namespace vellumo
