#pragma once
// The ribbon: a dark strip with a row of tabs at the top and, below it, the area where the
// selected page is shown. It keeps each tab's page (not owned) and title and shows exactly
// one page at a time; a click or the left and right arrows switch pages, Tab moves the
// focus into the selected page. Pixels in widget coordinates; tabs are 20 pixels high.

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

namespace vellumo {

class TabControl : public QWidget {
    Q_OBJECT
public:
    struct Tab {
        QWidget* page = nullptr;
        QString title;
        QRect rect;  // left, top 0, width, height 20; the edge lines lie on left and left + width
    };

    static constexpr int kFirstTabLeft = 10;
    static constexpr int kTabGap = 2;
    static constexpr int kTabHeight = 20;
    static constexpr int kPageTop = 21;
    inline static const QColor kStripColour{0x52, 0x52, 0x52};
    inline static const QColor kSelectedTop{0xF0, 0xF0, 0xF0};
    inline static const QColor kSelectedBottom{0xD2, 0xD2, 0xD2};
    inline static const QColor kHotTop{0xA0, 0xA0, 0xA0};
    inline static const QColor kHotBottom{0x8C, 0x8C, 0x8C};

    explicit TabControl(QWidget* parent = nullptr);

    // Width of a tab for a title of `textWidth` pixels: 50, or the text width + 10 for
    // titles of 40 pixels and more.
    static int TabWidth(int textWidth);

    int AddTab(QWidget* page, const QString& title);
    void SelectTab(int index);

    int Count() const { return int(tabs.size()); }
    const Tab& TabAt(int index) const { return tabs.at(size_t(index)); }
    int Selected() const { return selected; }
    int Hot() const { return hot; }
    QRect PageArea() const { return pageArea; }
    int TabIndexAt(const QPoint& point) const;

signals:
    void currentChanged(int index);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetHot(int index);
    void UpdateStrip();
    void FocusSelectedPage();

    std::vector<Tab> tabs;
    int selected = -1;
    int hot = -1;
    QRect pageArea;
    bool switching = false;
};

}  // namespace vellumo
