/*
 * Checks Picture and its decoders against pictures built by PictureFiles.h. Covered are
 * construction and the byte size limit, the bicubic read against ReferenceSample, which recomputes
 * the same rule in long double, and decoding of PNG colour types, JPEG colour layouts and BMP
 * layouts into BGRA rows. Decoded, ExpectPixels and ExpectNear hold the shared checks, and
 * expected pixels are listed row by row from the top. The damaged-input tests rest on one rule of
 * DecodePictureBytes and DecodePictureFile: on any refusal the picture ends up empty with no pixel
 * bytes, which is why many of them start from a non-empty picture. Enormous headers are also
 * decoded in a forked child, where the peak memory shows whether anything was allocated before the
 * refusal.
 */
#include "document/Picture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "document/PictureFiles.h"

namespace vellumo {
namespace {

using testing::Bgra;
using testing::BmpSpec;
using testing::JpegSpec;
using testing::MakeBmp;
using testing::MakeJpeg;
using testing::MakePicture;
using testing::MakePng;
using testing::PixelAt;
using testing::PngSpec;
using testing::ScratchFolder;

// Records a failure when decoding is refused, but still returns the picture, so the caller's size
// checks report what actually came out.
Picture Decoded(const std::vector<uint8_t>& bytes) {
    Picture picture;
    EXPECT_TRUE(DecodePictureBytes(bytes, picture));
    return picture;
}

// An ASSERT here returns only from this helper; the size checks come first so the pixel loop never
// reads past a picture of the wrong size.
void ExpectPixels(const Picture& picture, int width, int height, const std::vector<Bgra>& expected) {
    ASSERT_EQ(picture.Width(), width);
    ASSERT_EQ(picture.Height(), height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(PixelAt(picture, x, y), expected[static_cast<std::size_t>(y) * width + x]) << "at " << x << ", " << y;
}

// Colour channels may differ by the tolerance, as lossy JPEG data needs; alpha must match exactly.
void ExpectNear(const Bgra& actual, const Bgra& expected, int tolerance) {
    EXPECT_NEAR(actual.b, expected.b, tolerance) << actual;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << actual;
    EXPECT_NEAR(actual.r, expected.r, tolerance) << actual;
    EXPECT_EQ(actual.a, expected.a) << actual;
}

// ---- the picture itself ---------------------------------------------------------------

TEST(Picture, NewPictureIsOpaqueBlack) {
    const Picture picture(3, 2);
    // 3 × 2 gives 6 pixels, each opaque black.
    ExpectPixels(picture, 3, 2, std::vector<Bgra>(6, Bgra{0, 0, 0, 255}));
    EXPECT_FALSE(picture.Empty());
}

TEST(Picture, SizeLimitIsCheckedInBytesWithoutOverflow) {
    struct Case {
        long long width, height;
        bool allowed;
    };
    // The limit is in bytes at 4 per pixel: 16384 × 8192 × 4 = 536,870,912 bytes = 512 MiB passes
    // and one more row fails; 134217728 × 1 × 4 reaches the same total in a single row. Zero and
    // negative sides are refused.
    const Case cases[] = {
        {1, 1, true},
        {16384, 8192, true},       // exactly 512 MiB of pixels
        {16384, 8193, false},
        {134217728, 1, true},      // one very long row within the limit
        {134217729, 1, false},
        {0, 10, false},
        {10, -1, false},
        {2147483647, 2147483647, false},
        {4294967296LL, 4294967296LL, false},  // would wrap to 0 in 64-bit arithmetic
    };
    // Sides are passed as long long, so cases beyond the int range reach SizeAllowed unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(Picture::SizeAllowed(c.width, c.height), c.allowed) << c.width << " x " << c.height;
}

TEST(Picture, ResetRefusesBadSizesAndClearEmpties) {
    Picture picture(2, 2);
    // A refused size leaves the picture empty with no pixel bytes; it does not keep its earlier 2
    // × 2 contents.
    EXPECT_FALSE(picture.Reset(0, 5));
    EXPECT_TRUE(picture.Empty());
    EXPECT_TRUE(picture.Pixels().empty());
    EXPECT_FALSE(picture.Reset(-3, 5));
    EXPECT_FALSE(picture.Reset(16384, 8193));
    EXPECT_TRUE(picture.Empty());
    // 4 × 1 pixels at 4 bytes each gives 16 bytes.
    EXPECT_TRUE(picture.Reset(4, 1));
    EXPECT_EQ(picture.Pixels().size(), 16u);
    picture.Clear();
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_TRUE(picture.Pixels().empty());
}

// ---- bicubic read -----------------------------------------------------------------------

// Straight from the rule, in extended precision: the 4 x 4 taps around the pixel at or
// below the coordinates, kernel of parameter -1, rows counted from the bottom, wrap by true modulo.
// Sums that rounding leaves a hair below an integer count as that integer.
Bgra ReferenceSample(const Picture& picture, long double x, long double y) {
    // Cubic convolution kernel with parameter -1: it is 1 at t = 0 and 0 at every other integer,
    // so integer coordinates read exactly one pixel; t = 0.5 gives 0.625 and t = 1.5 gives -0.125,
    // the negative lobe that makes overshoot.
    auto kernel = [](long double t) -> long double {
        t = std::fabs(t);
        if (t < 1) return 1 - 2 * t * t + t * t * t;
        if (t < 2) return 4 - 8 * t + 5 * t * t - t * t * t;
        return 0;
    };
    // Remainder made non-negative: wrap(-1, 5) = 4 and wrap(-11, 5) = 4, where % alone gives -1.
    auto wrap = [](long long i, long long n) { return ((i % n) + n) % n; };
    // floor, not truncation: x = -0.5 gives i = -1, so the taps are columns -2 to 1.
    const long long i = static_cast<long long>(std::floor(x)), j = static_cast<long long>(std::floor(y));
    long double sum[3] = {0, 0, 0};
    for (long long row = j - 1; row <= j + 2; ++row)
        for (long long column = i - 1; column <= i + 2; ++column) {
            const long double w = kernel(x - column) * kernel(y - row);
            // Coordinates count rows from the bottom, so row 0 is stored row Height - 1.
            const int storedRow = picture.Height() - 1 - static_cast<int>(wrap(row, picture.Height()));
            const Bgra p = PixelAt(picture, static_cast<int>(wrap(column, picture.Width())), storedRow);
            sum[0] += w * p.b;
            sum[1] += w * p.g;
            sum[2] += w * p.r;
        }
    int out[3];
    // The sum is nudged up by 1e-9 before truncation, so 99.9999999999 reads 100, and clamped to
    // 0..255 to absorb kernel overshoot.
    for (int c = 0; c < 3; ++c) out[c] = static_cast<int>(std::clamp(sum[c] + 1e-9L, 0.0L, 255.0L));
    return {out[0], out[1], out[2], 255};
}

// b, g and r start as 1, 2 and 3, so a channel SampleBicubic leaves unwritten shows up as a
// mismatch; alpha is set to 255 because the read returns none.
Bgra Sample(const Picture& picture, float x, float y) {
    uint8_t b = 1, g = 2, r = 3;
    picture.SampleBicubic(x, y, b, g, r);
    return {b, g, r, 255};
}

// Fills all four bytes, alpha included, from a seeded generator, so the picture is the same on
// every run; checks copy a pixel and set its alpha to 255 before comparing it with Sample.
Picture RandomPicture(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 4; ++x) picture.Row(y)[x] = static_cast<uint8_t>(random() & 0xFF);
    return picture;
}

// The tap weights on each axis add up to 1, so a constant reads back exactly whatever the
// fraction; 2000 seeded points between 0 and 40 wrap the 5 × 3 picture many times.
TEST(PictureSampleBicubic, ConstantPictureReadsItsConstantAtAnyPositiveCoordinates) {
    const Picture picture = MakePicture(5, 3, std::vector<Bgra>(15, Bgra{10, 100, 250, 255}));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(0.0f, 40.0f);
    for (int n = 0; n < 2000; ++n) {
        const float x = coordinate(random), y = coordinate(random);
        EXPECT_EQ(Sample(picture, x, y), (Bgra{10, 100, 250, 255})) << x << ", " << y;
    }
}

TEST(PictureSampleBicubic, IntegerCoordinatesReadThePixelCountingRowsFromTheBottom) {
    const Picture picture = RandomPicture(4, 3, 11);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            // j counts from the bottom, so it is stored row 2 - j of this 3-row picture.
            Bgra expected = PixelAt(picture, i, 2 - j);
            expected.a = 255;
            EXPECT_EQ(Sample(picture, float(i), float(j)), expected) << i << ", " << j;
        }
}

TEST(PictureSampleBicubic, VZeroIsTheBottomRow) {
    // Top row white, bottom row black: v = 0 must read black.
    const Picture picture = MakePicture(2, 2, {{255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}});
    EXPECT_EQ(Sample(picture, 0.0f, 0.0f), (Bgra{0, 0, 0, 255}));
    EXPECT_EQ(Sample(picture, 1.0f, 1.0f), (Bgra{255, 255, 255, 255}));
}

TEST(PictureSampleBicubic, CoordinatesWrapAroundBothEdges) {
    const Picture picture = RandomPicture(5, 4, 3);
    auto pixel = [&](int column, int rowFromBottom) {
        // Height 4: row r from the bottom is stored row 3 - r.
        Bgra p = PixelAt(picture, column, 3 - rowFromBottom);
        p.a = 255;
        return p;
    };
    // -1 wraps to column 4; (5, 4) wraps to (0, 0); 7 mod 5 = 2 and -2 mod 4 = 2; -11 + 15 = 4 and
    // -9 + 12 = 3.
    EXPECT_EQ(Sample(picture, -1.0f, 0.0f), pixel(4, 0));
    EXPECT_EQ(Sample(picture, 5.0f, 4.0f), pixel(0, 0));
    EXPECT_EQ(Sample(picture, 7.0f, -2.0f), pixel(2, 2));
    EXPECT_EQ(Sample(picture, -11.0f, -9.0f), pixel(4, 3));
    // Whole periods never change a read at fractional coordinates either.
    const float points[][2] = {{0.25f, 0.5f}, {4.75f, 3.5f}, {2.5f, 0.1f}, {0.9f, 3.9f}};
    for (const auto& p : points)
        EXPECT_EQ(Sample(picture, p[0], p[1]), Sample(picture, p[0] + 5.0f, p[1] + 8.0f)) << p[0] << ", " << p[1];
}

TEST(PictureSampleBicubic, NegativeCoordinatesKeepAConstantPictureConstant) {
    // At x = -0.5 the taps are columns -2 .. 1 around -1, so their weights add up to 1;
    // taps around 0 would add up to 1.125 and read a constant 100 as 112.
    const Picture picture = MakePicture(4, 1, std::vector<Bgra>(4, Bgra{100, 100, 100, 255}));
    // 0.5 is the positive mirror of -0.5; -3.7 floors to -4, which wraps to column 0.
    for (float x : {-0.5f, -0.25f, -3.7f, 0.5f}) EXPECT_EQ(Sample(picture, x, 0.0f).b, 100) << x;
}

TEST(PictureSampleBicubic, MatchesTheRuleAtRandomPointsIncludingOvershoot) {
    struct Case {
        int width, height;
        unsigned seed;
    };
    // 1 × 1 makes all 16 taps the same pixel; narrow sizes make taps wrap onto each other within
    // one read.
    const Case cases[] = {{1, 1, 1}, {2, 1, 2}, {1, 3, 3}, {3, 2, 4}, {7, 5, 5}, {16, 9, 6}};
    for (const auto& c : cases) {
        const Picture picture = RandomPicture(c.width, c.height, c.seed);
        std::mt19937 random(c.seed * 101);
        // x spans three periods on each side of 0; y is scaled by height / width so it spans three
        // periods of its own axis.
        std::uniform_real_distribution<float> coordinate(-3.0f * c.width, 3.0f * c.width);
        for (int n = 0; n < 500; ++n) {
            const float x = coordinate(random), y = coordinate(random) * c.height / c.width;
            EXPECT_EQ(Sample(picture, x, y), ReferenceSample(picture, x, y))
                << c.width << " x " << c.height << " at " << x << ", " << y;
        }
    }
}

TEST(PictureSampleBicubic, ClampsTheKernelOvershootAtHardEdges) {
    // 0 0 255 255: the negative lobes push past both ends near the step.
    const Picture picture = MakePicture(4, 1, {{0, 0, 0, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}});
    EXPECT_EQ(Sample(picture, 1.1f, 0.0f), ReferenceSample(picture, 1.1, 0.0));
    // At 2.2 the taps are columns 1 to 4 (4 wraps to 0) with pixels 0, 255, 255, 0 and weights
    // -0.128, 0.928, 0.232, -0.032: 255 × 1.16 ≈ 296, clamped to 255.
    EXPECT_EQ(Sample(picture, 2.2f, 0.0f).b, 255);  // the weighted sum exceeds 255 here
    // At 0.8 the taps are columns -1 to 2, that is 3, 0, 1, 2, with pixels 255, 0, 0, 255 and
    // weights -0.032 and -0.128 on the 255s: about -41, clamped to 0.
    EXPECT_EQ(Sample(picture, 0.8f, 0.0f).b, 0);    // and falls below 0 here
}

TEST(PictureSampleBicubic, HugeOrNonFiniteCoordinatesStayInsideThePicture) {
    const Picture picture = RandomPicture(3, 3, 9);
    // Results are discarded: these calls only have to return.
    const float values[] = {3e9f, -3e9f, 1e30f, -1e30f, INFINITY, -INFINITY, NAN};
    for (float v : values) {
        (void)Sample(picture, v, 1.5f);
        (void)Sample(picture, 1.5f, v);
    }
    // 3e9 is a whole number of pixels: it reads the pixel it wraps to.
    const long long column = 3000000000LL % 3;
    Bgra expected = PixelAt(picture, static_cast<int>(column), 2);
    expected.a = 255;
    EXPECT_EQ(Sample(picture, 3e9f, 0.0f), expected);
}

TEST(PictureSampleBicubic, EmptyPictureReadsBlack) {
    const Picture picture;
    // An empty picture has no pixels to tap, so every channel reads 0.
    EXPECT_EQ(Sample(picture, 0.5f, 0.5f), (Bgra{0, 0, 0, 255}));
}

// ---- PNG ----------------------------------------------------------------------------------

TEST(PictureDecodePng, EveryColourTypeComesOutAsBgra) {
    struct Case {
        const char* name;
        PngSpec spec;
        std::vector<Bgra> expected;
    };
    std::vector<Case> cases;
    {
        PngSpec s;
        // PNG rows are R, G, B, so the first pixel 255, 0, 0 comes out as B 0, G 0, R 255.
        s.rows = {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 10, 20, 30}};
        cases.push_back({"rgb", s, {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {30, 20, 10, 255}}});
    }
    {
        PngSpec s;
        s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        s.rows = {{1, 2, 3, 0, 4, 5, 6, 128}, {7, 8, 9, 255, 10, 11, 12, 1}};
        cases.push_back({"rgba", s, {{3, 2, 1, 0}, {6, 5, 4, 128}, {9, 8, 7, 255}, {12, 11, 10, 1}}});
    }
    {
        PngSpec s;
        s.colorType = PNG_COLOR_TYPE_GRAY;
        s.rows = {{0, 77}, {200, 255}};
        cases.push_back({"gray 8", s, {{0, 0, 0, 255}, {77, 77, 77, 255}, {200, 200, 200, 255}, {255, 255, 255, 255}}});
    }
    {
        PngSpec s;
        s.colorType = PNG_COLOR_TYPE_GRAY;
        s.bitDepth = 1;
        // At 1 bit the highest bit is the leftmost pixel: 0x40 = 0100 0000 gives 0, then 1.
        s.rows = {{0x40}, {0x80}};  // 0 1 / 1 0
        cases.push_back({"gray 1", s, {{0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}}});
    }
    {
        PngSpec s;
        s.colorType = PNG_COLOR_TYPE_GRAY;
        s.bitDepth = 4;
        // 4-bit gray is scaled by 17 so that 15 becomes 255: 5 × 17 = 85.
        s.rows = {{0x1F}, {0x50}};  // 1 15 / 5 0 -> x 17
        cases.push_back({"gray 4", s, {{17, 17, 17, 255}, {255, 255, 255, 255}, {85, 85, 85, 255}, {0, 0, 0, 255}}});
    }
    {
        PngSpec s;
        s.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
        s.rows = {{10, 0, 20, 50}, {30, 255, 40, 128}};
        cases.push_back({"gray alpha", s, {{10, 10, 10, 0}, {20, 20, 20, 50}, {30, 30, 30, 255}, {40, 40, 40, 128}}});
    }
    {
        PngSpec s;
        s.colorType = PNG_COLOR_TYPE_PALETTE;
        s.palette = {{255, 0, 0}, {0, 0, 255}, {9, 8, 7}};
        s.rows = {{0, 1}, {2, 0}};
        cases.push_back({"palette 8", s, {{0, 0, 255, 255}, {255, 0, 0, 255}, {7, 8, 9, 255}, {0, 0, 255, 255}}});
    }
    {
        PngSpec s;
        s.colorType = PNG_COLOR_TYPE_PALETTE;
        s.bitDepth = 4;
        s.palette = {{255, 0, 0}, {0, 0, 255}, {9, 8, 7}};
        // Only entries 0 and 1 get alpha; entry 2 reads opaque.
        s.paletteAlpha = {0, 100};
        s.rows = {{0x01}, {0x20}};
        cases.push_back({"palette 4 with tRNS", s, {{0, 0, 255, 0}, {255, 0, 0, 100}, {7, 8, 9, 255}, {0, 0, 255, 0}}});
    }
    {
        PngSpec s;
        s.bitDepth = 16;
        // Multiples of 257 scale to exactly the byte they repeat.
        s.rows = {{0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80, 0x12, 0x12, 0x34, 0x34, 0x56, 0x56},
                  {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
        // 0x8080 reads as 128 and 0x563412 repeated bytes as 0x56, 0x34, 0x12, listed here as B,
        // G, R.
        cases.push_back({"rgb 16", s, {{128, 0, 255, 255}, {0x56, 0x34, 0x12, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}});
    }
    {
        PngSpec s;
        s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        s.bitDepth = 16;
        s.rows = {{0xFF, 0xFF, 0, 0, 0, 0, 0x80, 0x80, 0, 0, 0, 0, 0, 0, 0, 0},
                  {0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0xFF, 0xFF, 1, 1, 2, 2, 3, 3, 0, 0}};
        // The first pixel is R 0xFFFF, G 0, B 0, A 0x8080, giving B 0, G 0, R 255, A 128.
        cases.push_back({"rgba 16", s, {{0, 0, 255, 128}, {0, 0, 0, 0}, {64, 64, 64, 255}, {3, 2, 1, 0}}});
    }
    {
        PngSpec s;
        s.colorType = PNG_COLOR_TYPE_GRAY;
        s.bitDepth = 16;
        s.hasColorKey = true;
        // Matches the first sample exactly, which turns transparent; 0x1111 reads as 17.
        s.colorKey.gray = 0x1111;
        s.rows = {{0x11, 0x11, 0x22, 0x22}, {0xFF, 0xFF, 0, 0}};
        cases.push_back({"gray 16 with colour key", s, {{17, 17, 17, 0}, {34, 34, 34, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}}});
    }
    {
        PngSpec s;
        s.hasColorKey = true;
        s.colorKey.red = 1;
        s.colorKey.green = 2;
        s.colorKey.blue = 3;
        s.rows = {{1, 2, 3, 1, 2, 4}, {0, 0, 0, 1, 2, 3}};
        // Only a match of all three channels is keyed out: 1, 2, 4 stays opaque.
        cases.push_back({"rgb with colour key", s, {{3, 2, 1, 0}, {4, 2, 1, 255}, {0, 0, 0, 255}, {3, 2, 1, 0}}});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty vector means libpng refused the spec.
        const auto bytes = MakePng(c.spec);
        ASSERT_FALSE(bytes.empty());
        ExpectPixels(Decoded(bytes), 2, 2, c.expected);
    }
}

TEST(PictureDecodePng, InterlacedEqualsProgressiveRows) {
    // 11 x 9 covers every Adam7 pass, partial blocks included.
    PngSpec plain;
    plain.width = 11;
    plain.height = 9;
    plain.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    std::mt19937 random(5);
    for (int y = 0; y < plain.height; ++y) {
        // RGBA at 8 bits: 4 bytes per pixel, 44 per row.
        std::vector<uint8_t> row(plain.width * 4);
        for (auto& v : row) v = static_cast<uint8_t>(random());
        plain.rows.push_back(row);
    }
    PngSpec interlaced = plain;
    interlaced.interlaced = true;
    const Picture expected = Decoded(MakePng(plain));
    const Picture actual = Decoded(MakePng(interlaced));
    ASSERT_EQ(actual.Width(), 11);
    EXPECT_EQ(actual.Pixels(), expected.Pixels());
    // Bytes 40 to 43 of row 8 are R, G, B, A of column 10; the decoder must return them as B, G,
    // R, A.
    EXPECT_EQ(PixelAt(actual, 10, 8), (Bgra{plain.rows[8][42], plain.rows[8][41], plain.rows[8][40], plain.rows[8][43]}));
}

// ---- JPEG ----------------------------------------------------------------------------------

// Top half one colour, bottom half another: shows channel order and row order.
JpegSpec TwoBandJpeg(int components, const uint8_t top[4], const uint8_t bottom[4]) {
    JpegSpec s;
    s.components = components;
    // The colour space follows the component count: 1 gray, 3 RGB, 4 CMYK.
    s.inSpace = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            for (int c = 0; c < components; ++c) s.samples.push_back(y < s.height / 2 ? top[c] : bottom[c]);
    return s;
}

TEST(PictureDecodeJpeg, ColourLayoutsAndProgressiveScans) {
    const uint8_t red[4] = {230, 20, 20, 0}, blue[4] = {20, 40, 220, 0};
    const uint8_t light[4] = {200, 0, 0, 0}, dark[4] = {30, 0, 0, 0};
    // CMYK as Adobe applications store it (inverted): red is C 255, M 0, Y 0, K 255.
    const uint8_t cmykRed[4] = {255, 0, 0, 255}, cmykBlue[4] = {0, 0, 255, 255};
    struct Case {
        const char* name;
        JpegSpec spec;
        Bgra top, bottom;
    };
    std::vector<Case> cases;
    // Expected colours are the source values in B, G, R order with alpha 255.
    cases.push_back({"baseline", TwoBandJpeg(3, red, blue), {20, 20, 230, 255}, {220, 40, 20, 255}});
    JpegSpec progressive = TwoBandJpeg(3, red, blue);
    progressive.progressive = true;
    cases.push_back({"progressive", progressive, {20, 20, 230, 255}, {220, 40, 20, 255}});
    cases.push_back({"grayscale", TwoBandJpeg(1, light, dark), {200, 200, 200, 255}, {30, 30, 30, 255}});
    JpegSpec progressiveGray = TwoBandJpeg(1, light, dark);
    progressiveGray.progressive = true;
    cases.push_back({"progressive grayscale", progressiveGray, {200, 200, 200, 255}, {30, 30, 30, 255}});
    // The inverted CMYK samples must come out as red above and blue below, like the RGB cases.
    cases.push_back({"cmyk", TwoBandJpeg(4, cmykRed, cmykBlue), {0, 0, 255, 255}, {255, 0, 0, 255}});
    JpegSpec ycck = TwoBandJpeg(4, cmykRed, cmykBlue);
    // The same CMYK samples stored in YCCK must decode to the same colours.
    ycck.fileSpace = JCS_YCCK;
    cases.push_back({"ycck", ycck, {0, 0, 255, 255}, {255, 0, 0, 255}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = Decoded(MakeJpeg(c.spec));
        ASSERT_EQ(picture.Width(), 16);
        ASSERT_EQ(picture.Height(), 16);
        // Away from the band edge, where the compression rings.
        for (int x = 0; x < 16; x += 5) {
            // Rows 1 and 14 lie inside each band, at columns 0, 5, 10 and 15.
            ExpectNear(PixelAt(picture, x, 1), c.top, 4);
            ExpectNear(PixelAt(picture, x, 14), c.bottom, 4);
        }
    }
}

// ---- BMP ------------------------------------------------------------------------------------

TEST(PictureDecodeBmp, UncompressedLayouts) {
    struct Case {
        const char* name;
        BmpSpec spec;
        int width, height;
        std::vector<Bgra> expected;  // rows from the top
    };
    std::vector<Case> cases;
    {
        BmpSpec s;  // 2 x 2, rows from the bottom, each padded from 6 to 8 bytes
        // Rows are stored bottom first, so the second stored row, 7 to 12, is the top row.
        s.pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
        cases.push_back({"24-bit bottom-up", s, 2, 2, {{7, 8, 9, 255}, {10, 11, 12, 255}, {1, 2, 3, 255}, {4, 5, 6, 255}}});
    }
    {
        BmpSpec s;
        s.height = -2;
        s.pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
        // A negative height stores rows in display order.
        cases.push_back({"24-bit top-down", s, 2, 2, {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}, {10, 11, 12, 255}}});
    }
    {
        BmpSpec s;  // the fourth byte is reserved without bit fields
        s.bitsPerPixel = 32;
        s.height = 1;
        // The 77 in the fourth byte is ignored and alpha reads 255.
        s.pixels = {1, 2, 3, 0, 4, 5, 6, 77};
        cases.push_back({"32-bit", s, 2, 1, {{1, 2, 3, 255}, {4, 5, 6, 255}}});
    }
    {
        BmpSpec s;
        s.bitsPerPixel = 32;
        s.height = 1;
        // A 124-byte header with compression 3 carries four masks, alpha included, so the fourth
        // byte becomes alpha: 0 and 77.
        s.infoSize = 124;
        s.compression = 3;
        s.masks[0] = 0x00FF0000;
        s.masks[1] = 0x0000FF00;
        s.masks[2] = 0x000000FF;
        s.masks[3] = 0xFF000000;
        s.pixels = {1, 2, 3, 0, 4, 5, 6, 77};
        cases.push_back({"32-bit bit fields with alpha", s, 2, 1, {{1, 2, 3, 0}, {4, 5, 6, 77}}});
    }
    {
        BmpSpec s;  // 5-5-5: 0x7C00 red, 0x03E0 green, 0x001F blue
        s.bitsPerPixel = 16;
        s.height = 1;
        // 0x7C00 is red at full and 0x001F is blue at full, both read as 255; a 4-byte row needs
        // no padding.
        s.pixels = {0x00, 0x7C, 0x1F, 0x00, 0xE0, 0x03, 0x00, 0x00};
        cases.push_back({"16-bit", s, 2, 1, {{0, 0, 255, 255}, {255, 0, 0, 255}}});
    }
    {
        BmpSpec s;  // 5-6-5 through bit fields after a 40-byte header
        s.bitsPerPixel = 16;
        s.height = 1;
        s.width = 1;
        s.compression = 3;
        s.infoSize = 40;
        // 0x07E0 fills the green mask: green 255, red and blue 0.
        s.pixels = {0xE0, 0x07, 0, 0};
        // The masks follow the 40-byte header where a palette would be.
        s.palette = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
        cases.push_back({"16-bit 5-6-5", s, 1, 1, {{0, 255, 0, 255}}});
    }
    {
        BmpSpec s;
        s.bitsPerPixel = 8;
        s.width = 3;
        s.palette = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0};
        // Three one-byte pixels padded to four per row; the bottom row 2, 1, 0 appears last in
        // expected, the top row 0, 2, 1 first.
        s.pixels = {2, 1, 0, 0, 0, 2, 1, 0};
        cases.push_back({"8-bit palette", s, 3, 2, {{10, 20, 30, 255}, {70, 80, 90, 255}, {40, 50, 60, 255},
                                                      {70, 80, 90, 255}, {40, 50, 60, 255}, {10, 20, 30, 255}}});
    }
    {
        BmpSpec s;
        s.bitsPerPixel = 4;
        s.width = 3;
        s.height = 1;
        s.palette = {10, 20, 30, 0, 40, 50, 60, 0};
        // High nibble first: 0x10 gives 1 then 0, and the next byte's high nibble gives the third
        // pixel, 1.
        s.pixels = {0x10, 0x10, 0, 0};  // 1, 0, 1 (index beyond the palette would read black)
        cases.push_back({"4-bit palette", s, 3, 1, {{40, 50, 60, 255}, {10, 20, 30, 255}, {40, 50, 60, 255}}});
    }
    {
        BmpSpec s;
        s.bitsPerPixel = 1;
        s.width = 9;
        s.height = -1;
        s.palette = {0, 0, 0, 0, 255, 255, 255, 0};
        // Highest bit first across two bytes: 0xA5 gives the first eight pixels and the top bit of
        // 0x80 the ninth.
        s.pixels = {0xA5, 0x80, 0, 0};  // 1010 0101 1
        std::vector<Bgra> row;
        for (int bit : {1, 0, 1, 0, 0, 1, 0, 1, 1}) row.push_back(bit ? Bgra{255, 255, 255, 255} : Bgra{0, 0, 0, 255});
        cases.push_back({"1-bit palette", s, 9, 1, row});
    }
    {
        BmpSpec s;  // OS/2 core header: 3-byte palette entries
        s.infoSize = 12;
        s.bitsPerPixel = 8;
        s.width = 1;
        s.height = 1;
        // Core palette entries are 3 bytes, B, G, R, so index 1 is 4, 5, 6.
        s.palette = {1, 2, 3, 4, 5, 6};
        s.pixels = {1, 0, 0, 0};
        cases.push_back({"core header", s, 1, 1, {{4, 5, 6, 255}}});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPixels(Decoded(MakeBmp(c.spec)), c.width, c.height, c.expected);
    }
}

TEST(PictureDecodeBmp, RunLengthEncodings) {
    const std::vector<uint8_t> palette = {0, 0, 0, 0, 10, 10, 10, 0, 20, 20, 20, 0, 30, 30, 30, 0};
    const Bgra c0{0, 0, 0, 255}, c1{10, 10, 10, 255}, c2{20, 20, 20, 255}, c3{30, 30, 30, 255};
    {
        SCOPED_TRACE("RLE8");
        BmpSpec s;
        s.bitsPerPixel = 8;
        s.compression = 1;
        s.width = 4;
        s.height = 3;
        s.palette = palette;
        s.pixels = {
            3, 1, 0, 0,           // bottom row: 1 1 1, then end of row
            0, 3, 2, 3, 1, 0,     // middle row: literal 2 3 1 (padded), then a run of...
            1, 2, 0, 0,           // ...one 2, end of row
            0, 2, 1, 0,           // top row: move right by 1
            2, 3, 0, 1,           // 3 3, end of picture
        };
        // In the top row the first pixel is skipped by the move and the last is never written;
        // both read c0.
        ExpectPixels(Decoded(MakeBmp(s)), 4, 3, {c0, c3, c3, c0, c2, c3, c1, c2, c1, c1, c1, c0});
    }
    {
        SCOPED_TRACE("RLE4");
        BmpSpec s;
        s.bitsPerPixel = 4;
        s.compression = 2;
        s.width = 5;
        s.height = 2;
        s.palette = palette;
        s.pixels = {
            5, 0x12, 0, 0,         // bottom: 1 2 1 2 1
            0, 3, 0x32, 0x10, 0, 1 // top: literal 3 2 1 (2 bytes, padded to 2), end of picture
        };
        // The top row's last two pixels are never written and read c0; the run of 0x12 alternates
        // indices 1 and 2 along the bottom row.
        ExpectPixels(Decoded(MakeBmp(s)), 5, 2, {c3, c2, c1, c0, c0, c1, c2, c1, c2, c1});
    }
}

// ---- damaged and unreadable input --------------------------------------------------------------

std::vector<uint8_t> SmallPng() {
    PngSpec s;
    s.width = 4;
    s.height = 4;
    // 4 × 4 RGB with every byte of row y set to y × 60: bands of 0, 60, 120 and 180.
    for (int y = 0; y < 4; ++y) s.rows.push_back(std::vector<uint8_t>(12, static_cast<uint8_t>(y * 60)));
    return MakePng(s);
}

std::vector<uint8_t> SmallJpeg(bool progressive) {
    const uint8_t top[4] = {200, 100, 50, 0}, bottom[4] = {10, 20, 30, 0};
    JpegSpec s = TwoBandJpeg(3, top, bottom);
    s.progressive = progressive;
    return MakeJpeg(s);
}

std::vector<uint8_t> SmallBmp() {
    BmpSpec s;  // 4 pixels of 3 bytes: rows need no padding
    s.width = 4;
    s.height = 3;
    // 36 bytes are 3 rows of 12; i × 7 above 255 wraps in the cast.
    for (int i = 0; i < 36; ++i) s.pixels.push_back(static_cast<uint8_t>(i * 7));
    return MakeBmp(s);
}

TEST(PictureDecodeDamaged, EveryTruncationIsRefusedAndLeavesThePictureEmpty) {
    const std::pair<const char*, std::vector<uint8_t>> files[] = {
        {"png", SmallPng()}, {"jpeg", SmallJpeg(false)}, {"progressive jpeg", SmallJpeg(true)}, {"bmp", SmallBmp()}};
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        Picture whole;
        // The whole file must decode, so every refusal below comes from the cut alone.
        ASSERT_TRUE(DecodePictureBytes(bytes, whole));
        // Every prefix, from 0 bytes up to one byte short of the whole file.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            // Starting non-empty shows the decoder empties the picture when it refuses.
            Picture picture(3, 3);
            EXPECT_FALSE(DecodePictureBytes(std::span(bytes.data(), length), picture)) << "length " << length;
            EXPECT_TRUE(picture.Empty());
            EXPECT_TRUE(picture.Pixels().empty());
        }
    }
}

