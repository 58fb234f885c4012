#pragma once
// The pop-up slider of a wcSliderButton: a 124 x 20 pixel window with a horizontal track
// from (12, 8) to (113, 12) and a 9-pixel thumb at x = 7 + position, position 0..100.
// Dragging with the left button or the arrow keys change the value; releasing the button,
// Enter, Escape or space close it and keep the value reached. It deletes itself once closed.

#include <QWidget>

namespace vellumo {

class wcSliderPopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 124;
    static constexpr int kHeight = 20;
    static constexpr int kOffsetX = 8;  // the window stands this far right of its anchor
    static constexpr int kTrackLeft = 12;
    static constexpr int kTrackRight = 113;
    static constexpr int kThumbWidth = 9;

    wcSliderPopup(int value, int minimum, int maximum, QWidget* owner);

    // Shows the pop-up at anchor + (8, 0), in screen coordinates.
    void Open(const QPoint& anchor);

    // Thumb position 0..100 of `value`: (value - minimum) * 100 / |maximum - minimum|.
    static int ThumbPosition(int value, int minimum, int maximum);
    // Value at thumb position 0..100: minimum + |maximum - minimum| * position / 100.
    static int ValueAtPosition(int position, int minimum, int maximum);

    int Value() const { return value; }
    int Position() const { return position; }
    QRect ThumbRect() const;
    QRect TrackRect() const;

signals:
    void valueChanged(int value);
    void closed(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void DragTo(int x);
    void Step(int delta);
    void Finish();

    int value;
    int minimum;
    int maximum;
    int position;
    int step = 1;
    bool dragging = false;
    bool finished = false;
};

}  // namespace vellumo
