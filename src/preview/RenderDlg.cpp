#include "preview/RenderDlg.h"

#include <QPainter>
#include <QProgressBar>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "controls/DrawingRoutines.h"
#include "controls/Static.h"
#include "controls/TextButton.h"
#include "document/CoverDocument.h"
#include "preview/Screen.h"
#include "render/FinalRenderJob.h"
#include "render/LightSampler.h"
#include "render/SceneLock.h"
#include "render/World.h"

namespace vellumo {

namespace {

using namespace std::chrono_literals;

const char* const kCaption = "Rendering Virtual Cover";
const char* const kSizeNote = "High resolution rendering can take a while.";
const char* const kCopyText = "Copy to Clipboard";
const char* const kSaveText = "Save Image...";
const char* const kCancelText = "Cancel";
const char* const kDoneText = "Done";
const char* const kDonePrefix = "Rendering Done. Time used: ";

// The dialog as designed, in client pixels; it is re-laid out around the picture's
// display size when it opens. Each control keeps its distance to the edges it is
// anchored to and stretches between two anchored edges.
const QSize kTemplateClient(RenderDlg::kMinClientWidth, RenderDlg::kMinClientHeight);

struct Anchor {
    QRect rect;  // in the template
    bool left, right, top, bottom;
};

const Anchor kProgressAnchor{QRect(10, 13, 330, 16), true, true, true, false};
const Anchor kTimeAnchor{QRect(350, 9, 140, 24), false, true, true, false};
const Anchor kPictureAnchor{QRect(10, 40, 480, 212), true, true, true, true};
const Anchor kNoteAnchor{QRect(10, 264, 372, 26), true, true, false, true};
const Anchor kCopyAnchor{QRect(134, 264, 130, 26), false, true, false, true};
const Anchor kSaveAnchor{QRect(272, 264, 110, 26), false, true, false, true};
const Anchor kCancelAnchor{QRect(390, 264, 100, 26), false, true, false, true};

// Position and size along one axis of a control anchored on none, one or both sides.
void PlaceAxis(int start, int size, int templateExtent, int extent, bool nearSide, bool farSide, int& outStart,
               int& outSize) {
    const int farDistance = templateExtent - (start + size);
    if (nearSide && farSide) {
        outStart = start;
        outSize = std::max(0, extent - start - farDistance);
    } else if (farSide) {
        outStart = extent - farDistance - size;
        outSize = size;
    } else {
        outStart = start;
        outSize = size;
    }
}

QRect Anchored(const Anchor& anchor, const QSize& client) {
    int x, w, y, h;
    PlaceAxis(anchor.rect.x(), anchor.rect.width(), kTemplateClient.width(), client.width(), anchor.left,
              anchor.right, x, w);
    PlaceAxis(anchor.rect.y(), anchor.rect.height(), kTemplateClient.height(), client.height(), anchor.top,
              anchor.bottom, y, h);
    return {x, y, w, h};
}

}  // namespace

RenderDlg::RenderDlg(QWidget* parent, World& world, Vec3 eye, Vec3 forward, ViewFractions fractions,
                     CoverDocument& document)
    : QDialog(parent),
      sceneLock_(SceneLock()),
      document_(document),
      world_(world),
      eye_(eye),
      forward_(forward),
      fractions_(fractions) {
    setWindowTitle(QString::fromLatin1(kCaption));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    renderWidth_ = document_.renderWidth;
    renderHeight_ = document_.renderHeight;
    displaySize_ = DisplaySizeFor(renderWidth_, renderHeight_);

    BuildControls();
    LayOut();

    // The job's constructor fills its picture with opaque black and prepares the frame,
    // building the large sample tables.
    job_ = std::make_unique<FinalRenderJob>(world_, eye_, forward_, fractions_, renderWidth_, renderHeight_);
    CopyRows(0, renderHeight_);
    rowShown_.assign(static_cast<std::size_t>(std::max(renderHeight_, 0)), false);
    picture_->SetOutputSize(renderWidth_, renderHeight_);
    picture_->UpdateComposite();
    progress_->setRange(0, renderHeight_);
    progress_->setValue(0);

    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &RenderDlg::OnTick);
    timer_.start();
    ShowElapsed(QString());
    // The workers start once the dialog is on screen and its event loop runs.
    QMetaObject::invokeMethod(this, &RenderDlg::StartWorkers, Qt::QueuedConnection);
}

