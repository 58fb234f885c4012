#pragma once
// The row renderer: camera rays per pixel (1 sample in the preview, a 4 x 4 grid of 16 in
// the final render), resolved to straight alpha, with the optional fading safe border.

#include <atomic>
#include <cstdint>

#include "render/Vec3.h"

namespace vellumo {

class RenderImage;
class World;

struct RenderRequest {
    int row = -1;               // -1: the whole picture
    uint8_t* output = nullptr;  // where a single row goes; null: into the image's buffer
    bool reduced = false;       // the 96-pixel-wide picture of the quick preview
    const std::atomic<bool>* stop = nullptr;  // checked between pixels
};

// Renders into `image`; returns false when stopped, leaving the unfinished row partly
// written (callers discard it).
bool RenderRows(RenderImage& image, const World& world, Vec3 eye, Vec3 forward, const RenderRequest& request);

}  // namespace vellumo
