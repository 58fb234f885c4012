/*
 * Tests for `woMesh` built from hand-made models: `Build` applies per-axis scales to the model's
 * triangles and grows a split tree over them. `Intersect` and `Occluded` then answer closest-hit
 * and any-hit queries along the 100-unit segment of a ray. `ModelMaker` assembles models object by
 * object, and each object becomes a side index in the order added. Answers are checked against
 * exact numbers or against testing every triangle in array order. The ray-box test and the
 * triangle-box clip that the tree relies on are tested on their own.
 */
#include "shapes/woMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "render/Ray.h"
#include "shapes/RayBoxTest.h"
#include "shapes/TriangleBoxOverlap.h"

namespace vellumo {
namespace {

// Any value other than 0 or 1 gives the z axis.
Vec3 UnitAxisOf(int axis) { return axis == 0 ? kXAxis : axis == 1 ? kYAxis : kZAxis; }

// ---- hand-made models ---------------------------------------------------------

struct Vertex {
    Vec3 position;
    Vec3 normal;
    TexCoord uv;
};

// Builds a Model object by object; every triangle gets its own three vertices.
class ModelMaker {
public:
    // Objects are held through `unique_ptr`, so the reference returned stays valid while later
    // objects are added. An object's side index is its position in this list.
    ModelObject& AddObject(const std::string& name) {
        model_.objects.push_back(std::make_unique<ModelObject>());
        model_.objects.back()->name = name;
        return *model_.objects.back();
    }

    // Vertices are not shared, so each triangle carries its own normals and picture coordinates.
    // Indices are 16-bit, so an object must stay below 65536 vertices. Both counts are refreshed
    // to match the arrays, because `Build` reads them.
    static void AddTriangle(ModelObject& object, const Vertex& a, const Vertex& b, const Vertex& c) {
        const uint16_t first = static_cast<uint16_t>(object.positions.size());
        for (const Vertex* v : {&a, &b, &c}) {
            object.positions.push_back(v->position);
            object.normals.push_back(v->normal);
            object.texCoords[0].push_back(v->uv);
        }
        object.triangles.push_back({first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2)});
        object.triangleCount = static_cast<uint32_t>(object.triangles.size());
        object.vertexCount = static_cast<uint32_t>(object.positions.size());
    }

    // A parallelogram seen from outside: bottomLeft + u * right + v * up maps to (u, v);
    // the outward normal is right x up.
    static void AddQuad(ModelObject& object, Vec3 bottomLeft, Vec3 right, Vec3 up) {
        // Example for the front face, with right (1, 0, 0) and up (0, 0, 1): right × up = (0, -1,
        // 0), which points out of the box at y = -0.5.
        const Vec3 n = Normalize(Cross(right, up));
        const Vertex bl{bottomLeft, n, {0, 0}};
        const Vertex br{bottomLeft + right, n, {1, 0}};
        const Vertex tr{bottomLeft + right + up, n, {1, 1}};
        const Vertex tl{bottomLeft + up, n, {0, 1}};
        // Both triangles wind so that their face normal matches `n`. With `AddFlat`'s convention
        // of (p0 - p1) × (p2 - p1), br then bl then tl gives right × up.
        AddTriangle(object, br, bl, tl);
        AddTriangle(object, tl, tr, br);
    }

    // A flat triangle with the face normal at every vertex and picture coordinates (0, 0).
    static void AddFlat(ModelObject& object, Vec3 p0, Vec3 p1, Vec3 p2) {
        // The middle vertex is the triangle's base. The front side is the one this normal points
        // to, and only that side is ever hit.
        const Vec3 n = Normalize(Cross(p0 - p1, p2 - p1));
        AddTriangle(object, {p0, n, {}}, {p1, n, {}}, {p2, n, {}});
    }

    // Boxes as the loader gives them: each object's positions, and their union.
    std::unique_ptr<Model> Finish() {
        // Each object's box covers only the positions present at this point, so later edits to
        // `positions` leave it stale.
        for (auto& object : model_.objects) {
            for (const Vec3& p : object->positions) {
                object->boxMin = Min(object->boxMin, p);
                object->boxMax = Max(object->boxMax, p);
            }
            model_.boxMin = Min(model_.boxMin, object->boxMin);
            model_.boxMax = Max(model_.boxMax, object->boxMax);
        }
        // The model is moved out, leaving the maker empty.
        return std::make_unique<Model>(std::move(model_));
    }

private:
    Model model_;
};

// A parallelogram side given as a corner plus two edge vectors. Its picture coordinates are the
// fractions along `right` and `up`.
struct Face {
    const char* name;
    Vec3 bottomLeft, right, up;
};

// The unit box: x and y in -0.5..0.5, z in 0..1, each side mapping a whole picture.
const Face kBoxFaces[] = {
    {"Front", {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 0, 1}},
    {"Left", {-0.5f, 0.5f, 0}, {0, -1, 0}, {0, 0, 1}},
    {"Top", {-0.5f, -0.5f, 1}, {1, 0, 0}, {0, 1, 0}},
    {"Back", {0.5f, 0.5f, 0}, {-1, 0, 0}, {0, 0, 1}},
    {"Right", {0.5f, -0.5f, 0}, {0, 1, 0}, {0, 0, 1}},
};

// Five faces with no bottom, so rays can enter from below, and their side indices follow
// `kBoxFaces`.
std::unique_ptr<Model> MakeUnitBox() {
    ModelMaker maker;
    for (const Face& f : kBoxFaces) ModelMaker::AddQuad(maker.AddObject(f.name), f.bottomLeft, f.right, f.up);
    return maker.Finish();
}

// The cube -1..1 seen from inside: every face turned inwards, each cut into n x n tiles
// so that the tree has something to split. Sides: -x, +x, -y, +y, -z, +z.
std::unique_ptr<Model> MakeRoom(int n) {
    ModelMaker maker;
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            ModelObject& object = maker.AddObject("Wall");
            // For x walls the edges run along y and z, and a × b = +x, which is the inward normal
            // for the wall at x = -1.
            Vec3 a = UnitAxisOf((axis + 1) % 3) * (2.0f / n);
            Vec3 b = UnitAxisOf((axis + 2) % 3) * (2.0f / n);
            // Inward normal -sign * axis; a x b = +axis, so swap for the positive wall.
            if (sign > 0) std::swap(a, b);
            // The corner is the wall's minimum point in the other two axes, such as (-1, -1, -1)
            // for the -x wall. Side index 2 × axis + (sign > 0) then gives -x, +x, -y, +y, -z, +z.
            Vec3 corner = UnitAxisOf(axis) * static_cast<float>(sign) - UnitAxisOf((axis + 1) % 3) -
                          UnitAxisOf((axis + 2) % 3);
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    ModelMaker::AddQuad(object, corner + a * static_cast<float>(i) + b * static_cast<float>(j), a, b);
                }
            }
        }
    }
    return maker.Finish();
}

