/*
 * Tests the custom button widgets through their state and layout helpers and through their painted
 * pixels, read with test::Grab, PixelAt and ColourNear with small colour tolerances. The checkbox
 * cases cover how state picks one of seven frames from a 13-pixel strip and where the box and its
 * label go. The text and big buttons are checked for the colours of each state, and the big button
 * also for letting the background show through while idle. ComboButtonTest builds a shown window
 * for each test, so that the popup list opens at real screen positions, and closes any open popup
 * before the window is destroyed.
 */
#include "controls/BigButton.h"
#include "controls/Checkbox.h"
#include "controls/ComboButton.h"
#include "controls/ComboButtonPopup.h"
#include "controls/IComboItems.h"
#include "controls/TextButton.h"

#include "PixelSupport.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace vellumo {
namespace {

using test::ColourNear;
using test::PixelAt;

TEST(CheckboxFrames, StateChoosesTheFrameAndDisabledAlwaysWins) {
    struct Case {
        bool enabled, checked, hot, pressed;
        int frame;
    };
    // Disabled gives frame 0 whatever the other flags are; enabled and unticked gives 1 normal, 2
    // hot and 3 pressed, with pressed alone also 3; ticked gives 4, 5 and 6.
    const Case cases[] = {
        {false, false, false, false, 0}, {false, true, false, false, 0}, {false, true, true, true, 0},
        {true, false, false, false, 1},  {true, false, true, false, 2},  {true, false, true, true, 3},
        {true, false, false, true, 3},   {true, true, false, false, 4},  {true, true, true, false, 5},
        {true, true, true, true, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Checkbox::FrameIndex(c.enabled, c.checked, c.hot, c.pressed), c.frame)
            << c.enabled << c.checked << c.hot << c.pressed;
}

TEST(CheckboxFrames, DisabledTickedBoxShowsTheDisabledFrame) {
    Checkbox box(QStringLiteral("Vertical book"));
    box.resize(150, 16);
    box.setChecked(true);
    EXPECT_EQ(box.CurrentFrame(), Checkbox::kTicked);
    box.setEnabled(false);
    EXPECT_EQ(box.CurrentFrame(), Checkbox::kDisabled);

    // The painted box is the same picture as a disabled unticked one.
    const QImage ticked = test::Grab(box);
    box.setChecked(false);
    const QImage unticked = test::Grab(box);
    // Only the square of the box is compared, so the label does not affect the result.
    const QRect square = box.ComputeLayout().box;
    EXPECT_EQ(ticked.copy(square), unticked.copy(square));
}

TEST(CheckboxFrames, FramesComeFromTheSevenFrameStrip) {
    const QImage strip = LoadResourceImage("images", "checkbox");
    // 13 wide and 91 high is seven 13-pixel frames stacked, so frame n starts at row n*13.
    ASSERT_EQ(strip.size(), QSize(13, 91));
    for (int frame = 0; frame < Checkbox::kFrameCount; ++frame) {
        QImage drawn(13, 13, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter painter(&drawn);
            // The painter lives in its own scope, so it has finished before the pixels are read.
            DrawCheckboxFrame(painter, drawn.rect(), frame);
        }
        const QImage expected = strip.copy(0, frame * 13, 13, 13).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 13; ++x) {
                const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
                // A difference of one is allowed in alpha and in each colour.
                ASSERT_LE(std::abs(qAlpha(a) - qAlpha(b)), 1) << frame << ": " << x << "," << y;
                ASSERT_TRUE(ColourNear(QColor::fromRgba(a), QColor::fromRgba(b), 1)) << frame << ": " << x << "," << y;
            }
    }
}

TEST(CheckboxFrames, BoxIsCentredAtTheLeftWithTheTextBesideIt) {
    Checkbox box(QStringLiteral("Shadow"));
    box.resize(120, 21);
    const Checkbox::Layout layout = box.ComputeLayout();
    // In a widget 21 high the 13-pixel box is centred at (21-13)/2 = 4, and the text starts at 15,
    // two pixels after the box.
    EXPECT_EQ(layout.box, QRect(0, 4, 13, 13));
    EXPECT_EQ(layout.text.left(), 15);
    QSignalSpy clicks(&box, &QAbstractButton::clicked);
    // A click on the label, not only on the box, toggles the checkbox and emits clicked once.
    QTest::mouseClick(&box, Qt::LeftButton, {}, layout.text.center());
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(clicks.count(), 1);
}

TEST(TextButtons, GlossyFrameInThePaletteOfTheState) {
    TextButton button(QStringLiteral("..."));
    button.resize(44, 23);
    QImage image = test::Grab(button);
    // (22,0) lies on the top border and (3,2) inside the gloss; each state has its own pair of
    // colours.
    EXPECT_TRUE(ColourNear(PixelAt(image, 22, 0), QColor(0x80, 0x80, 0x80)));
    EXPECT_TRUE(ColourNear(PixelAt(image, 3, 2), QColor(0xDB, 0xDF, 0xE4)));
    button.setDown(true);
    image = test::Grab(button);
    EXPECT_TRUE(ColourNear(PixelAt(image, 22, 0), QColor(0xDD, 0xCF, 0x9B)));
    EXPECT_TRUE(ColourNear(PixelAt(image, 3, 2), QColor(0xE6, 0xBD, 0x8C)));
    button.setDown(false);
    button.setEnabled(false);
    image = test::Grab(button);
    EXPECT_TRUE(ColourNear(PixelAt(image, 22, 0), QColor(0xC5, 0xD1, 0xDE)));
    EXPECT_EQ(button.State(), ButtonState::Disabled);
}

TEST(BigButtons, FrameOnlyWhenHotOrPressed) {
    QWidget backdrop;
    backdrop.resize(100, 100);
    QPalette palette = backdrop.palette();
    palette.setColor(QPalette::Window, QColor(0x11, 0x22, 0x33));
    backdrop.setPalette(palette);
    backdrop.setAutoFillBackground(true);
    // The backdrop is the parent, so it owns the button and deletes it.
    auto* button = new BigButton(QStringLiteral("Start Render"), QStringLiteral("play"), &backdrop);
    button->setGeometry(0, 0, 90, 78);
    const BigButton::Layout layout = BigButton::ComputeLayout(button->rect());
    // The 78-pixel height splits into two thirds for the icon (52) and one third for the text
    // (26).
    EXPECT_EQ(layout.iconArea, QRect(0, 0, 90, 52));
    EXPECT_EQ(layout.textArea, QRect(0, 52, 90, 26));
    QImage image = test::Grab(backdrop);
    // While idle no frame is drawn, so the exact colour of the backdrop palette must show.
    EXPECT_EQ(PixelAt(image, 45, 1), QColor(0x11, 0x22, 0x33)) << "the background shows through";
    button->setDown(true);
    image = test::Grab(backdrop);
    EXPECT_TRUE(ColourNear(PixelAt(image, 45, 0), QColor(0xDD, 0xCF, 0x9B)));
    EXPECT_TRUE(ColourNear(PixelAt(image, 45, 2), QColor(0xE6, 0xBD, 0x8C)));
}

// Three entries of 20 pixels, each drawn as a solid colour so that tests can see them.
class ThreeEntries : public IComboItems {
public:
    int Count() const override { return 3; }
    QString EntryLabel(int index) const override { return QStringLiteral("Project %1").arg(index); }
    void DrawEntry(QPainter& painter, int index, bool selected, const QRect& rect) const override {
        // Unselected entries are solid red in steps of 0x20, so entry 2 is 0x600000, as checked in
        // ReleasingOnAnEntryChoosesIt; the selected entry is yellow.
        painter.fillRect(rect, selected ? QColor(Qt::yellow) : QColor(0x20 * (index + 1), 0, 0));
        painter.drawText(rect, EntryLabel(index));
    }
    int EntryHeight() const override { return 20; }
    QString Title() const override { return QStringLiteral("Recent Files"); }
};

class ComboButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(200, 200);
        button = new ComboButton(QStringLiteral("Open"), QStringLiteral("open"), window.get());
        button->setGeometry(10, 10, 75, 78);
        button->SetItems(&entries);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        // Any open popup is closed before the window is released.
        if (button->Popup()) button->Popup()->close();
        window.reset();
    }

    // Declared before window, so it is destroyed after the window and the button that points at
    // it.
    ThreeEntries entries;
    std::unique_ptr<QWidget> window;
    ComboButton* button = nullptr;
};

