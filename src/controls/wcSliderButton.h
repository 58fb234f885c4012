#pragma once
// The integer field of every numeric parameter: an optional label drawn inside the control
// on the left, a white field with the value (optionally followed by "%"), and a small
// drop-down button at the right end that opens a wcSliderPopup. The value stays within
// minimum..maximum; typed text that is not such an integer is taken back at once.
// The page follows the field through textChanged; valueChanged and popupClosed report the
// value the user typed or slid to. Pixels in widget coordinates.

#include <QLineEdit>
#include <QPointer>

#include <optional>

namespace vellumo {

class wcSliderPopup;

class wcSliderButton : public QLineEdit {
    Q_OBJECT
public:
    // Drawing states of the drop-down button; kDisabled is used only for drawing.
    enum State { kNormal = 0, kHot = 1, kFocused = 2, kPressed = 3, kDisabled = 4 };

    explicit wcSliderButton(QWidget* parent = nullptr);

    // Values outside the range are ignored.
    void SetValue(int v);
    int Value() const { return value; }
    void SetRange(int minimumValue, int maximumValue);
    int Minimum() const { return minimum; }
    int Maximum() const { return maximum; }
    void SetPercent(bool showPercent);
    bool Percent() const { return percent; }
    void SetLabel(const QString& text);
    QString Label() const { return label; }
    void SetLabelFraction(double fraction);
    void SetShowLabel(bool show);

    State CurrentState() const { return state; }
    // The state the drop-down button is painted in.
    State ButtonDrawState() const;
    bool IsPopupOpen() const { return popupOpen; }
    wcSliderPopup* Popup() const;

    struct Layout {
        QRect label;
        QRect frame;
        QRect text;
        QRect button;
    };
    // The one geometry of the control, used by painting, the mouse and the text margins.
    Layout ComputeLayout() const;

    // The integer in `text`; with `percent` one trailing "%" is allowed.
    static std::optional<int> ParseValue(const QString& text, bool percent);
    // Where the pop-up is anchored (before its 8-pixel offset) for a drop-down button at
    // `buttonOnScreen`: left of the button by half its width and by the thumb position, so
    // that the thumb comes to lie under the button; on the button's last row.
    static QPoint PopupAnchor(const QRect& buttonOnScreen, int value, int minimum, int maximum);

    void OpenPopup();

signals:
    void valueChanged(int value);
    void popupClosed(int value);
    // Typed text was refused (the field also beeps).
    void inputRejected();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString FormatValue(int v) const;
    void RecalculateFrame();
    void SetState(State newState);
    void ValidateTypedText(const QString& text);
    void TakeValueFromText(const QString& text);
    void RestoreText();
    void Beep();
    void ClosePopup(int closedValue);

    int value = 0;
    int minimum = 0;
    int maximum = 100;
    bool percent = false;
    bool showLabel = true;
    bool popupOpen = false;
    QString label;
    double labelFraction = 0.5;
    State state = kNormal;
    bool pressOnButton = false;
    QPointer<wcSliderPopup> popup;
};

}  // namespace vellumo
