#pragma once
// The owner-painted push button every button kind derives from. It keeps the toolkit's
// button behaviour (clicks, check state, focus) and adds the drawing state, hover tracking
// and three hooks: DrawButton paints, OnClickUp may veto the click on release, OnHover
// follows the mouse. LayoutButton splits the control when its size changes.
// Nothing is filled behind the drawing, so the page's gradient shows through.

#include "controls/DrawingRoutines.h"

#include <QAbstractButton>

namespace vellumo {

class BaseButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit BaseButton(QWidget* parent = nullptr);

    // Disabled wins over pressed, pressed over hot.
    ButtonState State() const;
    bool IsHot() const { return hot; }

protected:
    virtual void DrawButton(QPainter& painter, const QRect& rect);
    // True lets the ordinary click happen.
    virtual bool OnClickUp(const QPoint& point);
    virtual void OnHover(const QPoint& point);
    virtual void LayoutButton(int width, int height);

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetHot(bool isHot);

    bool hot = false;
};

}  // namespace vellumo