// A sphere of radius 0.5 standing on z = 0, with smooth normals; the northern and
// southern halves are two sides. Pole quads collapse into zero-area triangles.
std::unique_ptr<Model> MakeSphere(int longitudes, int latitudes) {
    ModelMaker maker;
    ModelObject* halves[2] = {&maker.AddObject("South"), &maker.AddObject("North")};
    const float pi = 3.14159265f;
    auto vertexAt = [&](int i, int j) {
        // Longitude runs from 0 to 2π and latitude from -π/2 to π/2. The outward normal n doubles
        // as the position's direction from the centre (0, 0, 0.5).
        const float lon = 2.0f * pi * static_cast<float>(j) / static_cast<float>(longitudes);
        const float lat = -0.5f * pi + pi * static_cast<float>(i) / static_cast<float>(latitudes);
        const Vec3 n{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
        return Vertex{Vec3{0, 0, 0.5f} + n * 0.5f, n,
                      {static_cast<float>(j) / longitudes, static_cast<float>(i) / latitudes}};
    };
    for (int i = 0; i < latitudes; ++i) {
        ModelObject& object = *halves[2 * i >= latitudes ? 1 : 0];
        for (int j = 0; j < longitudes; ++j) {
            const Vertex bl = vertexAt(i, j), br = vertexAt(i, j + 1);
            const Vertex tl = vertexAt(i + 1, j), tr = vertexAt(i + 1, j + 1);
            // br, bl, tl makes east × north, which points outward. In the bottom row br and bl
            // coincide at the pole, and in the top row tl and tr do, leaving zero-area triangles.
            ModelMaker::AddTriangle(object, br, bl, tl);
            ModelMaker::AddTriangle(object, tl, tr, br);
        }
    }
    return maker.Finish();
}

// Randomly placed and oriented triangles of assorted sizes, crossing one another.
std::unique_ptr<Model> MakeTriangleSoup(std::mt19937& rng, int count) {
    // Unlike `MakeSoup`, the smallest spread here is 0.02, and normals come from the faces.
    std::uniform_real_distribution<float> centre(-1.0f, 1.0f);
    std::uniform_real_distribution<float> spread(0.02f, 0.6f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    ModelMaker maker;
    ModelObject* objects[3] = {&maker.AddObject("A"), &maker.AddObject("B"), &maker.AddObject("C")};
    for (int i = 0; i < count; ++i) {
        const Vec3 c{centre(rng), centre(rng), centre(rng)};
        const float s = spread(rng);
        auto corner = [&] { return c + Vec3{unit(rng), unit(rng), unit(rng)} * s; };
        ModelMaker::AddFlat(*objects[i % 3], corner(), corner(), corner());
    }
    return maker.Finish();
}

// ---- reference answers ----------------------------------------------------------

struct Reference {
    bool hit = false;
    float distance = 0;
    int32_t side = -1;
};

// Every triangle in array order, the same acceptance rule as the tree walk.
Reference BruteForceClosest(const woMesh& mesh, const Ray& ray) {
    const Vec3 segment = ray.farPoint - ray.origin;
    TriangleHit best;
    best.t = 1.0f;
    Reference result;
    for (const MeshTriangle& tri : mesh.Triangles()) {
        if (HitTriangle(tri, ray.origin, segment, best.t, best)) {
            result.hit = true;
            result.side = tri.side;
        }
    }
    if (result.hit) result.distance = best.t * Length(segment);
    return result;
}

bool BruteForceOccluded(const woMesh& mesh, const Ray& ray) {
    const Vec3 segment = ray.farPoint - ray.origin;
    TriangleHit ignored;
    for (const MeshTriangle& tri : mesh.Triangles()) {
        if (HitTriangle(tri, ray.origin, segment, 1.0f, ignored)) return true;
    }
    return false;
}

// Classic slab test of the half-line against a closed box, in double precision.
bool SlabHitsBox(const Vec3& o, const Vec3& d, const double lo[3], const double hi[3]) {
    const double origin[3] = {o.x, o.y, o.z};
    const double direction[3] = {d.x, d.y, d.z};
    double tNear = 0.0;
    double tFar = std::numeric_limits<double>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        if (direction[axis] == 0.0) {
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return false;
            continue;
        }
        double t1 = (lo[axis] - origin[axis]) / direction[axis];
        double t2 = (hi[axis] - origin[axis]) / direction[axis];
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    return true;
}

// Normal components give directions spread evenly over the sphere. Near-zero lengths are redrawn
// so that normalising stays well defined.
Vec3 RandomUnit(std::mt19937& rng) {
    std::normal_distribution<float> gauss;
    for (;;) {
        Vec3 v{gauss(rng), gauss(rng), gauss(rng)};
        if (Length(v) > 1e-3f) return Normalize(v);
    }
}

void ExpectVecNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A leaf has depth 0, and an inner node adds one edge to its deepest child.
int Depth(const woMesh& mesh, int32_t index) {
    const MeshNode& node = mesh.Nodes()[index];
    int depth = 0;
    if (node.left != kNoChild) depth = std::max(depth, 1 + Depth(mesh, node.left));
    if (node.right != kNoChild) depth = std::max(depth, 1 + Depth(mesh, node.right));
    return depth;
}

// Turns a brace list into the vector type of `MeshNode::triangles`, so `EXPECT_EQ` can compare the
// two.
std::vector<uint32_t> Indices(std::initializer_list<uint32_t> list) { return list; }

}  // namespace

// ---- the unit box ---------------------------------------------------------------

TEST(woMeshTest, FrontOfStretchedBoxIsHitAtItsCentre) {
    auto model = MakeUnitBox();
    woMesh mesh(*model);
    // The front face moves to y = -0.2, and the box now spans x -0.5 to 0.5 and z 0 to 1.2.
    mesh.Build(1.0f, 0.4f, 1.2f);

    Hit hit;
    ASSERT_TRUE(mesh.Intersect(MakeRay({0, -5, 0.6f}, {0, 1, 0}, 0), hit));
    ExpectVecNear(hit.point, {0, -0.2f, 0.6f}, 1e-5f);
    // 5 - 0.2 = 4.8 units. Over the 100-unit segment that makes `segmentT` 0.048, and z 0.6 is
    // half of 1.2, giving v 0.5.
    EXPECT_NEAR(hit.distance, 4.8f, 1e-5f);
    EXPECT_NEAR(hit.segmentT, 0.048f, 1e-7f);
    EXPECT_EQ(hit.side, 0);
    ExpectVecNear(hit.normal, {0, -1, 0}, 1e-6f);
    EXPECT_NEAR(hit.u, 0.5f, 1e-5f);
    EXPECT_NEAR(hit.v, 0.5f, 1e-5f);
    ASSERT_NE(hit.triangle, nullptr);
    EXPECT_EQ(hit.triangle->side, 0);
    EXPECT_NEAR(hit.weight0 + hit.weight2, 1.0f, 1e-5f);  // the point lies on the quad's diagonal
    EXPECT_TRUE(mesh.Occluded(MakeRay({0, -5, 0.6f}, {0, 1, 0}, 0)));
}

TEST(woMeshTest, EveryFaceReportsItsSideNormalAndPictureCoordinates) {
    auto model = MakeUnitBox();
    woMesh mesh(*model);
    mesh.Build(1, 1, 1);
    struct Spot {
        float u, v;
    };
    // Off the quads' diagonals, where either triangle could answer.
    const Spot spots[] = {{0.25f, 0.6f}, {0.8f, 0.1f}, {0.1f, 0.3f}};
    for (int side = 0; side < 5; ++side) {
        const Face& f = kBoxFaces[side];
        const Vec3 outward = Normalize(Cross(f.right, f.up));
        for (const Spot& s : spots) {
            SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(s.u) + ", " + std::to_string(s.v));
            const Vec3 target = f.bottomLeft + f.right * s.u + f.up * s.v;
            Hit hit;
            // The origin sits three units out along the outward normal, so the distance must be
            // exactly 3. The side index is the face's position in `kBoxFaces`.
            ASSERT_TRUE(mesh.Intersect(MakeRay(target + outward * 3.0f, -outward, 0), hit));
            EXPECT_EQ(hit.side, side);
            ExpectVecNear(hit.point, target, 1e-5f);
            ExpectVecNear(hit.normal, outward, 1e-6f);
            EXPECT_NEAR(hit.distance, 3.0f, 1e-5f);
            EXPECT_NEAR(hit.u, s.u, 1e-5f);
            EXPECT_NEAR(hit.v, s.v, 1e-5f);
        }
    }
}

