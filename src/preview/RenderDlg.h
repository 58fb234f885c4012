#pragma once
// The modal dialog "Rendering Virtual Cover": renders the final picture at the
// document's render size on one worker per processor, shows it growing row by row in a
// Screen scaled down to at most 800 x 600, with progress and elapsed time, and once every
// row is done offers "Save Image..." and "Copy to Clipboard". Closing it at any time
// stops the workers; they leave after the pixel they are on, so no thread is killed and
// no lock is left held.
//
// The dialog holds the scene lock for its whole life (the final render command holds it
// too; the lock is recursive) and the caller has switched the light sampler to final
// quality. Construction prepares the frame; the workers start once the dialog is shown.

#include <QDialog>
#include <QSize>
#include <QTimer>

#include <memory>
#include <mutex>
#include <vector>

#include "preview/ResultCommands.h"
#include "render/Vec3.h"
#include "render/ViewFractions.h"

class QProgressBar;

namespace vellumo {

class CoverDocument;
class FinalRenderJob;
class Screen;
class Static;
class TextButton;
class World;

class RenderDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxDisplayWidth = 800;
    static constexpr int kMaxDisplayHeight = 600;
    static constexpr int kMinClientWidth = 500;
    static constexpr int kMinClientHeight = 300;
    static constexpr int kTickMs = 100;

    RenderDlg(QWidget* parent, World& world, Vec3 eye, Vec3 forward, ViewFractions fractions,
              CoverDocument& document);
    // The same on the process-wide document.
    RenderDlg(QWidget* parent, World& world, Vec3 eye, Vec3 forward, ViewFractions fractions);
    ~RenderDlg() override;

    // The final render command around the modal dialog: holds the scene lock for the whole
    // run, raises the preview's restart request and waits 100 ms, switches the world's
    // light sampler to final quality, runs the dialog, and switches it back. The main
    // window stops its preview timer before and restarts it (and resizes its preview
    // picture) after; it may hold the scene lock around the call to do so under the lock.
    // threads = 0: one worker per processor. Returns whether the render was completed.
    static bool RunFinalRender(QWidget* parent, World& world, Vec3 eye, Vec3 forward, ViewFractions fractions,
                               CoverDocument& document, int threads = 0);
    static bool RunFinalRender(QWidget* parent, World& world, Vec3 eye, Vec3 forward, ViewFractions fractions);

    // The size the picture is shown at: at most 800 wide, then at most 600 high, keeping
    // the aspect with integer division.
    static QSize DisplaySizeFor(int renderWidth, int renderHeight);
    // prefix + "HH:MM:SS" of whole seconds.
    static QString FormatElapsed(const QString& prefix, long long seconds);

    // Number of workers (0: one per processor); takes effect when the workers start.
    void SetThreadCount(int threads) { threads_ = threads; }

    bool IsRendering() const { return state_ == State::Rendering; }
    bool IsFinished() const { return state_ == State::Finished; }
    int RenderWidth() const { return renderWidth_; }
    int RenderHeight() const { return renderHeight_; }
    QSize DisplaySize() const { return displaySize_; }

    Screen& PictureScreen() const { return *picture_; }
    QProgressBar& ProgressBar() const { return *progress_; }
    Static& TimeLabel() const { return *timeLabel_; }
    Static& SizeNote() const { return *sizeNote_; }
    TextButton& CopyButton() const { return *copyButton_; }
    TextButton& SaveButton() const { return *saveButton_; }
    TextButton& CancelButton() const { return *cancelButton_; }
    // The job while the dialog lives; its lock guards the picture while workers run.
    FinalRenderJob& Job() const { return *job_; }
    // The save dialog, message boxes and clipboard the two commands use.
    ResultUi& Ui() { return ui_; }

    // Every way of closing (Cancel, Done, Escape, the close box) ends here: stops the
    // workers and closes.
    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum class State { Rendering, Finished, Closed };

    void BuildControls();
    void LayOut();
    void StartWorkers();
    void OnTick();
    void Finish();
    void StopWorkers();
    void ShowElapsed(const QString& prefix);
    // Rows [first, end) of the job's picture into the shown picture.
    void CopyRows(int first, int end);
    // The rows below `end` rendered since they were last looked at, into the shown
    // picture; false when there were none. Needs the job lock while workers run.
    bool CopyRenderedRows(int end);

    std::unique_lock<std::recursive_mutex> sceneLock_;
    CoverDocument& document_;
    World& world_;
    Vec3 eye_;
    Vec3 forward_;
    ViewFractions fractions_;
    int renderWidth_ = 0;
    int renderHeight_ = 0;
    QSize displaySize_;
    std::unique_ptr<FinalRenderJob> job_;
    int threads_ = 0;
    bool started_ = false;
    bool newRows_ = false;
    int shownRowsDone_ = 0;
    std::vector<bool> rowShown_;  // the row's rendered pixels are in the shown picture
    int firstUnshown_ = 0;        // every row above it is shown
    State state_ = State::Rendering;
    QTimer timer_;
    ResultUi ui_ = ResultUi::Standard();

    QProgressBar* progress_ = nullptr;
    Static* timeLabel_ = nullptr;
    Screen* picture_ = nullptr;
    Static* sizeNote_ = nullptr;
    TextButton* copyButton_ = nullptr;
    TextButton* saveButton_ = nullptr;
    TextButton* cancelButton_ = nullptr;
};

}  // namespace vellumo
