/*
 * Checks the numeric slider field, a labelled line edit whose drop button opens a slider popup,
 * together with the popup's arithmetic. The fixture places the field and a second field in a
 * shown, active window, so focus and keys work and the focus can move away. Configure sets range,
 * percent mode and value, then selects all text so that typed keys replace it. Typed text is
 * checked character by character: text that is not a number within the range is rejected and the
 * last value restored. The popup maps values to positions 0 to 100, follows the mouse and keys,
 * and reports its final value when it closes.
 */
#include "controls/wcSliderButton.h"
#include "controls/wcSliderPopup.h"

#include "PixelSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace vellumo {
namespace {

class SliderFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        field = new wcSliderButton(window.get());
        other = new wcSliderButton(window.get());
        layout->addWidget(field);
        layout->addWidget(other);
        // At 162 pixels wide the label and frame each get 81 pixels, as the layout test expects.
        field->setFixedSize(162, 23);
        field->SetLabel(QStringLiteral("Angle:"));
        window->show();
        window->activateWindow();
        // Key clicks and focus changes reach the field only once the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        field->setFocus();
    }
    void TearDown() override {
        // An open popup is closed before the window, and the field inside it, are destroyed.
        if (field->Popup()) field->Popup()->close();
        window.reset();
    }
    void Configure(int minimum, int maximum, int value, bool percent = false) {
        field->SetRange(minimum, maximum);
        field->SetPercent(percent);
        field->SetValue(value);
        // All text is selected so that the next typed key replaces it rather than appending.
        field->selectAll();
    }

    std::unique_ptr<QWidget> window;
    wcSliderButton* field = nullptr;
    wcSliderButton* other = nullptr;
};

TEST_F(SliderFieldTest, SetValueIgnoresValuesOutsideTheRange) {
    Configure(-100, 100, 10);
    // 101 lies outside -100..100, so value and text stay. -100 is then accepted because the bounds
    // are inclusive.
    field->SetValue(101);
    EXPECT_EQ(field->Value(), 10);
    EXPECT_EQ(field->text(), QStringLiteral("10"));
    field->SetValue(-100);
    EXPECT_EQ(field->text(), QStringLiteral("-100"));
}

TEST_F(SliderFieldTest, LoneSignStaysUntilTheNextCharacterAndALetterRestoresTheNumber) {
    Configure(-100, 100, 25);
    QSignalSpy rejected(field, &wcSliderButton::inputRejected);
    // A lone minus is not yet a number, so it stays on screen without changing the value or being
    // rejected.
    QTest::keyClick(field, Qt::Key_Minus, Qt::NoModifier);
    EXPECT_EQ(field->text(), QStringLiteral("-"));
    EXPECT_EQ(field->Value(), 25);
    EXPECT_EQ(rejected.count(), 0);
    // "-x" is not a number: the text goes back to 25, selected, and one rejection is emitted.
    QTest::keyClicks(field, QStringLiteral("x"));
    EXPECT_EQ(field->text(), QStringLiteral("25"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("25")) << "the restored text is selected";
    EXPECT_EQ(rejected.count(), 1);
}

TEST_F(SliderFieldTest, TypedNumbersWithinTheRangeBecomeTheValue) {
    Configure(-100, 100, 25);
    QSignalSpy changed(field, &wcSliderButton::valueChanged);
    QTest::keyClicks(field, QStringLiteral("-34"));
    EXPECT_EQ(field->Value(), -34);
    EXPECT_EQ(field->text(), QStringLiteral("-34"));
    // Intermediate text such as "-3" may also emit, so only the last signal is checked.
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).toInt(), -34);
}

TEST_F(SliderFieldTest, TextOutsideTheRangeIsTakenBack) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    // In "200" the first two digits give 20, then 200 exceeds 100 and the text returns to 20. In
    // "5a" the letter returns it to 5.
    const Case cases[] = {{"5a", "5"}, {"200", "20"}, {"1 ", "1"}, {"+7", "7"}};
    for (const Case& c : cases) {
        Configure(0, 100, 50);
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        const QString expected = QString::fromLatin1(c.shown);
        // A swallowed space and a sign in front leave the number; the rest restores the last value.
        EXPECT_EQ(field->text().remove(QLatin1Char('+')), expected) << c.typed;
        EXPECT_EQ(field->Value(), expected.toInt()) << c.typed;
    }
}

