/*
 * Draws and drives a single-row gallery. ComputeLayout splits the widget into an item area and a
 * column of two scroll buttons, and each hit test and paint recomputes it from the current size.
 * The state is the items, the selected and focused indices, the first visible row, and the hot and
 * pressed parts; the mouse, wheel and key handlers change it and call update. Only ChooseItem
 * emits itemSelected, so SetSelection and scrolling never notify the page.
 */
#include "controls/IconList.h"

#include "controls/DrawingRoutines.h"
#include "controls/ImageList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

namespace vellumo {

namespace {
const QColor kButtonFace(0xF0, 0xF0, 0xF0);
const QColor kDisabledArrow(174, 176, 180);
}  // namespace

IconList::IconList(QWidget* parent) : QWidget(parent) {
    // Tracking delivers mouse moves with no button held, so the hot tile and the hot button follow
    // the cursor.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    repeatTimer.setInterval(kRepeatMs);
    connect(&repeatTimer, &QTimer::timeout, this, &IconList::RepeatScroll);
}

void IconList::SetImageList(const ImageList* list) {
    images = list;
    update();
}

void IconList::AddItem(int image, const QString& caption) {
    items.push_back({image, caption});
    update();
}

int IconList::LastRow() const {
    if (items.empty()) return 0;
    // Zero-based index of the last row that holds any item; e.g. 7 items at 3 per row give (7 - 1)
    // / 3 = 2.
    return (Count() - 1) / ComputeLayout().cellsPerRow;
}

void IconList::SetSelection(int index) {
    if (index == selected) return;
    selected = focused = index;
    // An index of -1 clears the selection and the focus but leaves the view where it is.
    if (index >= 0) firstRow = index / ComputeLayout().cellsPerRow;
    update();
}

void IconList::ScrollRows(int delta) {
    const int row = std::clamp(firstRow + delta, 0, LastRow());
    if (row == firstRow) return;
    firstRow = row;
    // The tile under the cursor now holds another item; the hot mark returns on the next mouse
    // move.
    hot = -1;
    update();
}

IconList::Layout IconList::ComputeLayout() const {
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    const int columnWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    Layout layout;
    layout.itemArea = QRect(inner.left(), inner.top(), std::max(0, inner.width() - columnWidth), inner.height());
    const int columnLeft = layout.itemArea.right() + 1;
    // The up button takes the upper half, rounded down; e.g. an inner height of 97 gives 48 pixels
    // up and 49 down.
    const int upperHeight = inner.height() / 2;
    layout.upButton = QRect(columnLeft, inner.top(), columnWidth, upperHeight);
    layout.downButton = QRect(columnLeft, inner.top() + upperHeight, columnWidth, inner.height() - upperHeight);
    // Cells are as wide as the area is high, with at least one per row; e.g. a 382 x 98 item area
    // gives 382 / 98 = 3 cells of 382 / 3 = 127 pixels, and the leftover pixel at the right
    // belongs to no cell.
    layout.cellsPerRow = std::max(1, layout.itemArea.height() > 0 ? layout.itemArea.width() / layout.itemArea.height() : 1);
    layout.cellWidth = layout.itemArea.width() / layout.cellsPerRow;
    return layout;
}

QRect IconList::CellRect(const Layout& layout, int column) const {
    return QRect(layout.itemArea.left() + column * layout.cellWidth, layout.itemArea.top(), layout.cellWidth,
                 layout.itemArea.height());
}

int IconList::ItemAt(const QPoint& point) const {
    const Layout layout = ComputeLayout();
    if (!layout.itemArea.contains(point) || layout.cellWidth <= 0) return -1;
    const int column = (point.x() - layout.itemArea.left()) / layout.cellWidth;
    // Points in the leftover pixels to the right of the last cell end up here.
    if (column >= layout.cellsPerRow) return -1;
    const int index = firstRow * layout.cellsPerRow + column;
    return index < Count() ? index : -1;
}

IconList::ScrollButton IconList::ButtonAt(const QPoint& point) const {
    const Layout layout = ComputeLayout();
    if (layout.upButton.contains(point)) return kUp;
    if (layout.downButton.contains(point)) return kDown;
    return kNone;
}

void IconList::ChooseItem(int index) {
    if (index < 0 || index >= Count()) return;
    focused = index;
    update();
    // The focus moves even when the item is already selected, but the page hears only of a change.
    if (index == selected) return;
    selected = index;
    emit itemSelected(index);
}

void IconList::SetFocusedItem(int index) {
    if (items.empty()) return;
    focused = std::clamp(index, 0, Count() - 1);
    firstRow = focused / ComputeLayout().cellsPerRow;
    update();
}

void IconList::RepeatScroll() {
    // The timer keeps running while the cursor is off the pressed button, so scrolling pauses
    // there and resumes when the cursor returns.
    const ScrollButton under = ButtonAt(mapFromGlobal(QCursor::pos()));
    if (pressedButton == kNone) {
        repeatTimer.stop();
        return;
    }
    if (under == pressedButton) ScrollRows(pressedButton == kUp ? -1 : +1);
}

void IconList::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    const ScrollButton button = ButtonAt(point);
    if (button != kNone) {
        // A click on a direction that cannot scroll neither shows as pressed nor starts the timer.
        if ((button == kUp && !CanScrollUp()) || (button == kDown && !CanScrollDown())) return;
        pressedButton = button;
        // The first step is taken at once; the timer adds one more row every kRepeatMs after that.
        ScrollRows(button == kUp ? -1 : +1);
        repeatTimer.start();
        update();
        return;
    }
    ChooseItem(ItemAt(point));
}