TEST(woMeshTest, RayAlongsideOrAwayFromTheBoxMisses) {
    auto model = MakeUnitBox();
    woMesh mesh(*model);
    mesh.Build(1, 1, 1);
    const Ray misses[] = {
        MakeRay({0.6f, -5, 0.5f}, {0, 1, 0}, 0),    // passes beside it
        MakeRay({0, -5, 1.2f}, {0, 1, 0}, 0),       // passes above it
        MakeRay({0, -5, 0.5f}, {0, -1, 0}, 0),      // points away
        MakeRay({0, 0, -0.5f}, {0, 0, -1}, 0),      // below the open bottom, going down
    };
    for (const Ray& ray : misses) {
        Hit hit;
        EXPECT_FALSE(mesh.Intersect(ray, hit));
        // A miss must also clear `triangle`, so a stale pointer cannot survive from an earlier
        // query.
        EXPECT_EQ(hit.triangle, nullptr);
        EXPECT_FALSE(mesh.Occluded(ray));
    }
}

TEST(woMeshTest, FacesSeenFromBehindAreNeverHit) {
    auto model = MakeUnitBox();
    woMesh mesh(*model);
    mesh.Build(1, 1, 1);
    // From inside every face is seen from behind; the open bottom lets rays in from below.
    const Ray rays[] = {
        MakeRay({0, 0, 0.5f}, {0, 1, 0}, 0),  MakeRay({0, 0, 0.5f}, {0, -1, 0}, 0),
        MakeRay({0, 0, 0.5f}, {1, 0, 0}, 0),  MakeRay({0, 0, 0.5f}, {-1, 0, 0}, 0),
        MakeRay({0, 0, -1}, {0, 0, 1}, 0),    MakeRay({0.1f, 0.2f, 0.3f}, Normalize({1, 1, 1}), 0),
    };
    for (const Ray& ray : rays) {
        Hit hit;
        EXPECT_FALSE(mesh.Intersect(ray, hit));
        EXPECT_FALSE(mesh.Occluded(ray));
    }
}

TEST(woMeshTest, HitExactlyAtTheFarPointIsNotFound) {
    auto model = MakeUnitBox();
    woMesh mesh(*model);
    mesh.Build(1, 1, 1);
    Hit hit;
    // The front face y = -0.5 lies exactly 100 units ahead: t = 1.
    const Ray atFarPoint = MakeRay({0, -100.5f, 0.5f}, {0, 1, 0}, 0);
    // The face lies at t = 1 exactly, and the segment's far end is excluded.
    EXPECT_FALSE(mesh.Intersect(atFarPoint, hit));
    EXPECT_FALSE(mesh.Occluded(atFarPoint));
    // Here the face is 99.75 units away, at t = 0.9975, which is inside the segment.
    const Ray justInside = MakeRay({0.1f, -100.25f, 0.3f}, {0, 1, 0}, 0);
    ASSERT_TRUE(mesh.Intersect(justInside, hit));
    EXPECT_NEAR(hit.distance, 99.75f, 1e-3f);
    EXPECT_TRUE(mesh.Occluded(justInside));
}

TEST(woMeshTest, RayStartingOnATrianglesPlaneSkipsThatTriangle) {
    // Two parallel panels facing -y at y = 0 and y = 1.
    ModelMaker maker;
    // Right (2, 0, 0) × up (0, 0, 2) = (0, -4, 0), so both panels face -y and the +y rays meet
    // their fronts.
    ModelMaker::AddQuad(maker.AddObject("Near"), {-1, 0, 0}, {2, 0, 0}, {0, 0, 2});
    ModelMaker::AddQuad(maker.AddObject("Far"), {-1, 1, 0}, {2, 0, 0}, {0, 0, 2});
    auto model = maker.Finish();
    woMesh mesh(*model);
    mesh.Build(1, 1, 1);

    Hit hit;
    // The origin lies on the near panel's plane at t = 0, which is not accepted, so the far panel
    // one unit on is found.
    ASSERT_TRUE(mesh.Intersect(MakeRay({0.3f, 0, 0.9f}, {0, 1, 0}, 0), hit));
    EXPECT_EQ(hit.side, 1);
    EXPECT_NEAR(hit.distance, 1.0f, 1e-5f);
    EXPECT_TRUE(mesh.Occluded(MakeRay({0.3f, 0, 0.9f}, {0, 1, 0}, 0)));

    // Only the far panel stops the ray: a short reach ending before it finds nothing.
    EXPECT_FALSE(mesh.Occluded(MakeRay({0.3f, 0, 0.9f}, {0, 0.005f, 0}, 0)));
    EXPECT_FALSE(mesh.Intersect(MakeRay({0.3f, 0, 0.9f}, {0, 0.005f, 0}, 0), hit));
}

TEST(woMeshTest, CoincidentTrianglesGoToTheFirstInTheList) {
    ModelMaker maker;
    ModelMaker::AddQuad(maker.AddObject("First"), {-1, 0, 0}, {2, 0, 0}, {0, 0, 2});
    ModelMaker::AddQuad(maker.AddObject("Second"), {-1, 0, 0}, {2, 0, 0}, {0, 0, 2});
    auto model = maker.Finish();
    woMesh mesh(*model);
    mesh.Build(1, 1, 1);
    Hit hit;
    ASSERT_TRUE(mesh.Intersect(MakeRay({0.2f, -3, 0.4f}, {0, 1, 0}, 0), hit));
    // Both triangles meet the ray at the same t, and the one earlier in the list, side 0, is kept.
    EXPECT_EQ(hit.side, 0);
}

// ---- rays from inside ---------------------------------------------------------------

