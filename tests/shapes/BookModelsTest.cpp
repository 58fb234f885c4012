// The seven built-in book models as the program loads them: side names and order, sizes
// and the proportions that decide the books' default widths, placement on the floor,
// winding, normals, closedness and texture layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "shapes/Model.h"
#include "shapes/ModelFile.h"

namespace vellumo {
namespace {

struct D3 {
    double x = 0, y = 0, z = 0;
};
D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 operator*(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 Cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(D3 a) { return std::sqrt(Dot(a, a)); }
D3 Unit(D3 a) { return a * (1.0 / Length(a)); }
D3 ToD3(Vec3 v) { return {v.x, v.y, v.z}; }

// One triangle of a model with everything the checks need, in double precision.
struct Tri {
    std::size_t object;
    D3 p[3], n[3];
    TexCoord t[3];
    D3 FaceNormal() const { return Cross(p[0] - p[1], p[2] - p[1]); }  // the file's winding rule
    D3 Centroid() const { return (p[0] + p[1] + p[2]) * (1.0 / 3); }
};

std::vector<Tri> Triangles(const Model& model) {
    std::vector<Tri> out;
    for (std::size_t o = 0; o < model.objects.size(); ++o) {
        const ModelObject& obj = *model.objects[o];
        for (const auto& tri : obj.triangles) {
            Tri t{o, {}, {}, {}};
            for (int i = 0; i < 3; ++i) {
                t.p[i] = ToD3(obj.positions[tri[i]]);
                t.n[i] = ToD3(obj.normals[tri[i]]);
                t.t[i] = obj.texCoords[0][tri[i]];
            }
            out.push_back(t);
        }
    }
    return out;
}

// Distance along the unit direction to the triangle, seen from either side.
std::optional<double> RayDistance(D3 origin, D3 dir, const Tri& t) {
    D3 e1 = t.p[1] - t.p[0], e2 = t.p[2] - t.p[0];
    D3 q = Cross(dir, e2);
    double det = Dot(e1, q);
    if (std::fabs(det) < 1e-15) return std::nullopt;
    double inv = 1.0 / det;
    D3 s = origin - t.p[0];
    double a = Dot(s, q) * inv;
    if (a < -1e-9 || a > 1 + 1e-9) return std::nullopt;
    D3 r = Cross(s, e1);
    double b = Dot(dir, r) * inv;
    if (b < -1e-9 || a + b > 1 + 1e-9) return std::nullopt;
    double d = Dot(e2, r) * inv;
    if (d <= 1e-9) return std::nullopt;
    return d;
}

// The nearest triangle along the ray (other than `skip`), or none.
std::optional<std::size_t> Nearest(const std::vector<Tri>& tris, D3 origin, D3 dir, std::size_t skip) {
    std::optional<std::size_t> best;
    double bestDistance = 1e30;
    for (std::size_t i = 0; i < tris.size(); ++i) {
        if (i == skip) continue;
        if (auto d = RayDistance(origin, dir, tris[i]); d && *d < bestDistance) {
            bestDistance = *d;
            best = i;
        }
    }
    return best;
}

struct Case {
    const char* name;
    std::vector<std::string> objects;
    double x, y, z;  // extents
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"book", {"Cover", "Leaves"}, 0.95, 0.22, 1.19},
        {"book-sep", {"Front", "Side", "Back", "Leaves"}, 0.95, 0.22, 1.19},
        {"thinbook", {"Cover", "Paper", "Leaves"}, 0.83, 0.22, 1.16},
        {"thinbook-sep", {"Front", "Side", "Back", "Paper", "Leaves"}, 0.83, 0.22, 1.16},
        {"book-opened", {"Cover", "Paper", "Leaves"}, 0.93, 0.60, 1.19},
        {"book-stack", {"Cover", "Paper", "Leaves"}, 0.95, 1.19, 1.62},
        {"thinbook-stack", {"Cover", "Paper", "Leaves"}, 0.89, 1.21, 1.50},
    };
    return cases;
}

Model Load(const char* name) {
    Model m;
    EXPECT_TRUE(LoadModel(name, m)) << name;
    return m;
}

bool IsWrapped(const std::string& object) {
    return object == "Cover" || object == "Front" || object == "Side" || object == "Back" || object == "Paper";
}

TEST(BookModels, SidesAreNamedInOrderAndEveryVertexHasNormalAndTexture) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Model m = Load(c.name);
        ASSERT_EQ(m.objects.size(), c.objects.size());
        for (std::size_t i = 0; i < c.objects.size(); ++i) {
            const ModelObject& o = *m.objects[i];
            EXPECT_EQ(o.name, c.objects[i]);
            EXPECT_GT(o.triangleCount, 0u);
            EXPECT_EQ(o.normals.size(), o.positions.size()) << o.name;
            EXPECT_EQ(o.texCoords[0].size(), o.positions.size()) << o.name;
            for (const auto& tri : o.triangles)
                for (uint16_t idx : tri) ASSERT_LT(idx, o.positions.size()) << o.name;
        }
    }
}

