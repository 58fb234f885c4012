/*
 * Paints a big button: a glossy frame only when hot or pressed, the icon centred in the upper two
 * thirds (dimmed when disabled) and the text centred in the rest.
 */
#include "controls/BigButton.h"

#include <QPainter>

namespace vellumo {

void DrawBigButtonFrame(QPainter& painter, const QRect& rect, ButtonState state) {
    if (state == ButtonState::Hot || state == ButtonState::Pressed) DrawGlossyFrame(painter, rect, TextButtonPalette(state));
}

void DrawCentredImage(QPainter& painter, const QRect& area, const QImage& image) {
    if (image.isNull()) return;
    const QPoint topLeft(area.left() + (area.width() - image.width()) / 2,
                         area.top() + (area.height() - image.height()) / 2);
    painter.drawImage(topLeft, image);
}

BigButton::BigButton(const QString& text, const QString& iconName, QWidget* parent) : BaseButton(parent) {
    setText(text);
    SetIcon(iconName);
}

void BigButton::SetIcon(const QString& iconName) {
    // An empty name leaves a null image, which DrawCentredImage skips.
    iconImage = iconName.isEmpty() ? QImage() : LoadResourceImage("icons", iconName.toStdString());
    update();
}

BigButton::Layout BigButton::ComputeLayout(const QRect& rect) {
    // Integer split: a rect 100 pixels high gives 100 * 2 / 3 = 66 rows for the icon and 34 for
    // the text.
    const int upper = rect.height() * 2 / 3;
    return {QRect(rect.left(), rect.top(), rect.width(), upper),
            QRect(rect.left(), rect.top() + upper, rect.width(), rect.height() - upper)};
}

void BigButton::DrawButton(QPainter& painter, const QRect& rect) {
    const ButtonState state = State();
    DrawBigButtonFrame(painter, rect, state);
    const Layout layout = ComputeLayout(rect);
    // Only the icon is faded; opacity goes back to 1 before the text, which shows its disabled
    // look through DrawLabelText's enabled flag instead.
    if (state == ButtonState::Disabled) painter.setOpacity(0.4);
    DrawCentredImage(painter, layout.iconArea.adjusted(0, 2, 0, 2), iconImage);
    painter.setOpacity(1.0);
    DrawLabelText(painter, layout.textArea.adjusted(2, 0, -2, -3), text(), state != ButtonState::Disabled,
                  palette(), Qt::AlignHCenter);
}

}  // namespace vellumo
