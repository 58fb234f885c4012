/*
 * Checks how a render is composed onto its background, both as export pictures and as screen
 * frames, and checks the tinted background image that feeds that composition, by comparing pixels
 * with values worked out by hand. Small helpers build flat or listed pictures, background
 * parameters and screen options. They also wrap Compose and BuildExportPicture so that a refused
 * call fails the test instead of stopping it. The TintedBackground tests first write a two-pixel
 * PNG in a scratch folder. They then drive Update with modes, colours and paths and read back
 * Tinted, Image, ImagePath and the ComposeBackground it hands out.
 */
#include "preview/Compose.h"

#include <gtest/gtest.h>

#include <random>

#include "document/PictureFiles.h"
#include "preview/ImageWriter.h"

namespace vellumo {
namespace {

using testing::Bgra;
using testing::MakePicture;
using testing::PixelAt;
using testing::ScratchFolder;

// Every pixel gets the same colour; width is widened to size_t before the multiply, so the pixel
// count is computed in size_t.
Picture Flat(int width, int height, Bgra colour) {
    return MakePicture(width, height, std::vector<Bgra>(static_cast<std::size_t>(width) * height, colour));
}

// With no colour given, the components are 1, 1, 1 with a fourth of 0 and there is no tinted
// image, which the tests below treat as a white background.
ComposeBackground Background(int mode, Color4 colour = {1, 1, 1, 0}, const Picture* tinted = nullptr) {
    return {mode, colour, tinted};
}

// The destination is returned even when Compose refuses, so a refusal shows up as a failed
// expectation and the remaining checks still run.
Picture Composed(const Picture& render, const ComposeBackground& background, const ComposeOptions& options, int width,
                 int height) {
    Picture out;
    EXPECT_TRUE(Compose(render, background, options, width, height, out));
    return out;
}

// Export composition has no size or options of its own; the output takes the render's dimensions.
Picture Exported(const Picture& render, const ComposeBackground& background) {
    Picture out;
    EXPECT_TRUE(BuildExportPicture(render, background, out));
    return out;
}

// Builds a Screen target for the given output frame; dimming of the bars outside the frame stays
// off unless asked for.
ComposeOptions Screen(FrameRect frame, bool dim = false) {
    ComposeOptions options;
    options.target = ComposeTarget::Screen;
    options.frame = frame;
    options.dimOutsideFrame = dim;
    return options;
}

// ---- the output frame ---------------------------------------------------------------------

TEST(ComputeOutputFrame, FitsTheFinalPictureCentred) {
    struct Case {
        int clientWidth, clientHeight, outputWidth, outputHeight;
        FrameRect frame;
    };
    // Worked case: 800 x 600 in 600 x 300 scales by 300 / 600 to 400 x 300, leaving 200 columns
    // split 100 and 100. For 8 x 10 in 11 x 10, the 3 spare columns split 1 on the left and 2 on
    // the right. A zero output size yields the default, empty frame.
    const Case cases[] = {
        {600, 300, 800, 600, {100, 0, 500, 300}},  // client wider than the picture
        {640, 480, 320, 240, {0, 0, 640, 480}},    // same aspect: the whole client
        {600, 600, 800, 400, {0, 150, 600, 450}},  // client taller than the picture
        {11, 10, 8, 10, {1, 0, 9, 10}},            // odd remainder: the right gap is wider
        {600, 300, 0, 600, {}},
    };
    for (const auto& c : cases) {
        const FrameRect f = ComputeOutputFrame(c.clientWidth, c.clientHeight, c.outputWidth, c.outputHeight);
        EXPECT_EQ(f, c.frame) << c.outputWidth << " x " << c.outputHeight << " in " << c.clientWidth << " x "
                              << c.clientHeight << ": got " << f.left << ", " << f.top << ", " << f.right << ", "
                              << f.bottom;
    }
}

// ---- export mode ----------------------------------------------------------------------------

TEST(ComposeExport, TransparentBackgroundKeepsTheRendersAlphaExactly) {
    // Straight alpha in, straight alpha out: the half-transparent pixel keeps its colour bytes
    // unscaled.
    const Picture render = MakePicture(3, 1, {{0, 0, 0, 0}, {10, 20, 30, 128}, {200, 150, 100, 255}});
    const Picture out = Exported(render, Background(kBackgroundTransparent));
    EXPECT_EQ(PixelAt(out, 0, 0), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(PixelAt(out, 1, 0), (Bgra{10, 20, 30, 128}));
    EXPECT_EQ(PixelAt(out, 2, 0), (Bgra{200, 150, 100, 255}));
    // Only transparent mode keeps alpha in an export; the other two modes flatten the result to
    // opaque.
    EXPECT_TRUE(ExportKeepsAlpha(kBackgroundTransparent));
    EXPECT_FALSE(ExportKeepsAlpha(kBackgroundSolidColor));
    EXPECT_FALSE(ExportKeepsAlpha(kBackgroundImage));
}

TEST(ComposeExport, SolidColourIsTruncatedToOpaqueBytes) {
    struct Case {
        Color4 colour;
        Bgra expected;
    };
    // Components are scaled by 255 and truncated: 0.5 gives 127.5 and so 127, and 0.25 gives 63.75
    // and so 63.
    const Case cases[] = {
        {{1, 1, 1, 0}, {255, 255, 255, 255}},
        {{0.5f, 0.5f, 0.5f, 0}, {127, 127, 127, 255}},
        {{0, 0.25f, 1, 0}, {0, 63, 255, 255}},
        {{128 / 255.0f, 1 / 255.0f, 254 / 255.0f, 0}, {128, 1, 254, 255}},  // document bytes come back whole
    };
    // The render is fully transparent, so the background alone decides every pixel.
    const Picture render = Flat(2, 2, {9, 9, 9, 0});
    for (const auto& c : cases) {
        const Picture out = Exported(render, Background(kBackgroundSolidColor, c.colour));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) EXPECT_EQ(PixelAt(out, x, y), c.expected);
    }
}

TEST(ComposeExport, RenderIsDrawnSourceOverTheBackground) {
    const Picture render = MakePicture(4, 1, {{200, 100, 0, 128}, {50, 60, 70, 255}, {1, 2, 3, 0}, {255, 255, 255, 64}});
    const Picture out = Exported(render, Background(kBackgroundSolidColor, {0, 0, 0, 0}));
    // Over black: colour x alpha / 255.
    EXPECT_EQ(PixelAt(out, 0, 0), (Bgra{100, 50, 0, 255}));
    EXPECT_EQ(PixelAt(out, 1, 0), (Bgra{50, 60, 70, 255}));
    EXPECT_EQ(PixelAt(out, 2, 0), (Bgra{0, 0, 0, 255}));
    // 255 x 64 / 255 = 64 in each channel.
    EXPECT_EQ(PixelAt(out, 3, 0), (Bgra{64, 64, 64, 255}));
    // Over white the uncovered share shows white.
    const Picture onWhite = Exported(render, Background(kBackgroundSolidColor, {1, 1, 1, 0}));
    // Over white: 200 x 128 / 255 + 255 x 127 / 255 = 100.4 + 127, truncated to 227. The other
    // channels give 177 and 127.
    EXPECT_EQ(PixelAt(onWhite, 0, 0), (Bgra{227, 177, 127, 255}));
    EXPECT_EQ(PixelAt(onWhite, 2, 0), (Bgra{255, 255, 255, 255}));
}

TEST(ComposeExport, TintedImageCoversTheWholePicture) {
    // A 2 x 2 image stretched over a 4 x 4 picture: the corners keep the image's corners.
    const Picture tinted = MakePicture(2, 2, {{10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 255}, {100, 110, 120, 255}});
    const Picture render = Flat(4, 4, {0, 0, 0, 0});
    // The colour is white, so the tinted image comes through untouched.
    const Picture out = Exported(render, Background(kBackgroundImage, {1, 1, 1, 0}, &tinted));
    EXPECT_EQ(PixelAt(out, 0, 0), (Bgra{10, 20, 30, 255}));
    EXPECT_EQ(PixelAt(out, 3, 0), (Bgra{40, 50, 60, 255}));
    EXPECT_EQ(PixelAt(out, 0, 3), (Bgra{70, 80, 90, 255}));
    EXPECT_EQ(PixelAt(out, 3, 3), (Bgra{100, 110, 120, 255}));
    // Bilinear in between: a quarter of the way from the first column to the second.
    EXPECT_EQ(PixelAt(out, 1, 0), (Bgra{18, 28, 38, 255}));
    // Without an image the colour alone shows.
    const Picture plain = Exported(render, Background(kBackgroundImage, {0.5f, 0, 1, 0}));
    // 0.5 x 255 truncates to 127, as in solid colour mode.
    EXPECT_EQ(PixelAt(plain, 2, 2), (Bgra{127, 0, 255, 255}));
}

// ---- resampling -------------------------------------------------------------------------------

TEST(ComposeResampling, EnlargingIsBilinearAndClampsAtTheEdges) {
    // Destination centres map back to source positions -0.25, 0.25, 0.75 and 1.25. The outer two
    // clamp to the edge pixels. The inner two blend 255 by a quarter and by three quarters, giving
    // 63.75 and 191.25, which round to 64 and 191.
    const Picture render = MakePicture(2, 1, {{0, 0, 0, 255}, {255, 255, 255, 255}});
    const Picture out = Composed(render, Background(kBackgroundTransparent), ComposeOptions{}, 4, 1);
    const int expected[] = {0, 64, 191, 255};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(out, x, 0), (Bgra{expected[x], expected[x], expected[x], 255})) << x;
    // One pixel fills any destination.
    const Picture one = Composed(Flat(1, 1, {5, 6, 7, 255}), Background(kBackgroundTransparent), ComposeOptions{}, 9, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(PixelAt(one, x, y), (Bgra{5, 6, 7, 255}));
}

TEST(ComposeResampling, TransparentPixelsLendNoColourToTheirNeighbours) {
    // A transparent green pixel beside an opaque blue one, enlarged over white: the blend
    // between them is blue over white, with no green in it.
    const Picture render = MakePicture(2, 1, {{0, 255, 0, 0}, {255, 0, 0, 255}});
    // Worked for x = 1: a quarter of the blue pixel's weight gives 63.75 of colour with alpha
    // 0.25. Over white that is 63.75 + 0.75 x 255 = 255 in the first byte, and 0.75 x 255 =
    // 191.25, so 191, in the other two.
    const Picture out = Composed(render, Background(kBackgroundSolidColor), ComposeOptions{}, 4, 1);
    EXPECT_EQ(PixelAt(out, 0, 0), (Bgra{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(out, 1, 0), (Bgra{255, 191, 191, 255}));
    EXPECT_EQ(PixelAt(out, 3, 0), (Bgra{255, 0, 0, 255}));
}

TEST(ComposeResampling, ShrinkingAveragesEverySourcePixel) {
    // Uniform pictures stay uniform at any reduction; fine stripes average out instead of
    // picking single columns.
    std::mt19937 random(3);
    // Columns alternate black and white, starting black at column 0.
    Picture stripes(64, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x) testing::SetPixel(stripes, x, y, x % 2 ? Bgra{255, 255, 255, 255} : Bgra{0, 0, 0, 255});
    // 64 columns into 8 gives 8 source columns per destination pixel, 4 black and 4 white, about
    // 127.5. Only the inner columns 1 to 6 are checked, within 2.
    const Picture out = Composed(stripes, Background(kBackgroundTransparent), ComposeOptions{}, 8, 1);
    for (int x = 1; x < 7; ++x) EXPECT_NEAR(PixelAt(out, x, 0).b, 128, 2) << x;
    // An alpha of 200 survives shrinking unchanged, so averaging leaves a uniform, partly
    // transparent picture exactly as it was.
    const Picture flat = Composed(Flat(40, 30, {12, 34, 56, 200}), Background(kBackgroundTransparent), ComposeOptions{}, 7, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(PixelAt(flat, x, y), (Bgra{12, 34, 56, 200}));
}

// ---- screen mode ------------------------------------------------------------------------------

TEST(ComposeScreen, TransparencyShowsTheCheckerboard) {
    // The checkerboard squares are 8 pixels wide and grey where square column plus square row is
    // even. For example, (39, 31) lies in square 4, 3, an odd sum, so it is white.
    const Picture out = Composed(Flat(4, 4, {0, 0, 0, 0}), Background(kBackgroundTransparent), Screen({0, 0, 40, 40}), 40, 40);
    const Bgra grey{0xCC, 0xCC, 0xCC, 255}, white{255, 255, 255, 255};
    struct Case {
        int x, y;
        Bgra colour;
    };
    const Case cases[] = {{0, 0, grey},   {7, 7, grey},   {8, 0, white}, {15, 7, white}, {0, 8, white},
                          {8, 8, grey},   {15, 15, grey}, {16, 0, grey}, {16, 8, white}, {39, 31, white}};
    for (const auto& c : cases) EXPECT_EQ(PixelAt(out, c.x, c.y), c.colour) << c.x << ", " << c.y;
}

TEST(ComposeScreen, TintedImageFillsOnlyTheOutputFrame) {
    const Picture tinted = Flat(2, 2, {10, 20, 30, 255});
    // Inside the frame the stretched tinted image shows; the bars outside it take the background
    // colour, here 0, 255, 0 in byte order.
    const Picture out = Composed(Flat(2, 2, {0, 0, 0, 0}), Background(kBackgroundImage, {0, 1, 0, 0}, &tinted),
                                 Screen({3, 0, 7, 4}), 10, 4);
    for (int x = 0; x < 10; ++x) {
        const Bgra expected = x >= 3 && x < 7 ? Bgra{10, 20, 30, 255} : Bgra{0, 255, 0, 255};
        EXPECT_EQ(PixelAt(out, x, 2), expected) << x;
    }
}

TEST(ComposeScreen, BarsOutsideTheFrameAreDimmedByHalf) {
    const Picture render = Flat(11, 4, {200, 100, 255, 255});
    const FrameRect frame = ComputeOutputFrame(11, 4, 8, 4);  // left 1, right 9: gaps of 1 and 2
    const Picture out = Composed(render, Background(kBackgroundSolidColor), Screen(frame, true), 11, 4);
    // Dimming halves each byte and truncates, so 255 becomes 127.
    const Bgra dim{100, 50, 127, 255}, lit{200, 100, 255, 255};
    // Both bars take the left margin, so the far bar leaves column 9 undimmed.
    const Bgra expected[] = {dim, lit, lit, lit, lit, lit, lit, lit, lit, lit, dim};
    for (int x = 0; x < 11; ++x) EXPECT_EQ(PixelAt(out, x, 3), expected[x]) << x;
    // Without dimming the same composition is untouched.
    const Picture plain = Composed(render, Background(kBackgroundSolidColor), Screen(frame, false), 11, 4);
    EXPECT_EQ(PixelAt(plain, 0, 0), lit);
}

TEST(ComposeScreen, TopAndBottomBarsWhenTheFrameSpansTheWidth) {
    Picture screen = Flat(4, 6, {255, 255, 255, 255});
    // 4 x 3 in 4 x 6 keeps its size, so the 3 spare rows split 1 above and 2 below.
    const FrameRect frame = ComputeOutputFrame(4, 6, 4, 3);  // rows 1 .. 3: gaps of 1 and 2
    ASSERT_EQ(frame, (FrameRect{0, 1, 4, 4}));
    DimOutsideFrame(screen, frame);
    for (int y = 0; y < 6; ++y) {
        // The bottom bar has the top margin's height, so only row 5 is dimmed below the frame, and
        // row 4, though outside the frame, stays lit.
        const bool dimmed = y < frame.top || y >= 6 - frame.top;
        EXPECT_EQ(PixelAt(screen, 2, y).b, dimmed ? 127 : 255) << y;
    }
}

// ---- the tinted background ------------------------------------------------------------------------

class TintedBackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The second pixel is nearly transparent; the file keeps that alpha so the tests can see
        // Update drop it.
        const Picture image = MakePicture(2, 1, {{200, 100, 50, 255}, {255, 0, 128, 10}});
        std::string error;
        ASSERT_TRUE(WriteImageFile(path_, image, {ImageFormat::Png, true, 75}, error)) << error;
    }
    ScratchFolder folder_;
    // Declared after folder_, so the folder is already constructed when File is called on it.
    std::string path_ = folder_.File("background.png");
};

TEST_F(TintedBackgroundTest, WhiteKeepsTheImageAndOtherColoursMultiplyIt) {
    TintedBackground background;
    background.Update(kBackgroundImage, {1, 1, 1, 0}, path_);
    ASSERT_NE(background.Tinted(), nullptr);
    EXPECT_EQ(PixelAt(*background.Tinted(), 0, 0), (Bgra{200, 100, 50, 255}));
    EXPECT_EQ(PixelAt(*background.Tinted(), 1, 0), (Bgra{255, 0, 128, 255})) << "the image's own alpha is dropped";

    // Tinting multiplies each byte by its component: 200 x 0.5 = 100 and 50 x 0 = 0. The second
    // pixel's 255 x 0.5 = 127.5 comes out as 128, so tinting rounds where solid colours truncate.
    background.Update(kBackgroundImage, {0.5f, 1, 0, 0}, path_);
    ASSERT_NE(background.Tinted(), nullptr);
    EXPECT_EQ(PixelAt(*background.Tinted(), 0, 0), (Bgra{100, 100, 0, 255}));
    EXPECT_EQ(PixelAt(*background.Tinted(), 1, 0), (Bgra{128, 0, 0, 255}));
    // Image keeps the untinted pixels, which are the source for later retints.
    EXPECT_EQ(PixelAt(background.Image(), 0, 0), (Bgra{200, 100, 50, 255}));
}

TEST_F(TintedBackgroundTest, ColourChangesRetintWithoutReadingTheFileAgain) {
    TintedBackground background;
    background.Update(kBackgroundImage, {1, 1, 1, 0}, path_);
    ASSERT_NE(background.Tinted(), nullptr);
    // With the file gone, only the copy held in memory can produce the next tint.
    std::filesystem::remove(path_);
    background.Update(kBackgroundImage, {0, 0, 1, 0}, path_);
    ASSERT_NE(background.Tinted(), nullptr) << "the image in memory is tinted again";
    EXPECT_EQ(PixelAt(*background.Tinted(), 0, 0), (Bgra{0, 0, 50, 255}));
    // The same path in other letter case is the same file.
    std::string shouting = path_;
    for (auto& c : shouting) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The file has been removed, so a non-null result means this path matched the loaded one and
    // nothing was read.
    background.Update(kBackgroundImage, {0, 0, 1, 0}, shouting);
    EXPECT_NE(background.Tinted(), nullptr);
}

TEST_F(TintedBackgroundTest, OtherModesDropTheImageUntilImageModeReturns) {
    TintedBackground background;
    background.Update(kBackgroundSolidColor, {1, 1, 1, 0}, path_);
    EXPECT_EQ(background.Tinted(), nullptr) << "nothing is read outside image mode";
    EXPECT_TRUE(background.ImagePath().empty());
    background.Update(kBackgroundImage, {1, 1, 1, 0}, path_);
    ASSERT_NE(background.Tinted(), nullptr);
    background.Update(kBackgroundTransparent, {1, 1, 1, 0}, path_);
    EXPECT_EQ(background.Tinted(), nullptr);
    // Leaving image mode empties the held image as well, so the next image-mode update has to read
    // the file again.
    EXPECT_TRUE(background.Image().Empty());
    // Back in image mode the file is read again: now that it is gone, nothing shows.
    std::filesystem::remove(path_);
    background.Update(kBackgroundImage, {1, 1, 1, 0}, path_);
    EXPECT_EQ(background.Tinted(), nullptr);
    // The path is kept even though the read failed.
    EXPECT_EQ(background.ImagePath(), path_);
}

TEST_F(TintedBackgroundTest, VersionChangesExactlyWhenTheTintedPixelsDo) {
    TintedBackground background;
    background.Update(kBackgroundImage, {1, 1, 1, 0}, path_);
    // The test expects tintedVersion to stay put when Update repeats the same mode, colour and
    // path.
    const uint64_t first = background.Background(kBackgroundImage).tintedVersion;
    background.Update(kBackgroundImage, {1, 1, 1, 0}, path_);
    EXPECT_EQ(background.Background(kBackgroundImage).tintedVersion, first) << "nothing changed";
    background.Update(kBackgroundImage, {0.5f, 1, 1, 0}, path_);
    const uint64_t retinted = background.Background(kBackgroundImage).tintedVersion;
    EXPECT_NE(retinted, first);
    background.Update(kBackgroundSolidColor, {0.5f, 1, 1, 0}, path_);
    // Leaving image mode drops the tinted image, and that counts as a change too.
    EXPECT_NE(background.Background(kBackgroundSolidColor).tintedVersion, retinted);
}

TEST_F(TintedBackgroundTest, BackgroundParametersFeedTheComposition) {
    TintedBackground background;
    background.Update(kBackgroundImage, {1, 1, 1, 0}, path_);
    const ComposeBackground params = background.Background(kBackgroundImage);
    EXPECT_EQ(params.mode, kBackgroundImage);
    // The parameters carry the same pointer that Tinted returns.
    EXPECT_EQ(params.tintedImage, background.Tinted());
    const Picture out = Exported(Flat(2, 1, {0, 0, 0, 0}), params);
    EXPECT_EQ(PixelAt(out, 0, 0), (Bgra{200, 100, 50, 255}));
    // An empty path in image mode leaves no tinted image.
    background.Update(kBackgroundImage, {1, 1, 1, 0}, "");
    EXPECT_EQ(background.Tinted(), nullptr);
}

TEST(Compose, RefusesImpossibleDestinations) {
    // The destination starts out non-empty so the test can see a refusal clear it.
    Picture out(2, 2);
    EXPECT_FALSE(Compose(Flat(1, 1, {1, 1, 1, 255}), Background(kBackgroundTransparent), ComposeOptions{}, 0, 5, out));
    EXPECT_TRUE(out.Empty());
    // A destination this large is refused as well, and again out is left empty.
    EXPECT_FALSE(Compose(Flat(1, 1, {1, 1, 1, 255}), Background(kBackgroundTransparent), ComposeOptions{}, 100000, 100000, out));
    EXPECT_TRUE(out.Empty());
    // An empty render leaves the background alone.
    EXPECT_TRUE(Compose(Picture(), Background(kBackgroundSolidColor), ComposeOptions{}, 2, 2, out));
    // The default background colour is white, so the corner shows white.
    EXPECT_EQ(PixelAt(out, 1, 1), (Bgra{255, 255, 255, 255}));
}

}  // namespace
}  // namespace vellumo
