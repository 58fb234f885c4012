/*
 * Draws a text list with a scroll bar it paints itself. firstVisible is the only scroll state and
 * is kept between 0 and MaxFirstVisible, the count minus the lines that fit. ComputeLayout derives
 * the bar, track and thumb from it and the current size on each paint and hit test. The mouse
 * handlers classify a point with PartAt, then scroll, drag the thumb or pick a line, and
 * pressedPart and hotPart record the press and the cursor for painting. Only UserSelect emits
 * selectionChanged.
 */
#include "controls/Listbox.h"

#include "controls/DrawingRoutines.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

namespace vellumo {

namespace {
const QColor kTrackColour(0xF0, 0xF0, 0xF0);
const QColor kDisabledArrow(174, 176, 180);
}  // namespace

Listbox::Listbox(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    repeatTimer.setInterval(kRepeatMs);
    connect(&repeatTimer, &QTimer::timeout, this, &Listbox::RepeatScroll);
}

void Listbox::AddItem(const QString& text) {
    items.append(text);
    update();
}

void Listbox::RemoveFirstItem() {
    if (items.isEmpty()) return;
    items.removeFirst();
    // Indices above the removed line shift down by one; a selection on the removed line is
    // cleared.
    if (selected >= 0) selected = selected == 0 ? -1 : selected - 1;
    // The view moves up one line as well, so the remaining lines keep their place on screen,
    // clamped to the smaller count.
    firstVisible = std::clamp(firstVisible - 1, 0, MaxFirstVisible());
    update();
}

void Listbox::SetSelection(int index) {
    // Any out-of-range index, not only -1, clears the selection.
    selected = (index >= 0 && index < Count()) ? index : -1;
    update();
}

void Listbox::MakeSelectionVisible() {
    if (selected < 0) return;
    firstVisible = std::clamp(selected - VisibleLines() / 2, 0, MaxFirstVisible());
    update();
}

void Listbox::UpdateScrollBar() {
    firstVisible = std::clamp(firstVisible, 0, MaxFirstVisible());
    update();
}

int Listbox::LineHeight() const {
    // Four pixels of padding on top of the font height; each line, each hit test and the paint
    // loop use this step.
    return fontMetrics().height() + 4;
}

int Listbox::VisibleLines() const {
    return std::max(1, (height() - 2 * kFrame) / LineHeight());
}

int Listbox::MaxFirstVisible() const {
    return std::max(0, Count() - VisibleLines());
}

void Listbox::ScrollLines(int delta) {
    const int first = std::clamp(firstVisible + delta, 0, MaxFirstVisible());
    if (first == firstVisible) return;
    firstVisible = first;
    update();
}

int Listbox::ThumbLength(int visibleLines, int trackLength, int itemCount) {
    if (itemCount <= 0) return trackLength;
    // Twice the visible share of the track, capped at the track; e.g. 5 lines of 20 on a 64-pixel
    // track give 5 * 64 / 20 * 2 = 32. The division runs before the doubling, so the share is
    // truncated first.
    return std::min(trackLength, visibleLines * trackLength / itemCount * 2);
}

Listbox::Layout Listbox::ComputeLayout() const {
    const QRect client = rect().adjusted(kFrame, kFrame, -kFrame, -kFrame);
    Layout layout;
    layout.scrollBar = HasScrollBar();
    if (!layout.scrollBar) {
        layout.lines = client;
        return layout;
    }
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The buttons are square at the bar's width but shrink to a third of the height in a short
    // list, so the track keeps at least a third.
    const int buttonHeight = std::min(barWidth, client.height() / 3);
    const int barLeft = client.right() + 1 - barWidth;
    layout.lines = QRect(client.left(), client.top(), client.width() - barWidth, client.height());
    layout.upButton = QRect(barLeft, client.top(), barWidth, buttonHeight);
    layout.downButton = QRect(barLeft, client.bottom() + 1 - buttonHeight, barWidth, buttonHeight);
    layout.track = QRect(QPoint(barLeft, layout.upButton.bottom() + 1), QPoint(client.right(), layout.downButton.top() - 1));
    const int length = ThumbLength(VisibleLines(), layout.track.height(), Count());
    const int room = layout.track.height() - length;
    const int maxFirst = MaxFirstVisible();
    // The thumb's free travel is shared out in proportion to firstVisible; with a room of 32 and
    // firstVisible at its maximum of 15, the offset is 32 and the thumb sits flush with the
    // track's end.
    const int offset = maxFirst > 0 ? room * firstVisible / maxFirst : 0;
    layout.thumb = QRect(barLeft, layout.track.top() + offset, barWidth, length);
    return layout;
}

int Listbox::LineAt(const QPoint& point) const {
    const Layout layout = ComputeLayout();
    if (!layout.lines.contains(point)) return -1;
    // A point below the last item gives an index past the count, and so -1.
    const int index = firstVisible + (point.y() - layout.lines.top()) / LineHeight();
    return index < Count() ? index : -1;
}

Listbox::Part Listbox::PartAt(const QPoint& point) const {
    const Layout layout = ComputeLayout();
    if (!layout.scrollBar) return kNoPart;
    if (layout.upButton.contains(point)) return kUpButton;
    if (layout.downButton.contains(point)) return kDownButton;
    // The thumb is tested before the track because it lies inside it.
    if (layout.thumb.contains(point)) return kThumb;
    if (layout.track.contains(point)) return kTrack;
    return kNoPart;
}

void Listbox::UserSelect(int index) {
    if (index < 0 || index >= Count() || index == selected) return;
    selected = index;
    FollowSelection();
    update();
    emit selectionChanged(index);
}

void Listbox::FollowSelection() {
    // Scrolls as little as needed: a line above the view becomes the first one, and a line below
    // becomes the last.
    if (selected < firstVisible)
        firstVisible = selected;
    else if (selected >= firstVisible + VisibleLines())
        firstVisible = selected - VisibleLines() + 1;
    firstVisible = std::clamp(firstVisible, 0, MaxFirstVisible());
}

void Listbox::RepeatScroll() {
    if (pressedPart != kUpButton && pressedPart != kDownButton) {
        repeatTimer.stop();
        return;
    }
    // While a button is held, scrolling continues only as long as the cursor stays over it.
    if (PartAt(mapFromGlobal(QCursor::pos())) == pressedPart) ScrollLines(pressedPart == kUpButton ? -1 : +1);
}

void Listbox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    const Part part = PartAt(point);
    pressedPart = part;
    switch (part) {
    case kUpButton:
    case kDownButton:
        ScrollLines(part == kUpButton ? -1 : +1);
        repeatTimer.start();
        break;
    // Records where in the thumb it was grabbed, so that dragging keeps that point under the
    // cursor.
    case kThumb: dragOffset = point.y() - ComputeLayout().thumb.top(); break;
    case kTrack: {
        const bool above = point.y() < ComputeLayout().thumb.top();
        // A click on the track pages by a whole view toward the click.
        ScrollLines(above ? -VisibleLines() : VisibleLines());
        break;
    }
    case kNoPart: UserSelect(LineAt(point)); break;
    }
    update();
}

