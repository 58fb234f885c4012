/*
 * Shows the current colour as a swatch, or the default text while the colour is kDefaultColour,
 * and opens a CColourPopupXP when clicked. The pop-up's chosen, cancelled and selectionChanged
 * signals come back through TakeChoice, TakeCancel and TakeHighlight, which update the colour and
 * emit this button's own signals. colourAtOpen is saved on opening: cancelling restores it, and
 * choosing compares against it. The popup pointer is a QPointer, so the button counts as open
 * until the pop-up object is destroyed. The height follows the font through sizeHint.
 */
#include "controls/ColorPicker.h"

#include "controls/CColourPopupXP.h"

#include <QEvent>
#include <QPainter>

namespace vellumo {

// Each click goes to OpenPopup, which does nothing while a pop-up is already open.
ColorPicker::ColorPicker(QWidget* parent) : BaseButton(parent) {
    connect(this, &QAbstractButton::clicked, this, &ColorPicker::OpenPopup);
    FitHeightToFont();
}

void ColorPicker::FitHeightToFont() {
    // Only the height is fitted and the width is kept; a font 16 pixels high gives 24.
    resize(width(), sizeHint().height());
}

QSize ColorPicker::sizeHint() const {
    // The 8 extra pixels are the 4-pixel inset on each side that ComputeLayout takes off the
    // swatch and the arrow.
    return {99, fontMetrics().height() + 8};
}

void ColorPicker::changeEvent(QEvent* event) {
    BaseButton::changeEvent(event);
    // The height is fitted again after the base class has handled the font change, so a larger
    // font is not clipped.
    if (event->type() == QEvent::FontChange) FitHeightToFont();
}

bool ColorPicker::IsPopupOpen() const {
    // Being a QPointer, popup becomes null once the pop-up object is destroyed, not when it emits
    // chosen or cancelled.
    return popup != nullptr;
}

CColourPopupXP* ColorPicker::Popup() const {
    return popup;
}

void ColorPicker::showEvent(QShowEvent* event) {
    BaseButton::showEvent(event);
    // Like a button attached to its place on the page: the place's height gives way to the font's.
    if (fittedOnShow) return;
    // The flag is set first, so only the first show fits the height.
    fittedOnShow = true;
    FitHeightToFont();
}

void ColorPicker::SetColor(std::uint32_t value) {
    colour = value;
    update();
}

std::uint32_t ColorPicker::ResolvedColor() const {
    // Callers that need a real colour use this, because kDefaultColour is a marker and not a
    // colour.
    return colour == kDefaultColour ? defaultColour : colour;
}

void ColorPicker::OpenPopup() {
    if (popup) return;
    // Saved because TakeHighlight may overwrite colour while the pop-up is open; TakeCancel needs
    // the value from before that.
    colourAtOpen = colour;
    popup = new CColourPopupXP(colour, defaultText, customText, settingsSection, this);
    connect(popup, &CColourPopupXP::chosen, this, &ColorPicker::TakeChoice);
    connect(popup, &CColourPopupXP::cancelled, this, &ColorPicker::TakeCancel);
    connect(popup, &CColourPopupXP::selectionChanged, this, &ColorPicker::TakeHighlight);
    // Anchored on the button's own rectangle in screen coordinates.
    popup->Open(QRect(mapToGlobal(QPoint(0, 0)), size()));
    // Repainted so that DrawButton, which sees popup set, draws the pressed frame.
    update();
    emit popupOpened(colour);
}

void ColorPicker::TakeChoice(std::uint32_t chosen) {
    colour = chosen;
    update();
    emit popupClosed(chosen);
    emit colorChosen(chosen);
    // Choosing the colour that was there on opening emits colorChosen but not selectionChanged.
    if (chosen != colourAtOpen) emit selectionChanged(chosen);
}

void ColorPicker::TakeCancel(std::uint32_t) {
    // The argument is ignored; restoring colourAtOpen undoes any preview from highlight tracking.
    colour = colourAtOpen;
    update();
    emit popupClosed(colour);
    emit choiceCancelled(colour);
}

void ColorPicker::TakeHighlight(std::uint32_t highlighted) {
    // With tracking on, the swatch previews the highlighted colour; the signal is emitted either
    // way.
    if (trackSelection) SetColor(highlighted);
    emit selectionChanged(highlighted);
}

ColorPicker::Layout ColorPicker::ComputeLayout() const {
    const int arrowWidth = 13;
    // For a 99x24 button the inner rectangle is 91x16 at (4,4). The swatch then runs from x 4 to
    // 78 (91-13-3 = 75 wide) and the arrow from x 82 to 94, which leaves x 79 to 81 for the
    // groove.
    const QRect inner = rect().adjusted(4, 4, -4, -4);
    return {QRect(inner.left(), inner.top(), inner.width() - arrowWidth - 3, inner.height()),
            QRect(inner.right() - arrowWidth + 1, inner.top(), arrowWidth, inner.height())};
}

void ColorPicker::DrawButton(QPainter& painter, const QRect& rect) {
    ButtonState state = State();
    // While the pop-up is open the frame looks pressed, unless the button is disabled.
    if (popup && state != ButtonState::Disabled) state = ButtonState::Pressed;
    DrawGlossyFrame(painter, rect, TextButtonPalette(state));

    const Layout layout = ComputeLayout();
    const bool enabled = state != ButtonState::Disabled;
    if (colour == kDefaultColour) {
        DrawLabelText(painter, layout.swatch, defaultText, enabled, palette(), Qt::AlignHCenter);
    } else {
        const QColor fill = ColorFromRef(colour);
        // A disabled swatch keeps its hue and value, with a third of the saturation.
        painter.fillRect(layout.swatch, enabled ? fill : QColor::fromHsv(fill.hue(), fill.saturation() / 3, fill.value()));
        painter.setPen(enabled ? kGreyBorder : kFieldBorderDisabled);
        // The width and height are shrunk by one so that the outline lies on the swatch's last
        // pixels.
        painter.drawRect(layout.swatch.adjusted(0, 0, -1, -1));
    }
    // A thin groove between the swatch and the arrow.
    const int grooveX = layout.arrow.left() - 2;
    // In the 99-pixel example the groove is at x 80 (dark) and 81 (light), one pixel short of the
    // arrow band at the top and bottom.
    painter.fillRect(QRect(grooveX, layout.arrow.top() + 1, 1, layout.arrow.height() - 2), QColor(0x80, 0x80, 0x80, 0x60));
    painter.fillRect(QRect(grooveX + 1, layout.arrow.top() + 1, 1, layout.arrow.height() - 2), QColor(255, 255, 255, 0xA0));
    DrawArrow(painter, layout.arrow, enabled ? WindowTextColour(palette()) : kGreyText, ArrowDirection::Down);
}

}  // namespace vellumo
