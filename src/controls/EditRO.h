#pragma once
// A read-only field showing a file path: a white field with a one-pixel outline and the
// text inset by 4 x 2 pixels, shortened in its middle when too long. A disabled field shows
// an empty frame with a light grey outline.

#include <QLabel>

namespace vellumo {

class EditRO : public QLabel {
    Q_OBJECT
public:
    explicit EditRO(QWidget* parent = nullptr);

    struct Layout {
        QRect frame;
        QRect text;
    };
    Layout ComputeLayout() const;
    // The text as it is shown in the current width.
    QString DisplayedText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vellumo