TEST_F(SliderFieldTest, PercentFieldShowsTheSignAgainWhenTheFocusLeaves) {
    Configure(0, 100, 50, true);
    EXPECT_EQ(field->text(), QStringLiteral("50%"));
    QTest::keyClicks(field, QStringLiteral("60"));
    // While the field has focus, the percent sign is left out of the text being edited.
    EXPECT_EQ(field->text(), QStringLiteral("60"));
    EXPECT_EQ(field->Value(), 60);
    other->setFocus();
    // Processing events delivers the focus change, after which the sign is shown again.
    QCoreApplication::processEvents();
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->text(), QStringLiteral("60%"));
}

TEST_F(SliderFieldTest, ArrowKeysStepAndStopAtTheEndsWithoutBeeping) {
    Configure(1, 300, 299);
    QSignalSpy rejected(field, &wcSliderButton::inputRejected);
    QSignalSpy texts(field, &QLineEdit::textChanged);
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->Value(), 300);
    // One step from 299 reaches the maximum 300 and changes the text once. The next step emits no
    // text change and no rejection.
    EXPECT_EQ(texts.count(), 1) << "the page hears about the step";
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->Value(), 300);
    EXPECT_EQ(texts.count(), 1);
    EXPECT_EQ(rejected.count(), 0);

    Configure(1, 300, 2);
    QTest::keyClick(field, Qt::Key_Down);
    // From 2, the first Down reaches the minimum 1 and the second is ignored.
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(field->Value(), 1);
    EXPECT_EQ(field->text(), QStringLiteral("1"));
    EXPECT_EQ(rejected.count(), 0);
}

TEST_F(SliderFieldTest, LayoutSplitsLabelFrameTextAndButton) {
    const wcSliderButton::Layout layout = field->ComputeLayout();
    // The 162-pixel field is split in half: label 0..80 and frame 81..161. The full-height button
    // ends at the frame's right edge.
    EXPECT_EQ(layout.label, QRect(0, 0, 81, 23));
    EXPECT_EQ(layout.frame, QRect(81, 0, 81, 23));
    EXPECT_EQ(layout.button.right(), 161);
    EXPECT_EQ(layout.button.height(), 23);
    EXPECT_EQ(layout.text.left(), 83);
    EXPECT_EQ(layout.text.top(), 4);
    // The text starts 2 pixels inside the frame and 4 from the top, and ends just before the
    // button.
    EXPECT_EQ(layout.text.right(), layout.button.left() - 1);
    field->SetShowLabel(false);
    EXPECT_EQ(field->ComputeLayout().label.width(), 0);
    EXPECT_EQ(field->ComputeLayout().text.left(), 2);
}

TEST(SliderPopupArithmetic, ThumbPositionsAndValues) {
    struct Case {
        int minimum, maximum;
        int value, position;         // value -> thumb position
        int dragged, draggedValue;   // thumb position -> value
    };
    // Positions run from 0 to 100 across the range. Value 0 in -100..100 is at 50, and 90 in
    // 0..360 at 25. Back the other way, 33 in -100..100 gives -100 + 66 = -34, and 50 in 0..360
    // gives 180.
    const Case cases[] = {
        {-100, 100, 0, 50, 33, -34},
        {1, 300, 300, 100, 100, 300},
        {1, 300, 1, 0, 0, 1},
        {0, 100, 37, 37, 37, 37},
        {0, 360, 90, 25, 50, 180},
        {5, 5, 5, 0, 100, 5},  // a one-value range does not divide by zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wcSliderPopup::ThumbPosition(c.value, c.minimum, c.maximum), c.position) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(wcSliderPopup::ValueAtPosition(c.dragged, c.minimum, c.maximum), c.draggedValue)
            << c.minimum << ".." << c.maximum;
    }
}

TEST(SliderPopupArithmetic, AnchorLiesLeftOfTheButtonByHalfItsWidthAndTheThumbPosition) {
    const QRect button(500, 300, 16, 23);
    // The anchor's x is the button's left minus half its 16-pixel width minus the thumb position,
    // and its y is the button's bottom row, 300 + 23 - 1 = 322. Value 0 in -100..100 is position
    // 50, giving 500 - 8 - 50 = 442. Value 1 in 1..300 is position 0, giving 492, and 300 is
    // position 100, giving 392.
    EXPECT_EQ(wcSliderButton::PopupAnchor(button, 0, -100, 100), QPoint(500 - 8 - 50, 322));
    EXPECT_EQ(wcSliderButton::PopupAnchor(button, 1, 1, 300), QPoint(492, 322));
    EXPECT_EQ(wcSliderButton::PopupAnchor(button, 300, 1, 300), QPoint(392, 322));
}

