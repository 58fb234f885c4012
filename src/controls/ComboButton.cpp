/*
 * A big button split into a main part (the upper two thirds) and a drop-down part (the rest).
 * OnHover records which part the mouse is over, and DrawButton lights that part. A release over
 * the drop-down part opens a ComboButtonPopup built from the items source and the window's font.
 * The pop-up's closed signal reaches ClosePopup, which resets the pressed and hot state and emits
 * itemChosen only for a real choice. Until SetItems gives a source, the drop-down part opens
 * nothing.
 */
#include "controls/ComboButton.h"

#include "controls/BigButton.h"
#include "controls/ComboButtonPopup.h"
#include "controls/IComboItems.h"

#include <QPainter>

namespace vellumo {

ComboButton::ComboButton(const QString& text, const QString& iconName, QWidget* parent) : BaseButton(parent) {
    setText(text);
    SetIcon(iconName);
    // The two parts are computed for the size the widget has at construction.
    LayoutButton(width(), height());
}

ComboButtonPopup* ComboButton::Popup() const {
    return popup;
}

void ComboButton::SetIcon(const QString& iconName) {
    // An empty name clears the icon to a null image without a resource lookup.
    iconImage = iconName.isEmpty() ? QImage() : LoadResourceImage("icons", iconName.toStdString());
    update();
}

void ComboButton::LayoutButton(int width, int height) {
    // Integer division rounds the upper part down: a height of 66 gives 44 and 22, and 50 gives 33
    // and 17.
    const int upper = height * 2 / 3;
    mainPart = QRect(0, 0, width, upper);
    dropDownPart = QRect(0, upper, width, height - upper);
}

void ComboButton::OnHover(const QPoint& point) {
    const bool overArrow = dropDownPart.contains(point);
    // A repaint happens only when the mouse crosses from one part into the other.
    if (overArrow == hotArrow) return;
    hotArrow = overArrow;
    update();
}

bool ComboButton::OnClickUp(const QPoint& point) {
    // Returns true for a release over the main part and false after opening the drop-down, so the
    // caller can tell the two parts apart.
    if (!dropDownPart.contains(point)) return true;
    OpenPopup();
    return false;
}

void ComboButton::OpenPopup() {
    // Without a source, or with a pop-up already open, nothing happens.
    if (!items || popup) return;
    // Holds the orange frame for as long as the pop-up is open, whatever State() reports.
    pressed = true;
    update();
    popup = new ComboButtonPopup(*items, window()->font(), this);
    connect(popup, &ComboButtonPopup::closed, this, &ComboButton::ClosePopup);
    // The pop-up opens at the button's bottom-left corner, in screen coordinates.
    popup->Open(mapToGlobal(QPoint(0, height())));
}

void ComboButton::ClosePopup(bool chosen, int index) {
    pressed = false;
    hotArrow = false;
    update();
    // A close without a choice only resets the drawing state.
    if (chosen) emit itemChosen(index);
}

void ComboButton::DrawButton(QPainter& painter, const QRect& rect) {
    const ButtonState state = State();
    const bool enabled = state != ButtonState::Disabled;
    if (pressed) {
        DrawGlossyFrame(painter, rect, palettes::Orange());
    } else if (state == ButtonState::Pressed) {
        DrawGlossyFrame(painter, rect, palettes::Orange());
    } else if (state == ButtonState::Hot) {
        // The part under the mouse glows gold; the other part is drawn pale.
        DrawGlossyFrame(painter, rect, palettes::Silver());
        // When hot, the whole button gets a silver frame and the part under the mouse is drawn
        // over it in gold.
        DrawGlossyFrame(painter, hotArrow ? dropDownPart : mainPart, palettes::Gold());
    }
    // A disabled icon is drawn at 40% opacity; the opacity is reset so that the label is not
    // faded.
    if (!enabled) painter.setOpacity(0.4);
    DrawCentredImage(painter, mainPart.adjusted(0, 2, 0, 2), iconImage);
    painter.setOpacity(1.0);

    const QRect textArea = dropDownPart.adjusted(2, 0, -2, -3);
    const int textWidth = painter.fontMetrics().horizontalAdvance(text());
    const int arrowSpace = 9;
    // Centres the text plus a 9-pixel arrow space: with an area 60 wide and text 40 wide, the text
    // starts 5 pixels in.
    const int textLeft = textArea.left() + (textArea.width() - textWidth - arrowSpace) / 2;
    DrawLabelText(painter, QRect(textLeft, textArea.top(), textWidth + 1, textArea.height()), text(), enabled,
                  palette());
    const QColor arrowColour = enabled ? WindowTextColour(palette()) : kGreyText;
    // The 5-pixel arrow starts 4 pixels after the text, which fills the 9 pixels reserved above.
    DrawArrow(painter, QRect(textLeft + textWidth + 4, textArea.top(), 5, textArea.height()), arrowColour,
              ArrowDirection::Down);
}

}  // namespace vellumo
