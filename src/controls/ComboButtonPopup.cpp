/*
 * A frameless pop-up that lists the entries of an IComboItems source under a bold title band.
 * Mouse moves and the arrow keys change the selection. It ends either through Finish or through
 * closeEvent (a close from outside), and both check and set finished, so closed is emitted once.
 * WA_DeleteOnClose deletes the widget after it closes, which clears the owner's QPointer to it.
 */
#include "controls/ComboButtonPopup.h"

#include "controls/DrawingRoutines.h"
#include "controls/IComboItems.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace vellumo {

ComboButtonPopup::ComboButtonPopup(const IComboItems& source, const QFont& font, QWidget* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), items(source) {
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFont(font);
    // Eight entries plus the 28-pixel title band; with entries 20 pixels high that is 188. An
    // entry height below 1 is treated as 1.
    resize(kWidth, kVisibleEntries * std::max(1, items.EntryHeight()) + kExtraHeight);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // The application going inactive closes the list without a choice.
        if (state != Qt::ApplicationActive) Finish(false);
    });
}

void ComboButtonPopup::Open(const QPoint& topLeft) {
    move(topLeft);
    show();
    // Takes keyboard focus so that keyPressEvent receives the arrows, Enter and Escape.
    setFocus(Qt::PopupFocusReason);
}

QRect ComboButtonPopup::TitleRect() const {
    // One pixel inside the outline, 24 pixels high, so its last row is y 24.
    return QRect(1, 1, width() - 2, kExtraHeight - 4);
}

QRect ComboButtonPopup::EntryRect(int index) const {
    const int height = std::max(1, items.EntryHeight());
    // Entries start at y 26: with a height of 20, entry 0 is at 26 and entry 1 at 46. The clamp
    // keeps the rectangle from collapsing when the height is zero.
    return QRect(2, kExtraHeight - 2 + index * height, width() - 4, height);
}

int ComboButtonPopup::EntryAt(const QPoint& point) const {
    // A linear scan that returns -1 over the title, the gaps or the outline.
    for (int i = 0; i < items.Count(); ++i)
        if (EntryRect(i).contains(point)) return i;
    return -1;
}

void ComboButtonPopup::SetSelection(int index) {
    // Setting the same index again causes no repaint.
    if (index == selection) return;
    selection = index;
    update();
}

void ComboButtonPopup::Finish(bool chosen) {
    if (finished) return;
    finished = true;
    // A choice counts only with something selected; the index is sent even when there is no
    // choice.
    emit closed(chosen && selection >= 0, selection);
    // close() runs closeEvent, which finds finished already set and emits nothing more.
    close();
}

void ComboButtonPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(kGreyBorder);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const QRect title = TitleRect();
    FillVerticalGradient(painter, title, QColor(0xF0, 0xF0, 0xF0), QColor(0xD2, 0xD2, 0xD2));
    // A one-pixel separator on the title's last row.
    painter.fillRect(QRect(title.left(), title.bottom(), title.width(), 1), QColor(0xC6, 0xC6, 0xC6));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    DrawLabelText(painter, title.adjusted(8, 0, -8, 0), items.Title(), true, palette());
    // The regular font is restored for the entries.
    painter.setFont(font());

    for (int i = 0; i < items.Count(); ++i) {
        const QRect entry = EntryRect(i);
        // Entries whose top lies at or below the bottom edge are skipped, and the loop stops there
        // because later entries lie further down.
        if (entry.top() >= height()) break;
        // save and restore keep the painter state that DrawEntry changes from reaching the next
        // entry.
        painter.save();
        items.DrawEntry(painter, i, i == selection, entry);
        painter.restore();
    }
}

void ComboButtonPopup::mouseMoveEvent(QMouseEvent* event) {
    const int entry = EntryAt(event->position().toPoint());
    // Moving over the title or a gap keeps the last selection.
    if (entry >= 0) SetSelection(entry);
}

void ComboButtonPopup::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int entry = EntryAt(event->position().toPoint());
    if (entry >= 0) SetSelection(entry);
    // Releasing outside every entry closes the list without a choice.
    Finish(entry >= 0);
}

void ComboButtonPopup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Enter or space with nothing selected is ignored.
        if (selection >= 0) Finish(true);
        break;
    case Qt::Key_Escape: Finish(false); break;
    case Qt::Key_Up:
        // Up with nothing selected selects the first entry; it stops at entry 0.
        if (items.Count() > 0) SetSelection(selection < 0 ? 0 : std::max(0, selection - 1));
        break;
    case Qt::Key_Down:
        // Down from -1 gives 0; it stops at the last entry.
        if (items.Count() > 0) SetSelection(std::min(items.Count() - 1, selection + 1));
        break;
    default: QWidget::keyPressEvent(event); break;
    }
}

void ComboButtonPopup::closeEvent(QCloseEvent* event) {
    // Closed from outside (a click elsewhere): that is no choice.
    if (!finished) {
        finished = true;
        // The close came from outside, for example a click elsewhere, so it is reported as no
        // choice with the current selection.
        emit closed(false, selection);
    }
    QWidget::closeEvent(event);
}

}  // namespace vellumo
