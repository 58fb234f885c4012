// Pixel-exact guard of the composition. Every case composes seeded pictures and compares
// a checksum of the result with the one the first, straightforward implementation gave,
// so that any speed-up which changes a single byte of what the preview shows or what is
// saved is caught. The cases cover each background mode on screen and for export,
// enlarging, reducing and unscaled drawing, transparent and partly transparent edges,
// odd sizes, frames inside, beside and beyond the destination, and the dimmed bars.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "document/Picture.h"
#include "preview/Compose.h"
#include "preview/core/ComposeReference.h"

namespace vellumo {
namespace {

// What a seeded test picture looks like.
enum class Content {
    OpaqueNoise,      // every byte random, alpha 255
    Noise,            // every byte random, alpha too
    Disc,             // an opaque gradient disc with a soft rim; random colours at alpha 0 around it
    Transparent,      // random colours, alpha 0 everywhere
    BinaryAlpha,      // random colours, alpha 0 or 255 in random runs
};

// Builds a test picture from one Mersenne Twister seeded with seed, so equal arguments always give
// equal bytes. Each pixel's four bytes come from a single 32-bit draw, and the content kind then
// overrides alpha (and, well inside the disc, the colour).
Picture MakeContent(int width, int height, Content content, uint32_t seed) {
    std::mt19937 random(seed);
    Picture picture(width, height);
    // The disc is centred on the picture and its radius is 0.42 of the shorter side; for 96 x 72
    // that is centre (48, 36) and radius 30.24.
    const float cx = width * 0.5f, cy = height * 0.5f;
    const float radius = 0.42f * static_cast<float>(std::min(width, height));
    // The run state is not reset per row, so a BinaryAlpha run that is still going at the end of
    // one row continues on the next. runAlpha starts at 0 and flips before the first run, so the
    // first run is opaque.
    int run = 0;
    uint8_t runAlpha = 0;
    for (int y = 0; y < height; ++y) {
        uint8_t* p = picture.Row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            // The generator is drawn once for every pixel, whatever the content, so the stream
            // stays aligned pixel for pixel across all content kinds.
            const uint32_t bits = random();
            p[0] = static_cast<uint8_t>(bits);
            p[1] = static_cast<uint8_t>(bits >> 8);
            p[2] = static_cast<uint8_t>(bits >> 16);
            p[3] = static_cast<uint8_t>(bits >> 24);
            switch (content) {
                case Content::OpaqueNoise:
                    p[3] = 255;
                    break;
                case Content::Noise:
                    break;
                case Content::Disc: {
                    // inside is how far the pixel centre lies within the rim: at least 1 means
                    // fully inside, between 0 and 1 is the one-pixel soft rim, and 0 or less is
                    // outside.
                    const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                    const float inside = radius - std::sqrt(dx * dx + dy * dy);
                    if (inside >= 1.0f) {
                        // The gradient runs from 0 in the first column to 255 in the last; with
                        // width 96, x = 95 gives 95 * 255 / 95 = 255. The max keeps a
                        // one-pixel-wide picture from dividing by zero.
                        p[0] = static_cast<uint8_t>(x * 255 / std::max(width - 1, 1));
                        p[1] = static_cast<uint8_t>(y * 255 / std::max(height - 1, 1));
                        // Blue stays between 200 - 96 = 104 and 200.
                        p[2] = static_cast<uint8_t>(200 - (x + y) % 97);
                        p[3] = 255;
                    } else if (inside > 0.0f) {
                        // The alpha is truncated, so inside = 0.5 gives 127. The colour keeps its
                        // random bytes.
                        p[3] = static_cast<uint8_t>(inside * 255.0f);
                    } else {
                        p[3] = 0;
                    }
                    break;
                }
                case Content::Transparent:
                    p[3] = 0;
                    break;
                case Content::BinaryAlpha:
                    if (run == 0) {
                        // The run length, 1 to 23 pixels, comes from the same draw that already
                        // set this pixel's colour.
                        run = 1 + static_cast<int>(bits % 23);
                        runAlpha = runAlpha ? 0 : 255;
                    }
                    --run;
                    p[3] = runAlpha;
                    break;
            }
        }
    }
    return picture;
}

// A recipe with width 0 stands for no picture, and Make then returns a default Picture. This is
// how the tables write "no render" or "no tinted image" as {}.
struct PictureRecipe {
    int width = 0, height = 0;
    Content content = Content::OpaqueNoise;
    uint32_t seed = 1;
    Picture Make() const { return width > 0 ? MakeContent(width, height, content, seed) : Picture(); }
};

// FNV-1a over the size and every byte.
uint64_t Checksum(const Picture& picture) {
    uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    };
    // Width and height go in first, as four low-to-high bytes each. A 2 x 3 and a 3 x 2 picture
    // with the same bytes therefore hash differently.
    for (int v : {picture.Width(), picture.Height()})
        for (int shift = 0; shift < 32; shift += 8) mix(static_cast<uint8_t>(v >> shift));
    for (uint8_t byte : picture.Pixels()) mix(byte);
    return hash;
}