TEST(woMeshTest, RaysFromInsideAClosedRoomAlwaysFindTheWallTheyLeaveThrough) {
    // Each wall is cut into 4 by 4 quads, 192 triangles in all, so the root must split.
    auto model = MakeRoom(4);
    woMesh mesh(*model);
    mesh.Build(1, 1, 1);
    ASSERT_FALSE(mesh.Root().IsLeaf());

    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> inside(-0.95f, 0.95f);
    int checked = 0;
    for (int i = 0; i < 1000; ++i) {
        const Vec3 o{inside(rng), inside(rng), inside(rng)};
        const Vec3 d = RandomUnit(rng);
        const float oc[3] = {o.x, o.y, o.z};
        const float dc[3] = {d.x, d.y, d.z};
        float exits[3];
        for (int axis = 0; axis < 3; ++axis) {
            // The distance along the ray to the wall it faces on each axis. The smallest of these
            // marks the wall the ray leaves through.
            exits[axis] = dc[axis] == 0.0f ? std::numeric_limits<float>::infinity()
                                            : ((dc[axis] > 0 ? 1.0f : -1.0f) - oc[axis]) / dc[axis];
        }
        const int exitAxis = static_cast<int>(std::min_element(exits, exits + 3) - exits);
        // The wall's index follows `MakeRoom`'s order of 2 × axis plus 1 for the positive side.
        const int wall = 2 * exitAxis + (dc[exitAxis] > 0 ? 1 : 0);
        float sorted[3] = {exits[0], exits[1], exits[2]};
        std::sort(sorted, sorted + 3);
        // Rays whose two smallest exits lie within 1e-3 of each other leave near an edge, where
        // either wall could answer, so they are skipped.
        if (sorted[1] - sorted[0] < 1e-3f) continue;  // leaves through an edge of the room

        const Ray ray = MakeRay(o, d, 0);
        Hit hit;
        ASSERT_TRUE(mesh.Intersect(ray, hit)) << "ray " << i;
        EXPECT_NEAR(hit.distance, sorted[0], 1e-4f) << "ray " << i;
        EXPECT_EQ(hit.side, wall) << "ray " << i;
        // Walls face inwards, so the normal points against the exit direction along that axis.
        ExpectVecNear(hit.normal, UnitAxisOf(exitAxis) * (dc[exitAxis] > 0 ? -1.0f : 1.0f), 1e-6f);
        EXPECT_TRUE(mesh.Occluded(ray)) << "ray " << i;
        ++checked;
    }
    EXPECT_GT(checked, 900);
}

TEST(woMeshTest, ShadowRaysLeavingAConvexSurfaceAreNeverBlockedByIt) {
    auto model = MakeSphere(24, 12);
    woMesh mesh(*model);
    mesh.Build(1.2f, 0.8f, 1.0f);
    std::mt19937 rng(4242);
    std::uniform_real_distribution<float> aim(-0.3f, 0.3f);
    int checked = 0;
    for (int i = 0; i < 500; ++i) {
        // Find a surface point the way the renderer does: with a camera-like ray.
        const Vec3 eye = RandomUnit(rng) * 4.0f + Vec3{0, 0, 0.5f};
        const Vec3 target{aim(rng), aim(rng), 0.5f + aim(rng)};
        Hit hit;
        if (!mesh.Intersect(MakeRay(eye, Normalize(target - eye), 0), hit)) continue;
        // Leave it 0.001 along the shading normal into the facet's open half-space, which
        // the convex mesh never reaches into.
        const Vec3 facet = Normalize(hit.triangle->normal);
        Vec3 d = RandomUnit(rng);
        // When d leans less than 0.05 along the facet normal, it is reflected to lean 0.1 - dot
        // instead. A dot of -0.3 becomes 0.4, so every shadow ray leaves into the open side.
        if (Dot(d, facet) <= 0.05f) d = Normalize(d - facet * (2.0f * Dot(d, facet) - 0.1f));
        // The 0.001 step along the shading normal lifts the origin off the surface the ray starts
        // from.
        const Ray shadow = MakeRay(hit.point + hit.normal * 0.001f, d, 0);
        EXPECT_FALSE(mesh.Occluded(shadow)) << "ray " << i;
        Hit again;
        EXPECT_FALSE(mesh.Intersect(shadow, again)) << "ray " << i;
        ++checked;
    }
    EXPECT_GT(checked, 400);
}

// ---- scaling ----------------------------------------------------------------------

