/*
 * Implements the numeric field with its drop-down slider. All painting, hit tests and text margins
 * come from ComputeLayout, and the margins are recalculated on resize and on label, font or style
 * changes. User edits go through ValidateTypedText, which puts back the formatted value when the
 * text is not an in-range integer. Every text change goes through TakeValueFromText, which stores
 * an accepted value and emits valueChanged. The drop-down button or Alt+Down opens a
 * wcSliderPopup; its moves are relayed until its closed signal runs ClosePopup, and the state
 * field tracks hover and press for painting.
 */
#include "controls/wcSliderButton.h"

#include "controls/DrawingRoutines.h"
#include "controls/Edit.h"
#include "controls/wcSliderPopup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vellumo {

namespace {

const QColor kDisabledArrow(174, 176, 180);

// Both text handlers let a lone sign through unparsed.
bool IsLoneSign(const QString& text) {
    return text == QLatin1String("-") || text == QLatin1String("+");
}

// kNormal, kPressed and kDisabled all take the orange palette, but paintEvent draws a frame only
// for kHot, kFocused and kPressed.
GlossyPalette ButtonPalette(wcSliderButton::State state) {
    switch (state) {
    case wcSliderButton::kHot: return palettes::Silver();
    case wcSliderButton::kFocused: return palettes::Amber();
    default: return palettes::Orange(kGreyBorder);
    }
}

}  // namespace

wcSliderButton::wcSliderButton(QWidget* parent) : QLineEdit(parent) {
    MakeLineEditTransparent(*this);
    // The text starts at the top of its area, level with the label beside it.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMouseTracking(true);
    // The text is set before the signals are connected, so this first value reaches neither
    // handler.
    setText(FormatValue(value));
    // TakeValueFromText follows every text change, including the setText calls made here.
    // ValidateTypedText sees only user edits.
    connect(this, &QLineEdit::textChanged, this, &wcSliderButton::TakeValueFromText);
    connect(this, &QLineEdit::textEdited, this, &wcSliderButton::ValidateTypedText);
    RecalculateFrame();
}

QString wcSliderButton::FormatValue(int v) const {
    // In percent mode 42 shows as "42%"; otherwise it shows as "42".
    return percent ? QStringLiteral("%1%").arg(v) : QString::number(v);
}

void wcSliderButton::SetValue(int v) {
    // After value is stored, setText reaches TakeValueFromText, which finds the parsed text equal
    // to value and emits nothing, so SetValue itself never emits valueChanged.
    if (v < minimum || v > maximum) return;
    value = v;
    setText(FormatValue(v));
}

wcSliderPopup* wcSliderButton::Popup() const {
    return popup;
}

void wcSliderButton::SetRange(int minimumValue, int maximumValue) {
    // The range is stored unchecked and the current value is not reclamped. If minimum exceeds
    // maximum, SetValue refuses every value.
    minimum = minimumValue;
    maximum = maximumValue;
}

void wcSliderButton::SetPercent(bool showPercent) {
    percent = showPercent;
}

void wcSliderButton::SetLabel(const QString& text) {
    label = text;
    RecalculateFrame();
}

void wcSliderButton::SetLabelFraction(double fraction) {
    labelFraction = fraction;
    RecalculateFrame();
}

void wcSliderButton::SetShowLabel(bool show) {
    showLabel = show;
    RecalculateFrame();
}

wcSliderButton::State wcSliderButton::ButtonDrawState() const {
    // An open pop-up overrides everything, even a disabled control. Focus turns normal or hot into
    // focused but leaves pressed as it is.
    if (popupOpen) return kPressed;
    if (!isEnabled()) return kDisabled;
    if (hasFocus() && (state == kNormal || state == kHot)) return kFocused;
    return state;
}

