/*
 * Tests the drawing helpers in two ways: some paint onto transparent ARGB canvases and read single
 * pixels back through test::PixelAt and test::ColourNear, and the others call pure helpers
 * directly (band rounding, palette colours, magenta keying, colour byte order and path eliding).
 * Each test builds its own canvas and painter, so no state passes between tests and they can run
 * in any order.
 */
#include "controls/DrawingRoutines.h"

#include "PixelSupport.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace vellumo {
namespace {

using test::ColourNear;
using test::PixelAt;

// The canvas starts fully transparent, so any pixel a routine leaves untouched keeps alpha 0; the
// cut-corner and arrow tests rely on that.
QImage Canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Each case expects height times split rounded to the nearest pixel, with halves rounding up: 101
// x 0.5 = 50.5 gives 51, 1 x 0.5 gives 1, 102 x 0.2 = 20.4 gives 20, 103 x 0.2 = 20.6 gives 21,
// and a zero height gives 0.
TEST(DrawingRoutines, UpperBandIsRoundedToTheNearestPixel) {
    struct Case {
        int height;
        double split;
        int expected;
    };
    const Case cases[] = {{101, 0.5, 51}, {100, 0.5, 50}, {100, 0.2, 20}, {102, 0.2, 20},
                          {103, 0.2, 21}, {0, 0.5, 0},    {1, 0.5, 1},    {20, 0.3, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(UpperBandHeight(c.height, c.split), c.expected) << c.height << " x " << c.split;
}

// With 101 rows and a split of 0.5, the upper band covers rows 0 to 50 (51 rows, as rounded
// above), and the lower band covers rows 51 to 100.
TEST(DrawingRoutines, TwoBandGradientStartsAndEndsEachBandOnItsColours) {
    QImage image = Canvas(4, 101);
    {
        QPainter painter(&image);
        DrawTwoBandGradient(painter, image.rect(), 0.5, QColor(0xFF, 0, 0), QColor(0, 0xFF, 0), QColor(0, 0, 0xFF),
                            QColor(0xFF, 0xFF, 0xFF));
    }
    EXPECT_TRUE(ColourNear(PixelAt(image, 1, 0), QColor(0xFF, 0, 0)));
    EXPECT_TRUE(ColourNear(PixelAt(image, 1, 50), QColor(0, 0xFF, 0)));    // last row of the 51-row band
    EXPECT_TRUE(ColourNear(PixelAt(image, 1, 51), QColor(0, 0, 0xFF)));    // first row of the lower band
    EXPECT_TRUE(ColourNear(PixelAt(image, 1, 100), QColor(0xFF, 0xFF, 0xFF)));
    // Half way down the upper band the colour lies half way between its ends.
    EXPECT_TRUE(ColourNear(PixelAt(image, 1, 25), QColor(0x80, 0x80, 0), 3));
}

TEST(DrawingRoutines, GlossyFrameHasCutCornersBorderInnerLineAndBands) {
    QImage image = Canvas(40, 24);
    const GlossyPalette palette = palettes::Silver();
    {
        QPainter painter(&image);
        DrawGlossyFrame(painter, image.rect(), palette);
    }
    // Both the top-left and bottom-right corners stay transparent, which shows the frame's corners
    // are cut rather than square.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corner is cut";
    EXPECT_EQ(qAlpha(image.pixel(39, 23)), 0);
    EXPECT_TRUE(ColourNear(PixelAt(image, 20, 0), palette.border));
    EXPECT_TRUE(ColourNear(PixelAt(image, 0, 12), palette.border));
    EXPECT_TRUE(ColourNear(PixelAt(image, 20, 1), palette.innerLine));
    EXPECT_TRUE(ColourNear(PixelAt(image, 20, 22), palette.innerLine));
    // Bands inside the rectangle inset by 2: 20 rows, split in two bands of 10.
    EXPECT_TRUE(ColourNear(PixelAt(image, 20, 2), palette.upperTop));
    EXPECT_TRUE(ColourNear(PixelAt(image, 20, 11), palette.upperBottom));
    EXPECT_TRUE(ColourNear(PixelAt(image, 20, 12), palette.lowerTop));
    EXPECT_TRUE(ColourNear(PixelAt(image, 20, 21), palette.lowerBottom));
}

// Colours are compared with alpha masked off. Every palette must have a white inner line and a
// split of 0.5. For Gold and Orange, the border argument changes only the border colour.
TEST(DrawingRoutines, StatePalettesCarryTheirColours) {
    struct Case {
        GlossyPalette palette;
        QRgb upperTop, lowerBottom, border;
    };
    const Case cases[] = {
        {palettes::Silver(), 0xDBDFE4, 0xCDD2D8, 0x808080},
        {palettes::Gold(), 0xFFFBD6, 0xFFE695, 0xDDCF9B},
        {palettes::Gold(kHotTileBorder), 0xFFFBD6, 0xFFE695, 0xDAC277},
        {palettes::Orange(), 0xE6BD8C, 0xFFD23D, 0xDDCF9B},
        {palettes::Orange(kSelectedTileBorder), 0xE6BD8C, 0xFFD23D, 0x9F7559},
        {palettes::Amber(), 0xFBDBB5, 0xFDEB9F, 0xE4C256},
        {palettes::Pale(), 0xF0F3F6, 0xE8EBEF, 0xC5D1DE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.palette.upperTop.rgb() & 0xFFFFFF, c.upperTop);
        EXPECT_EQ(c.palette.lowerBottom.rgb() & 0xFFFFFF, c.lowerBottom);
        EXPECT_EQ(c.palette.border.rgb() & 0xFFFFFF, c.border);
        EXPECT_EQ(c.palette.innerLine.rgb() & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_DOUBLE_EQ(c.palette.split, 0.5);
    }
    // TextButtonPalette takes its colours from the shared palettes: the disabled state uses Pale's
    // border, and the pressed state uses Orange's upper band.
    EXPECT_EQ(TextButtonPalette(ButtonState::Disabled).border, palettes::Pale().border);
    EXPECT_EQ(TextButtonPalette(ButtonState::Pressed).upperTop, palettes::Orange().upperTop);
}

// The same pixel checks run for both states: the corners and bottom edge must be the outline
// colour, and the middle must be white.
TEST(DrawingRoutines, FlatFieldFrameIsWhiteWithAGreyOrLightGreyOutline) {
    for (bool enabled : {true, false}) {
        QImage image = Canvas(10, 8);
        {
            QPainter painter(&image);
            DrawFlatFieldFrame(painter, image.rect(), enabled);
        }
        const QColor border = enabled ? QColor(0x80, 0x80, 0x80) : QColor(0xC0, 0xC0, 0xC0);
        EXPECT_EQ(PixelAt(image, 0, 0), border);
        EXPECT_EQ(PixelAt(image, 9, 7), border);
        EXPECT_EQ(PixelAt(image, 5, 7), border);
        EXPECT_EQ(PixelAt(image, 5, 4), QColor(Qt::white));
    }
}

// The test counts painted pixels in each row and keeps only the non-empty rows. This checks the
// arrow's 5-3-1 shape without depending on which rows it lands on. The pixel at (5, 5) then checks
// that the arrow is centred in the 11 by 11 rect.
TEST(DrawingRoutines, ArrowIsThreeRowsOfFiveThreeAndOnePixels) {
    for (ArrowDirection direction : {ArrowDirection::Down, ArrowDirection::Up}) {
        QImage image = Canvas(11, 11);
        {
            QPainter painter(&image);
            DrawArrow(painter, image.rect(), Qt::black, direction);
        }
        std::vector<int> widths;
        for (int y = 0; y < 11; ++y) {
            int count = 0;
            for (int x = 0; x < 11; ++x) count += qAlpha(image.pixel(x, y)) ? 1 : 0;
            if (count) widths.push_back(count);
        }
        const std::vector<int> expected = direction == ArrowDirection::Down ? std::vector<int>{5, 3, 1}
                                                                            : std::vector<int>{1, 3, 5};
        EXPECT_EQ(widths, expected);
        EXPECT_NE(qAlpha(image.pixel(5, 5)), 0) << "centred";
    }
}

// Only exact magenta becomes transparent. A red value of 0xFE, one step away, stays opaque, and
// the black and white pixels pass through unchanged. A null image gives a null result.
TEST(DrawingRoutines, PictureListsTurnMagentaTransparent) {
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(0xFF, 0x00, 0xFF));
    image.setPixel(1, 0, qRgb(0xFE, 0x00, 0xFF));
    image.setPixel(0, 1, qRgb(0x00, 0x00, 0x00));
    image.setPixel(1, 1, qRgb(0xFF, 0xFF, 0xFF));
    const QImage result = MagentaToTransparent(image);
    EXPECT_EQ(qAlpha(result.pixel(0, 0)), 0);
    EXPECT_EQ(result.pixel(1, 0), qRgb(0xFE, 0x00, 0xFF));
    EXPECT_EQ(result.pixel(0, 1), qRgb(0, 0, 0));
    EXPECT_EQ(result.pixel(1, 1), qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(MagentaToTransparent(QImage()).isNull());
}

TEST(DrawingRoutines, MissingResourcePicturesAreNull) {
    EXPECT_TRUE(LoadResourceImage("images", "no-such-picture").isNull());
    EXPECT_TRUE(LoadPictureListImage("no-such-type", "checkbox").isNull());
}

// The red byte is stored lowest. For example, QColor(0x12, 0x34, 0x56) becomes 0x563412, and
// converting to a colour and back returns the original value.
TEST(DrawingRoutines, ColourValuesKeepRedInTheLowByte) {
    EXPECT_EQ(ColorFromRef(0x0000FF), QColor(0xFF, 0, 0));
    EXPECT_EQ(ColorFromRef(0xFF0000), QColor(0, 0, 0xFF));
    EXPECT_EQ(RefFromColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
    EXPECT_EQ(RefFromColor(ColorFromRef(0xABCDEF)), 0xABCDEFu);
}

// The width allowed is the advance of the expected short form plus 2 pixels, so only an elided
// form of about that length fits. The result must keep the drive at the start and the file name at
// the end, contain an ellipsis, and fit the width. A path that already fits comes back unchanged.
TEST(DrawingRoutines, LongPathsKeepTheirBeginningAndFileName) {
    const QFontMetrics metrics{QFont()};
    const QString path = QStringLiteral("C:\\Users\\someone\\Pictures\\holiday\\2024\\summer\\beach\\cover-front.png");
    const int width = metrics.horizontalAdvance(QStringLiteral("C:\\Users\\...\\cover-front.png")) + 2;
    const QString shown = ElidePath(path, metrics, width);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("C:\\"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\\cover-front.png"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("..."))) << shown.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shown), width);
    EXPECT_EQ(ElidePath(QStringLiteral("C:\\a.png"), metrics, 1000), QStringLiteral("C:\\a.png"));
}

}  // namespace
}  // namespace vellumo