TEST(PictureDecodeDamaged, RandomBytesAndCorruptedFilesNeverCrash) {
    // Fixed seed: the same noise and the same flips on every run.
    std::mt19937 random(1234);
    const std::vector<uint8_t> sources[] = {SmallPng(), SmallJpeg(false), SmallJpeg(true), SmallBmp()};
    // Pure noise, alone and behind each format's signature, is never a picture.
    const std::vector<uint8_t> prefixes[] = {{}, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, {0xFF, 0xD8, 0xFF}, {'B', 'M'}};
    for (const auto& prefix : prefixes)
        for (int n = 0; n < 50; ++n) {
            std::vector<uint8_t> bytes = prefix;
            // Between 0 and 299 noise bytes after the prefix.
            const int length = static_cast<int>(random() % 300);
            for (int i = 0; i < length; ++i) bytes.push_back(static_cast<uint8_t>(random()));
            Picture picture;
            EXPECT_FALSE(DecodePictureBytes(bytes, picture));
            EXPECT_TRUE(picture.Empty());
        }
    // Flipped bytes in real files may still decode, but never into an inconsistent picture.
    for (const auto& source : sources)
        for (int n = 0; n < 300; ++n) {
            std::vector<uint8_t> bytes = source;
            const int flips = 1 + static_cast<int>(random() % 4);
            // Positions may repeat and a new byte may equal the old one, so some files stay intact
            // and decode.
            for (int f = 0; f < flips; ++f) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
            Picture picture;
            if (DecodePictureBytes(bytes, picture))
                EXPECT_EQ(picture.Pixels().size(), static_cast<std::size_t>(picture.Width()) * picture.Height() * 4);
            else
                EXPECT_TRUE(picture.Empty());
        }
}

