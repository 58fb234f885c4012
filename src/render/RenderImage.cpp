/*
 * Sizes and clears the full and reduced pixel buffers of a rendered picture.
 */
#include "render/RenderImage.h"

#include <algorithm>

namespace vellumo {

void RenderImage::Resize(int w, int h) {
    // The same size keeps both buffers and their contents.
    if (w == width && h == height) return;
    width = w;
    height = h;
    reducedWidth = kReducedWidth;
    // The reduced height keeps the aspect, truncated: 480 x 270 gives 270 * 96 / 480 = 54 rows.
    reducedHeight = w > 0 ? h * kReducedWidth / w : 0;
    buffer.assign(static_cast<std::size_t>(std::max(w, 0)) * std::max(h, 0) * 4, 0);
    reducedBuffer.assign(static_cast<std::size_t>(reducedWidth) * std::max(reducedHeight, 0) * 4, 0);
}

void RenderImage::FillForFinalRender() {
    for (std::size_t i = 0; i + 3 < buffer.size(); i += 4) {
        buffer[i] = buffer[i + 1] = buffer[i + 2] = 0;
        buffer[i + 3] = 255;
    }
    std::fill(reducedBuffer.begin(), reducedBuffer.end(), 0);
}

}  // namespace vellumo