TEST_F(SliderFieldTest, PopupOpensUnderTheButtonAndDragsTheValue) {
    Configure(-100, 100, 0);
    QSignalSpy changed(field, &wcSliderButton::valueChanged);
    QSignalSpy closed(field, &wcSliderButton::popupClosed);
    const QRect button = field->ComputeLayout().button;
    // Clicking the button opens the popup and draws the button pressed.
    QTest::mouseClick(field, Qt::LeftButton, {}, button.center());
    wcSliderPopup* popup = field->Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(field->IsPopupOpen());
    EXPECT_EQ(field->ButtonDrawState(), wcSliderButton::kPressed);
    EXPECT_EQ(popup->size(), QSize(124, 20));
    const QPoint buttonOnScreen = field->mapToGlobal(button.topLeft());
    const QPoint anchor = wcSliderButton::PopupAnchor(QRect(buttonOnScreen, button.size()), 0, -100, 100);
    // The popup stands 8 pixels right of the computed anchor.
    EXPECT_EQ(popup->pos(), anchor + QPoint(8, 0));
    EXPECT_EQ(popup->Position(), 50);
    EXPECT_EQ(popup->ThumbRect().left(), 57);

    // The press lands on position 33, which the arithmetic table maps to -34. That value reaches
    // the field's text and emits valueChanged once.
    QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(12 + 33, 10));
    EXPECT_EQ(popup->Value(), -34);
    EXPECT_EQ(field->Value(), -34);
    EXPECT_EQ(field->text(), QStringLiteral("-34"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).toInt(), -34);

    QTest::mouseRelease(popup, Qt::LeftButton, {}, QPoint(12 + 33, 10));
    // Processing events lets the popup finish closing, after which popupClosed carries the final
    // value.
    QCoreApplication::processEvents();
    EXPECT_FALSE(field->IsPopupOpen());
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.last().at(0).toInt(), -34);
}

TEST_F(SliderFieldTest, PopupKeysStepAndEscapeKeepsTheValueReached) {
    Configure(1, 300, 299);
    // Alt+Down opens the popup from the keyboard.
    QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
    wcSliderPopup* popup = field->Popup();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_Right);
    QTest::keyClick(popup, Qt::Key_Up);
    // Right raises 299 to 300, and Up at the maximum is ignored.
    EXPECT_EQ(popup->Value(), 300) << "not above the maximum";
    EXPECT_EQ(popup->Position(), 100);
    QTest::keyClick(popup, Qt::Key_Left);
    QTest::keyClick(popup, Qt::Key_Left);
    // Two Left presses from 300 give 298, which is passed on to the field.
    EXPECT_EQ(field->Value(), 298);
    QSignalSpy closed(field, &wcSliderButton::popupClosed);
    // Escape closes the popup but keeps 298 rather than returning to 299.
    QTest::keyClick(popup, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(field->Value(), 298);
    EXPECT_FALSE(field->IsPopupOpen());
}

TEST_F(SliderFieldTest, OpeningThePopupClampsTheTypedText) {
    Configure(10, 20, 15);
    field->setText(QStringLiteral("abc"));  // set from outside: no validation
    // Opening reads the field's text back into a value clamped to 10..20 and rewrites the text
    // before the popup is placed.
    field->OpenPopup();
    EXPECT_EQ(field->Value(), 10) << "a non-number counts as 0 and is clamped";
    EXPECT_EQ(field->text(), QStringLiteral("10"));
    ASSERT_NE(field->Popup(), nullptr);
    EXPECT_EQ(field->Popup()->Position(), 0);
}

TEST_F(SliderFieldTest, ButtonStatesFollowTheMouseAndFocus) {
    Configure(0, 100, 5);
    const wcSliderButton::Layout layout = field->ComputeLayout();
    QTest::mouseMove(field, layout.text.center());
    // Over the text the field is hot, yet its button is drawn focused because the field holds the
    // focus.
    EXPECT_EQ(field->CurrentState(), wcSliderButton::kHot);
    EXPECT_EQ(field->ButtonDrawState(), wcSliderButton::kFocused) << "focused field shows the amber button";
    QTest::mouseMove(field, layout.button.center());
    EXPECT_EQ(field->CurrentState(), wcSliderButton::kFocused);
    field->setEnabled(false);
    EXPECT_EQ(field->ButtonDrawState(), wcSliderButton::kDisabled);
    const QImage image = test::Grab(*field);
    // The disabled frame's top border is light grey.
    EXPECT_EQ(test::PixelAt(image, layout.frame.left() + 5, 0), QColor(0xC0, 0xC0, 0xC0));
}

}  // namespace
}  // namespace vellumo
