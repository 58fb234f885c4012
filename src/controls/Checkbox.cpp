/*
 * Draws a check box by cutting one of seven frames, chosen by enabled, ticked, hot and pressed
 * state, out of a picture strip, and falls back to painting a plain box with the same meaning when
 * the strip is missing or too small. The label sits right of the box, with a focus rectangle
 * around it while focused.
 */
#include "controls/Checkbox.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace vellumo {

namespace {

const QImage& CheckboxStrip() {
    // Loaded once; a picture smaller than 13 x 91 is dropped, so no frame is cut from outside it
    // and the plain drawing is used instead.
    static const QImage strip = [] {
        QImage image = LoadResourceImage("images", "checkbox");
        const bool complete = image.width() >= Checkbox::kBoxSize &&
                              image.height() >= Checkbox::kBoxSize * Checkbox::kFrameCount;
        return complete ? image : QImage();
    }();
    return strip;
}

// Stand-in for the strip picture: a white box (light when disabled) with a coloured
// outline for hot and pressed and a tick for the ticked frames.
void DrawPlainCheckbox(QPainter& painter, const QRect& box, int frame) {
    const bool disabled = frame == Checkbox::kDisabled;
    const bool ticked = frame >= Checkbox::kTicked;
    // Ticked frames map back onto the unticked looks: kTickedHot (5) - kTicked (4) + kNormal (1)
    // gives kHot (2).
    const int look = ticked ? frame - Checkbox::kTicked + Checkbox::kNormal : frame;
    QColor border = disabled ? kFieldBorderDisabled : kFieldBorderEnabled;
    QColor fill = disabled ? QColor(0xF4, 0xF4, 0xF4) : QColor(Qt::white);
    if (look == Checkbox::kHot) border = kButtonBorder.darker(130);
    if (look == Checkbox::kPressed) fill = QColor(0xFF, 0xE8, 0x97);
    painter.fillRect(box, fill);
    painter.setPen(border);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (!ticked) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF o = box.topLeft();
    painter.drawPolyline(QPolygonF({o + QPointF(3.0, 6.5), o + QPointF(5.5, 9.0), o + QPointF(10.0, 3.5)}));
    painter.restore();
}

}  // namespace

void DrawCheckboxFrame(QPainter& painter, const QRect& box, int frame) {
    const QImage& strip = CheckboxStrip();
    if (strip.isNull()) {
        DrawPlainCheckbox(painter, box, frame);
        return;
    }
    painter.drawImage(box.topLeft(), strip,
                      QRect(0, frame * Checkbox::kBoxSize, Checkbox::kBoxSize, Checkbox::kBoxSize));
}

Checkbox::Checkbox(const QString& text, QWidget* parent) : BaseButton(parent) {
    setText(text);
    setCheckable(true);
}

int Checkbox::FrameIndex(bool enabled, bool checked, bool hot, bool pressed) {
    if (!enabled) return kDisabled;
    const int base = checked ? kTicked : kNormal;
    // Pressed and hot are offsets 2 and 1 from the base, so a ticked pressed box gives 4 + 2 = 6,
    // kTickedPressed; pressed wins over hot.
    if (pressed) return base + 2;
    if (hot) return base + 1;
    return base;
}

int Checkbox::CurrentFrame() const {
    return FrameIndex(isEnabled(), isChecked(), IsHot(), isDown());
}

Checkbox::Layout Checkbox::ComputeLayout() const {
    const QRect box(0, (height() - kBoxSize) / 2, kBoxSize, kBoxSize);
    const int textLeft = box.right() + 1 + 2;
    // The text area is clipped to the control's width and floored at zero on the next line, so a
    // narrow control gets an empty text rect.
    const int textWidth = std::min(fontMetrics().horizontalAdvance(text()) + 4, width() - textLeft);
    return {box, QRect(textLeft, 0, std::max(0, textWidth), height())};
}

QSize Checkbox::sizeHint() const {
    // Box, 2-pixel gap, the text plus 6 pixels of room; the height fits the box or one text line,
    // plus 2.
    return {kBoxSize + 2 + fontMetrics().horizontalAdvance(text()) + 6, std::max(kBoxSize, fontMetrics().height()) + 2};
}

void Checkbox::DrawButton(QPainter& painter, const QRect&) {
    const Layout layout = ComputeLayout();
    DrawCheckboxFrame(painter, layout.box, CurrentFrame());
    DrawLabelText(painter, layout.text.adjusted(2, 0, 0, 0), text(), isEnabled(), palette());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = layout.text.adjusted(0, 1, 0, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

}  // namespace vellumo
