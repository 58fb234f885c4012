#pragma once
// Composition of a rendered picture over the document's background: the one routine
// behind both the preview screen (checkerboard for transparency, tinted image inside the
// output frame, dimmed bars outside it) and exported pictures (transparency kept as
// alpha, tinted image over the whole picture). Pictures are 8-bit B, G, R, A with
// straight alpha, rows from the top; coordinates are destination pixels.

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
    ComposeBackground Background(int mode) const { return {mode, color_, Tinted()}; }

private:
    void Retint();

    Color4 color_{0, 0, 0, 0};
    std::string path_;
    Picture image_;
    Picture tinted_;
};

}  // namespace vellumo
