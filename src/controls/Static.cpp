/*
 * Replaces QLabel's painting with one DrawLabelText call over the whole widget, passing the
 * label's alignment and enabled state; no background is drawn.
 */
#include "controls/Static.h"

#include "controls/DrawingRoutines.h"

#include <QPainter>

namespace vellumo {

Static::Static(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
}

void Static::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawLabelText(painter, rect(), text(), isEnabled(), palette(), alignment());
}

}  // namespace vellumo