// Prints the value in the same 0x...ull form the tables use; the 32-byte buffer holds the 21
// characters plus the terminator.
std::string Hex(uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(value));
    return text;
}

// One fixed composition: the render recipe, the background mode, colour and optional tinted image,
// the compose options, the destination size and the checksum it must produce.
struct Case {
    const char* name;
    PictureRecipe render;
    int mode;
    Color4 colour;
    PictureRecipe tinted;  // width 0: no tinted image
    ComposeTarget target;
    FrameRect frame;
    bool dim;
    int width, height;
    uint64_t expected;
};

// Passes the destination size first and the output size second; each case repeats that destination
// size as its own width and height.
FrameRect Framed(int width, int height, int outputWidth, int outputHeight) {
    return ComputeOutputFrame(width, height, outputWidth, outputHeight);
}

constexpr ComposeTarget kScreen = ComposeTarget::Screen;
constexpr ComposeTarget kExport = ComposeTarget::Export;
// Every colour has 0 as its fourth component. The plain composition ignores it and fills a
// coloured background at alpha 255.
const Color4 kWhite{1, 1, 1, 0};
const Color4 kSky{0.9f, 0.6f, 0.2f, 0};
// Components that land just beside byte levels, such as 0.999 * 255 = 254.7, which the plain
// composition truncates to 254.
const Color4 kOdd{0.999f, 1.0f / 255.0f, 0.5f, 0};