TEST(woMeshTest, StretchingAlongXDoublesHitXAndKeepsEverythingElse) {
    auto model = MakeUnitBox();
    woMesh plain(*model);
    plain.Build(1, 1, 1);
    woMesh wide(*model);
    wide.Build(2, 1, 1);

    struct Case {
        Vec3 origin, direction;
    };
    const Case cases[] = {
        {{0.2f, -5, 0.4f}, {0, 1, 0}},  {{-0.4f, 5, 0.8f}, {0, -1, 0}}, {{0.1f, 0.3f, 5}, {0, 0, -1}},
        {{-5, 0.2f, 0.6f}, {1, 0, 0}},  {{5, -0.1f, 0.4f}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        Hit a, b;
        ASSERT_TRUE(plain.Intersect(MakeRay(c.origin, c.direction, 0), a));
        // The same ray in the stretched mesh needs its origin's x doubled to meet the same spot of
        // the face.
        const Vec3 wideOrigin{c.origin.x * 2.0f, c.origin.y, c.origin.z};
        ASSERT_TRUE(wide.Intersect(MakeRay(wideOrigin, c.direction, 0), b));
        ExpectVecNear(b.point, {a.point.x * 2.0f, a.point.y, a.point.z}, 1e-5f);
        ExpectVecNear(b.normal, a.normal, 1e-6f);
        EXPECT_EQ(b.side, a.side);
        EXPECT_NEAR(b.u, a.u, 1e-5f);
        EXPECT_NEAR(b.v, a.v, 1e-5f);
    }
}

TEST(woMeshTest, VertexNormalsAreNotBentByTheScale) {
    // A sloped face x + z = 1 whose authored normal is (1, 0, 1) / sqrt 2.
    ModelMaker maker;
    // The quad's corners all satisfy x + z = 1, and right (0, -2, 0) × up (1, 0, -1) = (2, 0, 2),
    // the normal (1, 0, 1)/√2.
    ModelMaker::AddQuad(maker.AddObject("Slope"), {0, 1, 1}, {0, -2, 0}, {1, 0, -1});
    auto model = maker.Finish();
    woMesh mesh(*model);
    mesh.Build(2, 1, 1);
    Hit hit;
    ASSERT_TRUE(mesh.Intersect(MakeRay({5, 0.2f, 0.5f}, {-1, 0, 0}, 0), hit));
    EXPECT_NEAR(hit.point.x, 1.0f, 1e-5f);  // x + z = 1 stretched to x / 2 + z = 1
    // Stretched, the plane's geometric normal would lean to (1, 0, 2)/√5. The stored vertex
    // normals are kept as authored instead.
    ExpectVecNear(hit.normal, Normalize({1, 0, 1}), 1e-6f);
}

TEST(woMeshTest, EpsilonIsTheScaledModelDiagonalOver512) {
    auto model = MakeUnitBox();
    woMesh mesh(*model);
    EXPECT_EQ(mesh.Epsilon(), 0.0f);
    mesh.Build(1.0f, 0.4f, 1.2f);
    // The scaled box is 1 by 0.4 by 1.2, so epsilon is √2.6 / 512, about 0.00315.
    EXPECT_NEAR(mesh.Epsilon(), std::sqrt(1.0f + 0.16f + 1.44f) / 512.0f, 1e-8f);

    // A flat model has a degenerate box: epsilon 0.
    ModelMaker maker;
    ModelMaker::AddQuad(maker.AddObject("Flat"), {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    auto flat = maker.Finish();
    woMesh flatMesh(*flat);
    flatMesh.Build(1, 1, 1);
    // The flat quad's z extent is zero, which gives epsilon 0 even though its diagonal is √2 long.
    EXPECT_EQ(flatMesh.Epsilon(), 0.0f);
}

TEST(woMeshTest, RebuildReplacesTheTrianglesAndTheTree) {
    auto model = MakeSphere(12, 6);
    woMesh mesh(*model);
    mesh.Build(1, 1, 1);
    const std::size_t triangleCount = mesh.Triangles().size();
    // A second `Build` starts again from the model, not from the first result. The scale of 3
    // centres the sphere at (0, 0, 1.5) with radius 1.5.
    mesh.Build(3, 3, 3);
    EXPECT_EQ(mesh.Triangles().size(), triangleCount);
    Hit hit;
    ASSERT_TRUE(mesh.Intersect(MakeRay({0.1f, -10, 1.3f}, {0, 1, 0}, 0), hit));
    // On the faceted sphere of radius 1.5 around (0, 0, 1.5).
    const float radius = Length(hit.point - Vec3{0, 0, 1.5f});
    EXPECT_LE(radius, 1.5f + 1e-5f);
    // The flat facets lie inside the true sphere, which the lower bound of 1.38 allows for.
    EXPECT_GE(radius, 1.38f);
}

// ---- odd models ---------------------------------------------------------------------

TEST(woMeshTest, EmptyModelsAnswerNothing) {
    Model noObjects;
    ModelMaker maker;
    maker.AddObject("Empty");
    auto noTriangles = maker.Finish();
    for (const Model* model : {&noObjects, noTriangles.get()}) {
        woMesh mesh(*model);
        Hit hit;
        // Before `Build` even a mesh over a model with no objects answers with a miss.
        EXPECT_FALSE(mesh.Intersect(MakeRay({0, -5, 0.5f}, {0, 1, 0}, 0), hit));  // before any build
        mesh.Build(2, 2, 2);
        EXPECT_TRUE(mesh.Triangles().empty());
        // An empty build still leaves one root node, an empty leaf, so queries can start at index
        // 0.
        EXPECT_EQ(mesh.Nodes().size(), 1u);
        EXPECT_TRUE(mesh.Root().IsLeaf());
        EXPECT_TRUE(mesh.Root().triangles.empty());
        EXPECT_FALSE(mesh.Intersect(MakeRay({0, -5, 0.5f}, {0, 1, 0}, 0), hit));
        EXPECT_FALSE(mesh.Occluded(MakeRay({0, -5, 0.5f}, {0, 1, 0}, 0)));
    }
}

TEST(woMeshTest, OneTriangleIsARootLeaf) {
    ModelMaker maker;
    ModelMaker::AddFlat(maker.AddObject("Only"), {1, 0, 0}, {-1, 0, 0}, {0, 0, 2});
    auto model = maker.Finish();
    woMesh mesh(*model);
    mesh.Build(1, 1, 1);
    // One triangle is never split.
    ASSERT_EQ(mesh.Nodes().size(), 1u);
    EXPECT_TRUE(mesh.Root().IsLeaf());
    EXPECT_EQ(mesh.Root().triangles, Indices({0}));
    EXPECT_TRUE(mesh.Occluded(MakeRay({0, -1, 0.5f}, {0, 1, 0}, 0)));
}

TEST(woMeshTest, DegenerateTrianglesAreNeverHit) {
    ModelMaker maker;
    ModelObject& object = maker.AddObject("Sliver");
    ModelMaker::AddFlat(object, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0});  // all on a line
    ModelMaker::AddFlat(object, {0, 0, 1}, {0, 0, 1}, {0, 0, 1});   // all in one point
    auto model = maker.Finish();
    woMesh mesh(*model);
    mesh.Build(1, 1, 1);
    Hit hit;
    // The collinear and single-point triangles have zero area, so no ray meets them, even one
    // through their points.
    EXPECT_FALSE(mesh.Intersect(MakeRay({0, -1, 0}, {0, 1, 0}, 0), hit));
    EXPECT_FALSE(mesh.Occluded(MakeRay({0, -1, 1}, {0, 1, 0}, 0)));
}

TEST(woMeshTest, TrianglesWithIndicesBeyondTheVerticesAreLeftOut) {
    ModelMaker maker;
    ModelObject& object = maker.AddObject("Broken");
    ModelMaker::AddQuad(object, {-1, 0, 0}, {2, 0, 0}, {0, 0, 2});
    // Index 6 is one past the six vertices, and 60000 is far past them, so both triangles are
    // dropped. Setting `triangleCount` to 4 keeps them in view.
    object.triangles.push_back({0, 1, 6});  // vertex 6 does not exist
    object.triangles.push_back({60000, 1, 2});
    object.triangleCount = 4;
    ModelObject& shortPositions = maker.AddObject("ShortPositions");
    ModelMaker::AddQuad(shortPositions, {-1, 1, 0}, {2, 0, 0}, {0, 0, 2});
    // `vertexCount` stays at 6 while only three positions remain, so triangle (0, 1, 2) is kept
    // and (3, 4, 5) dropped.
    shortPositions.positions.resize(3);  // declares 6 vertices but carries 3
    ModelObject& overCounted = maker.AddObject("OverCounted");
    ModelMaker::AddQuad(overCounted, {-1, 2, 0}, {2, 0, 0}, {0, 0, 2});
    // Only the two triangles the array holds are read, and both are kept.
    overCounted.triangleCount = 50;  // more than the array holds
    auto model = maker.Finish();

    woMesh mesh(*model);
    mesh.Build(1, 1, 1);
    // Kept: the quad's two, the first triangle of the short object, both of the last.
    ASSERT_EQ(mesh.Triangles().size(), 5u);
    EXPECT_EQ(mesh.Triangles()[2].side, 1);
    EXPECT_EQ(mesh.Triangles()[3].side, 2);
    Hit hit;
    ASSERT_TRUE(mesh.Intersect(MakeRay({0.3f, -5, 1.1f}, {0, 1, 0}, 0), hit));
    EXPECT_EQ(hit.side, 0);
}

TEST(woMeshTest, ObjectsWithoutNormalsOrPictureCoordinatesUseTheFaceAndZero) {
    ModelMaker maker;
    ModelObject& bare = maker.AddObject("Bare");
    ModelMaker::AddQuad(bare, {-1, 0, 0}, {2, 0, 0}, {0, 0, 2});
    bare.normals.clear();
    bare.texCoords[0].clear();
    ModelObject& partial = maker.AddObject("Partial");
    ModelMaker::AddQuad(partial, {-1, 1, 0}, {2, 0, 0}, {0, 0, 2});
    // Arrays too short for the indices fall back just as empty ones do: the face normal and zero
    // picture coordinates.
    partial.normals.resize(2);       // too short for the triangles' indices
    partial.texCoords[0].resize(1);
    auto model = maker.Finish();
    woMesh mesh(*model);
    mesh.Build(1, 1, 1);

    Hit hit;
    ASSERT_TRUE(mesh.Intersect(MakeRay({0.3f, -5, 0.4f}, {0, 1, 0}, 0), hit));
    EXPECT_EQ(hit.side, 0);
    ExpectVecNear(hit.normal, {0, -1, 0}, 1e-6f);
    EXPECT_EQ(hit.u, 0.0f);
    EXPECT_EQ(hit.v, 0.0f);

    // Starting at y = 0.5 skips the first panel and meets the partial one at y = 1.
    ASSERT_TRUE(mesh.Intersect(MakeRay({0.3f, 0.5f, 0.4f}, {0, 1, 0}, 0), hit));
    EXPECT_EQ(hit.side, 1);
    ExpectVecNear(hit.normal, {0, -1, 0}, 1e-6f);
    EXPECT_EQ(hit.u, 0.0f);
    EXPECT_EQ(hit.v, 0.0f);
}

// ---- the tree -----------------------------------------------------------------------

// In the plane z = 0 (triangle indices in brackets):
//   P [0]      (0,0) (2.5,4) (0,4): mostly left of x = 2, its tip pokes across near y = 4
//   Q1..Q3 [1..3] thin strips spanning x 2.2..4 at y 3..4
//   R1..R3 [4..6] thin strips spanning x 0..1.5 at y 0..1
// The root splits at x = 2. Its upper half holds P's tip and the Qs, but P's clamped box
// still reaches down to y = 0, so that node splits on y and its lower half is empty.
std::unique_ptr<Model> MakeTreeShapeModel() {
    ModelMaker maker;
    ModelObject& o = maker.AddObject("Shapes");
    ModelMaker::AddFlat(o, {0, 0, 0}, {2.5f, 4, 0}, {0, 4, 0});
    ModelMaker::AddFlat(o, {2.2f, 3.0f, 0}, {4, 3.0f, 0}, {4, 3.3f, 0});
    ModelMaker::AddFlat(o, {2.2f, 3.4f, 0}, {4, 3.4f, 0}, {2.2f, 3.7f, 0});
    ModelMaker::AddFlat(o, {2.2f, 3.8f, 0}, {4, 3.8f, 0}, {4, 4.0f, 0});
    ModelMaker::AddFlat(o, {0, 0, 0}, {1.5f, 0, 0}, {0, 0.3f, 0});
    ModelMaker::AddFlat(o, {0, 0.4f, 0}, {1.5f, 0.4f, 0}, {1.5f, 0.6f, 0});
    ModelMaker::AddFlat(o, {0, 0.7f, 0}, {1.5f, 0.7f, 0}, {0, 1.0f, 0});
    return maker.Finish();
}

TEST(woMeshTest, TreeCollapsesUselessSplitsAndDropsEmptyHalves) {
    auto model = MakeTreeShapeModel();
    woMesh mesh(*model);
    mesh.Build(1, 1, 1);
    const auto& nodes = mesh.Nodes();

    const MeshNode& root = mesh.Root();
    EXPECT_EQ(root.triangles, Indices({0, 1, 2, 3, 4, 5, 6}));
    ASSERT_FALSE(root.IsLeaf());
    // The root box is 4 by 4 by 0, so x and y tie. The split falls at the middle, x = 2.
    EXPECT_EQ(root.splitAxis, 0);  // x and y tie: x wins
    ExpectVecNear(root.splitNormal, {1, 0, 0}, 0);
    EXPECT_NEAR(root.splitOffset, 2.0f, 1e-6f);
    ASSERT_NE(root.left, kNoChild);
    ASSERT_NE(root.right, kNoChild);

    // Upper x half: split on y, the lower y half was empty and is gone.
    const MeshNode& upperX = nodes[root.left];
    EXPECT_EQ(upperX.triangles, Indices({0, 1, 2, 3}));
    EXPECT_EQ(upperX.splitAxis, 1);
    ASSERT_NE(upperX.left, kNoChild);
    EXPECT_EQ(upperX.right, kNoChild);
    // Both of its halves would keep all four (or three): collapsed into a leaf.
    const MeshNode& upperXupperY = nodes[upperX.left];
    EXPECT_EQ(upperXupperY.triangles, Indices({0, 1, 2, 3}));
    EXPECT_TRUE(upperXupperY.IsLeaf());

    // Lower x half: P alone above y = 2, P with the Rs below, which collapses.
    const MeshNode& lowerX = nodes[root.right];
    EXPECT_EQ(lowerX.triangles, Indices({0, 4, 5, 6}));
    EXPECT_EQ(lowerX.splitAxis, 1);
    ASSERT_NE(lowerX.left, kNoChild);
    ASSERT_NE(lowerX.right, kNoChild);
    EXPECT_EQ(nodes[lowerX.left].triangles, Indices({0}));
    EXPECT_TRUE(nodes[lowerX.left].IsLeaf());
    EXPECT_EQ(nodes[lowerX.right].triangles, Indices({0, 4, 5, 6}));
    EXPECT_TRUE(nodes[lowerX.right].IsLeaf());

    // There are six nodes: the root, the upper x node and its one leaf, and the lower x node with
    // its two leaves.
    EXPECT_EQ(nodes.size(), 6u);  // the dropped and collapsed nodes leave no entries

    // Each node's box is its triangles' box clamped to the region, padded by 1/1024.
    const float pad = 0.0009765625f;
    ExpectVecNear(root.boxMin, {-pad, -pad, -pad}, 0);
    ExpectVecNear(root.boxMax, {4 + pad, 4 + pad, pad}, 0);
    ExpectVecNear(upperX.boxMin, {2 - pad, -pad, -pad}, 1e-6f);
    ExpectVecNear(upperX.boxMax, {4 + pad, 4 + pad, pad}, 1e-6f);

    // Rays into every leaf, from both sides: each target is found from its front side
    // only, as testing every triangle finds it.
    const Vec3 targets[] = {{3.5f, 3.1f, 0}, {2.1f, 3.9f, 0}, {0.3f, 3.5f, 0}, {0.5f, 0.1f, 0}, {1.0f, 0.5f, 0}};
    int hits = 0;
    for (const Vec3& t : targets) {
        for (float dz : {-1.0f, 1.0f}) {
            // Each target is approached from above and from below, with a slight slant. Exactly
            // one of the two approaches meets the front of the target's triangle, giving five hits
            // in all.
            const Ray ray = MakeRay(t + Vec3{0.1f, 0.05f, dz}, Normalize(Vec3{-0.1f, -0.05f, -dz}), 0);
            Hit hit;
            const Reference expected = BruteForceClosest(mesh, ray);
            ASSERT_EQ(mesh.Intersect(ray, hit), expected.hit);
            if (expected.hit) {
                ++hits;
                // Distances are compared exactly, so the tree must reach the same triangle through
                // the same arithmetic.
                EXPECT_EQ(hit.distance, expected.distance);
            }
        }
    }
    EXPECT_EQ(hits, 5);
}

TEST(woMeshTest, TrianglesThatAllSpanTheBoxStayInOneLeaf) {
    ModelMaker maker;
    ModelObject& o = maker.AddObject("Strips");
    for (int i = 0; i < 4; ++i) {
        const float y = 0.25f * static_cast<float>(i);
        // Every strip spans x from 0 to 4, so each crosses x = 2 and both halves of the long x
        // extent would keep all four. The root therefore stays a leaf.
        ModelMaker::AddFlat(o, {0, y, 0}, {4, y, 0}, {0, y + 0.2f, 0});
    }
    auto model = maker.Finish();
    woMesh mesh(*model);
    mesh.Build(1, 1, 1);
    EXPECT_TRUE(mesh.Root().IsLeaf());
    EXPECT_EQ(mesh.Root().triangles, Indices({0, 1, 2, 3}));
    EXPECT_EQ(mesh.Nodes().size(), 1u);
}

TEST(woMeshTest, SplitAxisTiesGoToXThenY) {
    // Two clusters of three triangles at opposite corners of a square in the given
    // plane: the halves separate them, so the split is kept.
    struct Case {
        int first, second;  // the plane's two axes
        float stretch;      // scale along the second axis
        int expectedAxis;
    };
    // Stretching the second axis by 1.5 makes z (3) outrun x (2), and shrinking z by 0.5 leaves y
    // the longest. The other cases are ties, settled x first, then y.
    const Case cases[] = {{0, 1, 1, 0}, {0, 2, 1, 0}, {1, 2, 1, 1}, {0, 2, 1.5f, 2}, {1, 2, 0.5f, 1}};
    for (const Case& c : cases) {
        auto at = [&](float a, float b) {
            Vec3 v;
            v = v + UnitAxisOf(c.first) * a + UnitAxisOf(c.second) * b;
            return v;
        };
        ModelMaker maker;
        ModelObject& o = maker.AddObject("Clusters");
        for (int k = 0; k < 3; ++k) {
            const float s = 0.1f * static_cast<float>(k);
            ModelMaker::AddFlat(o, at(0 + s, 0), at(0.3f + s, 0), at(0 + s, 0.3f));
        }
        for (int k = 0; k < 3; ++k) {
            const float s = 0.1f * static_cast<float>(k);
            ModelMaker::AddFlat(o, at(2 - s, 2), at(1.7f - s, 2), at(2 - s, 1.7f));
        }
        auto model = maker.Finish();
        woMesh mesh(*model);
        const Vec3 scale = Vec3{1, 1, 1} + UnitAxisOf(c.second) * (c.stretch - 1.0f);
        mesh.Build(scale.x, scale.y, scale.z);
        const MeshNode& root = mesh.Root();
        ASSERT_FALSE(root.IsLeaf());
        EXPECT_EQ(root.splitAxis, c.expectedAxis) << c.first << c.second << c.stretch;
        // The upper half goes left.
        EXPECT_EQ(mesh.Nodes()[root.left].triangles, Indices({3, 4, 5}));
        EXPECT_EQ(mesh.Nodes()[root.right].triangles, Indices({0, 1, 2}));
    }
}

TEST(woMeshTest, TreeObeysItsBuildRulesOnRandomModels) {
    std::mt19937 rng(777);
    for (int round = 0; round < 4; ++round) {
        auto model = round == 0 ? MakeSphere(48, 24) : MakeTriangleSoup(rng, 150 * round);
        woMesh mesh(*model);
        mesh.Build(1.0f, 1.5f, 0.8f);
        const auto& nodes = mesh.Nodes();
        // The depth is capped at 6, which also bounds the leaves at 2⁶ = 64.
        EXPECT_LE(Depth(mesh, 0), 6);
        std::size_t leaves = 0;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const MeshNode& node = nodes[i];
            if (i > 0) {
                EXPECT_FALSE(node.triangles.empty());
            }
            if (node.IsLeaf()) {
                ++leaves;
                continue;
            }
            EXPECT_GE(node.triangles.size(), 2u);
            // An inner node's half extent must exceed epsilon. A region that small is not split.
            EXPECT_GT(Length(node.halfExtent), mesh.Epsilon());
            std::size_t leftCount = node.left == kNoChild ? 0 : nodes[node.left].triangles.size();
            std::size_t rightCount = node.right == kNoChild ? 0 : nodes[node.right].triangles.size();
            // A split is kept only if at least one child sheds more than two of its parent's
            // triangles.
            EXPECT_FALSE(node.triangles.size() - leftCount <= 2 && node.triangles.size() - rightCount <= 2);
            for (int32_t child : {node.left, node.right}) {
                if (child == kNoChild) continue;
                // A child's list is part of its parent's, its box inside the parent's half.
                EXPECT_TRUE(std::includes(node.triangles.begin(), node.triangles.end(),
                                          nodes[child].triangles.begin(), nodes[child].triangles.end()));
                const float pad = 0.0009765625f;
                for (int axis = 0; axis < 3; ++axis) {
                    const Vec3 n = UnitAxisOf(axis);
                    // A child's box may exceed its parent's only by the pad.
                    EXPECT_GE(Dot(nodes[child].boxMin, n), Dot(node.boxMin, n) - pad);
                    EXPECT_LE(Dot(nodes[child].boxMax, n), Dot(node.boxMax, n) + pad);
                }
            }
        }
        EXPECT_LE(leaves, 64u);
        EXPECT_GT(leaves, 4u);
    }
}

// ---- the tree against testing every triangle -----------------------------------------

TEST(woMeshTest, TreeFindsTheSameHitsAsTestingEveryTriangle) {
    std::mt19937 rng(1234567);
    struct Scene {
        std::unique_ptr<Model> model;
        Vec3 scale;
    };
    Scene scenes[] = {
        {MakeSphere(40, 20), {1.3f, 0.7f, 1.1f}},
        {MakeTriangleSoup(rng, 300), {1, 1, 1}},
        {MakeRoom(3), {0.8f, 1.2f, 1}},
        {MakeUnitBox(), {1, 0.4f, 1.2f}},
    };
    std::uniform_real_distribution<float> around(-2.0f, 2.0f);
    std::uniform_real_distribution<float> near(-1.2f, 1.2f);
    for (Scene& scene : scenes) {
        woMesh mesh(*scene.model);
        mesh.Build(scene.scale.x, scene.scale.y, scene.scale.z);
        int hits = 0, occluded = 0;
        const int rays = 1500;
        for (int i = 0; i < rays; ++i) {
            const Vec3 origin{around(rng), around(rng), around(rng)};
            // Half the rays aim into the model's neighbourhood so that many of them hit.
            const Vec3 direction =
                i % 2 == 0 ? RandomUnit(rng) : Normalize(Vec3{near(rng), near(rng), near(rng) + 0.5f} - origin);
            const Ray ray = MakeRay(origin, direction, 0);
            const Reference expected = BruteForceClosest(mesh, ray);
            Hit hit;
            ASSERT_EQ(mesh.Intersect(ray, hit), expected.hit) << "ray " << i;
            if (expected.hit) {
                ++hits;
                EXPECT_EQ(hit.distance, expected.distance) << "ray " << i;
                EXPECT_EQ(hit.side, expected.side) << "ray " << i;
            }
            const bool blocked = BruteForceOccluded(mesh, ray);
            ASSERT_EQ(mesh.Occluded(ray), blocked) << "ray " << i;
            occluded += blocked ? 1 : 0;
        }
        EXPECT_GT(hits, rays / 10);
        // Any closest hit also blocks, so blocked rays can never be fewer than hits.
        EXPECT_GE(occluded, hits);
    }
}

// ---- box tests --------------------------------------------------------------------

TEST(RayBoxTestTest, AgreesWithASlabTestInEveryDirectionClass) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> corner(-2.0f, 2.0f);
    std::uniform_real_distribution<float> size(0.01f, 2.0f);
    std::uniform_real_distribution<float> place(-4.0f, 4.0f);
    std::uniform_real_distribution<float> aimAt(-0.3f, 1.3f);
    std::uniform_int_distribution<int> coin(0, 9);
    // Boxes shrunk and grown by 1e-4 leave a band near the surface where rounding could go either
    // way. Rays there are not judged.
    const double margin = 1e-4;
    int decided[8][2] = {};
    for (int i = 0; i < 200000; ++i) {
        const Vec3 lo{corner(rng), corner(rng), corner(rng)};
        const Vec3 hi = lo + Vec3{size(rng), size(rng), size(rng)};
        const Vec3 origin{place(rng), place(rng), place(rng)};
        // Half the rays aim near the box, where the silhouette edges decide.
        Vec3 d = RandomUnit(rng);
        if (i % 2 == 0) {
            const Vec3 aim = lo + Vec3{aimAt(rng) * (hi.x - lo.x), aimAt(rng) * (hi.y - lo.y), aimAt(rng) * (hi.z - lo.z)};
            d = Normalize(aim - origin);
        }
        // Zero components, either sign, exercise the class boundaries.
        if (coin(rng) == 0) d.x = coin(rng) < 5 ? 0.0f : -0.0f;
        if (coin(rng) == 0) d.y = coin(rng) < 5 ? 0.0f : -0.0f;
        if (coin(rng) == 0) d.z = coin(rng) < 5 ? 0.0f : -0.0f;
        // An all-zero direction has no class and is skipped.
        if (d.x == 0 && d.y == 0 && d.z == 0) continue;
        const Ray ray = MakeRay(origin, d, 0);
        const double shrunkLo[3] = {lo.x + margin, lo.y + margin, lo.z + margin};
        const double shrunkHi[3] = {hi.x - margin, hi.y - margin, hi.z - margin};
        const double grownLo[3] = {lo.x - margin, lo.y - margin, lo.z - margin};
        const double grownHi[3] = {hi.x + margin, hi.y + margin, hi.z + margin};
        if (SlabHitsBox(origin, d, shrunkLo, shrunkHi)) {
            ASSERT_TRUE(RayHitsBox(ray, lo, hi)) << "ray " << i << " class " << ray.directionClass;
            ++decided[ray.directionClass][1];
        } else if (!SlabHitsBox(origin, d, grownLo, grownHi)) {
            ASSERT_FALSE(RayHitsBox(ray, lo, hi)) << "ray " << i << " class " << ray.directionClass;
            ++decided[ray.directionClass][0];
        }
    }
    for (int c = 0; c < 8; ++c) {
        // Each of the eight direction classes must have settled enough hits and misses for its
        // result to count.
        EXPECT_GT(decided[c][0], 5000) << "class " << c;
        EXPECT_GT(decided[c][1], 2000) << "class " << c;
    }
}

