/*
 * Implements the preview window. It keeps the rendered pixels in render_, composes them with the
 * document's background into composite_ at the client size, and paints composite_ unscaled.
 * SetImageRows copies rows in and records them in changedRows_. UpdateComposite then redraws
 * either just the composed rows those bands reach or, when any input in CompositeInputs changed,
 * the whole picture. Background changes arrive through the document's listener and re-tint before
 * recomposing, mouse drags and the wheel are forwarded to the document's camera, and dropped local
 * files are re-emitted as filesDropped.
 */
#include "preview/Screen.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

#include "document/CoverDocument.h"

namespace vellumo {

namespace {

// One wheel notch; finer steps of high-resolution wheels add up to nothing.
constexpr int kWheelStep = 120;

}  // namespace

// Registers as a background listener and calls OnBackgroundChanged at once, so background_ and
// composite_ match the document before the first paint.
Screen::Screen(bool dimOutsideFrame, CoverDocument& document, QWidget* parent)
    : QWidget(parent), document_(document), dimOutsideFrame_(dimOutsideFrame) {
    // Painting covers every pixel with the composed picture, so nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::ClickFocus);
    document_.AddBackgroundListener(this);
    OnBackgroundChanged();
}

Screen::Screen(bool dimOutsideFrame, QWidget* parent) : Screen(dimOutsideFrame, vellumo::Document(), parent) {}

// Unregisters so the document does not notify a destroyed window.
Screen::~Screen() { document_.RemoveBackgroundListener(this); }

void Screen::SetImageRows(const uint8_t* pixels, int firstRow, int endRow, int width, int height) {
    // Nothing is copied for null pixels or a non-positive size.
    if (!pixels || width <= 0 || height <= 0) return;
    // After the -1 substitutions the range is clamped: firstRow -1 and endRow 250 with height 200
    // copy rows 0 to 200.
    if (firstRow == -1) firstRow = 0;
    if (endRow == -1) endRow = height;
    firstRow = std::max(firstRow, 0);
    endRow = std::min(endRow, height);
    if (firstRow >= endRow) return;

    if (width != render_.Width() || height != render_.Height()) {
        // If the new size cannot be allocated, the composite is marked stale, so the next
        // UpdateComposite recomposes in full.
        if (!render_.Reset(width, height)) {
            compositeCurrent_ = false;
            return;
        }
        // The new picture has no old rows to keep.
        firstRow = 0;
        endRow = height;
    }
    // pixels is indexed from the picture's first row, so row 10 of a 640-wide picture starts 10 ×
    // 640 × 4 = 25600 bytes in.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::memcpy(render_.Row(firstRow), pixels + static_cast<std::size_t>(firstRow) * rowBytes,
                static_cast<std::size_t>(endRow - firstRow) * rowBytes);
    NoteChangedRows(firstRow, endRow);
}

void Screen::NoteChangedRows(int first, int end) {
    // A long list of scattered rows is cheaper redrawn as the one band that holds them all.
    constexpr std::size_t kMostBands = 16;
    // Once 16 bands are kept, the next call replaces them with their hull and appends the new
    // band, leaving two.
    if (changedRows_.size() >= kMostBands) {
        RowRange hull = changedRows_.front();
        for (const RowRange& r : changedRows_) hull = {std::min(hull.first, r.first), std::max(hull.end, r.end)};
        changedRows_.assign(1, hull);
    }
    changedRows_.push_back({first, end});
}

ComposeOptions Screen::ScreenOptions() const {
    ComposeOptions options;
    options.target = ComposeTarget::Screen;
    options.frame = OutputFrame();
    options.dimOutsideFrame = dimOutsideFrame_;
    return options;
}

void Screen::UpdateComposite() {
    const ComposeBackground background = background_.Background(document_.backgroundMode);
    const ComposeOptions options = ScreenOptions();
    const CompositeInputs inputs{background.mode, background.color, background.tintedImage, background.tintedVersion,
                                 options.frame,   width(),          height(),              render_.Width(),
                                 render_.Height()};
    // The row-only path needs a successful last composition, no input changed besides the render's
    // pixels, and an existing composite; otherwise, or if any band fails, the whole picture is
    // recomposed.
    const bool rowsAlone = compositeCurrent_ && inputs == composedFrom_ && !composite_.Empty();
    if (!rowsAlone || !RecomposeChangedRows(background, options)) {
        compositeCurrent_ = composer_.Compose(render_, background, options, width(), height(), composite_);
        // A failed composition leaves composite_ empty, so paintEvent draws nothing.
        if (!compositeCurrent_) composite_.Clear();
        // The inputs are stored even on failure; compositeCurrent_ being false still forces a full
        // redraw next time.
        composedFrom_ = inputs;
    }
    // Bands are cleared on every path, since the redraw just done covers them or compositeCurrent_
    // forces a full one.
    changedRows_.clear();
}

bool Screen::RecomposeChangedRows(const ComposeBackground& background, const ComposeOptions& options) {
    // The composed rows each changed band reaches, merged where they meet.
    std::vector<RowRange> bands;
    for (const RowRange& rows : changedRows_) {
        // The render and the composite can differ in height, so each render band is mapped to the
        // composite rows it affects.
        const RowRange reached = ComposedRowsReached(render_.Height(), composite_.Height(), rows.first, rows.end);
        if (!reached.Empty()) bands.push_back(reached);
    }
    std::sort(bands.begin(), bands.end(), [](const RowRange& a, const RowRange& b) { return a.first < b.first; });
    std::vector<RowRange> merged;
    for (const RowRange& band : bands) {
        // Sorted by start, bands that overlap or touch are merged: [0,5), [5,9) and [20,22) become
        // [0,9) and [20,22).
        if (!merged.empty() && band.first <= merged.back().end)
            merged.back().end = std::max(merged.back().end, band.end);
        else
            merged.push_back(band);
    }
    for (const RowRange& band : merged)
        if (!composer_.ComposeRows(render_, background, options, band.first, band.end, composite_)) return false;
    return true;
}