RenderDlg::RenderDlg(QWidget* parent, World& world, Vec3 eye, Vec3 forward, ViewFractions fractions)
    : RenderDlg(parent, world, eye, forward, fractions, vellumo::Document()) {}

RenderDlg::~RenderDlg() {
    timer_.stop();
    StopWorkers();
}

void RenderDlg::BuildControls() {
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    timeLabel_ = new Static(QString(), this);
    timeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    picture_ = new Screen(false, document_, this);
    sizeNote_ = new Static(QString::fromLatin1(kSizeNote), this);
    copyButton_ = new TextButton(QString::fromLatin1(kCopyText), this);
    saveButton_ = new TextButton(QString::fromLatin1(kSaveText), this);
    cancelButton_ = new TextButton(QString::fromLatin1(kCancelText), this);
    copyButton_->hide();
    saveButton_->hide();

    connect(cancelButton_, &TextButton::clicked, this, &RenderDlg::reject);
    connect(saveButton_, &TextButton::clicked, this, [this] { SaveResultImage(this, *picture_, ui_); });
    connect(copyButton_, &TextButton::clicked, this, [this] { CopyResultToClipboard(this, *picture_, ui_); });
}

QSize RenderDlg::DisplaySizeFor(int renderWidth, int renderHeight) {
    long long w = std::max(renderWidth, 1), h = std::max(renderHeight, 1);
    if (w > kMaxDisplayWidth) {
        h = h * kMaxDisplayWidth / w;
        w = kMaxDisplayWidth;
    }
    if (h > kMaxDisplayHeight) {
        w = w * kMaxDisplayHeight / h;
        h = kMaxDisplayHeight;
    }
    return {static_cast<int>(std::max(w, 1LL)), static_cast<int>(std::max(h, 1LL))};
}

void RenderDlg::LayOut() {
    sizeNote_->setVisible(displaySize_ != QSize(renderWidth_, renderHeight_));

    // The client grows around the picture's margins, and is never smaller than designed.
    const QRect pictureRect = kPictureAnchor.rect;
    const int marginsX = kTemplateClient.width() - pictureRect.width();
    const int marginsY = kTemplateClient.height() - pictureRect.height();
    const QSize client(std::max(marginsX + displaySize_.width(), kMinClientWidth),
                       std::max(marginsY + displaySize_.height(), kMinClientHeight));

    progress_->setGeometry(Anchored(kProgressAnchor, client));
    timeLabel_->setGeometry(Anchored(kTimeAnchor, client));
    sizeNote_->setGeometry(Anchored(kNoteAnchor, client));
    copyButton_->setGeometry(Anchored(kCopyAnchor, client));
    saveButton_->setGeometry(Anchored(kSaveAnchor, client));
    cancelButton_->setGeometry(Anchored(kCancelAnchor, client));

    // With the minimum size the picture's area is larger than the picture: centre it.
    QRect area = Anchored(kPictureAnchor, client);
    QRect shown = area;
    if (displaySize_.width() < area.width() || displaySize_.height() < area.height()) {
        shown.setSize(displaySize_.boundedTo(area.size()));
        shown.moveLeft(area.left() + (area.width() - shown.width()) / 2);
        shown.moveTop(area.top() + (area.height() - shown.height()) / 2);
    }
    picture_->setGeometry(shown);
    setFixedSize(client);
}

void RenderDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // A thin frame sets the picture off from the dialog, whatever the background shows.
    QPainter painter(this);
    painter.setPen(kGreyBorder);
    painter.drawRect(picture_->geometry().adjusted(-1, -1, 0, 0));
}

void RenderDlg::StartWorkers() {
    if (state_ != State::Rendering || started_) return;
    job_->Start(threads_);
    started_ = true;
}

QString RenderDlg::FormatElapsed(const QString& prefix, long long seconds) {
    seconds = std::max(seconds, 0LL);
    return QString::asprintf("%s%02lld:%02lld:%02lld", prefix.toUtf8().constData(), seconds / 3600,
                             (seconds / 60) % 60, seconds % 60);
}

void RenderDlg::ShowElapsed(const QString& prefix) {
    long long seconds = 0;
    if (started_)
        seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - job_->StartTime())
                      .count();
    timeLabel_->setText(FormatElapsed(prefix, seconds));
}

void RenderDlg::CopyRows(int first, int end) {
    picture_->SetImageRows(job_->Image().buffer.data(), first, end, renderWidth_, renderHeight_);
}