std::vector<Case> Cases() {
    using C = Content;
    // Export cases pass an empty frame: the plain composition stretches the tinted image over the
    // whole destination on export and dims only on screen, so the frame is not read there.
    return {
        // The quick preview: 96 pixels wide enlarged to the main window's preview.
        {"preview disc over checker, side bars", {96, 72, C::Disc, 1}, kBackgroundTransparent, kWhite, {}, kScreen,
         Framed(694, 498, 320, 240), true, 694, 498, 0xe28f240ee8cc5f58ull},
        {"preview noise over checker, 4:3 bars", {96, 70, C::Noise, 2}, kBackgroundTransparent, kWhite, {}, kScreen,
         Framed(694, 498, 4000, 3000), true, 694, 498, 0x23444c4aad450e69ull},
        {"preview disc over colour, top bars", {96, 69, C::Disc, 3}, kBackgroundSolidColor, kSky, {}, kScreen,
         Framed(694, 498, 1000, 300), true, 694, 498, 0x6ec40039a49bd09cull},
        {"preview disc over small tinted image", {96, 72, C::Disc, 4}, kBackgroundImage, kSky, {50, 37, C::OpaqueNoise, 5},
         kScreen, Framed(694, 498, 640, 640), true, 694, 498, 0x57a3e6d1fa1fc79full},
        {"preview binary alpha over large tinted image", {96, 72, C::BinaryAlpha, 6}, kBackgroundImage, kWhite,
         {700, 520, C::OpaqueNoise, 7}, kScreen, Framed(694, 498, 800, 600), true, 694, 498, 0x3a628e74835f5a31ull},
        {"preview over image mode without image", {96, 72, C::Disc, 8}, kBackgroundImage, kOdd, {}, kScreen,
         Framed(694, 498, 500, 500), true, 694, 498, 0x5179c61a263c4d01ull},
        {"preview undimmed, whole frame", {96, 72, C::Noise, 9}, kBackgroundImage, kOdd, {31, 29, C::Noise, 10}, kScreen,
         Framed(694, 498, 694, 498), false, 694, 498, 0xf5ed5972bfe44c3aull},
        {"transparent render over tinted image", {96, 72, C::Transparent, 11}, kBackgroundImage, kWhite,
         {64, 48, C::OpaqueNoise, 12}, kScreen, Framed(694, 498, 300, 200), true, 694, 498, 0xfa811f61455767fbull},
        // The final render dialog: large pictures reduced, frame = the whole window.
        {"dialog reduced by 2 over colour", {1600, 1200, C::Noise, 13}, kBackgroundSolidColor, kWhite, {}, kScreen,
         Framed(800, 600, 1600, 1200), false, 800, 600, 0x1d82e00a938baf94ull},
        {"dialog reduced by 1.25 over checker", {1000, 750, C::Disc, 14}, kBackgroundTransparent, kWhite, {}, kScreen,
         Framed(800, 600, 1000, 750), false, 800, 600, 0x036f9a0804575120ull},
        {"dialog reduced by 3.7 over tinted image", {1111, 2221, C::Disc, 15}, kBackgroundImage, kSky,
         {120, 90, C::OpaqueNoise, 16}, kScreen, Framed(300, 600, 1111, 2221), false, 300, 600, 0x1d87a39f5689a46aull},
        {"dialog enlarged small render", {100, 100, C::BinaryAlpha, 17}, kBackgroundTransparent, kWhite, {}, kScreen,
         Framed(100, 100, 100, 100), false, 100, 100, 0x98a68727c838ae9dull},
        // Export: the render at its own size, transparency kept only for the transparent mode.
        {"export transparent, unscaled", {64, 48, C::Noise, 18}, kBackgroundTransparent, kWhite, {}, kExport, {}, false,
         64, 48, 0x821cd3b2376ea178ull},
        {"export colour, unscaled", {64, 48, C::Noise, 19}, kBackgroundSolidColor, kOdd, {}, kExport, {}, false, 64, 48,
         0x05e4938a7782b563ull},
        {"export image enlarged over picture", {64, 48, C::Disc, 20}, kBackgroundImage, kSky, {33, 17, C::Noise, 21},
         kExport, {}, false, 64, 48, 0x426046a3a256bc90ull},
        {"export image reduced over picture", {97, 61, C::BinaryAlpha, 22}, kBackgroundImage, kWhite,
         {401, 333, C::OpaqueNoise, 23}, kExport, {}, false, 97, 61, 0xc4767e644e9bf949ull},
        {"export one-pixel image", {40, 30, C::Disc, 24}, kBackgroundImage, kSky, {1, 1, C::OpaqueNoise, 25}, kExport, {},
         false, 40, 30, 0xafb1d1fb339b2701ull},
        // Odd sizes and aspects.
        {"one pixel enlarged", {1, 1, C::Noise, 26}, kBackgroundSolidColor, kSky, {}, kExport, {}, false, 7, 5, 0xb73bccc662a2aa50ull},
        {"reduced by odd factors", {37, 23, C::Noise, 27}, kBackgroundTransparent, kWhite, {}, kExport, {}, false, 13, 9,
         0x4c581dd4029679d6ull},
        {"reduced by odd factors on screen", {250, 190, C::Disc, 28}, kBackgroundSolidColor, kSky, {}, kScreen,
         Framed(83, 61, 16, 9), true, 83, 61, 0x4f29a4a9b9397e1full},
        {"tall render laid wide", {5, 300, C::Noise, 29}, kBackgroundSolidColor, kWhite, {}, kExport, {}, false, 300, 5,
         0x38d73a63225a6a8eull},
        {"tiny render over whole preview", {3, 2, C::Noise, 30}, kBackgroundImage, kWhite, {2, 3, C::OpaqueNoise, 31},
         kScreen, Framed(694, 498, 2, 3), true, 694, 498, 0xe954999f3ec6ee3eull},
        {"single row and column", {96, 1, C::Noise, 32}, kBackgroundTransparent, kWhite, {}, kScreen,
         Framed(1, 97, 1, 1), true, 1, 97, 0x50891b5a90178445ull},
        {"odd preview size", {95, 71, C::Disc, 33}, kBackgroundTransparent, kWhite, {}, kScreen,
         Framed(695, 497, 333, 251), true, 695, 497, 0x50413b00fc5263e6ull},
        // Frames that do not fit the destination.
        {"frame beyond every edge", {48, 36, C::Disc, 34}, kBackgroundImage, kWhite, {20, 15, C::Noise, 35}, kScreen,
         FrameRect{-10, -5, 71, 45}, true, 61, 41, 0xab7e8b023187f5a5ull},
        {"frame off to one side", {48, 36, C::Disc, 36}, kBackgroundImage, kSky, {20, 15, C::Noise, 37}, kScreen,
         FrameRect{30, 10, 90, 50}, true, 61, 41, 0x89893650e78fca23ull},
        {"empty frame", {48, 36, C::Noise, 38}, kBackgroundImage, kSky, {20, 15, C::Noise, 39}, kScreen, FrameRect{}, true,
         61, 41, 0xe033b67ff6bc5c50ull},
        {"frame inside with side bars", {96, 72, C::Noise, 40}, kBackgroundImage, kOdd, {90, 70, C::OpaqueNoise, 41},
         kScreen, FrameRect{100, 20, 594, 478}, true, 694, 498, 0x77c7e81cb1e245a0ull},
        // No render yet: the background alone.
        {"no render, checker", {}, kBackgroundTransparent, kWhite, {}, kScreen, Framed(31, 17, 4, 3), true, 31, 17, 0xcf7d7c941ce5ab7full},
        {"no render, export image", {}, kBackgroundImage, kSky, {7, 5, C::Noise, 42}, kExport, {}, false, 19, 11, 0xa9abd94999de7dd7ull},
    };
}

