#include "app/VellumoDlg.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QMimeData>
#include <QShortcut>
#include <QUrl>

#include <mutex>

#include "app/Files.h"
#include "app/ProductInfo.h"
#include "controls/DrawingRoutines.h"
#include "controls/TabControl.h"
#include "document/CoverDocument.h"
#include "document/RenderSettings.h"
#include "pages/Background.h"
#include "pages/Camera.h"
#include "pages/Cover.h"
#include "pages/Environment.h"
#include "pages/Images.h"
#include "pages/LightingShadows.h"
#include "pages/Render.h"
#include "preview/PreviewArea.h"
#include "preview/Screen.h"
#include "render/LightSampler.h"
#include "render/PixelCamera.h"
#include "render/PreviewRenderer.h"
#include "render/SceneLock.h"
#include "render/World.h"
#include "resources/Resources.h"

namespace vellumo {

namespace {

// Tab captions, in tab order.
const char* const kTabTitles[] = {"File",       "Shapes",      "Images",     "Camera",
                                  "Lighting & Shadows", "Environment", "Background", "Final Render"};

// The project file among dropped files, or empty.
QString ProjectAmong(const QStringList& paths) {
    for (const QString& path : paths)
        if (QFileInfo(path).suffix().compare(QLatin1String(product::kProjectExtension), Qt::CaseInsensitive) == 0)
            return path;
    return {};
}

}  // namespace

QIcon VellumoDlg::ApplicationIcon() {
    QIcon icon;
    for (const std::string& name : resources::Names("appicon")) {
        const QImage image = LoadResourceImage("appicon", name);
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

VellumoDlg::VellumoDlg(const QString& startupPath, ShellUi ui, QWidget* parent)
    : QDialog(parent), document_(vellumo::Document()), ui_(std::move(ui)) {
    // A caption and a system menu, no sizing frame and no maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, kBackground);
    setPalette(shade);
    setAutoFillBackground(true);
    setWindowTitle(QString::fromLatin1(product::kName));

    screen_ = new Screen(true, document_, this);
    tabs_ = new TabControl(this);
    document_.Reset();
    setWindowIcon(ApplicationIcon());

    world_ = std::make_unique<World>(document_, Sampler());
    preview_ = std::make_unique<PreviewRenderer>(document_, *world_);
    preview_->SetQuickFrameCallback(
        [this](const uint8_t* pixels, int width, int height) { ShowQuickFrame(pixels, width, height); });
    preview_->SetChangedCallback([this] { UpdateCaption(files_->CurrentPath()); });
    // Finished pictures come from the preview thread; the Screen is only touched here.
    preview_->SetFinishedCallback([this](std::vector<uint8_t> pixels, int width, int height) {
        QMetaObject::invokeMethod(
            this, [this, pixels = std::move(pixels), width, height] { ShowFinishedPicture(pixels, width, height); },
            Qt::QueuedConnection);
    });

    CreatePages();
    setFixedSize(kMainWindowWidth, kMainWindowHeight);
    LayOutChildren();
    AddTabs();
    tabs_->SelectTab(0);
    CreateShortcuts();
    setAcceptDrops(true);

    OpenStartupProject(startupPath);

    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &VellumoDlg::PreviewTick);
    timer_.start(kTickMs);
    tabs_->setFocus();
    preview_->StartThread();
}

VellumoDlg::~VellumoDlg() {
    timer_.stop();
    preview_->StopThread();
    preview_.reset();
    world_.reset();
}

void VellumoDlg::CreatePages() {
    files_ = new Files(*world_, *this, tabs_);
    // Constructed in tab order: the Shapes page hears of a new shape before the Images page.
    auto* cover = new Cover(tabs_);
    auto* images = new Images(*world_, tabs_);
    auto* render = new Render(*screen_, tabs_);
    pages_ = {files_,
              cover,
              images,
              new Camera(tabs_),
              new LightingShadows(tabs_),
              new Environment(*world_, tabs_),
              new Background(*world_, tabs_),
              render};
    // Queued, so that the button finishes its click before the modal render starts.
    connect(render, &Render::startRenderRequested, this, &VellumoDlg::StartFinalRender, Qt::QueuedConnection);
    // A picture dropped on the preview becomes the picture of the side selected on the
    // Images page; a project dropped there opens as on the rest of the window.
    screen_->SetAcceptFileDrops(true);
    connect(screen_, &Screen::filesDropped, this, [this, images](const QStringList& paths) {
        const QString project = ProjectAmong(paths);
        if (project.isEmpty()) {
            images->TakeDroppedFiles(paths);
            return;
        }
        QMetaObject::invokeMethod(this, [this, project] { files_->OpenProject(project); }, Qt::QueuedConnection);
    });
}

void VellumoDlg::AddTabs() {
    for (std::size_t i = 0; i < pages_.size(); ++i) tabs_->AddTab(pages_[i], QString::fromUtf8(kTabTitles[i]));
}

void VellumoDlg::CreateShortcuts() {
    // Window-wide, so they work whichever page or control has the focus.
    auto add = [this](QKeySequence keys, void (Files::*command)()) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, files_, command);
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_N), &Files::New);
    add(QKeySequence(Qt::CTRL | Qt::Key_O), &Files::Open);
    add(QKeySequence(Qt::CTRL | Qt::Key_S), &Files::Save);
}

