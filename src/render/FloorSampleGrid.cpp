#include "render/FloorSampleGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "shapes/woMesh.h"
#include "shapes/woMeshBvh.h"

namespace vellumo {
namespace {

// Origins this far above or below the offset are served: floor points lie on the floor
// within the rounding of the camera ray's hit.
constexpr float kHeightSlack = 1e-4f;
// Around every acceptance region: far above the rounding of a ray's direction (light
// rays) and of its segment over the hundred units it reaches.
constexpr double kWiden = 1e-3;
// Of a cell, around every projection: far above the rounding of the lookup.
constexpr double kCellSlack = 0.01;
// Origins within the reach of the hierarchy's argument (kBvhMaxOrigin).
constexpr float kMaxOrigin = 60.0f;
// Sky directions closer to the floor, and light points closer to the model's top, would
// project the boxes too far to be of use.
constexpr double kMinSkyHeight = 0.05;
constexpr double kMinLightClearance = 0.01;
// A triangle whose normal makes at least this cosine with a sky direction never accepts
// a ray towards it (den > 0).
constexpr double kBackFacing = 1e-3;
// A ray surely meets a triangle where its weights lie this far inside their bounds, and
// further for the weights' change over kSurePoint: far above their rounding, and above how
// far the computed hit point lies from the exact one (below 1e-5 for the rays allowed).
constexpr double kSureWeight = 1e-3;
constexpr double kSurePoint = 1e-4;
// A triangle surely met faces the rays at least this much (the cosine between its normal
// and the reversed direction), so that its test's denominator and numerator keep their
// signs whatever their rounding.
constexpr double kSureFacing = 0.05;
// A triangle surely met lies this far above the highest origin, and a light point this far
// above the triangle.
constexpr double kAboveOrigin = 2e-3;
constexpr double kBelowLight = 0.01;
// Rays surely meet a triangle within this distance of their origin (their segments reach
// a hundred units).
constexpr double kSureReach = 90.0;

struct FloorPoint {
    double x, y;
};

// Where a region's projection lies on the floor.
struct Shadow {
    double x0 = std::numeric_limits<double>::infinity(), x1 = -std::numeric_limits<double>::infinity();
    double y0 = std::numeric_limits<double>::infinity(), y1 = -std::numeric_limits<double>::infinity();
    void Grow(FloorPoint p) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    void Grow(const Shadow& s) {
        Grow(FloorPoint{s.x0, s.y0});
        Grow(FloorPoint{s.x1, s.y1});
    }
    bool Finite() const { return std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1); }
};

double Cross(FloorPoint o, FloorPoint a, FloorPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The x extent of the part of a convex polygon (corners in order) between heights y0 and
// y1 of the floor's y axis; false when it has none there.
bool SpanBetween(const FloorPoint* corner, int corners, double y0, double y1, double& x0, double& x1) {
    x0 = std::numeric_limits<double>::infinity();
    x1 = -x0;
    for (int i = 0; i < corners; ++i) {
        const FloorPoint p = corner[i], q = corner[(i + 1) % corners];
        if (p.y >= y0 && p.y <= y1) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
        }
        for (double y : {y0, y1}) {
            if ((p.y - y) * (q.y - y) < 0) {
                const double x = p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y);
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
            }
        }
    }
    return x0 <= x1;
}

// Where a projection lies on the floor: within (rx, ry) of a convex polygon.
struct Footprint {
    static constexpr int kMaxCorners = 8;
    FloorPoint corner[kMaxCorners];  // counter-clockwise
    int corners = 0;
    double rx = 0, ry = 0;
    Shadow box;  // around all of it