wcSliderButton::Layout wcSliderButton::ComputeLayout() const {
    const int w = width(), h = height();
    // With the label shown, a 200-pixel-wide control at fraction 0.5 gets a 100-pixel label, and
    // the field starts at x = 100.
    const int g = showLabel ? int(std::lround(w * labelFraction)) : 0;
    // The drop-down button is as wide as the style's scroll-bar extent, sits flush with the right
    // edge and overlaps the right end of the field.
    const int buttonWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    Layout layout;
    layout.label = QRect(0, 0, g, h);
    layout.frame = QRect(g, 0, w - g, h);
    layout.button = QRect(w - buttonWidth, 0, buttonWidth, h);
    // Text runs from 2 pixels inside the field and 4 from the top to one pixel left of the button;
    // at height 22 the text rows are 4..20.
    layout.text = QRect(QPoint(g + 2, 4), QPoint(layout.button.left() - 1, h - 2));
    return layout;
}

std::optional<int> wcSliderButton::ParseValue(const QString& text, bool percent) {
    QString digits = text;
    if (percent && digits.endsWith(QLatin1Char('%'))) digits.chop(1);
    // Only one trailing "%" is removed, and only in percent mode. Empty text and spaces at either
    // end are refused, so "50%" gives 50 while " 50" and "%" give nothing.
    if (digits.isEmpty() || digits.front().isSpace() || digits.back().isSpace()) return std::nullopt;
    bool ok = false;
    const int v = digits.toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QPoint wcSliderButton::PopupAnchor(const QRect& buttonOnScreen, int v, int lo, int hi) {
    // Example: a button at screen x 300, 16 wide, with value 50 in 0..100 gives x = 300 - 8 - 50 =
    // 242. The pop-up then stands at 250, and its thumb at 250 + 7 + 50 = 307 falls within the
    // button's 300..315.
    const int x = buttonOnScreen.left() - buttonOnScreen.width() / 2 - wcSliderPopup::ThumbPosition(v, lo, hi);
    // The button's bottom edge lies one past its last row.
    const int y = buttonOnScreen.top() + buttonOnScreen.height() - 1;
    return {x, y};
}

void wcSliderButton::RecalculateFrame() {
    const Layout layout = ComputeLayout();
    // Each margin is the distance from a widget edge to the text rectangle, so QLineEdit lays its
    // own text inside layout.text.
    setTextMargins(layout.text.left(), layout.text.top(), width() - 1 - layout.text.right(),
                   height() - 1 - layout.text.bottom());
    update();
}

void wcSliderButton::SetState(State newState) {
    // An unchanged state causes no repaint.
    if (state == newState) return;
    state = newState;
    update();
}

void wcSliderButton::Beep() {
    QApplication::beep();
    emit inputRejected();
}

void wcSliderButton::RestoreText() {
    setText(FormatValue(value));
    // Selecting all lets the next keystroke replace the restored text.
    selectAll();
}

void wcSliderButton::ValidateTypedText(const QString& text) {
    // A sign alone may be the start of a negative number: keep it for the next key.
    if (IsLoneSign(text)) return;
    const std::optional<int> typed = ParseValue(text, percent);
    if (!typed || *typed < minimum || *typed > maximum) RestoreText();
}

void wcSliderButton::TakeValueFromText(const QString& text) {
    if (IsLoneSign(text)) return;
    const std::optional<int> typed = ParseValue(text, percent);
    // Refused text beeps and leaves value unchanged. An equal value emits nothing, so the setText
    // in SetValue and RestoreText is not reported a second time.
    if (!typed || *typed < minimum || *typed > maximum) {
        Beep();
        return;
    }
    if (*typed == value) return;
    value = *typed;
    emit valueChanged(value);
}

void wcSliderButton::OpenPopup() {
    if (popupOpen) return;
    const std::optional<int> typed = ParseValue(text(), percent);
    // Unreadable or empty text counts as 0 and is then clamped, with std::max keeping the upper
    // bound usable when maximum is below minimum. For example, empty text with range 10..50
    // becomes SetValue(10) before the pop-up opens.
    const int shown = typed.value_or(0);
    const int clamped = std::clamp(shown, minimum, std::max(minimum, maximum));
    if (clamped != shown || clamped != value) SetValue(clamped);

    const Layout layout = ComputeLayout();
    const QRect buttonOnScreen(mapToGlobal(layout.button.topLeft()), layout.button.size());
    // The flag is set before the pop-up exists, so a second call returns early and painting shows
    // the pressed button.
    popupOpen = true;
    SetState(kPressed);
    popup = new wcSliderPopup(value, minimum, maximum, this);
    // The move is emitted first and then applied. SetValue's own setText finds the value already
    // stored, so each move is reported once.
    connect(popup, &wcSliderPopup::valueChanged, this, [this](int v) {
        emit valueChanged(v);
        SetValue(v);
    });
    connect(popup, &wcSliderPopup::closed, this, &wcSliderButton::ClosePopup);
    popup->Open(PopupAnchor(buttonOnScreen, value, minimum, maximum));
}

void wcSliderButton::ClosePopup(int closedValue) {
    popupOpen = false;
    // The state falls back to hot or normal depending on where the mouse is now.
    SetState(underMouse() ? kHot : kNormal);
    emit popupClosed(closedValue);
}

void wcSliderButton::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        const Layout layout = ComputeLayout();
        const bool enabled = isEnabled();
        DrawFlatFieldFrame(painter, layout.frame, enabled);
        DrawLabelText(painter, layout.label, label, enabled, palette());

        const State drawState = ButtonDrawState();
        // Normal and disabled states draw no frame, only the arrow.
        if (drawState == kHot || drawState == kFocused || drawState == kPressed)
            DrawGlossyFrame(painter, layout.button, ButtonPalette(drawState));
        DrawArrow(painter, layout.button, enabled ? QColor(Qt::black) : kDisabledArrow, ArrowDirection::Down);
    }
    QLineEdit::paintEvent(event);
}

