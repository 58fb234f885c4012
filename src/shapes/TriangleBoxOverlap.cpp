#include "shapes/TriangleBoxOverlap.h"

#include <cstddef>
#include <utility>

namespace vellumo {
namespace {

// Clipping a convex polygon adds at most one vertex per plane, but rounding can bend a
// sliver triangle; each edge yields at most two vertices, so room for 3 * 2^6 covers
// six planes in every case.
constexpr std::size_t kMaxClipVertices = 3 << 6;

// Coordinates by axis index; left uninitialised so that a test costs no clearing.
struct ClipVertex {
    float c[3];
};

struct Polygon {
    ClipVertex vertices[kMaxClipVertices];
    std::size_t count;
};

// One face plane of the widened box; the distance is positive inside.
struct ClipPlane {
    int axis;
    float bound;
    bool keepAbove;  // true: keep coordinate > bound; false: keep coordinate < bound

    float Distance(const ClipVertex& p) const { return keepAbove ? p.c[axis] - bound : bound - p.c[axis]; }
};

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t) {
    return {{a.c[0] + (b.c[0] - a.c[0]) * t, a.c[1] + (b.c[1] - a.c[1]) * t, a.c[2] + (b.c[2] - a.c[2]) * t}};
}

// Sutherland-Hodgman against one plane, walking the edges from the last vertex round to
// the first. Only strictly positive distances count as inside.
void ClipAgainst(const Polygon& in, const ClipPlane& plane, Polygon& out) {
    out.count = 0;
    if (in.count == 0) return;
    const ClipVertex* previous = &in.vertices[in.count - 1];
    float dPrevious = plane.Distance(*previous);
    for (std::size_t i = 0; i < in.count; ++i) {
        const ClipVertex* current = &in.vertices[i];
        float dCurrent = plane.Distance(*current);
        bool previousInside = dPrevious > 0.0f;
        bool currentInside = dCurrent > 0.0f;
        if (previousInside != currentInside) {
            out.vertices[out.count++] = Lerp(*previous, *current, dPrevious / (dPrevious - dCurrent));
        }
        if (currentInside) out.vertices[out.count++] = *current;
        previous = current;
        dPrevious = dCurrent;
    }
}

bool BoxesSeparate(const std::array<Vec3, 3>& c, const Vec3& boxMin, const Vec3& boxMax) {
    Vec3 triMin = Min(Min(c[0], c[1]), c[2]);
    Vec3 triMax = Max(Max(c[0], c[1]), c[2]);
    return triMin.x > boxMax.x || triMax.x < boxMin.x || triMin.y > boxMax.y || triMax.y < boxMin.y ||
           triMin.z > boxMax.z || triMax.z < boxMin.z;
}

}  // namespace

bool TriangleOverlapsBox(const std::array<Vec3, 3>& corners, const Vec3& boxMin, const Vec3& boxMax) {
    if (BoxesSeparate(corners, boxMin, boxMax)) return false;

    const ClipPlane planes[6] = {
        {0, boxMin.x - kOverlapMargin, true}, {0, boxMax.x + kOverlapMargin, false},
        {1, boxMin.y - kOverlapMargin, true}, {1, boxMax.y + kOverlapMargin, false},
        {2, boxMin.z - kOverlapMargin, true}, {2, boxMax.z + kOverlapMargin, false},
    };
    Polygon buffers[2];
    Polygon* polygon = &buffers[0];
    Polygon* clipped = &buffers[1];
    for (std::size_t i = 0; i < 3; ++i) polygon->vertices[i] = {{corners[i].x, corners[i].y, corners[i].z}};
    polygon->count = 3;
    for (const ClipPlane& plane : planes) {
        ClipAgainst(*polygon, plane, *clipped);
        if (clipped->count < 3) return false;
        std::swap(polygon, clipped);
    }
    return true;
}

}  // namespace vellumo