    // The hull of the points (Andrew's monotone chain).
    void Enclose(FloorPoint (&points)[kMaxCorners]) {
        std::sort(points, points + kMaxCorners,
                  [](FloorPoint a, FloorPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        FloorPoint hull[2 * kMaxCorners];
        int k = 0;
        for (int i = 0; i < kMaxCorners; ++i) {
            while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
            hull[k++] = points[i];
        }
        for (int i = kMaxCorners - 2, lower = k + 1; i >= 0; --i) {
            while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
            hull[k++] = points[i];
        }
        corners = std::max(1, k - 1);
        std::copy(hull, hull + corners, corner);
        for (int i = 0; i < corners; ++i) box.Grow(FloorPoint{corner[i].x - rx, corner[i].y - ry});
        for (int i = 0; i < corners; ++i) box.Grow(FloorPoint{corner[i].x + rx, corner[i].y + ry});
    }
    // The x extent of its part between y0 and y1; false when it has none there.
    bool SpanBetween(double y0, double y1, double& x0, double& x1) const {
        if (!vellumo::SpanBetween(corner, corners, y0 - ry, y1 + ry, x0, x1)) return false;
        x0 -= rx;
        x1 += rx;
        return true;
    }
};

// The projection of a triangle's acceptance region (its quadrilateral and the spread
// around it), widened, for origins between the two heights. The projections keep straight
// lines straight, so the region's projection is the hull of its projected corners: those
// of the quadrilateral at both heights, each within (rx, ry) of the ones the spread around
// it gives.
template <typename Project>
Footprint ShadowOf(const TriangleAcceptance& region, const double heights[2], Project&& project) {
    Footprint shadow;
    FloorPoint points[Footprint::kMaxCorners];
    int n = 0;
    for (const auto& corner : region.quad)
        for (int h = 0; h < 2; ++h) {
            const FloorPoint centre = project(corner, heights[h]);
            points[n++] = centre;
            for (int side = 0; side < 8; ++side) {
                double X[3];
                for (int i = 0; i < 3; ++i) {
                    const double reach = region.spread[i] + kWiden;
                    X[i] = corner[i] + (((side >> i) & 1) ? reach : -reach);
                }
                const FloorPoint p = project(X, heights[h]);
                shadow.rx = std::max(shadow.rx, std::fabs(p.x - centre.x));
                shadow.ry = std::max(shadow.ry, std::fabs(p.y - centre.y));
            }
        }
    shadow.Enclose(points);
    return shadow;
}

// A triangle on the floor that every ray from the points it covers surely meets.
struct Cover {
    FloorPoint low[3], high[3];  // at the lower and the higher origin height
    uint8_t sample;
};

// The corners of the part of the triangle where its test surely accepts a hit; false when
// there is none worth marking. The test weighs the hit point w = X - P1 with the stored
// coefficients: w0 = c02 (w.E2) - c22 (w.E0), w2 = c02 (w.E0) - c00 (w.E2), and accepts
// when w0 and w2 are not negative and w0 + w2 <= 1. Its computed weights lie within
// (|c02| |E2| + |c22| |E0|) |dX| and (|c02| |E0| + |c00| |E2|) |dX| of the exact ones for a
// hit point computed dX off, plus their own rounding: a margin mu in the weights, taken far
// above both, leaves the points with w0, w2 >= mu and w0 + w2 <= 1 - 2 mu, mapped back
// through the coefficients (X = P1 + alpha E0 + beta E2).
bool SureCorners(const MeshTriangle& tri, double (&corners)[3][3]) {
    const double B[3] = {tri.base.x, tri.base.y, tri.base.z};
    const double E0[3] = {tri.e0.x, tri.e0.y, tri.e0.z}, E2[3] = {tri.e2.x, tri.e2.y, tri.e2.z};
    const double c00 = tri.c00, c02 = tri.c02, c22 = tri.c22;
    const double d00 = E0[0] * E0[0] + E0[1] * E0[1] + E0[2] * E0[2];
    const double d02 = E0[0] * E2[0] + E0[1] * E2[1] + E0[2] * E2[2];
    const double d22 = E2[0] * E2[0] + E2[1] * E2[1] + E2[2] * E2[2];
    const double m00 = c02 * d02 - c22 * d00, m01 = c02 * d22 - c22 * d02;
    const double m10 = c02 * d00 - c00 * d02, m11 = c02 * d02 - c00 * d22;
    const double det = m00 * m11 - m01 * m10;
    if (!(det > 0.25 && det < 4.0)) return false;
    const double l0 = std::sqrt(d00), l2 = std::sqrt(d22);
    const double spread = std::fabs(c02) * (l0 + l2) + std::fabs(c22) * l0 + std::fabs(c00) * l2;
    const double mu = kSureWeight + spread * kSurePoint;
    if (!(mu < 0.2)) return false;
    const double w[3][2] = {{mu, mu}, {1.0 - 3.0 * mu, mu}, {mu, 1.0 - 3.0 * mu}};
    for (int k = 0; k < 3; ++k) {
        const double alpha = (m11 * w[k][0] - m01 * w[k][1]) / det;
        const double beta = (-m10 * w[k][0] + m00 * w[k][1]) / det;
        for (int i = 0; i < 3; ++i) corners[k][i] = B[i] + alpha * E0[i] + beta * E2[i];
    }
    return true;
}

bool SameSamples(const std::vector<Vec3>& kept, const Vec3* samples, int count) {
    return kept.size() == static_cast<std::size_t>(count) &&
           (count == 0 || std::memcmp(kept.data(), samples, sizeof(Vec3) * static_cast<std::size_t>(count)) == 0);
}

int CellOf(double v, float origin, float scale, double slack) {
    const double c = std::floor((v - static_cast<double>(origin)) * static_cast<double>(scale) + slack);
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(FloorSampleGrid::kCells - 1)));
}

}  // namespace

