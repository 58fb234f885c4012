/*
 * Turns a preview area's size and the output frame computed for it into the area's view fractions.
 */
#include "preview/PreviewArea.h"

namespace vellumo {

ViewFractions FramedViewFractions(int areaWidth, int areaHeight, int outputWidth, int outputHeight) {
    FrameRect frame = ComputeOutputFrame(areaWidth, areaHeight, outputWidth, outputHeight);
    float w = static_cast<float>(areaWidth), h = static_cast<float>(areaHeight);
    // The aspect is height over width, while each frame share divides by the area's own matching
    // side.
    return {h / w, static_cast<float>(frame.Width()) / w, static_cast<float>(frame.Height()) / h};
}

}  // namespace vellumo
