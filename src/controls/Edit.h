#pragma once
// A single-line text or number field with its label drawn inside the control on the left:
// the label takes 60 % of the width, the rest is a white field with a one-pixel outline.
// Pixels in widget coordinates.

#include <QLineEdit>

namespace vellumo {

class Edit : public QLineEdit {
    Q_OBJECT
public:
    explicit Edit(QWidget* parent = nullptr);

    static constexpr double kLabelFraction = 0.6;

    void SetLabel(const QString& label);
    QString Label() const { return label; }
    void SetShowLabel(bool show);
    // Accept only the digits 0 to 9 (the width and height fields).
    void SetDigitsOnly(bool digitsOnly);

    struct Layout {
        QRect label;
        QRect frame;
        QRect text;
    };
    // The one geometry of the control, shared by painting and the text margins.
    Layout ComputeLayout() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RecalculateFrame();

    QString label;
    bool showLabel = true;
};

// Makes a line edit paint no background of its own, so that the control can draw its
// frame and label and the page's gradient shows around them.
void MakeLineEditTransparent(QLineEdit& edit);

}  // namespace vellumo
