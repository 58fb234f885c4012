#pragma once
// A check box drawn from the picture strip "checkbox" (resource type "images"): seven
// frames of 13 x 13 pixels stacked vertically, chosen by the state. The text stands
// 2 pixels right of the box; a focus rectangle surrounds the text while focused.

#include "controls/BaseButton.h"

namespace vellumo {

class Checkbox : public BaseButton {
    Q_OBJECT
public:
    explicit Checkbox(const QString& text = {}, QWidget* parent = nullptr);

    static constexpr int kBoxSize = 13;
    static constexpr int kFrameCount = 7;
    enum Frame { kDisabled = 0, kNormal, kHot, kPressed, kTicked, kTickedHot, kTickedPressed };

    // The strip frame for a state; a disabled box always shows frame 0.
    static int FrameIndex(bool enabled, bool checked, bool hot, bool pressed);
    int CurrentFrame() const;

    struct Layout {
        QRect box;
        QRect text;
    };
    Layout ComputeLayout() const;

    QSize sizeHint() const override;

protected:
    void DrawButton(QPainter& painter, const QRect& rect) override;
};

// Draws frame `frame` of the check box strip at `box`; without the strip picture a plain
// box of the same size and meaning is drawn instead.
void DrawCheckboxFrame(QPainter& painter, const QRect& box, int frame);

}  // namespace vellumo