TEST(PictureDecodeDamaged, HeadersThatMakeNoSenseAreRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    BmpSpec bits;
    // 7 is not a BMP bit depth.
    bits.bitsPerPixel = 7;
    bits.pixels.assign(8, 0);
    cases.push_back({"bmp with 7 bits per pixel", MakeBmp(bits)});
    BmpSpec zeroWidth;
    // The default 2 × 2 layout with width 0 and no pixel data.
    zeroWidth.width = 0;
    cases.push_back({"bmp of width 0", MakeBmp(zeroWidth)});
    BmpSpec paletteMissing;
    paletteMissing.bitsPerPixel = 8;
    // The pixel data starts right after the header, where an 8-bit picture needs its palette.
    paletteMissing.pixels = {0, 0, 0, 0};
    std::vector<uint8_t> noPalette = MakeBmp(paletteMissing);
    cases.push_back({"bmp with 8 bits and no palette", noPalette});
    BmpSpec topDownRle;
    topDownRle.bitsPerPixel = 8;
    topDownRle.compression = 1;
    // Run-length data with a negative height must be refused.
    topDownRle.height = -1;
    topDownRle.palette = {1, 2, 3, 0};
    topDownRle.pixels = {2, 0, 0, 1};
    cases.push_back({"top-down run-length bmp", MakeBmp(topDownRle)});
    BmpSpec unknownHeader;
    // 44 is not an info header size the reader knows.
    unknownHeader.infoSize = 44;
    unknownHeader.pixels.assign(16, 0);
    cases.push_back({"bmp with an unknown header size", MakeBmp(unknownHeader)});
    cases.push_back({"bare signatures", {'B', 'M'}});
    // A GIF header, a format the decoder refuses.
    cases.push_back({"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts 1 × 1, so the check shows the refusal also emptied it.
        Picture picture(1, 1);
        EXPECT_FALSE(DecodePictureBytes(c.bytes, picture));
        EXPECT_TRUE(picture.Empty());
    }
}

// Headers that declare more than kMaxPictureBytes of pixels, over a few real bytes.
std::vector<std::vector<uint8_t>> EnormousPictures() {
    std::vector<std::vector<uint8_t>> files;
    BmpSpec bmp;
    // One row past 512 MiB, backed by only 64 pixel bytes.
    bmp.width = 16384;
    bmp.height = 8193;
    bmp.pixels.assign(64, 0);
    files.push_back(MakeBmp(bmp));
    // 2e9 × 2e9, top-down: far beyond both the limit and the int range.
    bmp.height = -2000000000;
    bmp.width = 2000000000;
    files.push_back(MakeBmp(bmp));
    PngSpec png;
    png.declaredWidth = 16384;
    png.declaredHeight = 8193;
    files.push_back(MakePng(png));
    png.declaredWidth = 1000000000;
    png.declaredHeight = 1000000000;
    files.push_back(MakePng(png));
    // A JPEG whose frame header is patched to 65000 x 65000.
    std::vector<uint8_t> jpeg = SmallJpeg(false);
    // In an SOF0 segment, FF C0 is followed by a two-byte length and a one-byte precision, then
    // the height at i + 5 and i + 6 and the width at i + 7 and i + 8, big-endian; i + 8 < size
    // keeps all writes inside the vector.
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = 0xFD;
            jpeg[i + 6] = 0xE8;
            jpeg[i + 7] = 0xFD;
            jpeg[i + 8] = 0xE8;
            break;
        }
    files.push_back(jpeg);
    return files;
}

