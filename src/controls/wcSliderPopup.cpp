/*
 * Implements the pop-up slider. It keeps the thumb position 0..100 and the value side by side:
 * dragging sets the position from the mouse x and derives the value, while a key step changes the
 * value and derives the position. Each emits valueChanged only when the value actually changes.
 * Finish and closeEvent share the finished flag, so closed is emitted once however the slide ends,
 * and WA_DeleteOnClose then deletes the widget.
 */
#include "controls/wcSliderPopup.h"

#include "controls/DrawingRoutines.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace vellumo {

namespace {
const QColor kFace(0xF0, 0xF0, 0xF0);
const QColor kShadow(0xA0, 0xA0, 0xA0);
const QColor kDarkShadow(0x69, 0x69, 0x69);
}  // namespace

wcSliderPopup::wcSliderPopup(int initialValue, int rangeMinimum, int rangeMaximum, QWidget* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint),
      value(initialValue),
      minimum(rangeMinimum),
      maximum(rangeMaximum),
      position(ThumbPosition(initialValue, rangeMinimum, rangeMaximum)) {
    // Because the widget deletes itself, the owner's QPointer to it reads null after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    // Leaving the active application state ends the slide as if the button had been released.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) Finish();
    });
}

void wcSliderPopup::Open(const QPoint& anchor) {
    move(anchor + QPoint(kOffsetX, 0));
    show();
    setFocus(Qt::PopupFocusReason);
}

int wcSliderPopup::ThumbPosition(int v, int lo, int hi) {
    const long long span = std::llabs((long long)hi - lo);
    if (span == 0) return 0;  // a one-value range has nowhere to slide
    // The arithmetic is done in long long so a full int span cannot overflow. The absolute span
    // also divides reversed ranges, and the clamp keeps out-of-range values on the track; for
    // example, 30 in 0..200 gives 30 * 100 / 200 = 15.
    return int(std::clamp(((long long)v - lo) * 100 / span, 0LL, 100LL));
}

int wcSliderPopup::ValueAtPosition(int pos, int lo, int hi) {
    // This is the inverse with truncation: position 15 in 0..200 gives 0 + 200 * 15 / 100 = 30.
    return int(lo + std::llabs((long long)hi - lo) * std::clamp(pos, 0, 100) / 100);
}

QRect wcSliderPopup::ThumbRect() const {
    // Position 0 puts the thumb at x 7..15 and position 100 at x 107..115.
    return QRect(7 + position, 3, kThumbWidth, 15);
}

QRect wcSliderPopup::TrackRect() const {
    return QRect(QPoint(kTrackLeft, 8), QPoint(kTrackRight, 12));
}

void wcSliderPopup::DragTo(int x) {
    // The track's left end maps to position 0: x 12 gives 0, x 62 gives 50, and anything from 112
    // on gives 100.
    position = std::clamp(x - kTrackLeft, 0, 100);
    const int reached = ValueAtPosition(position, minimum, maximum);
    // The repaint comes before the equality check because the thumb can move without the value
    // changing.
    update();
    if (reached == value) return;
    value = reached;
    emit valueChanged(value);
}

void wcSliderPopup::Step(int delta) {
    // The step is clamped to the range whichever bound is larger, and the position then follows
    // the value.
    const int reached = std::clamp(value + delta * step, std::min(minimum, maximum), std::max(minimum, maximum));
    position = ThumbPosition(reached, minimum, maximum);
    update();
    if (reached == value) return;
    value = reached;
    emit valueChanged(value);
}

void wcSliderPopup::Finish() {
    if (finished) return;
    finished = true;
    // closed is emitted before close(), so closeEvent finds finished set and does not emit again.
    emit closed(value);
    close();
}

void wcSliderPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kFace);

    // Raised edge: light on the top and left, dark on the bottom and right.
    const int r = width() - 1, b = height() - 1;
    painter.setPen(Qt::white);
    painter.drawLine(0, 0, r - 1, 0);
    painter.drawLine(0, 0, 0, b - 1);
    painter.setPen(kDarkShadow);
    painter.drawLine(0, b, r, b);
    painter.drawLine(r, 0, r, b);
    painter.setPen(kShadow);
    painter.drawLine(1, b - 1, r - 1, b - 1);
    painter.drawLine(r - 1, 1, r - 1, b - 1);

    // Sunken track.
    const QRect track = TrackRect();
    painter.fillRect(track, QColor(0xE7, 0xEA, 0xEA));
    painter.setPen(kShadow);
    painter.drawLine(track.topLeft(), track.topRight());
    painter.drawLine(track.topLeft(), track.bottomLeft());
    painter.setPen(Qt::white);
    painter.drawLine(track.bottomLeft(), track.bottomRight());
    painter.drawLine(track.topRight(), track.bottomRight());

    GlossyPalette thumb = dragging ? palettes::Orange(kGreyBorder) : palettes::Silver();
    thumb.cornerCut = 1;
    DrawGlossyFrame(painter, ThumbRect(), thumb);
}

void wcSliderPopup::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // As a Qt::Popup the widget also receives presses outside its rectangle; such a press ends the
    // slide with the value reached so far.
    if (!rect().contains(event->position().toPoint())) {
        Finish();
        return;
    }
    dragging = true;
    // A press inside jumps the thumb straight to the mouse x.
    DragTo(event->position().toPoint().x());
}

void wcSliderPopup::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) DragTo(event->position().toPoint().x());
}

void wcSliderPopup::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Finish();
}

void wcSliderPopup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: Step(-1); break;
    case Qt::Key_Right:
    case Qt::Key_Up: Step(+1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space: Finish(); break;
    // Other keys go to QWidget's default handling.
    default: QWidget::keyPressEvent(event); break;
    }
}

void wcSliderPopup::closeEvent(QCloseEvent* event) {
    // Closed from outside (a click elsewhere) ends the slide like a release would.
    if (!finished) {
        finished = true;
        emit closed(value);
    }
    QWidget::closeEvent(event);
}

}  // namespace vellumo
