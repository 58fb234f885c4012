/*
 * Checks when the list box shows its scroll bar, how long its thumb is, where scrolling stops, how
 * mouse and keys select, and how it paints. ListOf sizes each list to show an exact number of
 * whole lines, so FirstVisible can be predicted: with n items and v visible lines it stays between
 * 0 and n - v. Wheel sends a synthetic vertical wheel event straight to the widget.
 */
#include "controls/Listbox.h"

#include "PixelSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace vellumo {
namespace {

// delta is the vertical angle delta: 120 is one notch, and a negative value scrolls down.
void Wheel(QWidget& widget, int delta) {
    QWheelEvent event(QPointF(10, 10), widget.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&widget, &event);
}

std::unique_ptr<Listbox> ListOf(int items, int visibleLines) {
    auto list = std::make_unique<Listbox>();
    // The height is exactly visibleLines lines plus the frame above and below, so no partial line
    // is shown.
    list->resize(144, visibleLines * list->LineHeight() + 2 * Listbox::kFrame);
    for (int i = 0; i < items; ++i) list->AddItem(QStringLiteral("Side %1").arg(i));
    return list;
}

TEST(Listbox, FewerItemsThanLinesShowNoScrollBarAndIgnoreTheWheel) {
    auto list = ListOf(3, 5);
    EXPECT_EQ(list->VisibleLines(), 5);
    EXPECT_FALSE(list->HasScrollBar());
    EXPECT_FALSE(list->ComputeLayout().scrollBar);
    EXPECT_EQ(list->ComputeLayout().lines.width(), 140) << "the lines take the full width";
    // With 3 items in 5 lines there is nothing to scroll, so the wheel leaves the first visible
    // line at 0.
    Wheel(*list, -120);
    EXPECT_EQ(list->FirstVisible(), 0);
}

TEST(Listbox, ScrollBarAppearsWhenItemsExceedTheLines) {
    auto list = ListOf(6, 5);
    EXPECT_TRUE(list->HasScrollBar());
    const Listbox::Layout layout = list->ComputeLayout();
    EXPECT_TRUE(layout.scrollBar);
    EXPECT_LT(layout.lines.width(), 140);
    // Six items in five lines need a scroll bar, and at the top the thumb starts at the track's
    // top.
    EXPECT_EQ(layout.thumb.height(), Listbox::ThumbLength(5, layout.track.height(), 6));
    EXPECT_EQ(layout.thumb.top(), layout.track.top());
}

TEST(Listbox, ThumbLengthRule) {
    struct Case {
        int visible, track, count, length;
    };
    // Each case gives visible lines, track length, item count and expected thumb length. With no
    // items the thumb fills the whole 40-pixel track, and 5 of 6 visible still fills all 60.
    const Case cases[] = {{4, 50, 12, 32}, {5, 60, 6, 60}, {3, 100, 30, 20}, {2, 40, 0, 40}};
    for (const Case& c : cases) EXPECT_EQ(Listbox::ThumbLength(c.visible, c.track, c.count), c.length);
}

TEST(Listbox, WheelAndButtonsStopAtTheFirstLineAndTheLastFullPage) {
    auto list = ListOf(12, 4);
    Wheel(*list, -240);
    EXPECT_EQ(list->FirstVisible(), 2);
    Wheel(*list, -1200);
    EXPECT_EQ(list->FirstVisible(), 8);
    const Listbox::Layout layout = list->ComputeLayout();
    EXPECT_EQ(layout.thumb.bottom(), layout.track.bottom()) << "thumb at the end of the track";
    QTest::mouseClick(list.get(), Qt::LeftButton, {}, layout.downButton.center());
    EXPECT_EQ(list->FirstVisible(), 8);
    Wheel(*list, 1200);
    EXPECT_EQ(list->FirstVisible(), 0);
    QTest::mouseClick(list.get(), Qt::LeftButton, {}, list->ComputeLayout().downButton.center());
    EXPECT_EQ(list->FirstVisible(), 1);
    QTest::mouseClick(list.get(), Qt::LeftButton, {}, list->ComputeLayout().upButton.center());
    QTest::mouseClick(list.get(), Qt::LeftButton, {}, list->ComputeLayout().upButton.center());
    EXPECT_EQ(list->FirstVisible(), 0);
}

TEST(Listbox, DraggingTheThumbScrollsProportionally) {
    auto list = ListOf(12, 4);
    const Listbox::Layout layout = list->ComputeLayout();
    const QPoint grip = layout.thumb.center();
    QTest::mousePress(list.get(), Qt::LeftButton, {}, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip.x(), layout.track.bottom() + 40), list->mapToGlobal(QPointF(grip)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.get(), &move);
    EXPECT_EQ(list->FirstVisible(), 8);
    QTest::mouseRelease(list.get(), Qt::LeftButton, {}, grip);
}

TEST(Listbox, ClicksAndArrowKeysSelectAndNotify) {
    auto list = ListOf(8, 4);
    QSignalSpy changed(list.get(), &Listbox::selectionChanged);
    const Listbox::Layout layout = list->ComputeLayout();
    // A point 3 pixels into the third line selects item 2 and emits once.
    QTest::mouseClick(list.get(), Qt::LeftButton, {}, QPoint(20, layout.lines.top() + list->LineHeight() * 2 + 3));
    EXPECT_EQ(list->Selection(), 2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).toInt(), 2);
    QTest::keyClick(list.get(), Qt::Key_Down);
    QTest::keyClick(list.get(), Qt::Key_Down);
    EXPECT_EQ(list->Selection(), 4);
    EXPECT_EQ(list->FirstVisible(), 1) << "the view follows the selection";
    EXPECT_EQ(changed.count(), 3);
    for (int i = 0; i < 10; ++i) QTest::keyClick(list.get(), Qt::Key_Down);
    EXPECT_EQ(list->Selection(), 7);
    // From item 4 only three more Down presses move the selection, up to 7. The count rises from 3
    // to 6, and the remaining presses emit nothing.
    EXPECT_EQ(changed.count(), 6) << "no notification once the end is reached";
    for (int i = 0; i < 10; ++i) QTest::keyClick(list.get(), Qt::Key_Up);
    EXPECT_EQ(list->Selection(), 0);
    EXPECT_EQ(list->FirstVisible(), 0);
}