TEST(RayBoxTestTest, HalfLineStartsAtTheOriginAndIgnoresTheFarPoint) {
    const Vec3 lo{-1, -1, -1}, hi{1, 1, 1};
    struct Case {
        Vec3 origin, direction;
        bool expected;
    };
    // Cases cover a ray leaving from inside, aiming at and away from the box, passing far beyond
    // the 100-unit segment, and grazing edges, where exact bounds are included.
    const Case cases[] = {
        {{0, 0, 0}, {0.6f, -0.8f, 0}, true},       // from inside, any direction
        {{5, 0, 0}, {-1, 0, 0}, true},             // towards it
        {{5, 0, 0}, {1, 0, 0}, false},             // away from it
        {{-5, -5, -5}, Normalize({1, 1, 1}), true},
        {{5, 5, 5}, Normalize({1, 1, 1}), false},  // the same line, the other half
        {{1000, 0.5f, 0.5f}, {-1, 0, 0}, true},    // far beyond the 100-unit segment
        {{1, 1, 3}, {0, 0, -1}, true},             // along an edge of the box
        {{1.001f, 1, 3}, {0, 0, -1}, false},
        {{-3, -1, 0}, Normalize({1, 1, 0}), true},  // grazes the edge x = -1, y = 1
        {{-3, -0.99f, 0}, Normalize({1, 1, 0}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RayHitsBox(MakeRay(c.origin, c.direction, 0), lo, hi), c.expected)
            << c.origin.x << ", " << c.origin.y << ", " << c.origin.z;
    }
}

TEST(TriangleBoxOverlapTest, ClipsAgainstTheBoxWidenedByAThousandth) {
    const Vec3 lo{0, 0, 0}, hi{1, 1, 1};
    struct Case {
        const char* what;
        std::array<Vec3, 3> corners;
        bool expected;
    };
    const Case cases[] = {
        {"inside", {{{0.2f, 0.2f, 0.5f}, {0.8f, 0.2f, 0.5f}, {0.2f, 0.8f, 0.5f}}}, true},
        {"enclosing the box's cross-section", {{{-5, -5, 0.5f}, {5, -5, 0.5f}, {0, 5, 0.5f}}}, true},
        {"separate boxes", {{{2, 0, 0}, {3, 0, 0}, {2, 1, 0}}}, false},
        {"box overlaps, triangle misses the corner",
         {{{0.9f, 2.5f, 0.5f}, {2.5f, 0.9f, 0.5f}, {2.5f, 2.5f, 0.5f}}}, false},
        {"box overlaps, triangle cuts the corner",
         {{{0.5f, 1.5f, 0.5f}, {1.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 0.5f}}}, true},
        {"lying in a face", {{{0.2f, 0.2f, 1}, {0.8f, 0.2f, 1}, {0.2f, 0.8f, 1}}}, true},
        {"touching a face from outside", {{{1, 0.2f, 0.2f}, {1.5f, 0.2f, 0.8f}, {1.5f, 0.8f, 0.2f}}}, true},
        {"triangle box only touches the box", {{{1, 1, 1}, {2, 1.5f, 1}, {1.5f, 2, 1}}}, true},
        {"triangle box just outside, within the margin",
         {{{1.0004f, 0.2f, 0.5f}, {2, 0.2f, 0.5f}, {2, 0.8f, 0.5f}}}, false},
        {"passing the corner inside the margin", {{{0.0005f, 2, 0.5f}, {2, 0.0005f, 0.5f}, {2, 2, 0.5f}}}, true},
        {"passing the corner beyond the margin", {{{0.003f, 2, 0.5f}, {2, 0.003f, 0.5f}, {2, 2, 0.5f}}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TriangleOverlapsBox(c.corners, lo, hi), c.expected) << c.what;
    }
}

}  // namespace vellumo
