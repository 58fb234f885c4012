#pragma once
// A large button with a 48 x 48 icon from the "icons" resources in its upper two thirds and
// its text centred in the lower third. Only the hot (gold) and pressed (orange) states draw
// a frame; otherwise the page's gradient shows.

#include "controls/BaseButton.h"

#include <QImage>

namespace vellumo {

class BigButton : public BaseButton {
    Q_OBJECT
public:
    explicit BigButton(const QString& text = {}, const QString& iconName = {}, QWidget* parent = nullptr);

    // Loads the icon; a missing icon leaves the upper part empty.
    void SetIcon(const QString& iconName);
    const QImage& Icon() const { return iconImage; }

    struct Layout {
        QRect iconArea;  // upper two thirds
        QRect textArea;  // lower third
    };
    static Layout ComputeLayout(const QRect& rect);

protected:
    void DrawButton(QPainter& painter, const QRect& rect) override;

private:
    QImage iconImage;
};

// Frame for a hot or pressed big button; nothing in the other states.
void DrawBigButtonFrame(QPainter& painter, const QRect& rect, ButtonState state);
// An image centred in `area` at its own size.
void DrawCentredImage(QPainter& painter, const QRect& area, const QImage& image);

}  // namespace vellumo
