#pragma once
// In the preview every floor point traces its rays towards the same samples: a handful of
// sky directions and light points. A grid over the floor holds, per cell, the samples
// towards which a ray from some point of the cell may meet the model; a floor point's
// other rays are settled as unblocked without being traced.
//
// Why that gives the traced answer. A triangle blocks a ray only where its test accepts a
// hit, and an accepted hit of a ray the mesh's hierarchy serves lies in the box around the
// triangle's acceptance region (woMeshBvh). Each such box, widened far beyond the rounding
// of a ray's direction and segment, is projected onto the floor along the sky direction or
// from the light point, for every height a floor point's ray can start from; every cell
// the projection reaches is marked for that sample, with room for the rounding of the
// lookup. A ray from an unmarked cell meets none of the boxes, so no triangle accepts a
// hit on it. Sky samples skip the triangles whose backs face them: those never accept.
//
// A cell is also marked as covered for a sample when every ray from it towards the sample
// meets a triangle where the triangle's test surely accepts: from the front, well above
// the origin and below the light, with the hit's weights far inside their bounds. Such a
// ray is blocked whatever else it meets (only triangles whose hits always count are used).

#include <cstdint>
#include <vector>

#include "render/Vec3.h"

namespace vellumo {

class woMesh;

class FloorSampleGrid {
public:
    enum class Samples { SkyDirections, LightPoints };
    static constexpr int kCells = 96;
    static constexpr int kMaxSamples = 8;

    explicit FloorSampleGrid(Samples kind) : kind_(kind) {}

    // Keeps the grid for rays from points of the floor (z = 0), their origins `offset`
    // above it, towards the samples, for the mesh. A grid of sky directions is built as
    // soon as the mesh or the directions change; one of light points only once the same
    // points come again (while the light is being moved, its frames do without). Without a
    // mesh, or for a mesh or samples the argument does not cover, no ray is settled.
    void Update(const woMesh* mesh, const Vec3* samples, int count, float offset);

    // The samples (bit i: sample i as given to Update) whose rays from the origin, a floor
    // point's origin with the floor's normal, the grid settles: as unblocked, or as blocked
    // (a triangle the rays surely meet inside).
    struct Settled {
        uint32_t clear = 0, blocked = 0;
    };
    Settled Settle(Vec3 origin, Vec3 normal) const;

private:
    struct Projections;
    void Build(const woMesh& mesh);
    Projections Project(const woMesh& mesh) const;
    void MarkShadows(const Projections& projections);
    void MarkCovers(const Projections& projections);

    Samples kind_;
    uint64_t meshStamp_ = 0;  // the mesh build the samples were last given with (0: none)
    float offset_ = 0;
    std::vector<Vec3> samples_;
    bool built_ = false;
    // The samples the grid answers for, and where it lies: the cell of x is (x - x0) * scale.
    uint32_t served_ = 0;
    float x0_ = 0, y0_ = 0, scale_ = 0;
    std::vector<uint8_t> cells_;    // row by row; bit i: a ray towards sample i may be blocked
    std::vector<uint8_t> blocked_;  // bit i: every ray towards sample i is blocked
};

}  // namespace vellumo