void VellumoDlg::OpenStartupProject(const QString& path) {
    if (path.isEmpty())
        files_->New();
    else
        files_->OpenProject(path);
}

QString VellumoDlg::CaptionFor(const QString& path, bool modified) {
    QString caption;
    if (path.isEmpty()) {
        caption = QString::fromLatin1(product::kVersionCaption);
    } else {
        const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
        caption = QStringLiteral("%1: %2").arg(QString::fromLatin1(product::kName), path.mid(cut + 1));
    }
    if (modified) caption += QLatin1Char('*');
    return caption;
}

void VellumoDlg::UpdateCaption(const QString& path) {
    captionModified_ = document_.IsModified();
    setWindowTitle(CaptionFor(path, captionModified_));
}

bool VellumoDlg::CaptionShowsModified() const { return captionModified_; }

void VellumoDlg::RefreshPages() {
    for (BasePage* page : pages_) page->UpdateFromDocument();
    UpdateCaption(files_->CurrentPath());
}

void VellumoDlg::PreviewTick() {
    preview_->Tick();
    // Edits that do not touch the picture (the render size) still count as unsaved.
    if (CaptionShowsModified() != document_.IsModified()) UpdateCaption(files_->CurrentPath());
}

void VellumoDlg::ShowQuickFrame(const uint8_t* pixels, int width, int height) {
    screen_->SetImageRows(pixels, -1, -1, width, height);
    screen_->UpdateComposite();
    screen_->update();
}

void VellumoDlg::ShowFinishedPicture(const std::vector<uint8_t>& pixels, int width, int height) {
    // A change after the pass finished already shows a newer quick frame; the full-size
    // picture of the older scene must not cover it.
    if (preview_->SettleCountdown() > 0) return;
    if (pixels.size() != static_cast<std::size_t>(width) * height * 4) return;
    screen_->SetImageRows(pixels.data(), -1, -1, width, height);
    screen_->UpdateComposite();
    screen_->update();
    ++fullPicturesShown_;
}

void VellumoDlg::LayOutChildren() {
    if (!tabs_ || !screen_) return;
    const int w = width(), h = height();
    tabs_->setGeometry(kMargin, kMargin, w - 2 * kMargin, kRibbonHeight);
    const int screenTop = tabs_->geometry().bottom() + 1 + kMargin;
    screen_->setGeometry(kMargin, screenTop, w - 2 * kMargin, h - kMargin - screenTop);
    ResizePreview();
}

void VellumoDlg::ResizePreview() {
    if (!preview_ || screen_->width() <= 0 || screen_->height() <= 0) return;
    preview_->Resize(screen_->width(), screen_->height(), screen_->GetViewFractions().aspect);
}

void VellumoDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayOutChildren();
}

void VellumoDlg::StartFinalRender() {
    if (finalRendering_) return;
    // A project file may carry any size: never size a picture the renderer cannot hold.
    if (!RenderSizeAllowed(document_.renderWidth, document_.renderHeight) ||
        !RenderQualityAllowed(document_.renderQuality)) {
        if (ui_.showError)
            ui_.showError(this, QString::fromLatin1(product::kName),
                          QStringLiteral("The render size must be 64..4000 pixels each way and the quality 1..100."));
        return;
    }
    finalRendering_ = true;
    {
        // Held for the whole render: neither the preview thread nor a scene change runs
        // until the dialog is gone.
        std::lock_guard<std::recursive_mutex> lock(SceneLock());
        timer_.stop();
        // The framing always follows the document's render size.
        screen_->SetOutputSize(document_.renderWidth, document_.renderHeight);
        const CameraView view = ComputeView(document_);
        ui_.runFinalRender(this, *world_, view.eye, view.forward, screen_->GetViewFractions());
        // The picture on screen is still right; the preview thread, which sees the
        // restart request, quietly renders it again at full size.
        const RenderImage& image = preview_->Image();
        if (image.width != screen_->width() || image.height != screen_->height()) ResizePreview();
        timer_.start(kTickMs);
    }
    finalRendering_ = false;
}

void VellumoDlg::closeEvent(QCloseEvent* event) {
    if (document_.IsModified() && !files_->AskSave()) {
        event->ignore();
        return;
    }
    event->accept();
    QDialog::done(QDialog::Accepted);
}

void VellumoDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: event->accept(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void VellumoDlg::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The ribbon's and the buttons' looks depend on the window being active.
    if (event->type() == QEvent::ActivationChange) update();
}

QString VellumoDlg::DroppedProject(const QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasUrls()) return {};
    QStringList paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return ProjectAmong(paths);
}

void VellumoDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedProject(event).isEmpty()) event->acceptProposedAction();
}

void VellumoDlg::dropEvent(QDropEvent* event) {
    const QString path = DroppedProject(event);
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    // The drop finishes before any question is asked, so the dragging program is free.
    QMetaObject::invokeMethod(this, [this, path] { files_->OpenProject(path); }, Qt::QueuedConnection);
}

}  // namespace vellumo
