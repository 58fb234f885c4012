#pragma once
// The base of every settings page shown under the ribbon: a borderless child window with
// the two-band page gradient (0xD2D2D2 to 0xC6C6C6 over the top 20 %, 0xB9B9B9 to
// 0xEBEBEB below), which shows behind every control, since the controls leave their
// background unpainted. Enter and Escape do nothing on a page.
//
// Binding pattern of pages with value controls: the page watches its controls; a change
// calls WriteToDocument (skipped while UpdateFromDocument refreshes the controls, under a
// RefreshScope) and then ApplyEnablingRules. UpdateFromDocument sets every control from
// the document without writing anything back, then applies the enabling rules.

#include <QPixmap>
#include <QWidget>

namespace vellumo {

class Checkbox;
class Edit;
class wcSliderButton;

class BasePage : public QWidget {
    Q_OBJECT
public:
    static constexpr double kTopBandFraction = 0.2;
    inline static const QColor kTopBandTop{0xD2, 0xD2, 0xD2};
    inline static const QColor kTopBandBottom{0xC6, 0xC6, 0xC6};
    inline static const QColor kLowerBandTop{0xB9, 0xB9, 0xB9};
    inline static const QColor kLowerBandBottom{0xEB, 0xEB, 0xEB};
    // Page size in dialog units; the File page is 74 high.
    static constexpr int kWidthDlu = 452;
    static constexpr int kHeightDlu = 62;

    BasePage(int templateId, QWidget* parent);

    int TemplateId() const { return templateId; }
    // Height of the upper band for a page `height` pixels high (20 % rounded).
    static int TopBandHeight(int height);
    // The page's background as last built (the size it was built for).
    const QPixmap& Background() const { return background; }

    virtual void UpdateFromDocument() = 0;

    bool IsRefreshing() const { return refreshing; }

protected:
    // Sets the refreshing flag for its lifetime.
    class RefreshScope {
    public:
        explicit RefreshScope(BasePage& page) : page(page), previous(page.refreshing) { page.refreshing = true; }
        ~RefreshScope() { page.refreshing = previous; }
        RefreshScope(const RefreshScope&) = delete;
        RefreshScope& operator=(const RefreshScope&) = delete;

    private:
        BasePage& page;
        bool previous;
    };

    // Read the controls and hand the affected parameters to one document setter.
    virtual void WriteToDocument() {}
    // Enable the controls that depend on a switch only while it is on.
    virtual void ApplyEnablingRules() {}

    // A control changed: write unless refreshing, then apply the enabling rules.
    void ControlsChanged();
    void Watch(wcSliderButton* field);
    void Watch(Checkbox* box);
    void Watch(Edit* field);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void RebuildBackground();

    int templateId;
    QPixmap background;
    bool refreshing = false;
};

// Paints the page gradient for a page of `size` into `painter`, with its origin at the
// page's top-left corner.
void PaintPageBackground(QPainter& painter, const QSize& size);

}  // namespace vellumo
