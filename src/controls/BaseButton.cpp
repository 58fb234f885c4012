/*
 * Supplies the shared behaviour of owner-painted buttons: each toolkit event goes to
 * QAbstractButton first and is then turned into the hot flag and calls to the virtual hooks, whose
 * defaults here draw nothing, allow every click and ignore hover and resizing.
 */
#include "controls/BaseButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace vellumo {

BaseButton::BaseButton(QWidget* parent) : QAbstractButton(parent) {
    // Mouse tracking delivers moves with no button held, so the hot flag and OnHover follow the
    // pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

ButtonState BaseButton::State() const {
    if (!isEnabled()) return ButtonState::Disabled;
    if (isDown()) return ButtonState::Pressed;
    if (hot) return ButtonState::Hot;
    return ButtonState::Normal;
}

void BaseButton::DrawButton(QPainter&, const QRect&) {}

bool BaseButton::OnClickUp(const QPoint&) { return true; }

void BaseButton::OnHover(const QPoint&) {}

void BaseButton::LayoutButton(int, int) {}

void BaseButton::SetHot(bool isHot) {
    // Repaints only when the flag really changes, so constant mouse moves do not flood updates.
    if (hot == isHot) return;
    hot = isHot;
    update();
}

void BaseButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    DrawButton(painter, rect());
}

void BaseButton::mouseMoveEvent(QMouseEvent* event) {
    QAbstractButton::mouseMoveEvent(event);
    // While held, the pointer can leave without a leave event, so hot is recomputed from the
    // position on every move.
    SetHot(rect().contains(event->position().toPoint()));
    OnHover(event->position().toPoint());
}

void BaseButton::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing the down state first makes the toolkit skip its click.
    if (event->button() == Qt::LeftButton && isDown() && !OnClickUp(event->position().toPoint()))
        setDown(false);
    QAbstractButton::mouseReleaseEvent(event);
}

void BaseButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    SetHot(true);
}

void BaseButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    SetHot(false);
    // (-1, -1) tells OnHover the pointer has gone.
    OnHover(QPoint(-1, -1));
}

void BaseButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    LayoutButton(width(), height());
}

void BaseButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
}

}  // namespace vellumo