// Composes into the caller's picture without touching composite_. Export mode changes only the
// target and keeps the frame and dimming.
bool Screen::Compose(Picture& destination, int destinationWidth, int destinationHeight, bool exportMode) const {
    ComposeOptions options = ScreenOptions();
    if (exportMode) options.target = ComposeTarget::Export;
    return vellumo::Compose(render_, background_.Background(document_.backgroundMode), options, destinationWidth,
                            destinationHeight, destination);
}

bool Screen::BuildExportPicture(Picture& destination) const {
    // Only the render and the background go in; the frame and the window size play no part in the
    // export picture.
    return vellumo::BuildExportPicture(render_, background_.Background(document_.backgroundMode), destination);
}

void Screen::SetOutputSize(int outputWidth, int outputHeight) {
    // Repeating a size does nothing, but the first call always recomposes because outputSizeGiven_
    // starts false.
    if (outputSizeGiven_ && outputWidth == outputWidth_ && outputHeight == outputHeight_) return;
    outputWidth_ = outputWidth;
    outputHeight_ = outputHeight;
    outputSizeGiven_ = true;
    UpdateComposite();
    update();
}

FrameRect Screen::OutputFrame() const {
    return outputSizeGiven_ ? ComputeOutputFrame(width(), height(), outputWidth_, outputHeight_) : FrameRect{};
}

ViewFractions Screen::GetViewFractions() const {
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    // A window with no area gives default fractions and avoids a division by zero. In an 800x600
    // window with a 400x300 frame, the result is 0.75, 0.5 and 0.5.
    if (w <= 0 || h <= 0) return {};
    const FrameRect frame = OutputFrame();
    return {h / w, static_cast<float>(frame.Width()) / w, static_cast<float>(frame.Height()) / h};
}

void Screen::OnBackgroundChanged() {
    // Re-reads the file only when the image mode is on and the path changed; a colour
    // change only re-tints.
    background_.Update(document_.backgroundMode, document_.backgroundColorVector, document_.backgroundImage);
    UpdateComposite();
    update();
}

void Screen::SetAcceptFileDrops(bool accept) { setAcceptDrops(accept); }

void Screen::paintEvent(QPaintEvent*) {
    // A size change not yet announced (a hidden window resized) recomposes once here.
    if (composite_.Width() != width() || composite_.Height() != height()) UpdateComposite();
    if (composite_.Empty()) return;
    QPainter painter(this);
    if (!painter.isActive()) return;
    // The composite is already at the client size: painting never scales.
    const QImage image(composite_.Row(0), composite_.Width(), composite_.Height(), composite_.Width() * 4,
                       QImage::Format_ARGB32);
    // Source mode writes the composite's pixels, alpha included, instead of blending them over
    // what is already there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, image);
}

void Screen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Recomposes at the new client size before the next paint.
    UpdateComposite();
}

void Screen::mousePressEvent(QMouseEvent* event) {
    const Qt::MouseButton button = event->button();
    // Other buttons are ignored, so the toolkit passes them on to the parent.
    if (button != Qt::LeftButton && button != Qt::MiddleButton) {
        event->ignore();
        return;
    }
    // One drag at a time: a second button neither starts nor ends a drag. While a
    // button is held the toolkit sends every move and release here.
    if (drag_ == Drag::None) {
        setFocus(Qt::MouseFocusReason);
        lastPoint_ = event->position().toPoint();
        drag_ = button == Qt::LeftButton ? Drag::Left : Drag::Middle;
    }
    event->accept();
}

void Screen::mouseReleaseEvent(QMouseEvent* event) {
    const Qt::MouseButton button = event->button();
    // Only the button that started the drag ends it.
    if ((drag_ == Drag::Left && button == Qt::LeftButton) || (drag_ == Drag::Middle && button == Qt::MiddleButton))
        drag_ = Drag::None;
    event->accept();
}

void Screen::mouseMoveEvent(QMouseEvent* event) {
    // Moves without a drag are ignored and passed on to the parent.
    if (drag_ == Drag::None) {
        event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    // Deltas are measured from the previous event, so each move applies only its own step.
    const int dx = point.x() - lastPoint_.x();
    const int dy = point.y() - lastPoint_.y();
    lastPoint_ = point;
    // One degree per pixel; dragging up raises the target.
    if (drag_ == Drag::Left)
        document_.OrbitCamera(dx, dy, 0);
    else
        document_.PanCamera(dx, -dy);
    event->accept();
}

void Screen::wheelEvent(QWheelEvent* event) {
    // Integer division: a delta of 240 gives 2, -120 gives -1 and 60 gives 0.
    document_.OrbitCamera(0, 0, event->angleDelta().y() / kWheelStep);
    event->accept();
}

namespace {

QStringList LocalFiles(const QMimeData* mime) {
    QStringList paths;
    // URLs that are not local files are skipped, so a drop of web links alone gives an empty list.
    if (!mime || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

}  // namespace

void Screen::dragEnterEvent(QDragEnterEvent* event) {
    // Entry is accepted only when a local file is present; otherwise the window takes no drop.
    if (!LocalFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void Screen::dropEvent(QDropEvent* event) {
    const QStringList paths = LocalFiles(event->mimeData());
    // Leaves the drop unaccepted when it holds no local files.
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    emit filesDropped(paths);
}

}  // namespace vellumo
