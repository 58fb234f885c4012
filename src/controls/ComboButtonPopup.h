#pragma once
// The drop-down list of a ComboButton: a pop-up window 208 pixels wide with the items
// source's title on top and room for 8 entries below it. The entry under the mouse is
// selected as the mouse moves; releasing on an entry, or Enter or space with one selected,
// chooses it. Escape, a release outside the list, a click outside or the application going
// inactive close it without a choice. It deletes itself once closed.

#include <QWidget>

namespace vellumo {

class IComboItems;

class ComboButtonPopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 208;
    static constexpr int kVisibleEntries = 8;
    static constexpr int kExtraHeight = 28;

    ComboButtonPopup(const IComboItems& items, const QFont& font, QWidget* owner);

    // Opens at `topLeft` (screen coordinates), taking the mouse and the keyboard.
    void Open(const QPoint& topLeft);

    int Selection() const { return selection; }
    // The rectangle of the title and of entry `index` (widget coordinates).
    QRect TitleRect() const;
    QRect EntryRect(int index) const;
    int EntryAt(const QPoint& point) const;

signals:
    void closed(bool chosen, int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetSelection(int index);
    void Finish(bool chosen);

    const IComboItems& items;
    int selection = -1;
    bool finished = false;
};

}  // namespace vellumo