void Listbox::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void Listbox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (pressedPart == kThumb) {
        const Layout layout = ComputeLayout();
        const int room = layout.track.height() - layout.thumb.height();
        // The thumb's top relative to the track, kept within the room the thumb can travel.
        const int top = std::clamp(point.y() - dragOffset - layout.track.top(), 0, std::max(0, room));
        // Rounds to the nearest line, the inverse of the offset in ComputeLayout; e.g. a top of 16
        // with a room of 32 and a maximum of 15 gives (16 * 15 + 16) / 32 = 8.
        const int first = room > 0 ? (top * MaxFirstVisible() + room / 2) / room : 0;
        ScrollLines(first - firstVisible);
        return;
    }
    const Part part = PartAt(point);
    if (part != hotPart) {
        hotPart = part;
        update();
    }
}

void Listbox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressedPart = kNoPart;
    repeatTimer.stop();
    update();
}

void Listbox::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (hotPart == kNoPart) return;
    hotPart = kNoPart;
    update();
}

void Listbox::wheelEvent(QWheelEvent* event) {
    // Without a scroll bar the event is ignored, so the parent can handle it.
    if (!HasScrollBar()) {
        event->ignore();
        return;
    }
    // One line per 120-unit notch, moving up for a positive delta; smaller high-resolution deltas
    // divide to 0 and do nothing.
    ScrollLines(event->angleDelta().y() / -120);
    event->accept();
}

void Listbox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up: UserSelect(std::max(0, selected - 1)); break;
    case Qt::Key_Down: UserSelect(std::min(Count() - 1, selected + 1)); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void Listbox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Layout layout = ComputeLayout();
    const bool enabled = isEnabled();

    // The 2-pixel frame: grey outline with a light line inside, white lines area.
    painter.fillRect(rect(), Qt::white);
    painter.setPen(enabled ? kFieldBorderEnabled : kFieldBorderDisabled);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(QColor(0xE8, 0xE8, 0xE8));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));

    painter.save();
    // The clip cuts off a partly visible last line at the lines area and keeps the selection frame
    // off the scroll bar.
    painter.setClipRect(layout.lines);
    const int lineHeight = LineHeight();
    for (int i = firstVisible; i < Count(); ++i) {
        const QRect line(layout.lines.left(), layout.lines.top() + (i - firstVisible) * lineHeight,
                         layout.lines.width(), lineHeight);
        // Stops at the first line that starts below the area; the line before it may show only in
        // part.
        if (line.top() > layout.lines.bottom()) break;
        if (i == selected) DrawGlossyFrame(painter, line, palettes::Amber());
        DrawLabelText(painter, line.adjusted(5, 0, -3, 0), items[i], enabled, palette());
    }
    painter.restore();

    if (!layout.scrollBar) return;
    painter.fillRect(layout.track, kTrackColour);
    auto stateOf = [&](Part part) {
        if (!enabled) return ButtonState::Disabled;
        if (pressedPart == part) return ButtonState::Pressed;
        if (hotPart == part) return ButtonState::Hot;
        return ButtonState::Normal;
    };
    const QColor arrow = enabled ? QColor(Qt::black) : kDisabledArrow;
    DrawGlossyFrame(painter, layout.upButton, TextButtonPalette(stateOf(kUpButton)));
    DrawArrow(painter, layout.upButton, arrow, ArrowDirection::Up);
    DrawGlossyFrame(painter, layout.downButton, TextButtonPalette(stateOf(kDownButton)));
    DrawArrow(painter, layout.downButton, arrow, ArrowDirection::Down);
    DrawGlossyFrame(painter, layout.thumb, TextButtonPalette(stateOf(kThumb)));
}

}  // namespace vellumo