bool RenderDlg::CopyRenderedRows(int end) {
    // A row of the job's picture changes once, from the starting black to its rendered
    // pixels. So a row that differs from the shown one has been rendered since it was last
    // looked at, and a row taken once never needs another look. Rows still being rendered
    // (and rendered rows that happen to be the starting black) compare equal and cost no
    // copy and no redrawing; only the rows really new are copied and recomposed.
    const Picture& shown = picture_->RenderPicture();
    if (shown.Width() != renderWidth_ || shown.Height() != renderHeight_) {
        // The shown picture could not be made before: try again with every row.
        CopyRows(0, renderHeight_);
        return true;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(renderWidth_) * 4;
    end = std::min(end, renderHeight_);
    bool copied = false;
    int runStart = -1;
    for (int y = firstUnshown_; y <= end; ++y) {
        const bool fresh = y < end && !rowShown_[static_cast<std::size_t>(y)] &&
                           std::memcmp(job_->Image().Row(y), shown.Row(y), rowBytes) != 0;
        if (fresh) {
            rowShown_[static_cast<std::size_t>(y)] = true;
            if (runStart < 0) runStart = y;
        } else if (runStart >= 0) {
            CopyRows(runStart, y);
            runStart = -1;
            copied = true;
        }
    }
    while (firstUnshown_ < renderHeight_ && rowShown_[static_cast<std::size_t>(firstUnshown_)]) ++firstUnshown_;
    return copied;
}

void RenderDlg::OnTick() {
    if (state_ != State::Rendering || !started_) return;
    bool complete = false;
    bool hadNewRows = false;
    bool copied = false;
    int done = 0;
    {
        std::lock_guard<std::mutex> lock(job_->JobLock());
        done = job_->RowsDone();
        complete = done >= renderHeight_;
        if (job_->TakeNewRows()) newRows_ = true;
        hadNewRows = newRows_;
        // Redrawing waits for a 32nd of the rows, so that large renders are not slowed by
        // it; the flag stays up until then.
        if (!complete && newRows_ && done - shownRowsDone_ >= renderHeight_ / 32) {
            // Rows finish out of order, but never beyond the rows done plus one per worker.
            copied = CopyRenderedRows(done + job_->WorkerCount());
            shownRowsDone_ = done;
            newRows_ = false;
        }
    }
    if (complete) {
        Finish();
        return;
    }
    ShowElapsed(QString());
    if (hadNewRows) progress_->setValue(done);
    if (copied) {
        picture_->UpdateComposite();
        picture_->update();
    }
}

void RenderDlg::Finish() {
    // Every worker is idle now, so each leaves at once.
    StopWorkers();
    timer_.stop();
    state_ = State::Finished;

    progress_->hide();
    const QRect label = timeLabel_->geometry();
    timeLabel_->setGeometry(QRect(QPoint(progress_->geometry().left(), label.top()), label.bottomRight()));
    ShowElapsed(QString::fromLatin1(kDonePrefix));
    sizeNote_->hide();
    cancelButton_->setText(QString::fromLatin1(kDoneText));
    saveButton_->show();
    copyButton_->show();

    // No worker runs any more: the whole picture is read without the lock.
    CopyRenderedRows(renderHeight_);
    newRows_ = false;
    picture_->UpdateComposite();
    picture_->update();
}

void RenderDlg::StopWorkers() {
    if (job_) job_->Stop();
}

void RenderDlg::done(int result) {
    StopWorkers();
    timer_.stop();
    if (state_ == State::Rendering) state_ = State::Closed;
    QDialog::done(result);
}

bool RenderDlg::RunFinalRender(QWidget* parent, World& world, Vec3 eye, Vec3 forward, ViewFractions fractions,
                               CoverDocument& document, int threads) {
    // Held until the dialog is gone, so neither the preview thread nor a scene change
    // runs during the final render.
    std::lock_guard<std::recursive_mutex> lock(SceneLock());
    RestartRequest().store(true, std::memory_order_relaxed);
    std::this_thread::sleep_for(100ms);
    LightSampler& sampler = world.Sampler();
    sampler.finalQuality = true;
    bool complete = false;
    {
        RenderDlg dialog(parent, world, eye, forward, fractions, document);
        dialog.SetThreadCount(threads);
        dialog.exec();
        complete = dialog.IsFinished();
        sampler.finalQuality = false;
    }
    return complete;
}

bool RenderDlg::RunFinalRender(QWidget* parent, World& world, Vec3 eye, Vec3 forward, ViewFractions fractions) {
    return RunFinalRender(parent, world, eye, forward, fractions, vellumo::Document());
}

}  // namespace vellumo
