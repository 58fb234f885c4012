#pragma once
// The gallery: one row of icon tiles with captions and, in a column at the right, two
// buttons that scroll to the previous and the next row. Choosing a tile by click, Enter or
// space reports its index when it differs from the selected one. Pixels in widget
// coordinates; the icons come from an ImageList the page owns.

#include <QString>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace vellumo {

class ImageList;

class IconList : public QWidget {
    Q_OBJECT
public:
    struct Item {
        int image;
        QString caption;
    };
    enum ScrollButton { kNone = 0, kUp, kDown };
    static constexpr int kRepeatMs = 400;

    explicit IconList(QWidget* parent = nullptr);

    void SetImageList(const ImageList* list);
    void AddItem(int image, const QString& caption);
    // Selects without telling the page; the row of the item comes into view.
    void SetSelection(int index);

    int Count() const { return int(items.size()); }
    int Selection() const { return selected; }
    int Focused() const { return focused; }
    int FirstRow() const { return firstRow; }
    int LastRow() const;
    int Hot() const { return hot; }
    bool CanScrollUp() const { return firstRow > 0; }
    bool CanScrollDown() const { return firstRow < LastRow(); }
    void ScrollRows(int delta);

    struct Layout {
        QRect itemArea;
        QRect upButton;
        QRect downButton;
        int cellsPerRow = 1;
        int cellWidth = 0;
    };
    Layout ComputeLayout() const;
    // Rectangle of the cell at `column` of the visible row.
    QRect CellRect(const Layout& layout, int column) const;
    // Index of the item under `point`, or -1.
    int ItemAt(const QPoint& point) const;

signals:
    void itemSelected(int index);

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
    ScrollButton ButtonAt(const QPoint& point) const;
    void ChooseItem(int index);
    void SetFocusedItem(int index);
    void RepeatScroll();
    void DrawScrollButton(QPainter& painter, const QRect& rect, ScrollButton button, bool enabled) const;
    void DrawTile(QPainter& painter, const QRect& cell, int index) const;

    std::vector<Item> items;
    const ImageList* images = nullptr;
    int selected = -1;
    int focused = -1;
    int firstRow = 0;
    int hot = -1;
    ScrollButton hotButton = kNone;
    ScrollButton pressedButton = kNone;
    QTimer repeatTimer;
};

}  // namespace vellumo
