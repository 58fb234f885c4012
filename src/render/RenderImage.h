#pragma once
// A rendered picture: 32-bit pixels with bytes blue, green, red, alpha, straight alpha,
// rows from top to bottom, plus the 96-pixel-wide reduced picture of the quick preview.

#include <cstdint>
#include <vector>

#include "render/ViewFractions.h"

namespace vellumo {

class RenderImage {
public:
    static constexpr int kReducedWidth = 96;

    // Reallocates both buffers for a new size (contents undefined); positive sizes only.
    void Resize(int width, int height);
    // Opaque black picture and a zeroed reduced picture, as a final render starts.
    void FillForFinalRender();

    uint8_t* Row(int y) { return buffer.data() + static_cast<std::size_t>(y) * width * 4; }
    const uint8_t* Row(int y) const { return buffer.data() + static_cast<std::size_t>(y) * width * 4; }

    std::vector<uint8_t> buffer;
    std::vector<uint8_t> reducedBuffer;
    int width = 0, height = 0;
    int reducedWidth = kReducedWidth;
    int reducedHeight = 0;
    int currentWidth = 0, currentHeight = 0;
    bool reduced = false;
    const ViewFractions* viewFractions = nullptr;
};

}  // namespace vellumo
