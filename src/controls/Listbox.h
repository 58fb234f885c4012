#pragma once
// A list of text lines with its own thin scroll bar, shown only while there are more lines
// than fit. The selected line lies on an amber glossy frame. A click or the up and down
// arrows change the selection and report it; the scroll buttons, the thumb and the wheel
// move the view, never past the first line nor beyond the last full page.
// Pixels in widget coordinates; a 2-pixel frame surrounds the lines.

#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace vellumo {

class Listbox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrame = 2;
    static constexpr int kRepeatMs = 150;
    enum Part { kNoPart = 0, kUpButton, kDownButton, kThumb, kTrack };

    explicit Listbox(QWidget* parent = nullptr);

    void AddItem(const QString& text);
    void RemoveFirstItem();
    // Selects without telling the page.
    void SetSelection(int index);
    // Moves the view so that the selection stands in the middle.
    void MakeSelectionVisible();
    void UpdateScrollBar();

    int Count() const { return int(items.size()); }
    QString Item(int index) const { return items.value(index); }
    int Selection() const { return selected; }
    int FirstVisible() const { return firstVisible; }
    int LineHeight() const;
    int VisibleLines() const;
    bool HasScrollBar() const { return Count() > VisibleLines(); }
    void ScrollLines(int delta);

    struct Layout {
        QRect lines;
        QRect upButton;
        QRect downButton;
        QRect track;
        QRect thumb;
        bool scrollBar = false;
    };
    Layout ComputeLayout() const;
    // Thumb length: visible lines x track length / item count x 2, at most the track.
    static int ThumbLength(int visibleLines, int trackLength, int itemCount);
    int LineAt(const QPoint& point) const;

signals:
    void selectionChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int MaxFirstVisible() const;
    Part PartAt(const QPoint& point) const;
    void UserSelect(int index);
    void FollowSelection();
    void RepeatScroll();

    QStringList items;
    int selected = -1;
    int firstVisible = 0;
    Part hotPart = kNoPart;
    Part pressedPart = kNoPart;
    int dragOffset = 0;
    QTimer repeatTimer;
};

}  // namespace vellumo