// ru_maxrss is the process's peak resident size, in kilobytes on Linux; it never falls.
long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(PictureDecodeDamaged, EnormousDeclaredSizesAreRefusedBeforeAllocating) {
    const auto files = EnormousPictures();
    for (const auto& bytes : files) {
        ASSERT_FALSE(bytes.empty());
        Picture picture;
        EXPECT_FALSE(DecodePictureBytes(bytes, picture));
        EXPECT_TRUE(picture.Empty());
    }
    // Refusing is not enough: a decoder that allocated first would also fail later, on the
    // missing data. A child process shows whether the peak memory moved at all.
    const pid_t child = fork();
    // A negative result means no child was created.
    ASSERT_GE(child, 0);
    // In the child, _exit skips atexit handlers and static destructors that belong to the parent's
    // run; status 2 means a file decoded, 1 means the peak rose by more than 64 × 1024 KB = 64
    // MiB, far below the 512 MiB an accepted size would take.
    if (child == 0) {
        const long before = PeakResidentKilobytes();
        for (const auto& bytes : files) {
            Picture picture;
            if (DecodePictureBytes(bytes, picture)) _exit(2);
        }
        _exit(PeakResidentKilobytes() - before > 64 * 1024 ? 1 : 0);
    }
    int status = 0;
    // Reaps the child; WIFEXITED fails the test when the child was killed by a signal instead of
    // exiting.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: memory was allocated for a refused size; 2: one decoded";
}