void FloorSampleGrid::Update(const woMesh* mesh, const Vec3* samples, int count, float offset) {
    const uint64_t stamp = mesh ? mesh->BuildStamp() : 0;
    if (stamp != meshStamp_ || offset != offset_ || !SameSamples(samples_, samples, count)) {
        meshStamp_ = stamp;
        offset_ = offset;
        samples_.assign(samples, samples + count);
        built_ = false;
        served_ = 0;
        cells_.clear();
        if (kind_ == Samples::LightPoints) return;
    }
    if (built_) return;
    built_ = true;
    if (mesh) Build(*mesh);
}

// What the samples' rays from the floor meet of a mesh: where they may meet its triangles
// (`shadows`) and where they surely meet one (`covers`), sample by sample.
struct FloorSampleGrid::Projections {
    struct Marked {
        Footprint shadow;
        uint8_t sample;
    };
    std::vector<Marked> shadows;
    std::vector<Cover> covers;
    Shadow all;           // around every shadow
    uint32_t served = 0;  // the samples projected
};

void FloorSampleGrid::Build(const woMesh& mesh) {
    const woMeshBvh& bvh = mesh.Hierarchy();
    // Only a hierarchy that bounds every triangle answers for all the rays the grid settles.
    if (samples_.size() > kMaxSamples || !bvh.usable || !bvh.unboundedBlocks.empty() || bvh.regions.empty()) return;
    const Projections projections = Project(mesh);
    const Shadow& all = projections.all;
    const double size = std::max(all.x1 - all.x0, all.y1 - all.y0);
    if (projections.shadows.empty() || !all.Finite() || !(size > 0.0) || size > 4.0 * kMaxOrigin) return;
    // Two cells of margin on every side: a point beyond every projection never looks up a
    // marked cell.
    const double cell = size / (kCells - 4);
    x0_ = static_cast<float>(all.x0 - 2.0 * cell);
    y0_ = static_cast<float>(all.y0 - 2.0 * cell);
    scale_ = static_cast<float>(1.0 / cell);
    MarkShadows(projections);
    MarkCovers(projections);
    served_ = projections.served;
}