TEST(BookModels, SizesStandOnTheFloorCentredOnX) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Model m = Load(c.name);
        EXPECT_NEAR(m.boxMax.x - m.boxMin.x, c.x, 0.005);
        EXPECT_NEAR(m.boxMax.y - m.boxMin.y, c.y, 0.005);
        EXPECT_NEAR(m.boxMax.z - m.boxMin.z, c.z, 0.005);
        EXPECT_NEAR(m.boxMin.z, 0.0f, 1e-6);
        EXPECT_LT(std::fabs((m.boxMin.x + m.boxMax.x) / 2), 0.005);
    }
}

// The book shapes derive their default width from these proportions (80 and 71), the way
// the shape family computes it, in single precision.
TEST(BookModels, ProportionsGiveTheDefaultWidths) {
    struct Ratio {
        const char* name;
        double low, high;
        int defaultWidth;
    };
    for (const Ratio& r : {Ratio{"book", 79.5, 80.5, 80}, Ratio{"book-sep", 79.5, 80.5, 80},
                           Ratio{"thinbook", 70.5, 71.5, 71}, Ratio{"thinbook-sep", 70.5, 71.5, 71}}) {
        SCOPED_TRACE(r.name);
        Model m = Load(r.name);
        float xExtent = m.boxMax.x - m.boxMin.x, zExtent = m.boxMax.z - m.boxMin.z;
        double percent = 100.0 * xExtent / zExtent;
        EXPECT_GE(percent, r.low);
        EXPECT_LT(percent, r.high);
        float ratio = zExtent / xExtent;
        EXPECT_EQ(static_cast<int>(100.0f / ratio + 0.5f), r.defaultWidth);
    }
}

TEST(BookModels, NormalsAreUnitAndAgreeWithTheWinding) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Model m = Load(c.name);
        for (const auto& o : m.objects)
            for (Vec3 n : o->normals) ASSERT_NEAR(Length(ToD3(n)), 1.0, 1e-5) << o->name;
        for (const Tri& t : Triangles(m)) {
            D3 face = t.FaceNormal();
            ASSERT_GT(Length(face), 0.0) << m.objects[t.object]->name;
            for (const D3& n : t.n) ASSERT_GT(Dot(Unit(face), n), 0.0) << m.objects[t.object]->name;
        }
    }
}

// Leaving any triangle along its face normal, a ray is outside the model, so the first
// triangle it meets (if any) must show it its outer side; an inward-wound triangle sends
// the ray inside, where it meets a triangle from behind.
TEST(BookModels, EveryTriangleFacesOutOfTheModel) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::vector<Tri> tris = Triangles(Load(c.name));
        int wrong = 0;
        for (std::size_t i = 0; i < tris.size(); ++i) {
            D3 dir = Unit(tris[i].FaceNormal());
            D3 origin = tris[i].Centroid() + dir * 1e-5;
            if (auto hit = Nearest(tris, origin, dir, i); hit && Dot(tris[*hit].FaceNormal(), dir) >= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The ray tracer only ever hits triangles from their outer side, so a gap in the surface
// would let rays through to the back of the far side. Rays from all around must always
// meet an outer side first.
TEST(BookModels, SurfaceIsClosedSeenFromAnyDirection) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Model m = Load(c.name);
        std::vector<Tri> tris = Triangles(m);
        D3 lo = ToD3(m.boxMin), hi = ToD3(m.boxMax), mid = (lo + hi) * 0.5, half = (hi - lo) * 0.5;
        int hits = 0, throughGaps = 0;
        for (int i = 0; i < 1500; ++i) {
            D3 from{unit(rng), unit(rng), unit(rng)};
            if (Length(from) < 1e-3) continue;
            D3 origin = mid + Unit(from) * 4.0;
            D3 target = mid + D3{half.x * unit(rng), half.y * unit(rng), half.z * unit(rng)};
            D3 dir = Unit(target - origin);
            if (auto hit = Nearest(tris, origin, dir, tris.size())) {
                ++hits;
                if (Dot(tris[*hit].FaceNormal(), dir) >= 0) ++throughGaps;
            }
        }
        EXPECT_GT(hits, 300);
        EXPECT_EQ(throughGaps, 0);
    }
}

TEST(BookModels, PicturesMapWithinThePictureAndPageEdgesFarOutside) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Model m = Load(c.name);
        for (const auto& o : m.objects) {
            for (const TexCoord& t : o->texCoords[0]) {
                if (IsWrapped(o->name)) {
                    ASSERT_TRUE(t.u >= 0 && t.u <= 1 && t.v >= 0 && t.v <= 1) << o->name << " " << t.u << "," << t.v;
                } else {
                    ASSERT_EQ(o->name, "Leaves");
                    ASSERT_TRUE(std::fabs(t.u) > 5 && std::fabs(t.v) > 5) << t.u << "," << t.v;
                }
            }
        }
    }
}

// Triangles of the outer cover that run the whole height of a standing book: their
// texture v runs from 0 at the foot to 1 at the head, and u follows the distance around
// the book at one rate everywhere, so the picture is not stretched anywhere.
struct Wall {
    double uRate;     // u per model unit around the book
    D3 normal;        // of the face
    double u;         // at the centroid
};

