/*
 * Tests the preview Screen widget. It fits a centred output frame into the client area and dims
 * the bars beside it, composes the kept render over each background mode, and keeps and partly
 * replaces render rows. It also builds export pictures, and turns wheel, drag and drop input into
 * document camera changes and a signal. ScreenTest makes screens on a DiscScene document and
 * writes background PNGs into a per-test temporary folder. ScreenMouseTest shows a screen bound to
 * the process-wide Document and sends it synthetic events. The frame depends on both the client
 * size and SetOutputSize. Render rows reach the composite through UpdateComposite, while document
 * background changes recompose through the screen's listener.
 */
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "document/CoverDocument.h"
#include "preview/ImageWriter.h"
#include "preview/Screen.h"
#include "preview/gui/PreviewGuiSupport.h"
#include "support/DiscScene.h"

namespace vellumo {
namespace {

using testing::DiscScene;
using testing::GrabPixels;
using testing::RgbAt;
using testing::RgbNear;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kDimmedWhite = 0x7F7F7F;  // black at alpha 128 over white

// 24-bit colour values as the document takes them: red in the low byte.
constexpr uint32_t ColorRef(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

// Each test gets a fresh DiscScene and temporary folder; screens are built on scene.doc, so
// changes made through scene.doc reach the screen under test.
class ScreenTest : public ::testing::Test {
protected:
    // The colour is set before the mode, so the switch to solid mode happens with the new colour
    // already in place.
    void UseSolidBackground(uint32_t colorRef) {
        scene.doc.SetBackgroundColor(colorRef);
        scene.doc.SetBackgroundMode(kBackgroundSolidColor);
    }

    // Writes a uniform PNG of the given colour (0xRRGGBB) and returns its path.
    std::string WriteBackgroundFile(const char* name, uint32_t rgb) {
        // UniformPicture takes blue, green, red, alpha, so 0xRRGGBB is split low byte first:
        // 0x3060F0 becomes 0xF0, 0x60, 0x30 and reads back as 0x3060F0.
        const Picture picture = testing::UniformPicture(2, 2, rgb & 0xFF, (rgb >> 8) & 0xFF, rgb >> 16, 255);
        const std::string path = folder.filePath(QString::fromLatin1(name)).toStdString();
        std::string error;
        // A failed write is reported, but the path is still returned, so the test fails later at
        // its pixel checks.
        EXPECT_TRUE(WriteImageFile(path, picture, {}, error)) << error;
        return path;
    }

    DiscScene scene;
    // Removed with the fixture, so each background file lives for one test only.
    QTemporaryDir folder;
};

TEST_F(ScreenTest, DimsTheBarsBesideAWiderClientsOutputFrame) {
    UseSolidBackground(ColorRef(255, 255, 255));
    Screen screen(true, scene.doc);
    screen.resize(600, 300);
    screen.SetOutputSize(800, 600);

    // The 800x600 output is 4:3. At the client height of 300 the frame is 400 wide, centred with
    // (600 - 400) / 2 = 100 on each side, so left is 100 and right is 500.
    EXPECT_EQ(screen.OutputFrame(), (FrameRect{100, 0, 500, 300}));
    const ViewFractions fractions = screen.GetViewFractions();
    // 0.5 is 300 over 600 here; the frame covers 400/600 of the width and all of the height.
    EXPECT_FLOAT_EQ(fractions.aspect, 0.5f);
    EXPECT_FLOAT_EQ(fractions.frameWidth, 400.0f / 600.0f);
    EXPECT_FLOAT_EQ(fractions.frameHeight, 1.0f);

    const QImage pixels = GrabPixels(screen);
    ASSERT_EQ(pixels.size(), QSize(600, 300));
    struct Probe {
        int x, y;
        uint32_t rgb;
    };
    // Probes straddle each edge: column 99 is the last dimmed one and 100 the first inside, 499
    // the last inside and 500 dimmed again. Column 300 stays white at the top and bottom rows
    // because the frame spans the full height.
    const Probe probes[] = {{0, 0, kDimmedWhite},     {99, 150, kDimmedWhite}, {100, 150, kWhite},
                            {499, 299, kWhite},       {500, 0, kDimmedWhite},  {599, 299, kDimmedWhite},
                            {300, 0, kWhite},         {300, 299, kWhite}};
    // RgbNear allows for rounding in the dimming blend.
    for (const Probe& p : probes) EXPECT_TRUE(RgbNear(RgbAt(pixels, p.x, p.y), p.rgb)) << p.x << ", " << p.y;
}

TEST_F(ScreenTest, MatchingAspectDimsNothingAndTheDialogsScreenNeverDims) {
    UseSolidBackground(ColorRef(255, 255, 255));
    // Both a dimming and a non-dimming screen are checked; 320x240 has the client's 4:3 shape, so
    // the frame fills the client and there are no bars to dim.
    for (bool dim : {true, false}) {
        Screen screen(dim, scene.doc);
        screen.resize(640, 480);
        screen.SetOutputSize(320, 240);
        EXPECT_EQ(screen.OutputFrame(), (FrameRect{0, 0, 640, 480}));
        const QImage pixels = GrabPixels(screen);
        // Every 7th row and 13th column spreads the checks over the area without reading all
        // 307200 pixels.
        for (int y = 0; y < 480; y += 7)
            for (int x = 0; x < 640; x += 13) ASSERT_EQ(RgbAt(pixels, x, y), kWhite) << x << ", " << y;
    }
    // Without dimming, a frame narrower than the client leaves its sides as they are.
    Screen dialogScreen(false, scene.doc);
    dialogScreen.resize(600, 300);
    // The same 4:3 output on a wider client as the first test, which does leave bars at the sides.
    dialogScreen.SetOutputSize(800, 600);
    const QImage pixels = GrabPixels(dialogScreen);
    EXPECT_EQ(RgbAt(pixels, 10, 10), kWhite);
    EXPECT_EQ(RgbAt(pixels, 590, 290), kWhite);
}

TEST_F(ScreenTest, FrameFollowsLaterResizesOnceAnOutputSizeIsKnown) {
    UseSolidBackground(ColorRef(255, 255, 255));
    Screen screen(true, scene.doc);
    screen.resize(300, 300);
    // With no output size, no frame is placed and nothing is dimmed, even with dimming on.
    EXPECT_TRUE(screen.OutputFrame().Empty());  // no output size yet: nothing framed
    EXPECT_EQ(RgbAt(GrabPixels(screen), 5, 150), kWhite);
    screen.SetOutputSize(800, 600);
    // For a 300x300 client the 4:3 frame is 300 wide and 225 high; (300 - 225) / 2 = 37.5
    // truncates to 37, and 37 + 225 = 262 is the bottom.
    EXPECT_EQ(screen.OutputFrame(), (FrameRect{0, 37, 300, 262}));
    // The resize alone recomputes the frame from the output size already given.
    screen.resize(600, 300);
    EXPECT_EQ(screen.OutputFrame(), (FrameRect{100, 0, 500, 300}));
    // The same size again changes nothing.
    screen.SetOutputSize(800, 600);
    EXPECT_EQ(screen.OutputFrame(), (FrameRect{100, 0, 500, 300}));
}

TEST_F(ScreenTest, EachBackgroundModeShowsBehindATransparentRender) {
    Screen screen(false, scene.doc);
    screen.resize(64, 48);
    // The output matches the window, so the frame covers it all and only backgrounds differ.
    screen.SetOutputSize(64, 48);
    // A render that is transparent everywhere except an opaque red left half.
    Picture render = testing::UniformPicture(64, 48, 0, 0, 0, 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = render.Row(y) + x * 4;
            p[2] = 255;
            p[3] = 255;
        }
    // A row range of -1, -1 takes the whole 64x48 picture.
    screen.SetImageRows(render.Row(0), -1, -1, 64, 48);

    scene.doc.SetBackgroundMode(kBackgroundTransparent);
    // Composes the kept render over the transparent-mode background before the first grab.
    screen.UpdateComposite();
    QImage pixels = GrabPixels(screen);
    EXPECT_EQ(RgbAt(pixels, 10, 10), 0xFF0000u);
    // The checkerboard: light grey squares of 8 pixels top-left and bottom-right of each tile.
    EXPECT_EQ(RgbAt(pixels, 40, 0), 0xFFFFFFu);   // column 5 of squares, row 0
    EXPECT_EQ(RgbAt(pixels, 48, 0), 0xCCCCCCu);   // column 6
    EXPECT_EQ(RgbAt(pixels, 48, 8), 0xFFFFFFu);
    EXPECT_EQ(RgbAt(pixels, 56, 8), 0xCCCCCCu);

    UseSolidBackground(ColorRef(0, 128, 255));
    pixels = GrabPixels(screen);  // the background listener has recomposed already
    EXPECT_EQ(RgbAt(pixels, 10, 10), 0xFF0000u);
    // ColorRef(0, 128, 255) puts red in the low byte and reads back as 0x0080FF; RgbNear allows
    // for rounding.
    EXPECT_TRUE(RgbNear(RgbAt(pixels, 50, 30), 0x0080FF));

    const std::string file = WriteBackgroundFile("green.png", 0x00FF00);
    scene.doc.SetBackgroundImage(file);
    // A white colour leaves the image untinted, so the green reads back exactly.
    scene.doc.SetBackgroundColor(ColorRef(255, 255, 255));
    scene.doc.SetBackgroundMode(kBackgroundImage);
    pixels = GrabPixels(screen);
    EXPECT_EQ(RgbAt(pixels, 10, 10), 0xFF0000u);
    EXPECT_EQ(RgbAt(pixels, 50, 30), 0x00FF00u);
}

TEST_F(ScreenTest, ImageBackgroundIsTintedInsideTheFrameAndRetintedWithoutReloading) {
    Screen screen(true, scene.doc);
    screen.resize(600, 300);
    screen.SetOutputSize(800, 600);
    const std::string file = WriteBackgroundFile("grey.png", 0xC8C8C8);
    scene.doc.SetBackgroundColor(ColorRef(255, 255, 255));
    scene.doc.SetBackgroundImage(file);
    scene.doc.SetBackgroundMode(kBackgroundImage);

    QImage pixels = GrabPixels(screen);
    EXPECT_EQ(RgbAt(pixels, 300, 150), 0xC8C8C8u);    // the image, inside the frame
    // Outside the frame the colour is shown dimmed, not the image.
    EXPECT_EQ(RgbAt(pixels, 50, 150), kDimmedWhite);  // the colour, dimmed, beside it

    // Only the colour changes: the picture already loaded is tinted again. The file is
    // gone, so a reload would have lost the picture.
    ASSERT_EQ(std::remove(file.c_str()), 0);
    scene.doc.SetBackgroundColor(ColorRef(255, 0, 255));
    pixels = GrabPixels(screen);
    // Under the 255, 0, 255 colour the grey keeps 0xC8 in red and blue and loses its green,
    // although the file can no longer be read.
    EXPECT_EQ(RgbAt(pixels, 300, 150), 0xC800C8u);
    // Beside the frame the dimmed colour loses its green too: 0x7F7F7F becomes 0x7F007F.
    EXPECT_EQ(RgbAt(pixels, 50, 150), kDimmedWhite & 0xFF00FFu);

    // A path chosen while the colour mode is on is read only when the image mode returns.
    scene.doc.SetBackgroundMode(kBackgroundSolidColor);
    const std::string later = folder.filePath(QStringLiteral("later.png")).toStdString();
    // The path is set before any file exists there; the file is written only on the next line.
    scene.doc.SetBackgroundImage(later);
    WriteBackgroundFile("later.png", 0x3060F0);
    scene.doc.SetBackgroundColor(ColorRef(255, 255, 255));
    pixels = GrabPixels(screen);
    // Colour mode shows the white colour inside the frame, not any image.
    EXPECT_EQ(RgbAt(pixels, 300, 150), kWhite);
    scene.doc.SetBackgroundMode(kBackgroundImage);
    pixels = GrabPixels(screen);
    // Switching back reads later.png now that it exists, untinted under white.
    EXPECT_EQ(RgbAt(pixels, 300, 150), 0x3060F0u);
}

TEST_F(ScreenTest, KeepsTheRenderedRowsItIsGiven) {
    Screen screen(false, scene.doc);
    screen.resize(40, 30);
    const Picture first = testing::PatternPicture(4, 3);
    screen.SetImageRows(first.Row(0), -1, -1, 4, 3);
    EXPECT_EQ(screen.RenderPicture().Pixels(), first.Pixels());

    // Only rows [1, 2) are taken from a new picture of the same size.
    const Picture second = testing::UniformPicture(4, 3, 9, 9, 9, 255);
    // The range is first inclusive, end exclusive, and the size matches the kept render, so only
    // row 1 is copied.
    screen.SetImageRows(second.Row(0), 1, 2, 4, 3);
    for (int y = 0; y < 3; ++y) {
        const Picture& expected = y == 1 ? second : first;
        // 16 bytes is one row: 4 pixels of 4 bytes each.
        EXPECT_EQ(0, std::memcmp(screen.RenderPicture().Row(y), expected.Row(y), 16)) << "row " << y;
    }

    // Empty ranges and empty sizes copy nothing.
    screen.SetImageRows(second.Row(0), 2, 2, 4, 3);
    // A start of 3 is past the last row of a 3-row picture, so nothing is copied even with the
    // open end of -1.
    screen.SetImageRows(second.Row(0), 3, -1, 4, 3);
    screen.SetImageRows(second.Row(0), -1, -1, 0, 3);
    screen.SetImageRows(second.Row(0), -1, -1, 4, 0);
    EXPECT_EQ(0, std::memcmp(screen.RenderPicture().Row(0), first.Row(0), 16));
    EXPECT_EQ(screen.RenderPicture().Width(), 4);

    // A new size takes every row, whatever rows were asked for.
    const Picture larger = testing::PatternPicture(5, 4);
    // 5x4 differs from the kept 4x3, so the asked rows 3 to 4 are ignored and the whole picture
    // replaces the old one.
    screen.SetImageRows(larger.Row(0), 3, 4, 5, 4);
    EXPECT_EQ(screen.RenderPicture().Pixels(), larger.Pixels());
}

// Row updates redraw only the composed rows they reach; what is shown must still be
// exactly the whole composition of the kept render, through every kind of change.
TEST_F(ScreenTest, RowUpdatesKeepTheCompositeEqualToAWholeComposition) {
    Screen screen(true, scene.doc);
    screen.resize(300, 200);
    // A square output in a 300x200 client leaves dimmed bars at the sides, so those must match
    // too.
    screen.SetOutputSize(640, 640);
    const std::string file = WriteBackgroundFile("grey.png", 0x80C040);
    scene.doc.SetBackgroundImage(file);
    scene.doc.SetBackgroundMode(kBackgroundImage);

    const Picture first = testing::PatternPicture(120, 80);
    // Alpha 160 leaves the rows partly transparent, so the background image shows through the
    // changed rows.
    const Picture second = testing::UniformPicture(120, 80, 30, 200, 90, 160);
    auto expectWhole = [&screen](const char* step) {
        Picture whole;
        // Compose builds a whole composition at the given size into a separate picture; the shown
        // composite must equal it byte for byte.
        ASSERT_TRUE(screen.Compose(whole, 300, 200, false)) << step;
        EXPECT_TRUE(screen.CompositePicture().Pixels() == whole.Pixels()) << step;
    };
    screen.SetImageRows(first.Row(0), -1, -1, 120, 80);
    screen.UpdateComposite();
    expectWhole("whole picture");

    struct Rows {
        int first, end;
    };
    // One band, the first and last rows, several bands at once, then nothing new.
    const std::vector<std::vector<Rows>> steps = {{{10, 14}}, {{0, 1}}, {{79, 80}}, {{3, 5}, {40, 41}, {60, 75}}, {}};
    for (const auto& step : steps) {
        for (const Rows& rows : step) screen.SetImageRows(second.Row(0), rows.first, rows.end, 120, 80);
        screen.UpdateComposite();
        expectWhole("rows");
    }
    // Changes that are not rows redraw everything.
    scene.doc.SetBackgroundColor(ColorRef(255, 128, 0));
    expectWhole("colour");
    screen.SetImageRows(first.Row(0), 20, 30, 120, 80);
    // Rows 20 to 30 are still pending here; the check follows with no UpdateComposite, so
    // SetOutputSize has to recompose with them included.
    screen.SetOutputSize(300, 400);
    expectWhole("output size");
    screen.SetImageRows(first.Row(0), 30, 40, 120, 80);
    // After the resize the composite is compared with a composition at the new 280x210 size.
    screen.resize(280, 210);
    screen.UpdateComposite();
    Picture resized;
    ASSERT_TRUE(screen.Compose(resized, 280, 210, false));
    EXPECT_TRUE(screen.CompositePicture().Pixels() == resized.Pixels());
}

TEST_F(ScreenTest, SmallRenderIsEnlargedOverTheWholeWindow) {
    UseSolidBackground(ColorRef(0, 0, 0));
    Screen screen(false, scene.doc);
    // The window is four times the render each way. With no output size set, both corners and the
    // middle show the render, so it is stretched over the whole window.
    screen.resize(96 * 4, 72 * 4);
    const Picture blue = testing::UniformPicture(96, 72, 255, 0, 0, 255);
    screen.SetImageRows(blue.Row(0), -1, -1, 96, 72);
    screen.UpdateComposite();
    const QImage pixels = GrabPixels(screen);
    EXPECT_EQ(RgbAt(pixels, 0, 0), 0x0000FFu);
    EXPECT_EQ(RgbAt(pixels, 383, 287), 0x0000FFu);
    EXPECT_EQ(RgbAt(pixels, 190, 140), 0x0000FFu);
}

TEST_F(ScreenTest, ExportPictureHasTheRenderSizeAndNoCheckerboard) {
    scene.doc.SetBackgroundMode(kBackgroundTransparent);
    Screen screen(true, scene.doc);
    screen.resize(200, 100);
    // The output size equals the render while the window is far larger; the export must still be
    // 8x6.
    screen.SetOutputSize(8, 6);
    const Picture render = testing::PatternPicture(8, 6);
    screen.SetImageRows(render.Row(0), -1, -1, 8, 6);
    Picture exported;
    ASSERT_TRUE(screen.BuildExportPicture(exported));
    EXPECT_EQ(exported.Width(), 8);
    EXPECT_EQ(exported.Height(), 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t* e = exported.Row(y) + x * 4;
            const uint8_t* r = render.Row(y) + x * 4;
            EXPECT_EQ(e[3], r[3]) << x << ", " << y;
            // Where the render is fully transparent the export's colour bytes must be zero, so no
            // checkerboard is baked in.
            if (r[3] == 0) EXPECT_EQ(e[0] | e[1] | e[2], 0);
        }
}

// Mouse input moves the camera of the process-wide document, as in the application.
class ScreenMouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests below read these back as horizontal 100, vertical 30 and distance 50, with
        // zero offsets.
        doc.SetCamera(100, 30, 40, 50, 0, 0);
        screen.resize(300, 200);
        screen.show();
        // Events are sent only after the window is shown and exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }

    void Wheel(int delta) {
        const QPointF at(150, 100);
        // A vertical angle delta at the window centre; 120 is one notch in Qt's convention.
        QWheelEvent event(at, screen.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&screen, &event);
    }

    // The process-wide document; Screen{true}, built without a document, uses it, as the first
    // mouse test checks.
    CoverDocument& doc = Document();
    Screen screen{true};
};

TEST_F(ScreenMouseTest, WheelMovesTheDistanceByWholeNotches) {
    EXPECT_EQ(&screen.Document(), &Document());
    struct Case {
        int delta;
        int distance;
    };
    // Traced, the distance goes 50, 50, 50, 48, 49, 51, 51: two notches down lower it by 2, one
    // notch up raises it by 1, and partial notches such as 60 or -119 leave it as it is here.
    const Case cases[] = {{60, 50}, {-60, 50}, {-240, 48}, {120, 49}, {359, 51}, {-119, 51}};
    for (const Case& c : cases) {
        Wheel(c.delta);
        EXPECT_EQ(doc.cameraDistance, c.distance) << "delta " << c.delta;
    }
}

TEST_F(ScreenMouseTest, LeftDragOrbitsAndMiddleDragPans) {
    QTest::mousePress(&screen, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_TRUE(screen.IsDragging());
    QTest::mouseMove(&screen, QPoint(105, 103));
    EXPECT_EQ(doc.cameraHorizontal, 105);
    EXPECT_EQ(doc.cameraVertical, 33);
    // 100 + 5 - 10 = 95 horizontally and 30 + 3 - 3 = 30 vertically.
    QTest::mouseMove(&screen, QPoint(95, 100));  // each move counts from the last point
    EXPECT_EQ(doc.cameraHorizontal, 95);
    EXPECT_EQ(doc.cameraVertical, 30);
    QTest::mouseRelease(&screen, Qt::LeftButton, {}, QPoint(95, 100));
    EXPECT_FALSE(screen.IsDragging());
    QTest::mouseMove(&screen, QPoint(150, 150));  // no drag: nothing moves
    EXPECT_EQ(doc.cameraHorizontal, 95);

    QTest::mousePress(&screen, Qt::MiddleButton, {}, QPoint(150, 150));
    // Moving right by 4 and up by 6 adds 4 and 6 to the offsets, while the orbit angles stay where
    // the left drag left them.
    QTest::mouseMove(&screen, QPoint(154, 144));
    EXPECT_EQ(doc.cameraOffsetH, 4);
    EXPECT_EQ(doc.cameraOffsetV, 6);  // dragging up raises the target
    QTest::mouseRelease(&screen, Qt::MiddleButton, {}, QPoint(154, 144));
    EXPECT_EQ(doc.cameraHorizontal, 95);
    EXPECT_EQ(doc.cameraVertical, 30);
}

TEST_F(ScreenMouseTest, ASecondButtonDoesNotStartASecondDrag) {
    QTest::mousePress(&screen, Qt::LeftButton, {}, QPoint(100, 100));
    // Pressed while the left drag is active, so it is ignored.
    QTest::mousePress(&screen, Qt::MiddleButton, {}, QPoint(100, 100));
    QTest::mouseMove(&screen, QPoint(102, 101));
    EXPECT_EQ(doc.cameraHorizontal, 102);  // still the orbit
    EXPECT_EQ(doc.cameraOffsetH, 0);
    QTest::mouseRelease(&screen, Qt::MiddleButton, {}, QPoint(102, 101));
    EXPECT_TRUE(screen.IsDragging());  // the middle button does not end the left drag
    QTest::mouseMove(&screen, QPoint(103, 101));
    EXPECT_EQ(doc.cameraHorizontal, 103);
    QTest::mouseRelease(&screen, Qt::LeftButton, {}, QPoint(103, 101));
    EXPECT_FALSE(screen.IsDragging());

    // The other way round: a middle drag blocks the left button.
    QTest::mousePress(&screen, Qt::MiddleButton, {}, QPoint(50, 50));
    // Ignored while the middle drag is active: the move below changes only the offset, by 3.
    QTest::mousePress(&screen, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(&screen, QPoint(53, 50));
    EXPECT_EQ(doc.cameraHorizontal, 103);
    EXPECT_EQ(doc.cameraOffsetH, 3);
    QTest::mouseRelease(&screen, Qt::LeftButton, {}, QPoint(53, 50));
    QTest::mouseRelease(&screen, Qt::MiddleButton, {}, QPoint(53, 50));
    EXPECT_FALSE(screen.IsDragging());
}

TEST_F(ScreenTest, ReportsDroppedFilesOnlyWhenAskedTo) {
    Screen screen(true, scene.doc);
    // Records each emission of filesDropped with its arguments.
    QSignalSpy dropped(&screen, &Screen::filesDropped);
    QMimeData mime;
    // One local file and one web URL; only the local path is reported.
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.vlmx")), QUrl(QStringLiteral("https://example.org/x"))});
    // Enter, then drop, as a drag over the window delivers them.
    auto dragAndDrop = [&] {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Ignored first, so isAccepted shows only what the screen's handler decided.
        enter.ignore();
        QApplication::sendEvent(&screen, &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&screen, &drop);
        return enter.isAccepted();
    };

    // Drops are off by default: the enter is not accepted and no signal is emitted.
    EXPECT_FALSE(screen.acceptDrops());
    EXPECT_FALSE(dragAndDrop());
    EXPECT_EQ(dropped.count(), 0);

    screen.SetAcceptFileDrops(true);
    EXPECT_TRUE(screen.acceptDrops());
    EXPECT_TRUE(dragAndDrop());
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(0).toStringList(), QStringList{QStringLiteral("/tmp/a.vlmx")});
}

}  // namespace
}  // namespace vellumo