TEST_F(ComboButtonTest, UpperTwoThirdsRunTheCommandLowerThirdOpensTheList) {
    EXPECT_EQ(button->MainPart(), QRect(0, 0, 75, 52));
    EXPECT_EQ(button->DropDownPart(), QRect(0, 52, 75, 26));
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(37, 20));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(button->Popup(), nullptr);

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(37, 70));
    EXPECT_EQ(clicks.count(), 1) << "the drop-down part does not run the command";
    ComboButtonPopup* popup = button->Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(button->IsDropDownPressed());
    // The popup is eight entry heights plus 28 pixels high, even though there are only three
    // entries.
    EXPECT_EQ(popup->size(), QSize(208, 8 * 20 + 28));
    EXPECT_EQ(popup->pos(), button->mapToGlobal(QPoint(0, button->height())));
}

TEST_F(ComboButtonTest, EscapeClosesTheListWithoutChoosing) {
    QSignalSpy chosen(button, &ComboButton::itemChosen);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(37, 70));
    ComboButtonPopup* popup = button->Popup();
    ASSERT_NE(popup, nullptr);
    // Hovering alone moves the selection to entry 1.
    QTest::mouseMove(popup, popup->EntryRect(1).center());
    EXPECT_EQ(popup->Selection(), 1);
    QTest::keyClick(popup, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_FALSE(button->IsDropDownPressed());
}

TEST_F(ComboButtonTest, ReleasingOnAnEntryChoosesIt) {
    QSignalSpy chosen(button, &ComboButton::itemChosen);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(37, 70));
    ComboButtonPopup* popup = button->Popup();
    ASSERT_NE(popup, nullptr);
    const QImage image = test::Grab(*popup);
    EXPECT_EQ(PixelAt(image, 100, popup->EntryRect(2).center().y()), QColor(0x60, 0, 0));
    // The mouse moves first, so the entry is selected when the button is released on it.
    QTest::mouseMove(popup, popup->EntryRect(2).center());
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->EntryRect(2).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first().at(0).toInt(), 2);
}

TEST_F(ComboButtonTest, ReleasingOnTheTitleOrEnterWithoutSelectionChoosesNothing) {
    QSignalSpy chosen(button, &ComboButton::itemChosen);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(37, 70));
    ComboButtonPopup* popup = button->Popup();
    ASSERT_NE(popup, nullptr);
    // Return with no entry selected leaves the list open; a click on the title then closes it
    // without choosing.
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_NE(button->Popup(), nullptr) << "Enter needs a selected entry";
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->TitleRect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(button->Popup(), nullptr);
}

TEST_F(ComboButtonTest, HoverMarksTheDropDownPart) {
    QTest::mouseMove(button, QPoint(37, 70));
    EXPECT_TRUE(button->IsArrowHot());
    QTest::mouseMove(button, QPoint(37, 20));
    EXPECT_FALSE(button->IsArrowHot());
}

}  // namespace
}  // namespace vellumo
