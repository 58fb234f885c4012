#pragma once
// An ordinary push button ("...", "X", "Save Image..."): the glossy frame in the text-button
// palette of its state with its text centred.

#include "controls/BaseButton.h"

namespace vellumo {

class TextButton : public BaseButton {
    Q_OBJECT
public:
    explicit TextButton(const QString& text = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void DrawButton(QPainter& painter, const QRect& rect) override;
};

// The look of a text button in one state, for every control that shows one.
void PaintTextButton(QPainter& painter, const QRect& rect, ButtonState state, const QString& text,
                     const QPalette& palette);

}  // namespace vellumo
