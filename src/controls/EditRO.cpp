/*
 * Paints a read-only path field by hand. ComputeLayout gives the frame and the inset text box,
 * DisplayedText shortens the text to that box's width, and paintEvent draws both.
 */
#include "controls/EditRO.h"

#include "controls/DrawingRoutines.h"

#include <QPainter>

namespace vellumo {

EditRO::EditRO(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

EditRO::Layout EditRO::ComputeLayout() const {
    return {rect(), rect().adjusted(4, 2, -4, -2)};
}

QString EditRO::DisplayedText() const {
    // A disabled field shows no text at all, only its frame.
    if (!isEnabled()) return {};
    return ElidePath(text(), fontMetrics(), ComputeLayout().text.width());
}

void EditRO::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Layout layout = ComputeLayout();
    DrawFlatFieldFrame(painter, layout.frame, isEnabled());
    DrawLabelText(painter, layout.text, DisplayedText(), true, palette(), alignment());
}

}  // namespace vellumo
