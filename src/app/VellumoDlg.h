#pragma once
// The main window: the ribbon with its eight pages over the preview Screen, in a window
// of fixed size (700 x 650 client pixels) on the dark grey background. It owns the scene
// World and the preview renderer, drives the preview from a 10 ms timer and the preview
// thread, keeps the caption in step with the project ("*" for unsaved changes), runs
// the final render, and offers unsaved changes for saving before it closes.
//
// Lifetime: construction resets the document, builds the World (the first cover
// listener), the pages and the preview, opens the start-up project or starts a new one,
// then starts the timer and the preview thread. Destruction stops the timer, then the
// preview thread, then destroys the World, then the windows.

#include <QDialog>
#include <QIcon>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

#include "app/ShellUi.h"

namespace vellumo {

class BasePage;
class CoverDocument;
class Files;
class PreviewRenderer;
class Screen;
class TabControl;
class World;

class VellumoDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 102;
    static constexpr int kTickMs = 10;
    static constexpr int kMargin = 3;
    inline static const QColor kBackground{82, 82, 82};

    // `startupPath`: the project to open; empty for a new project. `ui` answers every
    // question the window and its File page ask.
    explicit VellumoDlg(const QString& startupPath, ShellUi ui = ShellUi::Standard(), QWidget* parent = nullptr);
    ~VellumoDlg() override;

    // The application icon in every size the program carries.
    static QIcon ApplicationIcon();

    // "Vellumo ver 2.6" for an empty path, otherwise "Vellumo: " and the file name;
    // "*" appended for unsaved changes.
    static QString CaptionFor(const QString& path, bool modified);
    void UpdateCaption(const QString& path);

    // Every page shows the document again (after it was replaced as a whole), then the
    // caption follows the File page's path.
    void RefreshPages();

    // One preview tick: what the 10 ms timer runs.
    void PreviewTick();

    CoverDocument& Document() const { return document_; }
    World& GetWorld() const { return *world_; }
    PreviewRenderer& Preview() const { return *preview_; }
    Screen& PreviewScreen() const { return *screen_; }
    TabControl& Tabs() const { return *tabs_; }
    Files& FilesPage() const { return *files_; }
    const std::vector<BasePage*>& Pages() const { return pages_; }
    ShellUi& Ui() { return ui_; }
    bool IsPreviewTimerActive() const { return timer_.isActive(); }
    bool IsFinalRendering() const { return finalRendering_; }
    // How many full-size preview pictures the window has shown so far.
    int FullPicturesShown() const { return fullPicturesShown_; }

public slots:
    // The final render: the preview pauses (timer stopped, scene lock held) while the
    // modal render dialog runs, and picks up again afterwards. The Final Render page
    // requests it through a queued call, so its button finishes its click first.
    void StartFinalRender();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Enter and Escape never end the main window.
    void accept() override {}
    void reject() override {}

private:
    // The seven settings pages after the File page, in tab order.
    void CreatePages();
    void AddTabs();
    void CreateShortcuts();
    void LayOutChildren();
    void ResizePreview();
    void OpenStartupProject(const QString& path);
    void ShowQuickFrame(const uint8_t* pixels, int width, int height);
    void ShowFinishedPicture(const std::vector<uint8_t>& pixels, int width, int height);
    bool CaptionShowsModified() const;
    // The project file a drop carries, or empty.
    static QString DroppedProject(const QDropEvent* event);

    CoverDocument& document_;
    ShellUi ui_;
    Screen* screen_ = nullptr;
    TabControl* tabs_ = nullptr;
    std::vector<BasePage*> pages_;
    Files* files_ = nullptr;
    std::unique_ptr<World> world_;
    std::unique_ptr<PreviewRenderer> preview_;
    QTimer timer_;
    bool finalRendering_ = false;
    bool captionModified_ = false;
    int fullPicturesShown_ = 0;
};

}  // namespace vellumo