TEST(ComposePixels, EveryCaseKeepsItsPixels) {
    for (const Case& c : Cases()) {
        const Picture render = c.render.Make();
        const Picture tinted = c.tinted.Make();
        ComposeOptions options;
        options.target = c.target;
        options.frame = c.frame;
        options.dimOutsideFrame = c.dim;
        // With no tinted recipe the pointer is null, so image mode falls back to the plain colour,
        // as in "preview over image mode without image".
        const ComposeBackground background{c.mode, c.colour, c.tinted.width > 0 ? &tinted : nullptr};
        Picture out;
        // ASSERT inside the loop ends the whole test at the first case that fails to compose, and
        // the message names that case.
        ASSERT_TRUE(Compose(render, background, options, c.width, c.height, out)) << c.name;
        EXPECT_EQ(Checksum(out), c.expected) << c.name << ": got " << Hex(Checksum(out));
    }
}

// BuildExportPicture receives only the render and the background, with no size or options. Every
// case here uses kSky as the colour.
TEST(ComposePixels, ExportPictureKeepsItsPixels) {
    struct ExportCase {
        const char* name;
        PictureRecipe render;
        int mode;
        PictureRecipe tinted;
        uint64_t expected;
    };
    const ExportCase cases[] = {
        {"transparent", {123, 77, Content::Disc, 50}, kBackgroundTransparent, {}, 0xaf164698a481e565ull},
        {"colour", {123, 77, Content::Noise, 51}, kBackgroundSolidColor, {}, 0xc3eb947d019588bdull},
        {"image", {123, 77, Content::BinaryAlpha, 52}, kBackgroundImage, {200, 120, Content::OpaqueNoise, 53}, 0x529969b57500e688ull},
    };
    for (const auto& c : cases) {
        const Picture render = c.render.Make();
        const Picture tinted = c.tinted.Make();
        Picture out;
        // The braced argument builds a ComposeBackground of mode, colour and tinted-image pointer,
        // null when the recipe has no width.
        ASSERT_TRUE(BuildExportPicture(render, {c.mode, kSky, c.tinted.width > 0 ? &tinted : nullptr}, out)) << c.name;
        EXPECT_EQ(Checksum(out), c.expected) << c.name << ": got " << Hex(Checksum(out));
    }
}

