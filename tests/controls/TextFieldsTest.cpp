/*
 * Checks the painting and text handling of the read-only path field, the labelled edit field and
 * the static label, mostly by grabbing them and reading pixels.
 */
#include "controls/Edit.h"
#include "controls/EditRO.h"
#include "controls/Static.h"

#include "PixelSupport.h"

#include <QTest>

namespace vellumo {
namespace {

using test::PixelAt;

TEST(EditRO, DisabledFieldShowsAnEmptyFrameWithALightGreyBorder) {
    EditRO field;
    field.resize(234, 23);
    field.setText(QStringLiteral("C:\\Pictures\\background.jpg"));
    const QImage enabled = test::Grab(field);
    EXPECT_EQ(PixelAt(enabled, 100, 0), QColor(0x80, 0x80, 0x80));
    bool hasText = false;
    // Any non-white pixel on the text's middle row shows that text was drawn.
    for (int x = 4; x < 120; ++x) hasText |= PixelAt(enabled, x, 11) != QColor(Qt::white);
    EXPECT_TRUE(hasText);

    field.setEnabled(false);
    // Disabled, the field shows no text, and every pixel inside its light grey frame is white.
    EXPECT_TRUE(field.DisplayedText().isEmpty());
    const QImage disabled = test::Grab(field);
    EXPECT_EQ(PixelAt(disabled, 100, 0), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(PixelAt(disabled, 0, 11), QColor(0xC0, 0xC0, 0xC0));
    for (int y = 1; y < 22; ++y)
        for (int x = 1; x < 233; ++x) ASSERT_EQ(PixelAt(disabled, x, y), QColor(Qt::white)) << x << "," << y;
}

TEST(EditRO, LongPathKeepsItsBeginningAndFileName) {
    EditRO field;
    field.resize(180, 23);
    // The path is far too long for 180 pixels, so it must be shortened with an ellipsis in the
    // middle.
    field.setText(QStringLiteral("/home/someone/Pictures/covers/2025/spring/final/front-cover.png"));
    const QString shown = field.DisplayedText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/front-cover.png"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("...")));
    EXPECT_LE(field.fontMetrics().horizontalAdvance(shown), field.ComputeLayout().text.width());
}

TEST(Edit, LabelTakesSixtyPercentAndTheFieldTheRest) {
    Edit field;
    field.resize(99, 23);
    field.SetLabel(QStringLiteral("Width:"));
    const Edit::Layout layout = field.ComputeLayout();
    // The label takes 60 percent of 99, which is 59.4 truncated to 59, and the frame takes the
    // remaining 40.
    EXPECT_EQ(layout.label, QRect(0, 0, 59, 23));
    EXPECT_EQ(layout.frame, QRect(59, 0, 40, 23));
    // The text starts 2 pixels inside the frame and 4 from the top.
    EXPECT_EQ(layout.text, QRect(QPoint(61, 4), QPoint(96, 21)));
    field.SetShowLabel(false);
    EXPECT_EQ(field.ComputeLayout().frame.left(), 0);

    const QImage image = test::Grab(field);
    EXPECT_EQ(PixelAt(image, 0, 0), QColor(0x80, 0x80, 0x80));
    field.setEnabled(false);
    EXPECT_EQ(PixelAt(test::Grab(field), 0, 0), QColor(0xC0, 0xC0, 0xC0));
}

TEST(Edit, DigitsOnlyRefusesOtherCharacters) {
    Edit field;
    field.SetDigitsOnly(true);
    QTest::keyClicks(&field, QStringLiteral("12a-3"));
    // The letter and the minus sign are refused, and only the digits remain.
    EXPECT_EQ(field.text(), QStringLiteral("123"));
}

TEST(Static, PaintsOnlyItsTextOverWhatLiesBehind) {
    QWidget backdrop;
    backdrop.resize(120, 30);
    QPalette palette = backdrop.palette();
    palette.setColor(QPalette::Window, QColor(0x40, 0x80, 0x40));
    backdrop.setPalette(palette);
    backdrop.setAutoFillBackground(true);
    // As a child of the backdrop it is owned by it and appears in the backdrop's grab.
    auto* label = new Static(QStringLiteral("Color:"), &backdrop);
    label->setAlignment(Qt::AlignRight);
    label->setGeometry(0, 0, 120, 30);
    const QImage image = test::Grab(backdrop);
    EXPECT_EQ(PixelAt(image, 2, 2), QColor(0x40, 0x80, 0x40));
    int leftmostInk = 120;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
            if (PixelAt(image, x, y) != QColor(0x40, 0x80, 0x40)) leftmostInk = std::min(leftmostInk, x);
    EXPECT_GT(leftmostInk, 60) << "right-aligned";
}

}  // namespace
}  // namespace vellumo
