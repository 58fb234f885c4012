// The pictures the program carries: every embedded icon and picture is a PNG of the size its
// control expects, the checker tile and the check box strip have the content the drawing
// code relies on, and the default side pictures lie in the Images folder with the
// proportions of the faces they cover.

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "resources/Resources.h"

namespace vellumo {
namespace {

struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The size from the header chunk, which the PNG format puts first, right after the
// signature; nothing when the bytes do not start like a PNG file.
std::optional<PngSize> ReadPngHeader(std::span<const unsigned char> bytes) {
    static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 + 8 + 13) return std::nullopt;
    if (!std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) return std::nullopt;
    const unsigned char* chunk = bytes.data() + 8;
    if (BigEndian32(chunk) != 13 || std::string(reinterpret_cast<const char*>(chunk + 4), 4) != "IHDR")
        return std::nullopt;
    return PngSize{BigEndian32(chunk + 8), BigEndian32(chunk + 12)};
}

struct Rgba {
    unsigned char r, g, b, a;
};

// Decodes a whole PNG to 8-bit RGBA rows, top row first; empty when it does not decode.
std::vector<Rgba> DecodePng(std::span<const unsigned char> bytes, PngSize& size) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<Rgba> pixels(std::size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    size = {image.width, image.height};
    return pixels;
}

std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- Embedded pictures -----------------------------------------------------------------

struct EmbeddedPicture {
    const char* type;
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
};

constexpr EmbeddedPicture kEmbeddedPictures[] = {
    // Icons of the big buttons and the recent-file list.
    {"icons", "new", 48, 48},
    {"icons", "open", 48, 48},
    {"icons", "save", 48, 48},
    {"icons", "saveas", 48, 48},
    {"icons", "presets", 48, 48},
    {"icons", "www", 48, 48},
    {"icons", "about", 48, 48},
    {"icons", "play", 48, 48},
    {"icons", "file", 48, 48},
    // Pictures of the preview, the check box and the about box.
    {"images", "checkers", 16, 16},
    {"images", "checkbox", 13, 91},
    {"images", "logo", 128, 128},
    // The background gallery.
    {"backgrounds", "transparent", 52, 52},
    {"backgrounds", "color", 52, 52},
    {"backgrounds", "image", 52, 52},
    // The application icon.
    {"appicon", "vellumo-16", 16, 16},
    {"appicon", "vellumo-32", 32, 32},
    {"appicon", "vellumo-48", 48, 48},
    {"appicon", "vellumo-64", 64, 64},
    {"appicon", "vellumo-128", 128, 128},
    {"appicon", "vellumo-256", 256, 256},
};

TEST(EmbeddedPictures, EachIsAPngOfItsStatedSize) {
    for (const EmbeddedPicture& c : kEmbeddedPictures) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.name);
        const auto bytes = resources::Find(c.type, c.name);
        ASSERT_FALSE(bytes.empty());
        const auto header = ReadPngHeader(bytes);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->width, c.width);
        EXPECT_EQ(header->height, c.height);
        // The whole file decodes, not just its header.
        PngSize decoded;
        EXPECT_FALSE(DecodePng(bytes, decoded).empty());
        EXPECT_EQ(decoded.width, c.width);
        EXPECT_EQ(decoded.height, c.height);
    }
}

TEST(EmbeddedPictures, NamesAreFoundWithoutRegardToCase) {
    const auto lower = resources::Find("icons", "saveas");
    const auto mixed = resources::Find("Icons", "SaveAs");
    ASSERT_FALSE(lower.empty());
    EXPECT_EQ(lower.data(), mixed.data());
    EXPECT_TRUE(resources::Find("icons", "no-such-icon").empty());
}

TEST(EmbeddedPictures, HeaderReaderRejectsWhatIsNotAPng) {
    const std::vector<unsigned char> text(64, 'x');
    EXPECT_FALSE(ReadPngHeader(text).has_value());
    const auto icon = resources::Find("icons", "play");
    ASSERT_GT(icon.size(), 40u);
    EXPECT_FALSE(ReadPngHeader(icon.first(20)).has_value());
    std::vector<unsigned char> wrongChunk(icon.begin(), icon.begin() + 40);
    wrongChunk[12] = 'X';  // "IHDR" -> "XHDR"
    EXPECT_FALSE(ReadPngHeader(wrongChunk).has_value());
}

TEST(EmbeddedPictures, CheckerTileHasGreySquaresTopLeftAndBottomRight) {
    PngSize size;
    const auto pixels = DecodePng(resources::Find("images", "checkers"), size);
    ASSERT_EQ(pixels.size(), 16u * 16u);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Rgba p = pixels[y * 16 + x];
            const unsigned char expected = (x < 8) == (y < 8) ? 0xCC : 0xFF;
            SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
            EXPECT_EQ(p.r, expected);
            EXPECT_EQ(p.g, expected);
            EXPECT_EQ(p.b, expected);
            EXPECT_EQ(p.a, 0xFF);
        }
    }
}

// Frame statistics of the check box strip: how many dark (tick) pixels lie inside the
// frame, and the mean colour of its opaque inside.
struct FrameLook {
    int darkPixels = 0;
    double red = 0, green = 0, blue = 0;
};