// Noise gives every pixel a random alpha, so the dimming arithmetic is checked from alpha 0 to
// 255. In the plain dimming, alpha 0 becomes alpha 128 with colour 0, and alpha 255 keeps about
// 127/255 of each channel.
TEST(ComposePixels, DimmingKeepsItsPixelsOnAnyAlpha) {
    struct DimCase {
        const char* name;
        int width, height;
        FrameRect frame;
        uint64_t expected;
    };
    // Traced through the plain dimming, a frame with left -5 makes both side bars empty: the first
    // bar is clipped to columns 0..-5 and the second starts at 55 but ends at 50. The third case
    // therefore pins a picture left undimmed.
    const DimCase cases[] = {
        {"side bars", 97, 40, Framed(97, 40, 50, 40), 0x5ee9e6f7e2939377ull},
        {"top and bottom bars", 40, 97, Framed(40, 97, 40, 50), 0x73993aced50c4d27ull},
        {"frame beyond the left edge", 50, 20, FrameRect{-5, 0, 60, 20}, 0x32a5f7993c805e66ull},
    };
    for (const auto& c : cases) {
        // The same seed 60 for every case, so only the size and frame differ between them.
        Picture picture = MakeContent(c.width, c.height, Content::Noise, 60);
        DimOutsideFrame(picture, c.frame);
        EXPECT_EQ(Checksum(picture), c.expected) << c.name << ": got " << Hex(Checksum(picture));
    }
}


// Seeded random compositions of every kind, each compared byte for byte with the plain
// composition the fast one replaces.
struct RandomCase {
    // A tinted recipe with width 0 means no tinted image, and a render recipe with width 0 means
    // no render.
    PictureRecipe render, tinted;
    int mode = 0;
    Color4 colour;
    ComposeOptions options;
    int width = 0, height = 0;
};

// Every choice is drawn from the caller's generator in a fixed order. Adding, removing or
// reordering any draw changes every later case of a seeded run.
RandomCase MakeRandomCase(std::mt19937& random) {
    // pick returns lo..hi inclusive; hi - lo + 1 must be positive, which every call here keeps.
    auto pick = [&random](int lo, int hi) { return lo + static_cast<int>(random() % static_cast<uint32_t>(hi - lo + 1)); };
    // One size in four is 1 to 4 pixels, so tiny sides turn up far more often than a uniform draw
    // over 1..most would give.
    auto side = [&](int most) { return random() % 4 == 0 ? pick(1, 4) : pick(1, most); };
    const Content contents[] = {Content::OpaqueNoise, Content::Noise, Content::Disc, Content::Transparent,
                                Content::BinaryAlpha};
    RandomCase c;
    c.width = side(260);
    c.height = side(200);
    // One case in twelve has no render, so the background alone is composed.
    if (random() % 12 != 0)
        c.render = {side(random() % 2 ? 120 : 400), side(random() % 2 ? 90 : 300), contents[random() % 5], static_cast<uint32_t>(random())};
    c.mode = pick(0, 2);
    c.colour = {pick(0, 255) / 255.0f, pick(0, 255) / 255.0f, pick(0, 255) / 255.0f, 0};
    // One colour in three uses thousandths, which mostly fall between byte levels; 500/999 * 255 =
    // 127.6, for example, which the plain composition truncates to 127.
    if (random() % 3 == 0) c.colour = {(random() % 1000) / 999.0f, (random() % 1000) / 999.0f, 0.3f, 0};
    // Three cases in four get a tinted image of any content, up to 150 pixels on a side.
    if (random() % 4 != 0) c.tinted = {side(150), side(150), contents[random() % 5], static_cast<uint32_t>(random())};
    c.options.target = random() % 3 == 0 ? ComposeTarget::Export : ComposeTarget::Screen;
    c.options.dimOutsideFrame = random() % 2 == 0;
    // The four choices are: a computed frame for a random output size; an arbitrary rectangle; the
    // whole destination; or the ComposeOptions default.
    switch (random() % 4) {
        case 0:
            c.options.frame = ComputeOutputFrame(c.width, c.height, pick(1, 500), pick(1, 500));
            break;
        case 1:
            // Right and bottom are drawn independently of left and top, so the rectangle can start
            // before the destination, reach past it, or have right at or before left.
            c.options.frame = {pick(-20, c.width), pick(-20, c.height), pick(-20, c.width + 20), pick(-20, c.height + 20)};
            break;
        case 2:
            c.options.frame = {0, 0, c.width, c.height};
            break;
        default:
            break;
    }
    return c;
}

