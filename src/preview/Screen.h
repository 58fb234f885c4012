#pragma once
// The window that shows rendered pictures: the main window's large preview and the
// picture area of the final render dialog. It keeps a copy of the rendered pixels
// (8-bit B, G, R, A, straight alpha, rows from the top), composes them over the
// document's background into a picture of its own client size whenever the picture or
// the background changes, and only copies that picture when painting. In the main
// window it dims what lies outside the final picture's frame and turns drags and the
// wheel into camera moves on the document.

#include <QStringList>
#include <QWidget>

#include <vector>

#include "document/CoverListeners.h"
#include "document/Picture.h"
#include "preview/Compose.h"
#include "render/ViewFractions.h"

namespace vellumo {

class CoverDocument;

class Screen : public QWidget, public IBackgroundNotify {
    Q_OBJECT
public:
    // dimOutsideFrame: true for the main window's preview, false in the render dialog.
    explicit Screen(bool dimOutsideFrame, CoverDocument& document, QWidget* parent = nullptr);
    // The same on the process-wide document.
    explicit Screen(bool dimOutsideFrame, QWidget* parent = nullptr);
    ~Screen() override;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Copies rows [firstRow, endRow) of a rendered picture of width x height whose first
    // row starts at `pixels`; -1 stands for 0 and for height. A new size replaces the
    // kept picture and copies every row. Does not repaint: callers follow it with
    // UpdateComposite and update().
    void SetImageRows(const uint8_t* pixels, int firstRow, int endRow, int width, int height);

    // Redraws the composed picture from the kept render and the background. When only
    // rows given to SetImageRows changed since the last time, only the composed rows they
    // reach are redrawn; the result is the same as a whole redraw.
    void UpdateComposite();

    // The size of the final picture, whose frame the window marks; recomposes and repaints.
    void SetOutputSize(int width, int height);

    // Client height / width, frame width / client width, frame height / client height.
    ViewFractions GetViewFractions() const;

    // The composition of the kept render over the document's background at width x height:
    // on screen (checkerboard, image inside the frame, dimmed bars) or for export
    // (transparency kept, image over the whole picture). False when it cannot be made.
    bool Compose(Picture& destination, int width, int height, bool exportMode) const;

    // The picture that is saved or copied: the render at its own size, export mode.
    bool BuildExportPicture(Picture& destination) const;

    void OnBackgroundChanged() override;

    // Lets the window take files dropped on it; each drop is reported by filesDropped.
    void SetAcceptFileDrops(bool accept);

    const Picture& RenderPicture() const { return render_; }
    const Picture& CompositePicture() const { return composite_; }
    // Where the final picture lies in the client area; empty before an output size is given.
    FrameRect OutputFrame() const;
    bool DimsOutsideFrame() const { return dimOutsideFrame_; }
    bool IsDragging() const { return drag_ != Drag::None; }
    CoverDocument& Document() const { return document_; }

signals:
    // Local files dropped on the window (only while SetAcceptFileDrops is on).
    void filesDropped(const QStringList& paths);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Drag { None, Left, Middle };

    // Everything the composed picture depends on besides the render's pixels.
    struct CompositeInputs {
        int mode = -1;
        Color4 color{0, 0, 0, 0};
        const Picture* tintedImage = nullptr;
        uint64_t tintedVersion = 0;
        FrameRect frame;
        int width = 0, height = 0, renderWidth = 0, renderHeight = 0;
        bool operator==(const CompositeInputs&) const = default;
    };

    ComposeOptions ScreenOptions() const;
    // Marks render rows [first, end) as changed since the last composition.
    void NoteChangedRows(int first, int end);
    // Brings the composite up to date after render rows alone changed; false if it could not.
    bool RecomposeChangedRows(const ComposeBackground& background, const ComposeOptions& options);

    CoverDocument& document_;
    Picture render_;
    Picture composite_;
    TintedBackground background_;
    Composer composer_;
    CompositeInputs composedFrom_;
    bool compositeCurrent_ = false;  // composite_ was made from composedFrom_ and the render's rows
    std::vector<RowRange> changedRows_;  // render rows changed since, in the order given
    Drag drag_ = Drag::None;
    QPoint lastPoint_;
    int outputWidth_ = 1;
    int outputHeight_ = 1;
    bool outputSizeGiven_ = false;
    const bool dimOutsideFrame_;
};

}  // namespace vellumo
