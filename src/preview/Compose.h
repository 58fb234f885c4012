#pragma once
// Composition of a rendered picture over the document's background: the one routine
// behind both the preview screen (checkerboard for transparency, tinted image inside the
// output frame, dimmed bars outside it) and exported pictures (transparency kept as
// alpha, tinted image over the whole picture). Pictures are 8-bit B, G, R, A with
// straight alpha, rows from the top; coordinates are destination pixels.

#include <cstdint>
#include <string>

#include "document/Picture.h"
#include "render/Color4.h"

namespace vellumo {

// The document's `backgroundMode` values.
inline constexpr int kBackgroundTransparent = 0;
inline constexpr int kBackgroundSolidColor = 1;
inline constexpr int kBackgroundImage = 2;

// Left/top inclusive, right/bottom exclusive.
struct FrameRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
};
inline bool operator==(const FrameRect& a, const FrameRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The region of a client area of clientWidth x clientHeight that a final picture of
// outputWidth x outputHeight covers: as large as fits, centred. Empty for sizes that
// are not positive.
FrameRect ComputeOutputFrame(int clientWidth, int clientHeight, int outputWidth, int outputHeight);

// What the composition needs to know of the document's background.
struct ComposeBackground {
    int mode = kBackgroundImage;
    Color4 color{1, 1, 1, 0};              // `backgroundColorVector`: blue, green, red in 0..1
    const Picture* tintedImage = nullptr;  // from TintedBackground; null when there is none
    // Changes whenever the tinted image's pixels change, so that a Composer knows when the
    // image it stretched before is still the same one.
    uint64_t tintedVersion = 0;
};

enum class ComposeTarget { Screen, Export };

struct ComposeOptions {
    ComposeTarget target = ComposeTarget::Export;
    // Screen only: where the final picture's region lies; the tinted image is stretched
    // into it, and with dimOutsideFrame the bars beside it are darkened.
    FrameRect frame;
    bool dimOutsideFrame = false;
};

// Makes `destination` width x height: the background by mode, then `render` stretched
// over the whole destination with bilinear filtering (widened when shrinking) and drawn
// source-over. An empty render leaves the background alone. Returns false (destination
// empty) when the size is not positive or too large.
bool Compose(const Picture& render, const ComposeBackground& background, const ComposeOptions& options, int width,
             int height, Picture& destination);

// Recomposes rows [firstRow, endRow) of a destination that Compose made at its present size
// from the same background and options, leaving the other rows as they are. The rows come
// out exactly as a whole composition would make them. False when the destination is empty
// or memory runs out (the destination is then left as it is).
bool ComposeRows(const Picture& render, const ComposeBackground& background, const ComposeOptions& options,
                 int firstRow, int endRow, Picture& destination);

// Destination rows, first inclusive, end exclusive.
struct RowRange {
    int first = 0, end = 0;
    bool Empty() const { return end <= first; }
};

// The rows of a composition `height` rows high that read render rows
// [firstRenderRow, endRenderRow) of a render `renderHeight` rows high: after those render
// rows change, recomposing these rows brings the whole composition up to date.
RowRange ComposedRowsReached(int renderHeight, int height, int firstRenderRow, int endRenderRow);

// Composition that keeps, between calls, the background layer it made last time (the colour
// with the tinted image stretched into place), so that a new render over an unchanged
// background only has to be blended, filtered and dimmed. Same results as Compose and
// ComposeRows. One instance per destination, used from one thread.
class Composer {
public:
    bool Compose(const Picture& render, const ComposeBackground& background, const ComposeOptions& options, int width,
                 int height, Picture& destination);
    bool ComposeRows(const Picture& render, const ComposeBackground& background, const ComposeOptions& options,
                     int firstRow, int endRow, Picture& destination);
    // Drops the kept layer.
    void Forget();

private:
    struct LayerKey {
        int mode = -1;
        Color4 color{0, 0, 0, 0};
        const Picture* tintedImage = nullptr;
        uint64_t tintedVersion = 0;
        int tintedWidth = 0, tintedHeight = 0;
        FrameRect rect;
        int width = 0, height = 0;
        bool operator==(const LayerKey&) const = default;
    };
    // The background layer for this composition, made if needed; null when the background
    // is cheaper to make row by row (no tinted image) or the layer cannot be made.
    const Picture* Layer(const ComposeBackground& background, const ComposeOptions& options, int width, int height);

    Picture layer_;
    LayerKey layerKey_;
    bool layerValid_ = false;
};

// The picture that is saved or copied: the render at its own size composed in export
// mode. Transparent backgrounds keep the render's alpha; the others are opaque.
bool BuildExportPicture(const Picture& render, const ComposeBackground& background, Picture& destination);

// Whether pictures exported over this background mode carry alpha (PNG only).
inline bool ExportKeepsAlpha(int backgroundMode) { return backgroundMode == kBackgroundTransparent; }

// Darkens what lies outside the frame with black at alpha 128. Both bars take the
// left margin (or, when that is 0, the top margin), so with an odd remainder the far
// bar is one pixel narrower than its gap.
void DimOutsideFrame(Picture& screen, const FrameRect& frame);

// The background image as loaded from its file and its copy multiplied channel by
// channel by the background colour (alpha dropped). Follows the document's background
// settings: the file is read only when the image mode is on and the path changed
// (compared without regard to case); a colour change only re-tints.
class TintedBackground {
public:
    void Update(int mode, const Color4& color, const std::string& imagePath);

    // Null when there is no usable image (other mode, no path, unreadable file).
    const Picture* Tinted() const { return tinted_.Empty() ? nullptr : &tinted_; }
    const Picture& Image() const { return image_; }
    const std::string& ImagePath() const { return path_; }

    // The composition parameters for this background.
    ComposeBackground Background(int mode) const { return {mode, color_, Tinted(), version_}; }

private:
    void Retint();
    void DropTinted();

    Color4 color_{0, 0, 0, 0};
    std::string path_;
    Picture image_;
    Picture tinted_;
    uint64_t version_ = 0;  // counts the changes of tinted_
};

}  // namespace vellumo