// The fixed seed makes every run draw the same 400 cases, so a failing index can be reproduced by
// replaying the generator.
TEST(ComposePixels, SeededCompositionsMatchThePlainComposition) {
    std::mt19937 random(2024);
    for (int i = 0; i < 400; ++i) {
        const RandomCase c = MakeRandomCase(random);
        const Picture render = c.render.Make();
        const Picture tinted = c.tinted.Make();
        const ComposeBackground background{c.mode, c.colour, c.tinted.width > 0 ? &tinted : nullptr};
        Picture fast, plain;
        ASSERT_TRUE(Compose(render, background, c.options, c.width, c.height, fast)) << i;
        ASSERT_TRUE(reference::Compose(render, background, c.options, c.width, c.height, plain)) << i;
        // On a mismatch the message gives the sizes and mode, which is enough to rebuild the case
        // by hand.
        ASSERT_TRUE(fast.Pixels() == plain.Pixels())
            << "case " << i << ": render " << render.Width() << " x " << render.Height() << " to " << c.width << " x "
            << c.height << ", mode " << c.mode << ", tinted " << tinted.Width() << " x " << tinted.Height();
    }
}

TEST(ComposePixels, DimmingMatchesThePlainDimming) {
    std::mt19937 random(77);
    for (int i = 0; i < 200; ++i) {
        const int width = 1 + static_cast<int>(random() % 90), height = 1 + static_cast<int>(random() % 90);
        // l and t are drawn on every iteration, even when the frame is computed instead, so later
        // iterations do not shift with that choice.
        const int l = static_cast<int>(random() % 120) - 20, t = static_cast<int>(random() % 120) - 20;
        // Half the frames come from ComputeOutputFrame; the other half are 7-row rectangles 0 to
        // 99 wide whose corner may lie up to 20 pixels before the picture or beyond it.
        const FrameRect frame = random() % 2 ? ComputeOutputFrame(width, height, 1 + static_cast<int>(random() % 300),
                                                                  1 + static_cast<int>(random() % 300))
                                             : FrameRect{l, t, l + static_cast<int>(random() % 100), t + 7};
        // Two cases in three use random alpha, and every third case is opaque.
        Picture fast = MakeContent(width, height, i % 3 ? Content::Noise : Content::OpaqueNoise, random());
        // A copy taken before either dimming, so both versions start from identical bytes.
        Picture plain = fast;
        DimOutsideFrame(fast, frame);
        reference::DimOutsideFrame(plain, frame);
        ASSERT_TRUE(fast.Pixels() == plain.Pixels()) << i;
    }
}