FrameLook LookOfFrame(const std::vector<Rgba>& strip, int frame) {
    FrameLook look;
    int counted = 0;
    for (int y = 2; y <= 10; ++y) {
        for (int x = 2; x <= 10; ++x) {
            const Rgba p = strip[(frame * 13 + y) * 13 + x];
            if (p.a < 200) continue;
            if (p.r + p.g + p.b < 3 * 110) {
                ++look.darkPixels;
                continue;
            }
            look.red += p.r;
            look.green += p.g;
            look.blue += p.b;
            ++counted;
        }
    }
    if (counted) {
        look.red /= counted;
        look.green /= counted;
        look.blue /= counted;
    }
    return look;
}

TEST(EmbeddedPictures, CheckboxFramesFollowTheStateOrder) {
    PngSize size;
    const auto strip = DecodePng(resources::Find("images", "checkbox"), size);
    ASSERT_EQ(strip.size(), 13u * 91u);
    std::array<FrameLook, 7> looks;
    for (int i = 0; i < 7; ++i) looks[i] = LookOfFrame(strip, i);

    // 0 disabled, 1 normal, 2 hot, 3 pressed carry no tick; 4, 5, 6 are their ticked twins.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(looks[i].darkPixels, 0) << "frame " << i;
    for (int i = 4; i < 7; ++i) EXPECT_GT(looks[i].darkPixels, 5) << "frame " << i;
    // Normal is neutral, hot is a pale gold and pressed a deeper orange, ticked or not.
    for (int ticked : {0, 3}) {
        const FrameLook& normal = looks[1 + ticked];
        const FrameLook& hot = looks[2 + ticked];
        const FrameLook& pressed = looks[3 + ticked];
        EXPECT_LT(std::abs(normal.red - normal.blue), 30) << "ticked offset " << ticked;
        EXPECT_GT(hot.red - hot.blue, 40) << "ticked offset " << ticked;
        EXPECT_GT(pressed.red - pressed.blue, 40) << "ticked offset " << ticked;
        EXPECT_LT(pressed.green, hot.green) << "ticked offset " << ticked;
    }
    // The disabled frame is the palest of all.
    for (int i = 1; i < 7; ++i)
        EXPECT_GT(looks[0].red + looks[0].green + looks[0].blue, looks[i].red + looks[i].green + looks[i].blue)
            << "frame " << i;
}

// ---- Default side pictures ------------------------------------------------------------

struct SidePicture {
    const char* name;
    double width;   // model units of the face the picture covers
    double height;
};

// Box 1.0 x 1.2 x 0.4; hard cover book 0.95 x 1.19 with a 0.2 spine where the cover wraps
// round and a 0.22 side; DVD case 0.83 x 1.19 with a 0.06 spine; the paper is the page
// spread's 5 : 6; the disc is the square round it; the screenshot 4 : 3.
constexpr SidePicture kSidePictures[] = {
    {"BoxFront", 1.0, 1.2},
    {"BoxSide", 0.4, 1.2},
    {"BoxTop", 1.0, 0.4},
    {"BookCover", 2 * 0.95 + 0.2, 1.19},
    {"BookFront", 0.95, 1.19},
    {"BookBack", 0.95, 1.19},
    {"BookSide", 0.22, 1.19},
    {"BookPaper", 5, 6},
    {"DVDBoxCover", 2 * 0.83 + 0.06, 1.19},
    {"DVDBoxFront", 0.83, 1.19},
    {"DVDBoxBack", 0.83, 1.19},
    {"DVDBoxSide", 0.06, 1.19},
    {"CD", 1, 1},
    {"Screenshot", 4, 3},
};

void ExpectSidePictures(const std::filesystem::path& folder) {
    for (const SidePicture& c : kSidePictures) {
        const auto path = folder / (std::string(c.name) + ".png");
        SCOPED_TRACE(path.string());
        ASSERT_TRUE(std::filesystem::exists(path));
        const auto bytes = ReadFile(path);
        const auto header = ReadPngHeader(bytes);
        ASSERT_TRUE(header.has_value());
        // Proportions within 3 %, and large enough to stay sharp on the shape.
        const double ratio = double(header->width) / header->height;
        EXPECT_NEAR(ratio / (c.width / c.height), 1.0, 0.03);
        EXPECT_GE(std::max(header->width, header->height), 480u);
        // Small enough to load quickly.
        EXPECT_LT(bytes.size(), 300u * 1024u);
        PngSize decoded;
        EXPECT_FALSE(DecodePng(bytes, decoded).empty());
    }
}

TEST(DefaultSidePictures, SourceFolderHasEveryPictureInItsFaceProportions) {
    ExpectSidePictures(std::filesystem::path(VELLUMO_SOURCE_DIR) / "resources" / "Images");
}

TEST(DefaultSidePictures, BuildCopiesThemBesideTheExecutables) {
    ExpectSidePictures(std::filesystem::path(VELLUMO_BIN_DIR) / "Images");
}

}  // namespace
}  // namespace vellumo