void wcSliderButton::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    RecalculateFrame();
}

void wcSliderButton::keyPressEvent(QKeyEvent* event) {
    // A space is swallowed so it never enters the number.
    if (event->text() == QLatin1String(" ")) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        // Up and Down step by one within the range and are accepted even at a bound, so QLineEdit
        // never sees them.
        if (value < maximum) SetValue(value + 1);
        event->accept();
        return;
    case Qt::Key_Down:
        if (event->modifiers() & Qt::AltModifier)
            OpenPopup();
        else if (value > minimum)
            SetValue(value - 1);
        event->accept();
        return;
    default: break;
    }
    QLineEdit::keyPressEvent(event);
}

void wcSliderButton::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Selecting everything on focus lets typing replace the whole value.
    SetState(kHot);
    selectAll();
    update();
}

void wcSliderButton::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    SetState(kNormal);
    // The "%" comes back, and a sign left alone gives way to the value it stands for.
    if (percent || ParseValue(text(), percent) != value) setText(FormatValue(value));
    update();
}

void wcSliderButton::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // A left press on the drop-down button is kept from QLineEdit, so it neither moves the cursor
    // nor starts a selection. The flag makes the following moves skip QLineEdit as well.
    pressOnButton = event->button() == Qt::LeftButton && ComputeLayout().button.contains(point);
    if (pressOnButton) {
        SetState(kPressed);
        if (!hasFocus()) setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void wcSliderButton::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const Layout layout = ComputeLayout();
    if (!popupOpen) {
        if (layout.button.contains(point))
            SetState((event->buttons() & Qt::LeftButton) ? kPressed : kFocused);
        else
            SetState(kHot);
    }
    setCursor(layout.text.contains(point) ? Qt::IBeamCursor : Qt::ArrowCursor);
    if (!pressOnButton) QLineEdit::mouseMoveEvent(event);
}

void wcSliderButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasOnButton = pressOnButton;
    pressOnButton = false;
    if (event->button() == Qt::LeftButton && ComputeLayout().button.contains(event->position().toPoint())) {
        // The pop-up opens only if the press also began on the button. A release over the button
        // after a press elsewhere is still swallowed.
        if (wasOnButton) OpenPopup();
        event->accept();
        return;
    }
    SetState(kHot);
    QLineEdit::mouseReleaseEvent(event);
}

void wcSliderButton::leaveEvent(QEvent* event) {
    QLineEdit::leaveEvent(event);
    // The state is kept while the pop-up is open or the left button is held, so a press that
    // wanders outside still shows it.
    if (!popupOpen && !(QApplication::mouseButtons() & Qt::LeftButton)) SetState(kNormal);
}

void wcSliderButton::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // The button width and text margins depend on the style and font, so the frame is recomputed
    // on these changes.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange)
        RecalculateFrame();
}

}  // namespace vellumo
