/*
 * Paints and sizes the plain push button. DrawButton hands the state kept by BaseButton, the text
 * and the palette to PaintTextButton, which draws the glossy frame in that state's palette and
 * then the centred label.
 */
#include "controls/TextButton.h"

#include <QPainter>

namespace vellumo {

void PaintTextButton(QPainter& painter, const QRect& rect, ButtonState state, const QString& text,
                     const QPalette& palette) {
    DrawGlossyFrame(painter, rect, TextButtonPalette(state));
    // The label is inset 2 pixels on each side and drawn greyed only in the Disabled state.
    DrawLabelText(painter, rect.adjusted(2, 0, -2, 0), text, state != ButtonState::Disabled, palette,
                  Qt::AlignHCenter);
}

TextButton::TextButton(const QString& text, QWidget* parent) : BaseButton(parent) {
    setText(text);
}

QSize TextButton::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    // For example, text 60 pixels wide in a font 13 pixels high gives 76 x 21.
    return {metrics.horizontalAdvance(text()) + 16, metrics.height() + 8};
}

void TextButton::DrawButton(QPainter& painter, const QRect& rect) {
    PaintTextButton(painter, rect, State(), text(), palette());
}

}  // namespace vellumo