// A composition brought up to date row band by row band equals one made whole: after render
// rows change, recomposing the rows ComposedRowsReached names gives the new composition.
TEST(ComposePixels, RecomposingTheReachedRowsEqualsAWholeComposition) {
    std::mt19937 random(99);
    int checked = 0;
    for (int i = 0; i < 300; ++i) {
        RandomCase c = MakeRandomCase(random);
        // Cases without a render have no rows to change and are skipped. With one in twelve
        // skipped on average, 300 draws leave well over 250 checked cases.
        if (c.render.width == 0) continue;
        const Picture before = c.render.Make();
        // The same render with a band of rows rendered anew.
        Picture after = before;
        // first lies in 0..height-1 and end in first+1..height, so the band is never empty and
        // stays inside the render. With height 10 and first 7, end is 8, 9 or 10.
        const int first = static_cast<int>(random() % static_cast<uint32_t>(after.Height()));
        const int end = first + 1 + static_cast<int>(random() % static_cast<uint32_t>(after.Height() - first));
        const Picture fresh = MakeContent(after.Width(), after.Height(), Content::Disc, static_cast<uint32_t>(random()));
        // The band is copied from a disc picture with a fresh seed, so most of its bytes differ
        // from the noise or disc it replaces.
        for (int y = first; y < end; ++y) std::memcpy(after.Row(y), fresh.Row(y), static_cast<std::size_t>(after.Width()) * 4);

        const Picture tinted = c.tinted.Make();
        const ComposeBackground background{c.mode, c.colour, c.tinted.width > 0 ? &tinted : nullptr};
        Picture shown, whole;
        // shown starts as the composition of the old render and is then brought up to date only in
        // the reached rows.
        ASSERT_TRUE(Compose(before, background, c.options, c.width, c.height, shown));
        ASSERT_TRUE(Compose(after, background, c.options, c.width, c.height, whole));
        // The render is always stretched over the whole destination, so the reached rows depend
        // only on the two heights and the changed band.
        const RowRange reached = ComposedRowsReached(after.Height(), c.height, first, end);
        // If the reached range were too narrow, a row that reads a changed render row would keep
        // stale bytes and fail the comparison below.
        ASSERT_TRUE(ComposeRows(after, background, c.options, reached.first, reached.end, shown));
        ASSERT_TRUE(shown.Pixels() == whole.Pixels())
            << "case " << i << ": render rows " << first << ".." << end << " of " << after.Height() << " reach "
            << reached.first << ".." << reached.end << " of " << c.height;
        ++checked;
    }
    // Guards against the loop silently skipping most cases.
    EXPECT_GT(checked, 250);
}

// Each band is composed into a noise picture; rows inside the band must match the whole
// composition and every other row must be left byte for byte as it was.
TEST(ComposePixels, ComposeRowsTouchesOnlyItsRows) {
    const Picture render = MakeContent(96, 72, Content::Disc, 5);
    const Picture tinted = MakeContent(40, 30, Content::OpaqueNoise, 6);
    const ComposeBackground background{kBackgroundImage, kSky, &tinted};
    ComposeOptions options;
    options.target = ComposeTarget::Screen;
    options.frame = ComputeOutputFrame(300, 200, 640, 640);
    options.dimOutsideFrame = true;
    Picture whole;
    ASSERT_TRUE(Compose(render, background, options, 300, 200, whole));
    // Noise gives every row distinct bytes, so a stray write to any row shows up.
    const Picture scratch = MakeContent(300, 200, Content::Noise, 7);
    struct Band {
        int first, end;
    };
    // The bands cover the first row, the last row, a middle span, spans that start before 0 or end
    // past 200, and all 200 rows.
    for (const Band band : {Band{0, 1}, Band{37, 90}, Band{199, 200}, Band{-5, 3}, Band{150, 400}, Band{0, 200}}) {
        Picture out = scratch;
        ASSERT_TRUE(ComposeRows(render, background, options, band.first, band.end, out));
        for (int y = 0; y < 200; ++y) {
            const bool inside = y >= band.first && y < band.end;
            // 300 pixels of 4 bytes each make one row.
            EXPECT_EQ(0, std::memcmp(out.Row(y), (inside ? whole : scratch).Row(y), 300 * 4))
                << "rows " << band.first << ".." << band.end << ", row " << y;
        }
    }
    // A destination with no pixels makes ComposeRows return false.
    Picture empty;
    EXPECT_FALSE(ComposeRows(render, background, options, 0, 10, empty));
}

