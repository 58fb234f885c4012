#pragma once
// The base of the shape settings panels shown on the Shapes page: a borderless child of
// the page that paints no background of its own, so that the page's gradient continues
// behind its controls. Enter and Escape do nothing here either.

#include <QWidget>

namespace vellumo {

class BasePage;

class IShapeSettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit IShapeSettingsWindow(BasePage* parentPage);

    // Builds the panel's controls inside the parent page.
    virtual void CreatePanel() = 0;
    // Sets the panel's controls from the current shape instance.
    virtual void UpdateFromShape() = 0;

    BasePage* ParentPage() const { return parentPage; }
    bool IsRefreshing() const { return refreshing; }

protected:
    class RefreshScope {
    public:
        explicit RefreshScope(IShapeSettingsWindow& panel) : panel(panel), previous(panel.refreshing) {
            panel.refreshing = true;
        }
        ~RefreshScope() { panel.refreshing = previous; }
        RefreshScope(const RefreshScope&) = delete;
        RefreshScope& operator=(const RefreshScope&) = delete;

    private:
        IShapeSettingsWindow& panel;
        bool previous;
    };

    void keyPressEvent(QKeyEvent* event) override;

private:
    BasePage* parentPage;
    bool refreshing = false;
};

}  // namespace vellumo
