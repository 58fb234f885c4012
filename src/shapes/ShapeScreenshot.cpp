/*
 * The screenshot shape gives its side one fixed image. Its instance holds a Screenshot panel whose
 * size comes from size_ and whose proportions follow the document's first side picture.
 * OnSidesChanged clears size_ so that RebuildPanel builds anew at the same size.
 */
#include "shapes/ShapeScreenshot.h"

#include "document/CoverDocument.h"
#include "document/SideImage.h"
#include "render/SceneLock.h"

namespace vellumo {

void ShapeScreenshot::SetDefaultSide(int, SideImage& side) const {
    side.SetFile("%ROOT%\\Images\\Screenshot.png");
    // The default side counts as unmodified.
    side.modified = false;
}

std::unique_ptr<IShapeInstance> ShapeScreenshot::CreateInstance() const {
    return std::make_unique<ShapeScreenshotInstance>(*this);
}

ShapeScreenshotInstance::ShapeScreenshotInstance(const ShapeScreenshot& shape) : IShapeInstance(shape) {
    RebuildPanel(50);
}

void ShapeScreenshotInstance::OnSidesChanged() {
    int size = size_;
    size_ = 0;  // forces the rebuild at the same size
    RebuildPanel(size);
}

void ShapeScreenshotInstance::RebuildPanel(int size) {
    // Skipped when a panel exists and the size is unchanged, which is why OnSidesChanged zeroes
    // size_ first.
    if (panel_ && size == size_) return;
    std::lock_guard<std::recursive_mutex> lock(SceneLock());
    size_ = size;
    float s = static_cast<float>(size) / 50.0f;
    float width = s, height = s;
    // The picture's proportions apply only when the document shows this catalogue entry and its
    // first side holds a picture. Otherwise the panel is square.
    if (document && document->shapeIndex == ShapeScreenshot::kCataloguePosition && !document->sides.empty() &&
        !document->sides[0]->picture.Empty()) {
        const Picture& p = document->sides[0]->picture;
        float ratio = static_cast<float>(p.Width()) / static_cast<float>(p.Height());
        // Worked example: size 50 gives s = 1. A 1600 by 900 picture has a ratio of about 1.78,
        // giving a panel 1.78 wide and 1 high. A 900 by 1600 picture keeps width 1 and gets height
        // 1.78.
        if (ratio > 1) width = s * ratio;
        else height = s / ratio;
    }
    panel_ = std::make_unique<Screenshot>(width, height);
    modified = true;
    changed = true;
}

}  // namespace vellumo