TEST(PictureDecodeFile, ReadsByContentNotByName) {
    ScratchFolder folder;
    const auto png = SmallPng();
    // A PNG under a .jpg name, a BMP under .png and a JPEG with no extension: the format must come
    // from the content.
    testing::WriteBytes(folder.File("really-a-png.jpg"), png);
    testing::WriteBytes(folder.File("really-a-bmp.png"), SmallBmp());
    testing::WriteBytes(folder.File("no-extension"), SmallJpeg(false));
    Picture picture;
    EXPECT_TRUE(DecodePictureFile(folder.File("really-a-png.jpg"), picture));
    EXPECT_EQ(picture.Pixels(), Decoded(png).Pixels());
    EXPECT_TRUE(DecodePictureFile(folder.File("really-a-bmp.png"), picture));
    // 4 is SmallBmp's width and 16 the JPEG's.
    EXPECT_EQ(picture.Width(), 4);
    EXPECT_TRUE(DecodePictureFile(folder.File("no-extension"), picture));
    EXPECT_EQ(picture.Width(), 16);
}

TEST(PictureDecodeFile, UnreadableFilesLeaveThePictureEmpty) {
    ScratchFolder folder;
    testing::WriteBytes(folder.File("empty.png"), {});
    std::vector<uint8_t> truncated = SmallPng();
    // Half of a valid PNG.
    truncated.resize(truncated.size() / 2);
    testing::WriteBytes(folder.File("truncated.png"), truncated);
    std::filesystem::create_directory(folder.File("folder.png"));
    // A FIFO that nothing writes to.
    ASSERT_EQ(mkfifo(folder.File("pipe.png").c_str(), 0600), 0);

    // Besides the files above: a missing file, /dev/zero with its endless zero bytes, an empty
    // path, and a path whose parent folder does not exist.
    std::vector<std::string> paths = {folder.File("empty.png"), folder.File("truncated.png"), folder.File("folder.png"),
                                      folder.File("pipe.png"),  folder.File("missing.png"),   "/dev/zero",
                                      "",                       folder.File("missing-folder/a.png")};
    // Permissions do not stop the superuser, so this case only applies to other users.
    if (geteuid() != 0) {
        testing::WriteBytes(folder.File("locked.png"), SmallPng());
        // Mode 0 leaves the owner no read access; the chmod result is not checked.
        chmod(folder.File("locked.png").c_str(), 0);
        paths.push_back(folder.File("locked.png"));
    }
    for (const auto& path : paths) {
        // Starts 2 × 2, so emptiness afterwards shows the refusal cleared it.
        Picture picture(2, 2);
        EXPECT_FALSE(DecodePictureFile(path, picture)) << path;
        EXPECT_TRUE(picture.Empty()) << path;
    }
}

}  // namespace
}  // namespace vellumo
