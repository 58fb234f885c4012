/*
 * Draws a label as an underlined link whose colour follows its hover and visited state. A left
 * click released inside it either emits linkClicked or hands its address to the opener, and marks
 * it visited either way.
 */
#include "app/CMyHyperLink.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace vellumo {

CMyHyperLink::CMyHyperLink(const QString& text, QWidget* parent)
    : QLabel(text, parent), opener_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void CMyHyperLink::SetAddress(const QString& address) {
    address_ = address;
    setToolTip(address);
}

QColor CMyHyperLink::CurrentColour() const {
    if (visited_) return kVisitedColour;
    return hovering_ ? kHoverColour : kNormalColour;
}

void CMyHyperLink::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    // Repaints only when the hover state actually changes.
    if (hovering_) return;
    hovering_ = true;
    update();
}

void CMyHyperLink::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    if (!hovering_) return;
    hovering_ = false;
    update();
}

void CMyHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the link, as after dragging off it, or with another button, is left to
    // QLabel and opens nothing.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    if (notifyParent_)
        emit linkClicked(this);
    else if (opener_)
        opener_(QUrl(address_));
    visited_ = true;
    update();
    event->accept();
}

void CMyHyperLink::paintEvent(QPaintEvent*) {
    // Transparent: whatever lies behind the link shows around its text.
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(CurrentColour());
    // Drawn on one line in the label's alignment, inside its contents margins.
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, text());
}

}  // namespace vellumo