// Traced through the plain composition's tent taps for 2 rows enlarged to 8: destination row 5 has
// centre 5.5 * 0.25 - 0.5 = 0.875 and still gives source row 0 weight 0.125. Row 6 has centre
// 1.125, and its tap at 2 mirrors back to row 1, so it reads only row 1. Rows 0..5 therefore read
// row 0.
TEST(ComposePixels, RowsReachedByRenderRows) {
    struct Case {
        int renderHeight, height, first, end;
        RowRange reached;
    };
    // Empty bands, a band before row 0 and a render of height 0 all reach no destination rows,
    // written as the default RowRange.
    const Case cases[] = {
        {10, 10, 3, 5, {3, 5}},      // same size: row for row
        {2, 8, 0, 1, {0, 6}},        // enlarged four times: the first row blends into the rows down to 5
        {2, 8, 1, 2, {2, 8}},
        {8, 2, 0, 1, {0, 1}},        // reduced: only the first destination row reads the first four
        {8, 2, 3, 5, {0, 2}},
        {8, 2, 7, 8, {1, 2}},
        {10, 10, 5, 5, {}},          // nothing changed
        {10, 10, -4, 0, {}},
        {0, 10, 0, 1, {}},
    };
    for (const auto& c : cases) {
        const RowRange r = ComposedRowsReached(c.renderHeight, c.height, c.first, c.end);
        EXPECT_TRUE(r.first == c.reached.first && r.end == c.reached.end)
            << c.renderHeight << " -> " << c.height << ", rows " << c.first << ".." << c.end << ": got " << r.first
            << ".." << r.end;
    }
}

// The Composer keeps its background layer only while nothing it depends on changes.
TEST(ComposePixels, ComposerMatchesComposeThroughEveryChange) {
    Picture tinted = MakeContent(50, 40, Content::OpaqueNoise, 8);
    // The fourth value is the tinted image's version, which the test raises at 448 when the
    // image's bytes change.
    ComposeBackground background{kBackgroundImage, kSky, &tinted, 1};
    ComposeOptions options;
    options.target = ComposeTarget::Screen;
    options.frame = ComputeOutputFrame(200, 150, 300, 300);
    options.dimOutsideFrame = true;
    int width = 200, height = 150;
    Composer composer;
    Picture kept;
    // Each step renders with a new seed and checks the Composer against a fresh free Compose. It
    // then recomposes a band of the same render into a copy of kept, which must leave the picture
    // unchanged.
    auto check = [&](const char* step, uint32_t seed) {
        const Picture render = MakeContent(64, 48, Content::Disc, seed);
        Picture expected;
        ASSERT_TRUE(Compose(render, background, options, width, height, expected)) << step;
        ASSERT_TRUE(composer.Compose(render, background, options, width, height, kept)) << step;
        EXPECT_TRUE(kept.Pixels() == expected.Pixels()) << step;
        // A band recomposed through the composer matches as well.
        Picture band = kept;
        // With height 150 the band is rows 50..75; after the resize to 170 it is rows 56..85.
        ASSERT_TRUE(composer.ComposeRows(render, background, options, height / 3, height / 2, band)) << step;
        EXPECT_TRUE(band.Pixels() == expected.Pixels()) << step;
    };
    check("first", 1);
    check("new render", 2);
    background.color = kWhite;
    check("new colour", 3);
    // The image keeps its address and size and only its bytes change, with each row filled with 40
    // + y. The version bump on the next line is the only sign of the change, and the following
    // check requires the composition to follow it.
    for (int y = 0; y < tinted.Height(); ++y) std::memset(tinted.Row(y), 40 + y, static_cast<std::size_t>(tinted.Width()) * 4);
    // Bumps the version the Composer can compare, since the image's address and size are the same
    // as before.
    background.tintedVersion = 2;
    check("image changed in place", 4);
    options.frame = ComputeOutputFrame(200, 150, 100, 300);
    check("new frame", 5);
    width = 160;
    height = 170;
    options.frame = ComputeOutputFrame(width, height, 100, 300);
    check("new size", 6);
    options.target = ComposeTarget::Export;
    check("export", 7);
    background.mode = kBackgroundTransparent;
    check("transparent", 8);
    background.mode = kBackgroundImage;
    // Forget comes after the mode returns to image, so the last check composes from a Composer
    // that has dropped what it kept.
    composer.Forget();
    check("after forgetting", 9);
}

}  // namespace
}  // namespace vellumo