void IconList::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second click of a double click is handled as a press, so fast clicking keeps choosing
    // and scrolling.
    mousePressEvent(event);
}

void IconList::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const int item = ItemAt(point);
    const ScrollButton button = ButtonAt(point);
    if (item != hot || button != hotButton) {
        hot = item;
        hotButton = button;
        update();
    }
}

void IconList::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressedButton = kNone;
    repeatTimer.stop();
    update();
}

void IconList::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // The hot marks are kept while a scroll button is held; otherwise leaving clears them.
    if (pressedButton != kNone) return;
    hot = -1;
    hotButton = kNone;
    update();
}

void IconList::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // Each wheel event moves exactly one row, whatever the size of its delta; a negative delta
    // shows the next row.
    if (delta != 0) ScrollRows(delta < 0 ? +1 : -1);
    event->accept();
}

void IconList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: ChooseItem(focused); break;
    // With no focused item yet, Left starts at the first one; SetFocusedItem clamps both ends and
    // brings the row into view.
    case Qt::Key_Left: SetFocusedItem(focused < 0 ? 0 : focused - 1); break;
    case Qt::Key_Right: SetFocusedItem(focused + 1); break;
    case Qt::Key_Up: ScrollRows(-1); break;
    case Qt::Key_Down: ScrollRows(+1); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void IconList::DrawScrollButton(QPainter& painter, const QRect& rect, ScrollButton button, bool enabled) const {
    ButtonState state = ButtonState::Normal;
    if (!enabled)
        state = ButtonState::Disabled;
    else if (pressedButton == button)
        state = ButtonState::Pressed;
    else if (hotButton == button)
        state = ButtonState::Hot;
    DrawGlossyFrame(painter, rect, TextButtonPalette(state));
    DrawArrow(painter, rect, enabled ? QColor(Qt::black) : kDisabledArrow,
              button == kUp ? ArrowDirection::Up : ArrowDirection::Down);
}

void IconList::DrawTile(QPainter& painter, const QRect& cell, int index) const {
    const QRect tile = cell.adjusted(1, 1, -1, -1);
    if (index == selected)
        DrawGlossyFrame(painter, tile, palettes::Orange(kSelectedTileBorder));
    else if (index == hot)
        DrawGlossyFrame(painter, tile, palettes::Gold(kHotTileBorder));
    else {
        painter.fillRect(tile, Qt::white);
        painter.setPen(QColor(0xD0, 0xD0, 0xD0));
        painter.drawRect(tile.adjusted(0, 0, -1, -1));
    }
    const QRect inner = tile.adjusted(4, 4, -4, -4);
    painter.fillRect(inner, Qt::white);

    const Item& item = items[size_t(index)];
    const QImage none;
    const QImage& icon = images ? images->At(item.image) : none;
    // Without an image list, the 52 x 52 default still reserves the icon space, so the captions
    // stay in place.
    const QSize iconSize = images ? images->IconSize() : QSize(52, 52);
    const QRect iconArea(inner.left() + (inner.width() - iconSize.width()) / 2, inner.top() + 2, iconSize.width(),
                         iconSize.height());
    // A null picture leaves the icon box blank; a smaller one, such as a scaled non-square
    // picture, is centred in the box.
    if (!icon.isNull())
        painter.drawImage(iconArea.topLeft() + QPoint((iconSize.width() - icon.width()) / 2,
                                                      (iconSize.height() - icon.height()) / 2),
                          icon);
    // The caption takes everything below the icon box, with a 2-pixel margin on the left and
    // right, and is cut with an ellipsis when it is too wide.
    const QRect captionArea(inner.left() + 2, iconArea.bottom() + 1, inner.width() - 4, inner.bottom() - iconArea.bottom());
    const QString caption = painter.fontMetrics().elidedText(item.caption, Qt::ElideRight, captionArea.width());
    DrawLabelText(painter, captionArea, caption, isEnabled(), palette(), Qt::AlignHCenter);
    // The dotted focus mark appears only while the widget itself has the keyboard focus.
    if (index == focused && hasFocus()) {
        painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1, Qt::DotLine));
        painter.drawRect(inner.adjusted(1, 1, -2, -2));
    }
}

void IconList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Layout layout = ComputeLayout();
    painter.fillRect(layout.itemArea, kButtonFace);
    DrawScrollButton(painter, layout.upButton, kUp, isEnabled() && CanScrollUp());
    DrawScrollButton(painter, layout.downButton, kDown, isEnabled() && CanScrollDown());
    // Only the row at firstRow is drawn; the loop stops at the end of the items and leaves the
    // later cells as plain button face.
    for (int column = 0; column < layout.cellsPerRow; ++column) {
        const int index = firstRow * layout.cellsPerRow + column;
        if (index >= Count()) break;
        DrawTile(painter, CellRect(layout, column), index);
    }
    painter.setPen(kGreyBorder);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace vellumo