TEST(Listbox, SelectionIsMadeVisibleInTheMiddleAndDrawnAmber) {
    auto list = ListOf(12, 4);
    QSignalSpy changed(list.get(), &Listbox::selectionChanged);
    list->SetSelection(7);
    // With four lines, item 7 is placed two lines down, so the first visible line is 7 - 2 = 5.
    // SetSelection itself emits nothing.
    list->MakeSelectionVisible();
    EXPECT_EQ(list->FirstVisible(), 5);
    EXPECT_EQ(changed.count(), 0);
    list->SetSelection(11);
    list->MakeSelectionVisible();
    EXPECT_EQ(list->FirstVisible(), 8) << "never beyond the last full page";
    const QImage image = test::Grab(*list);
    const Listbox::Layout layout = list->ComputeLayout();
    const int lineTop = layout.lines.top() + 3 * list->LineHeight();
    EXPECT_TRUE(test::ColourNear(test::PixelAt(image, layout.lines.center().x(), lineTop), QColor(0xE4, 0xC2, 0x56)));
}

TEST(Listbox, RemovingTheFirstItemKeepsTheSelectionOnItsItem) {
    auto list = ListOf(5, 4);
    list->SetSelection(2);
    // Removing item 0 shifts every index down by one, so selection 2 becomes 1 and stays on the
    // same text.
    list->RemoveFirstItem();
    EXPECT_EQ(list->Count(), 4);
    EXPECT_EQ(list->Selection(), 1);
    EXPECT_EQ(list->Item(0), QStringLiteral("Side 1"));
    list->SetSelection(0);
    // Removing the selected first item leaves no selection.
    list->RemoveFirstItem();
    EXPECT_EQ(list->Selection(), -1);
}

}  // namespace
}  // namespace vellumo