FloorSampleGrid::Projections FloorSampleGrid::Project(const woMesh& mesh) const {
    const woMeshBvh& bvh = mesh.Hierarchy();
    const double heights[2] = {static_cast<double>(offset_ - kHeightSlack), static_cast<double>(offset_ + kHeightSlack)};
    double top = -std::numeric_limits<double>::infinity();
    for (const woMeshBvh::Region& region : bvh.regions)
        top = std::max(top, static_cast<double>(region.acceptance.hi.z) + kWiden);
    Projections out;
    auto shadow = [&](std::size_t r, int k, auto&& project) {
        out.shadows.push_back({ShadowOf(bvh.regions[r].acceptance, heights, project), static_cast<uint8_t>(1u << k)});
        out.all.Grow(out.shadows.back().shadow.box);
    };
    // A triangle's part where its test surely accepts, if that lies above every origin,
    // below `ceiling` and within reach. Imprecise triangles count only where the mesh's
    // tree reaches them, so they never cover.
    auto cover = [&](std::size_t r, int k, double ceiling, auto&& project) {
        double corners[3][3];
        if (!bvh.regions[r].acceptance.precise || !SureCorners(mesh.Triangles()[bvh.regions[r].triangle], corners))
            return;
        Cover c;
        c.sample = static_cast<uint8_t>(1u << k);
        for (int i = 0; i < 3; ++i) {
            if (!(corners[i][2] >= heights[1] + kAboveOrigin && corners[i][2] <= ceiling)) return;
            c.low[i] = project(corners[i], heights[0]);
            c.high[i] = project(corners[i], heights[1]);
            for (const FloorPoint& p : {c.low[i], c.high[i]}) {
                const double dx = corners[i][0] - p.x, dy = corners[i][1] - p.y, dz = corners[i][2] - heights[0];
                if (!(std::sqrt(dx * dx + dy * dy + dz * dz) <= kSureReach / 2)) return;
            }
        }
        out.covers.push_back(c);
    };
    // The cosine between a triangle's normal and a direction.
    auto facing = [&](std::size_t r, const double (&d)[3]) {
        const Vec3 n = mesh.Triangles()[bvh.regions[r].triangle].normal;
        const double nx = n.x, ny = n.y, nz = n.z;
        return (nx * d[0] + ny * d[1] + nz * d[2]) /
               (std::sqrt(nx * nx + ny * ny + nz * nz) * std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
    };
    for (int k = 0; k < static_cast<int>(samples_.size()); ++k) {
        const Vec3 sample = samples_[static_cast<std::size_t>(k)];
        if (kind_ == Samples::SkyDirections) {
            const double d[3] = {sample.x, sample.y, sample.z};
            if (!(d[2] >= kMinSkyHeight)) continue;
            // Along the direction down to the origin's height.
            auto project = [&](const double X[3], double h) {
                const double back = (X[2] - h) / d[2];
                return FloorPoint{X[0] - back * d[0], X[1] - back * d[1]};
            };
            for (std::size_t r = 0; r < bvh.regions.size(); ++r) {
                const double cosine = facing(r, d);
                if (cosine >= kBackFacing) continue;
                shadow(r, k, project);
                if (cosine <= -kSureFacing) cover(r, k, std::numeric_limits<double>::infinity(), project);
            }
        } else {
            // A light ray runs from its origin parallel to the light point minus the floor
            // point: through the light point raised by the offset.
            const double L[3] = {sample.x, sample.y, static_cast<double>(sample.z) + offset_};
            if (!(L[2] - std::max(top, heights[1]) >= kMinLightClearance)) continue;
            // From the light point through the point down to the origin's height.
            auto project = [&](const double X[3], double h) {
                const double f = (h - L[2]) / (X[2] - L[2]);
                return FloorPoint{L[0] + (X[0] - L[0]) * f, L[1] + (X[1] - L[1]) * f};
            };
            for (std::size_t r = 0; r < bvh.regions.size(); ++r) {
                shadow(r, k, project);
                // Met from the front when the light lies behind the triangle.
                const Vec3 base = mesh.Triangles()[bvh.regions[r].triangle].base;
                const double toLight[3] = {L[0] - base.x, L[1] - base.y, L[2] - base.z};
                if (facing(r, toLight) <= -kSureFacing) cover(r, k, L[2] - kBelowLight, project);
            }
        }
        out.served |= 1u << k;
    }
    return out;
}

void FloorSampleGrid::MarkShadows(const Projections& projections) {
    cells_.assign(static_cast<std::size_t>(kCells) * kCells, 0);
    const double cellSize = 1.0 / static_cast<double>(scale_), slack = kCellSlack * cellSize;
    for (const Projections::Marked& m : projections.shadows) {
        const Shadow& box = m.shadow.box;
        const int y0 = CellOf(box.y0, y0_, scale_, -kCellSlack), y1 = CellOf(box.y1, y0_, scale_, kCellSlack);
        for (int y = y0; y <= y1; ++y) {
            // The row's band, widened as the cells are.
            const double bottom = static_cast<double>(y0_) + y * cellSize - slack, upper = bottom + cellSize + 2.0 * slack;
            double left = 0, right = 0;
            if (!m.shadow.SpanBetween(bottom, upper, left, right)) continue;
            const int x0 = CellOf(left, x0_, scale_, -kCellSlack), x1 = CellOf(right, x0_, scale_, kCellSlack);
            uint8_t* row = cells_.data() + static_cast<std::size_t>(y) * kCells;
            for (int x = x0; x <= x1; ++x) row[x] |= m.sample;
        }
    }
}

// A cell is covered when all of it, widened as the cells are, lies inside a cover at both
// heights: its rays then meet the triangle at every height between.
void FloorSampleGrid::MarkCovers(const Projections& projections) {
    blocked_.assign(cells_.size(), 0);
    const double cellSize = 1.0 / static_cast<double>(scale_), slack = kCellSlack * cellSize;
    for (const Cover& c : projections.covers) {
        Shadow box;
        for (int i = 0; i < 3; ++i) {
            box.Grow(c.low[i]);
            box.Grow(c.high[i]);
        }
        const int y0 = CellOf(box.y0, y0_, scale_, 0.0), y1 = CellOf(box.y1, y0_, scale_, 0.0);
        for (int y = y0; y <= y1; ++y) {
            const double bottom = static_cast<double>(y0_) + y * cellSize - slack, upper = bottom + cellSize + 2.0 * slack;
            double left = -std::numeric_limits<double>::infinity(), right = -left;
            bool inside = true;
            for (const auto* t : {&c.low, &c.high})
                for (double at : {bottom, upper}) {
                    double x0 = 0, x1 = 0;
                    inside = inside && SpanBetween(*t, 3, at, at, x0, x1);
                    left = std::max(left, x0);
                    right = std::min(right, x1);
                }
            if (!inside) continue;
            const double first = std::ceil((left + slack - static_cast<double>(x0_)) / cellSize);
            const double last = std::floor((right - slack - static_cast<double>(x0_)) / cellSize) - 1.0;
            uint8_t* row = blocked_.data() + static_cast<std::size_t>(y) * kCells;
            for (double x = std::max(first, 0.0); x <= std::min(last, static_cast<double>(kCells - 1)); x += 1.0)
                row[static_cast<int>(x)] |= c.sample;
        }
    }
}

FloorSampleGrid::Settled FloorSampleGrid::Settle(Vec3 origin, Vec3 normal) const {
    if (served_ == 0) return {};
    const Vec3 up{0, 0, 1};
    if (std::memcmp(&normal, &up, sizeof(Vec3)) != 0 || !(std::fabs(origin.x) <= kMaxOrigin) ||
        !(std::fabs(origin.y) <= kMaxOrigin) || !(origin.z >= offset_ - kHeightSlack) ||
        !(origin.z <= offset_ + kHeightSlack))
        return {};
    const float cx = (origin.x - x0_) * scale_, cy = (origin.y - y0_) * scale_;
    const float cells = static_cast<float>(kCells);
    // Beyond every projection.
    if (!(cx >= 0.0f && cx < cells && cy >= 0.0f && cy < cells)) return {served_, 0};
    const std::size_t at = static_cast<std::size_t>(cy) * kCells + static_cast<std::size_t>(cx);
    return {served_ & ~static_cast<uint32_t>(cells_[at]), served_ & static_cast<uint32_t>(blocked_[at])};
}

}  // namespace vellumo