std::vector<Wall> OuterWalls(const Model& m, const std::string& object) {
    std::vector<Wall> walls;
    double height = m.boxMax.z - m.boxMin.z;
    for (const Tri& t : Triangles(m)) {
        if (m.objects[t.object]->name != object) continue;
        int low = 0, high = 0;
        for (const D3& p : t.p) {
            if (std::fabs(p.z) < 1e-6) ++low;
            else if (std::fabs(p.z - height) < 1e-6) ++high;
        }
        if (low + high != 3 || low == 0 || high == 0) continue;
        int a = -1, b = -1;  // the two corners at the same height
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j)
                if (std::fabs(t.p[i].z - t.p[j].z) < 1e-6) a = i, b = j;
        double du = std::fabs(t.t[a].u - t.t[b].u);
        if (du == 0) continue;  // the thin board edges show the picture's border
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(t.t[i].v, t.p[i].z / height, 1e-6);
        D3 d = t.p[a] - t.p[b];
        double across = std::hypot(d.x, d.y);
        walls.push_back({du / across, Unit(t.FaceNormal()), (t.t[0].u + t.t[1].u + t.t[2].u) / 3});
    }
    return walls;
}

TEST(BookModels, CoverWrapsBackSpineFrontAtOneRate) {
    for (const char* name : {"book", "thinbook"}) {
        SCOPED_TRACE(name);
        Model m = Load(name);
        std::vector<Wall> walls = OuterWalls(m, "Cover");
        ASSERT_GT(walls.size(), 10u);
        double lowRate = 1e9, highRate = 0;
        for (const Wall& w : walls) {
            lowRate = std::min(lowRate, w.uRate);
            highRate = std::max(highRate, w.uRate);
            if (w.normal.y < -0.99) EXPECT_GT(w.u, 0.55) << "front cover on the right of the picture";
            if (w.normal.y > 0.99) EXPECT_LT(w.u, 0.45) << "back cover on the left of the picture";
            if (w.normal.x < -0.9) EXPECT_NEAR(w.u, 0.5, 0.07) << "spine in the middle";
        }
        EXPECT_LT(highRate / lowRate, 1.001);
        // The whole picture goes once around: back edge to front edge.
        double width = m.boxMax.x - m.boxMin.x;
        EXPECT_GT(1.0 / lowRate, 2 * width);
        EXPECT_LT(1.0 / lowRate, 2 * width + 0.4);
    }
}

TEST(BookModels, SeparateSidesEachCarryAWholePicture) {
    for (const char* name : {"book-sep", "thinbook-sep"}) {
        SCOPED_TRACE(name);
        Model m = Load(name);
        for (const char* side : {"Front", "Side", "Back"}) {
            std::vector<Wall> walls = OuterWalls(m, side);
            ASSERT_FALSE(walls.empty()) << side;
            double lowRate = 1e9, highRate = 0, lowU = 1, highU = 0;
            for (const Wall& w : walls) {
                lowRate = std::min(lowRate, w.uRate);
                highRate = std::max(highRate, w.uRate);
            }
            for (const auto& o : m.objects) {
                if (o->name != side) continue;
                for (const TexCoord& t : o->texCoords[0]) lowU = std::min<double>(lowU, t.u), highU = std::max<double>(highU, t.u);
            }
            EXPECT_LT(highRate / lowRate, 1.001) << side;
            EXPECT_NEAR(lowU, 0.0, 1e-6) << side;
            EXPECT_NEAR(highU, 1.0, 1e-6) << side;
        }
        // The front picture faces the viewer, the back picture away, the spine to the left.
        for (const Wall& w : OuterWalls(m, "Front")) EXPECT_LT(w.normal.y, 0.0);
        for (const Wall& w : OuterWalls(m, "Back")) EXPECT_GT(w.normal.y, 0.0);
        for (const Wall& w : OuterWalls(m, "Side")) EXPECT_LT(w.normal.x, 0.0);
    }
}

// The opened book shows its pages to the viewer as one spread: the left page carries the
// left half of the picture, the right page the right half.
TEST(BookModels, OpenedBookShowsItsPagesAsASpread) {
    Model m = Load("book-opened");
    const ModelObject& paper = *m.objects[1];
    ASSERT_EQ(paper.name, "Paper");
    double lowU = 1, highU = 0;
    D3 facing{};
    for (std::size_t i = 0; i < paper.positions.size(); ++i) {
        const TexCoord& t = paper.texCoords[0][i];
        lowU = std::min<double>(lowU, t.u);
        highU = std::max<double>(highU, t.u);
        if (paper.positions[i].x < -1e-4) EXPECT_LE(t.u, 0.5);
        if (paper.positions[i].x > 1e-4) EXPECT_GE(t.u, 0.5);
        facing = facing + ToD3(paper.normals[i]);
    }
    EXPECT_NEAR(lowU, 0.0, 1e-6);
    EXPECT_NEAR(highU, 1.0, 1e-6);
    EXPECT_LT(facing.y, 0.0);
}

}  // namespace
}  // namespace vellumo
