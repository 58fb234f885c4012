#include "render/RenderRows.h"

#include <algorithm>

#include "document/CoverDocument.h"
#include "render/Color4.h"
#include "render/LightSampler.h"
#include "render/PixelCamera.h"
#include "render/RenderImage.h"
#include "render/ShadingKernels.h"
#include "render/SimdLevel.h"
#include "render/World.h"

namespace vellumo {
namespace {

constexpr int kFinalSamples = 16;

// Not-a-number (from shading values no page would allow) becomes 0 like any value below 0.
uint8_t ToByte(float v) { return v > 0.0f ? static_cast<uint8_t>(std::min(v, 1.0f) * 255.0f) : 0; }

// How far a row or column lies inside the safe border of width B (1 beyond it).
float BorderFade(int index, int size, int B) {
    if (B <= 0) return 1.0f;
    if (index < B) return static_cast<float>(index) / static_cast<float>(B);
    if (index >= size - B) return static_cast<float>(size - index) / static_cast<float>(B);
    return 1.0f;
}

// Camera rays are made a group at a time: their divisions and square roots run side by
// side, and each ray is written well before it is traced (a ray read right after it is
// written waits for the stores when a read spans two of them).
constexpr int kCameraGroup = 16;
static_assert(kFinalSamples <= kCameraGroup, "a pixel's samples share one group");

// The rays of a group also meet the objects together: they share the eye, and a walk of
// eight neighbouring rays at once visits each box of a mesh once for all of them.
struct alignas(32) CameraGroup {
    float x[kCameraGroup], y[kCameraGroup];
    RayBatch directions;  // the eye and the rays' directions
    Ray rays[kCameraGroup];
    Hit hits[kCameraGroup];
    int nearest[kCameraGroup];
};
static_assert(kCameraGroup <= RayBatch::kCapacity, "a group fits one batch");

// The sample positions of `pixels` pixels of row y from column x0 on, each pixel's
// samples in order; returns how many lanes the kernel has to fill.
int PlaceSamples(CameraGroup& group, int x0, int y, int pixels, int samples) {
    int lane = 0;
    for (int p = 0; p < pixels; ++p)
        for (int s = 0; s < samples; ++s, ++lane) {
            group.x[lane] = static_cast<float>(x0 + p) + static_cast<float>(s % 4) * 0.25f;
            group.y[lane] = static_cast<float>(y) + static_cast<float>(s / 4) * 0.25f;
        }
    const int filled = (lane + 7) & ~7;
    for (; lane < filled; ++lane) group.x[lane] = group.y[lane] = 0.0f;
    return filled;
}

void MakeRays(CameraGroup& group, Vec3 eye, int count) {
    group.directions.origin = eye;
    for (int i = 0; i < count; ++i) group.rays[i] = MakeRay(eye, group.directions.Direction(i), 0);
}

void RenderPixel(const World& world, const CameraGroup& group, int first, int samples, float fade, uint8_t* out) {
    Color4 sum;
    for (int s = first; s < first + samples; ++s) {
        Color4 c;
        world.TraceFound(group.rays[s], group.hits[s], group.nearest[s], c);
        sum = sum + c;
    }
    Color4 p;
    if (sum.a != 0) {
        p.b = sum.b / sum.a;
        p.g = sum.g / sum.a;
        p.r = sum.r / sum.a;
    }
    p.a = sum.a / static_cast<float>(samples);
    if (fade != 1.0f) p.a *= std::clamp(fade, 0.0f, 1.0f);
    out[0] = sum.a != 0 ? ToByte(p.b) : 0;
    out[1] = sum.a != 0 ? ToByte(p.g) : 0;
    out[2] = sum.a != 0 ? ToByte(p.r) : 0;
    out[3] = ToByte(p.a);
}

}  // namespace

bool RenderRows(RenderImage& image, const World& world, Vec3 eye, Vec3 forward, const RenderRequest& request) {
    const CoverDocument& doc = world.Document();
    int w = request.reduced ? image.reducedWidth : image.width;
    int h = request.reduced ? image.reducedHeight : image.height;
    // Final-render workers share the image and write only their own row buffers, so the
    // bookkeeping of the last call belongs to the single-threaded callers.
    if (!request.output) {
        image.currentWidth = w;
        image.currentHeight = h;
        image.reduced = request.reduced;
    }
    if (w <= 0 || h <= 0) return true;

    uint8_t* destination = request.reduced ? image.reducedBuffer.data()
                           : request.output ? request.output
                                            : image.buffer.data();
    ViewFractions fractions = image.viewFractions ? *image.viewFractions : ViewFractions{};
    PixelCamera camera(eye, forward, FieldOfView(doc.cameraPerspective), w, h, fractions);
    int samples = world.Sampler().finalQuality ? kFinalSamples : 1;

    int first = request.row < 0 ? 0 : request.row;
    int last = request.row < 0 ? h - 1 : request.row;
    if (request.row >= 0 && !request.output && !request.reduced)
        destination += static_cast<std::size_t>(request.row) * w * 4;

    bool border = doc.renderBorder && request.row >= 0;
    int B = border ? std::max(w, h) * 5 / 100 : 0;
    const auto directions = ActiveSimdLevel() == SimdLevel::Avx2 ? shadingkernels::avx2::PrimaryDirections
                                                                  : shadingkernels::portable::PrimaryDirections;
    const int pixelsPerGroup = std::max(1, kCameraGroup / samples);
    CameraGroup group;
    const uint64_t raysBefore = TracedRayCounter();
    bool complete = true;
    for (int y = first; y <= last && complete; ++y) {
        float rowFade = border ? BorderFade(y, h, B) : 1.0f;
        uint8_t* out = destination + static_cast<std::size_t>(y - first) * w * 4;
        for (int x0 = 0; x0 < w && complete; x0 += pixelsPerGroup) {
            const int pixels = std::min(pixelsPerGroup, w - x0);
            const int lanes = PlaceSamples(group, x0, y, pixels, samples);
            directions(camera, group.x, group.y, lanes, group.directions.dx, group.directions.dy, group.directions.dz);
            MakeRays(group, camera.eye, pixels * samples);
            world.NearestOfBatch(group.directions, group.rays, pixels * samples, group.hits, group.nearest);
            for (int p = 0; p < pixels; ++p) {
                if (request.stop && request.stop->load(std::memory_order_relaxed)) {
                    complete = false;
                    break;
                }
                const int x = x0 + p;
                float fade = border ? rowFade * BorderFade(x, w, B) : 1.0f;
                RenderPixel(world, group, p * samples, samples, fade, out + x * 4);
            }
        }
    }
    AddToTotalTracedRays(TracedRayCounter() - raysBefore);
    return complete;
}

}  // namespace vellumo
