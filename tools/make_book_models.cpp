// Authors the seven built-in book models and writes them as <folder>/<name>.mdl:
//
//   make_book_models <output folder>      (normally resources/objects)
//
// | model            | objects                                  | size (x * y * z)      |
// |------------------|------------------------------------------|-----------------------|
// | book             | Cover, Leaves                            | 0.95 * 0.22 * 1.19    |
// | book-sep         | Front, Side, Back, Leaves                | 0.95 * 0.22 * 1.19    |
// | thinbook         | Cover, Paper, Leaves                     | 0.827 * 0.22 * 1.164  |
// | thinbook-sep     | Front, Side, Back, Paper, Leaves         | 0.827 * 0.22 * 1.164  |
// | book-opened      | Cover, Paper, Leaves                     | 0.93 * 0.60 * 1.19    |
// | book-stack       | Cover, Paper, Leaves                     | 0.95 * 1.19 * 1.62    |
// | thinbook-stack   | Cover, Paper, Leaves                     | 0.89 * 1.21 * 1.50    |
//
// The width-to-height ratio of the closed books decides their default width (100 * x / z
// rounded: 80 for the hard covers, 71 for the soft covers), so those proportions are exact.
//
// Model space: z up, every model stands on z = 0 and is centred on x = 0 and y = 0; fronts
// face -y. A standing book has its spine at -x and its fore-edge at +x. Every book is a
// vertical extrusion of a cross-section in the xy plane, capped at head and tail; stacked
// books are turned and moved copies. The opened book stands on its tail, opened like a V
// toward the viewer with the spine at the back; the hard stack is two lying books with the
// opened book standing on top, the soft stack two lying paperbacks with a third standing on
// top, its front to the viewer. Triangles are wound so that (P0 - P1) x (P2 - P1)
// points out of the model, and the union of a model's objects is closed, so a ray from
// outside always meets the outer side of a triangle first.
//
// Texture layout (u to the right, v up, as the side is seen from outside):
// - "Cover" wraps one picture around the book the way a printed cover is laid out: back
//   cover on the left, spine in the middle, front cover on the right, each part as wide as
//   the book really is there, so the picture keeps its proportions when its aspect is the
//   unrolled width to the height. Board edges and inner sides show the picture's border.
// - "Front", "Side", "Back" each carry a whole picture on their part of the cover.
// - "Paper": the head and tail of a soft cover page block, one whole picture each (seen
//   from above and below with the front at the bottom); the open pages of the opened book,
//   one picture across both pages like a double-page spread.
// - "Leaves" (the page edges) has coordinates far outside 0..1: its content is meant to be
//   a plain colour, and a picture would repeat as a fine texture.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ModelWriter.h"

namespace {

using vellumo::tools::ModelWriter;
using vellumo::tools::WriterObject;
using vellumo::tools::WriterVertex;

constexpr double kPi = 3.14159265358979323846;

// A texture coordinate this far inside the picture reads the border pixels without the
// renderer's wrap-around pulling in the opposite edge.
constexpr double kBorderInset = 0.003;

// Page edges tile a picture at this many repeats per model unit, well away from 0..1.
constexpr double kLeavesOrigin = 30.0;
constexpr double kLeavesRepeat = 6.0;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "make_book_models: %s\n", what.c_str());
    std::exit(2);
}

void Check(bool condition, const std::string& what) {
    if (!condition) Fail(what);
}

// ---------------------------------------------------------------------------------------
// Small vector maths in double precision; the writer rounds to single precision.

struct P2 {
    double x = 0, y = 0;
};
P2 operator+(P2 a, P2 b) { return {a.x + b.x, a.y + b.y}; }
P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.y - b.y}; }
P2 operator*(P2 a, double s) { return {a.x * s, a.y * s}; }
double Dot(P2 a, P2 b) { return a.x * b.x + a.y * b.y; }
double Length(P2 a) { return std::sqrt(Dot(a, a)); }
P2 Unit(P2 a) {
    double l = Length(a);
    return l > 0 ? a * (1.0 / l) : a;
}
// The right-hand normal of a direction seen from above: sections keep the solid on the left.
P2 RightNormal(P2 d) { return Unit({d.y, -d.x}); }
P2 MirrorX(P2 a) { return {-a.x, a.y}; }

struct P3 {
    double x = 0, y = 0, z = 0;
};
P3 operator+(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P3 operator-(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 operator*(P3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P3 Cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(P3 a) { return std::sqrt(Dot(a, a)); }
P3 Unit(P3 a) {
    double l = Length(a);
    return l > 0 ? a * (1.0 / l) : a;
}
P3 At(P2 p, double z) { return {p.x, p.y, z}; }
P3 Flat(P2 n) { return {n.x, n.y, 0}; }

double Clamp(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }
double Inset(double t) { return Clamp(t, kBorderInset, 1.0 - kBorderInset); }

// ---------------------------------------------------------------------------------------
// Surfaces: loose triangles whose corners carry position, normal and texture coordinate.
// They are welded into indexed objects only when a model is written.

struct Corner {
    P3 p, n;
    double u = 0, v = 0;
};
using Triangle = std::array<Corner, 3>;

P3 FaceNormal(const Triangle& t) { return Cross(t[0].p - t[1].p, t[2].p - t[1].p); }

struct Surface {
    std::vector<Triangle> triangles;
    void Append(const Surface& other) {
        triangles.insert(triangles.end(), other.triangles.begin(), other.triangles.end());
    }
};

// The signed turn of the loop a-b-c-d seen along `outward`, measured on both halves; a
// quad whose halves disagree is folded over, which means the section that made it is wrong.
int QuadTurn(const Corner& a, const Corner& b, const Corner& c, const Corner& d, P3 outward) {
    double s1 = Dot(FaceNormal({a, b, c}), outward);
    double s2 = Dot(FaceNormal({a, c, d}), outward);
    const double tiny = 1e-14;
    int t1 = s1 > tiny ? 1 : (s1 < -tiny ? -1 : 0);
    int t2 = s2 > tiny ? 1 : (s2 < -tiny ? -1 : 0);
    Check(t1 != 0 || t2 != 0, "degenerate quad");
    Check(t1 == 0 || t2 == 0 || t1 == t2, "folded quad");
    return t1 != 0 ? t1 : t2;
}

void AddTriangle(Surface& s, const Triangle& t) {
    P3 n = FaceNormal(t);
    if (Length(n) < 1e-14) return;  // a quad whose two corners meet leaves a sliver
    P3 face = Unit(n);
    for (const Corner& c : t) Check(Dot(face, Unit(c.n)) > 0.2, "vertex normal disagrees with its face");
    s.triangles.push_back(t);
}

// Adds the quad a-b-c-d (a loop) so that it faces `outward`.
void AddQuad(Surface& s, const Corner& a, const Corner& b, const Corner& c, const Corner& d, P3 outward) {
    if (QuadTurn(a, b, c, d, outward) > 0) {
        AddTriangle(s, {a, b, c});
        AddTriangle(s, {a, c, d});
    } else {
        AddTriangle(s, {c, b, a});
        AddTriangle(s, {d, c, a});
    }
}

// Adds the band of quads between two rows of corners (a[i], a[i+1], b[i+1], b[i]) facing
// `outward`. Every quad of a band must turn the same way: a band that crosses itself fails.
void AddBand(Surface& s, const std::vector<Corner>& a, const std::vector<Corner>& b, P3 outward) {
    Check(a.size() == b.size() && a.size() >= 2, "band rows differ in length");
    int turn = 0;
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        int t = QuadTurn(a[i], a[i + 1], b[i + 1], b[i], outward);
        Check(turn == 0 || t == turn, "band folds over");
        turn = t;
        AddQuad(s, a[i], a[i + 1], b[i + 1], b[i], outward);
    }
}

// ---------------------------------------------------------------------------------------
// Cross-section profiles: polylines in the xy plane with the solid on their left, extruded
// upward into walls. A point either smooths the normals of its two segments or splits
// them (a crease); curved parts give their exact normals.

enum class Part { Back = 0, Spine = 1, Front = 2 };

struct ProfilePoint {
    P2 p;
    bool crease = false;
    std::optional<P2> normalBefore;  // exact normal of the segment ending here
    std::optional<P2> normalAfter;   // exact normal of the segment starting here
};

struct Profile {
    std::vector<ProfilePoint> points;
    std::vector<Part> parts;  // one per segment

    void Start(P2 p, bool crease = true) { points.push_back({p, crease, {}, {}}); }
    void To(P2 p, Part part, bool crease = false) {
        points.push_back({p, crease, {}, {}});
        parts.push_back(part);
    }
    std::size_t Segments() const { return parts.size(); }
    P2 SegmentNormal(std::size_t k) const { return RightNormal(points[k + 1].p - points[k].p); }
    P2 StartNormal(std::size_t k) const {
        const ProfilePoint& pt = points[k];
        if (pt.normalAfter) return *pt.normalAfter;
        if (pt.crease || k == 0) return SegmentNormal(k);
        return Unit(SegmentNormal(k - 1) + SegmentNormal(k));
    }
    P2 EndNormal(std::size_t k) const {
        const ProfilePoint& pt = points[k + 1];
        if (pt.normalBefore) return *pt.normalBefore;
        if (pt.crease || k + 2 == points.size()) return SegmentNormal(k);
        return Unit(SegmentNormal(k) + SegmentNormal(k + 1));
    }
    double SegmentLength(std::size_t k) const { return Length(points[k + 1].p - points[k].p); }
};

// Texture u at both ends of every segment of a profile.
struct UMap {
    std::vector<double> start, end;
};

// One picture around the whole profile, u proportional to the distance walked.
UMap WrapU(const Profile& pr) {
    double total = 0;
    for (std::size_t k = 0; k < pr.Segments(); ++k) total += pr.SegmentLength(k);
    UMap m;
    double walked = 0;
    for (std::size_t k = 0; k < pr.Segments(); ++k) {
        m.start.push_back(walked / total);
        walked += pr.SegmentLength(k);
        m.end.push_back(walked / total);
    }
    m.end.back() = 1.0;
    return m;
}

// One whole picture per part (back, spine, front), u proportional to the distance walked.
UMap PartU(const Profile& pr) {
    std::array<double, 3> length{};
    for (std::size_t k = 0; k < pr.Segments(); ++k) length[static_cast<int>(pr.parts[k])] += pr.SegmentLength(k);
    std::array<double, 3> walked{};
    UMap m;
    for (std::size_t k = 0; k < pr.Segments(); ++k) {
        int part = static_cast<int>(pr.parts[k]);
        m.start.push_back(walked[part] / length[part]);
        walked[part] += pr.SegmentLength(k);
        m.end.push_back(walked[part] / length[part]);
    }
    return m;
}

// Where back, spine and front fall in a wrapped cover picture, and the picture aspect
// (unrolled width to height) that maps it without stretching.
std::string DescribeWrap(const Profile& pr, double height) {
    std::array<double, 3> length{};
    for (std::size_t k = 0; k < pr.Segments(); ++k) length[static_cast<int>(pr.parts[k])] += pr.SegmentLength(k);
    double total = length[0] + length[1] + length[2];
    char text[160];
    std::snprintf(text, sizeof text, "cover picture: back u 0..%.4f, spine ..%.4f, front ..1; aspect %.4f : 1",
                  length[0] / total, (length[0] + length[1]) / total, total / height);
    return text;
}

// Where each part's triangles go: all into one cover, or one object per part.
using PartTargets = std::array<Surface*, 3>;

// Extrudes segments [first, last) of the profile from z0 to z1, texture v from v0 to v1.
void Extrude(const Profile& pr, const UMap& um, std::size_t first, std::size_t last, double z0, double z1, double v0,
             double v1, const PartTargets& targets) {
    for (std::size_t k = first; k < last; ++k) {
        P3 n0 = Flat(pr.StartNormal(k)), n1 = Flat(pr.EndNormal(k));
        P2 p0 = pr.points[k].p, p1 = pr.points[k + 1].p;
        Corner a{At(p0, z0), n0, um.start[k], v0};
        Corner b{At(p1, z0), n1, um.end[k], v0};
        Corner c{At(p1, z1), n1, um.end[k], v1};
        Corner d{At(p0, z1), n0, um.start[k], v1};
        AddQuad(*targets[static_cast<int>(pr.parts[k])], a, b, c, d, Flat(pr.SegmentNormal(k)));
    }
}

// Points of a circular arc, angles in radians, with outward (radial) normals.
P2 ArcPoint(P2 centre, double radius, double angle) {
    return centre + P2{std::cos(angle), std::sin(angle)} * radius;
}
P2 ArcNormal(double angle) { return {std::cos(angle), std::sin(angle)}; }

// The fraction of the walk from point `from` reached at each later point up to `to`.
std::vector<double> WalkFractions(const Profile& pr, std::size_t from, std::size_t to) {
    std::vector<double> f{0.0};
    double total = 0;
    for (std::size_t k = from; k < to; ++k) total += pr.SegmentLength(k);
    double walked = 0;
    for (std::size_t k = from; k < to; ++k) {
        walked += pr.SegmentLength(k);
        f.push_back(walked / total);
    }
    f.back() = 1.0;
    return f;
}

// ---------------------------------------------------------------------------------------
// Hard covers. The cover is one shell: back board, a rounded spine between two hinge
// joints, front board. Its section runs from the back board's fore-edge around the spine
// to the front board's fore-edge; segment 0 is the back board's outer side and the last
// segment the front board's. The spine's inside (innerSpine, one point for every section
// point from hinge to hinge) and the boards' inner sides face the page block, which sits
// `square` inside the boards at head, tail and fore-edge.

struct HardCoverSection {
    Profile outer;
    std::vector<P2> innerSpine;  // for outer.points[1 .. size-2]
};

struct Board {
    P2 outFore, outHinge, inHinge, inFore;
    double uFore = 0, uHinge = 0;  // texture u at the fore-edge and at the hinge
    Part part = Part::Back;
    Surface* target = nullptr;

    P2 Along() const { return Unit(inFore - inHinge); }       // hinge to fore-edge
    P2 Inward() const { return Unit(inHinge - outHinge); }    // toward the pages
    P2 PageCorner(double square) const { return inFore - Along() * square; }
};

struct HardCoverResult {
    Board back, front;
};

HardCoverResult BuildHardCover(const HardCoverSection& sec, double height, double square, const UMap& um,
                               const PartTargets& targets) {
    const Profile& pr = sec.outer;
    const std::size_t n = pr.points.size();
    const std::size_t hingeBack = 1, hingeFront = n - 2;
    Check(sec.innerSpine.size() == hingeFront - hingeBack + 1, "inner spine does not match the section");
    const double H = height, s = square;
    const double vTop = 1.0 - kBorderInset, vBottom = kBorderInset;
    auto vAt = [&](double z) { return Inset(z / H); };

    // Outer shell, head to tail.
    Extrude(pr, um, 0, pr.Segments(), 0, H, 0, 1, targets);

    // Boards: caps, fore-edges and the inner sides around the page block.
    HardCoverResult result;
    Board& back = result.back;
    back = {pr.points[0].p, pr.points[hingeBack].p, sec.innerSpine.front(), {}, Inset(um.start[0]), um.end[0],
            pr.parts[0], targets[static_cast<int>(pr.parts[0])]};
    back.inFore = back.outFore + (back.inHinge - back.outHinge);
    Board& front = result.front;
    std::size_t last = pr.Segments() - 1;
    front = {pr.points[n - 1].p, pr.points[hingeFront].p, sec.innerSpine.back(), {}, Inset(um.end[last]),
             um.start[last], pr.parts[last], targets[static_cast<int>(pr.parts[last])]};
    front.inFore = front.outFore + (front.inHinge - front.outHinge);

    for (const Board* b : {&back, &front}) {
        Surface& t = *b->target;
        for (int top = 0; top < 2; ++top) {
            double z = top ? H : 0;
            double v = top ? vTop : vBottom;
            P3 up{0, 0, top ? 1.0 : -1.0};
            AddQuad(t, {At(b->outFore, z), up, b->uFore, v}, {At(b->outHinge, z), up, b->uHinge, v},
                    {At(b->inHinge, z), up, b->uHinge, v}, {At(b->inFore, z), up, b->uFore, v}, up);
        }
        P3 out = Flat(b->Along());
        AddQuad(t, {At(b->outFore, 0), out, b->uFore, vAt(0)}, {At(b->inFore, 0), out, b->uFore, vAt(0)},
                {At(b->inFore, H), out, b->uFore, vAt(H)}, {At(b->outFore, H), out, b->uFore, vAt(H)}, out);

        // The inner side shows where the page block does not cover it: a frame of five
        // quads along head, fore-edge and tail.
        P3 in = Flat(b->Inward());
        P2 corner = b->PageCorner(s);
        auto quad = [&](P2 p0, P2 p1, double z0, double z1) {
            AddQuad(t, {At(p0, z0), in, b->uFore, vAt(z0)}, {At(p1, z0), in, b->uFore, vAt(z0)},
                    {At(p1, z1), in, b->uFore, vAt(z1)}, {At(p0, z1), in, b->uFore, vAt(z1)}, in);
        };
        quad(b->inHinge, corner, H - s, H);
        quad(corner, b->inFore, H - s, H);
        quad(corner, b->inFore, s, H - s);
        quad(corner, b->inFore, 0, s);
        quad(b->inHinge, corner, 0, s);
    }

    // Spine: head and tail caps between the shell and its inside, and the inside itself
    // above and below the page block.
    for (std::size_t k = hingeBack; k < hingeFront; ++k) {
        Surface& t = *targets[static_cast<int>(pr.parts[k])];
        P2 o0 = pr.points[k].p, o1 = pr.points[k + 1].p;
        P2 i0 = sec.innerSpine[k - hingeBack], i1 = sec.innerSpine[k + 1 - hingeBack];
        double u0 = um.start[k], u1 = um.end[k];
        for (int top = 0; top < 2; ++top) {
            double z = top ? H : 0;
            double v = top ? vTop : vBottom;
            P3 up{0, 0, top ? 1.0 : -1.0};
            AddQuad(t, {At(o0, z), up, u0, v}, {At(o1, z), up, u1, v}, {At(i1, z), up, u1, v}, {At(i0, z), up, u0, v},
                    up);
        }
    }
    const std::vector<P2>& in = sec.innerSpine;
    auto innerNormal = [&](std::size_t j) {  // toward the pages: the inside runs with the pages on its left
        P2 sum{};
        if (j > 0) sum = sum + RightNormal(in[j] - in[j - 1]) * -1.0;
        if (j + 1 < in.size()) sum = sum + RightNormal(in[j + 1] - in[j]) * -1.0;
        return Unit(sum);
    };
    for (std::size_t j = 0; j + 1 < in.size(); ++j) {
        std::size_t k = j + hingeBack;
        Surface& t = *targets[static_cast<int>(pr.parts[k])];
        P3 n0 = Flat(innerNormal(j)), n1 = Flat(innerNormal(j + 1));
        P3 out = Flat(RightNormal(in[j + 1] - in[j]) * -1.0);
        for (auto [z0, z1] : {std::pair{H - s, H}, std::pair{0.0, s}}) {
            AddQuad(t, {At(in[j], z0), n0, um.start[k], vAt(z0)}, {At(in[j + 1], z0), n1, um.end[k], vAt(z0)},
                    {At(in[j + 1], z1), n1, um.end[k], vAt(z1)}, {At(in[j], z1), n0, um.start[k], vAt(z1)}, out);
        }
    }
    return result;
}

Corner LeavesCorner(P3 p, P3 n, double a, double b) {
    return {p, n, kLeavesOrigin + kLeavesRepeat * a, kLeavesOrigin + kLeavesRepeat * b};
}

// ---------------------------------------------------------------------------------------
// The closed hard cover book: width x, depth y, height z.

struct HardBookSize {
    double width = 0.95, depth = 0.22, height = 1.19;
};

struct HardBookStyle {
    double board = 0.0125;       // board thickness
    double square = 0.016;       // how far the boards stand out over the pages
    double spineRound = 0.040;   // how far the spine bulges beyond its hinge ridges
    double jointWidth = 0.024;   // the groove between a board and the spine
    double jointDepth = 0.006;
    double spineShell = 0.012;   // thickness of the spine's covering at its middle
    double foreEdgeHollow = 0.022;
    int spineSegments = 10;      // even, so that one section point sits on the spine's middle
    int jointSegments = 2;
};

struct BookParts {
    Surface cover, front, side, back, paper, leaves;
    std::string coverLayout;  // where back, spine and front lie in a wrapped cover picture

    PartTargets Targets(bool separate) {
        if (separate) return {&back, &side, &front};
        return {&cover, &cover, &cover};
    }
    std::vector<Surface*> All() { return {&cover, &front, &side, &back, &paper, &leaves}; }
};

HardCoverSection ClosedHardSection(const HardBookSize& size, const HardBookStyle& st) {
    const double y0 = size.depth / 2, yi = y0 - st.board;
    const double xL = -size.width / 2, xR = size.width / 2;
    const double xs = xL + st.spineRound;   // the spine's ridges
    const double xh = xs + st.jointWidth;   // where the boards begin

    HardCoverSection sec;
    Profile& pr = sec.outer;
    pr.Start({xR, y0});
    pr.To({xh, y0}, Part::Back, true);
    for (int j = 1; j < st.jointSegments; ++j) {
        double t = double(j) / st.jointSegments;
        pr.To({xh - st.jointWidth * t, y0 - st.jointDepth * std::sin(kPi * t)}, Part::Back);
    }
    pr.To({xs, y0}, Part::Back, true);

    // The spine: a circular arc through both ridges bulging out to x = xL.
    const double b = st.spineRound;
    const double R = (y0 * y0 + b * b) / (2 * b);
    const P2 centre{xL + R, 0};
    const double half = std::asin(y0 / R);
    const double aBack = kPi - half, aFront = kPi + half;
    pr.points.back().normalAfter = ArcNormal(aBack);
    for (int j = 1; j <= st.spineSegments; ++j) {
        double a = aBack + (aFront - aBack) * j / st.spineSegments;
        bool ridge = j == st.spineSegments;
        pr.To(j == st.spineSegments ? P2{xs, -y0} : ArcPoint(centre, R, a), Part::Spine, ridge);
        if (!ridge) pr.points.back().normalAfter = pr.points.back().normalBefore = ArcNormal(a);
        else pr.points.back().normalBefore = ArcNormal(a);
    }
    for (int j = 1; j < st.jointSegments; ++j) {
        double t = double(j) / st.jointSegments;
        pr.To({xs + st.jointWidth * t, -y0 + st.jointDepth * std::sin(kPi * t)}, Part::Front);
    }
    pr.To({xh, -y0}, Part::Front, true);
    pr.To({xR, -y0}, Part::Front, true);

    // The inside of the spine: an arc from hinge to hinge, spineShell inside the middle of
    // the outer arc, its points spread like the outer points from hinge to hinge.
    const double bi = xh - (xL + st.spineShell);
    const double Ri = (yi * yi + bi * bi) / (2 * bi);
    Check(bi < Ri, "spine inside deeper than a half circle");
    const P2 ci{xL + st.spineShell + Ri, 0};
    const double halfIn = std::asin(yi / Ri);
    std::vector<double> f = WalkFractions(pr, 1, pr.points.size() - 2);
    for (std::size_t j = 0; j < f.size(); ++j) {
        double a = (kPi - halfIn) + 2 * halfIn * f[j];
        sec.innerSpine.push_back(ArcPoint(ci, Ri, a));
    }
    sec.innerSpine.front() = {xh, yi};
    sec.innerSpine.back() = {xh, -yi};
    sec.innerSpine[f.size() / 2].y = 0;
    return sec;
}

// The page block of a closed hard cover book: head and tail between the spine's inside and
// the hollow fore-edge, which follows the rounded spine like the pages do.
void BuildClosedPages(const HardCoverSection& sec, const HardCoverResult& cover, const HardBookSize& size,
                      const HardBookStyle& st, Surface& leaves) {
    const double H = size.height, s = st.square;
    const double yi = size.depth / 2 - st.board;
    const double foreX = cover.back.PageCorner(s).x;
    std::vector<P2> fore;
    for (P2 p : sec.innerSpine) {
        double t = p.y / yi;
        fore.push_back({foreX - st.foreEdgeHollow * (1 - t * t), p.y});
    }
    for (int top = 0; top < 2; ++top) {
        double z = top ? H - s : s;
        P3 up{0, 0, top ? 1.0 : -1.0};
        std::vector<Corner> a, b;
        for (std::size_t j = 0; j < fore.size(); ++j) {
            P2 i = sec.innerSpine[j], f = fore[j];
            a.push_back(LeavesCorner(At(i, z), up, i.x, i.y));
            b.push_back(LeavesCorner(At(f, z), up, f.x, f.y));
        }
        AddBand(leaves, a, b, up);
    }
    Profile edge;  // front to back, so the pages lie on its left
    edge.Start(fore.back(), false);
    for (std::size_t j = fore.size() - 1; j-- > 0;) edge.To(fore[j], Part::Spine);
    for (std::size_t k = 0; k < edge.Segments(); ++k) {
        P2 p0 = edge.points[k].p, p1 = edge.points[k + 1].p;
        P3 n0 = Flat(edge.StartNormal(k)), n1 = Flat(edge.EndNormal(k));
        AddQuad(leaves, LeavesCorner(At(p0, s), n0, p0.y, s), LeavesCorner(At(p1, s), n1, p1.y, s),
                LeavesCorner(At(p1, H - s), n1, p1.y, H - s), LeavesCorner(At(p0, H - s), n0, p0.y, H - s),
                Flat(edge.SegmentNormal(k)));
    }
}

BookParts HardBook(const HardBookSize& size, bool separate, const HardBookStyle& st = {}) {
    BookParts parts;
    HardCoverSection sec = ClosedHardSection(size, st);
    UMap um = separate ? PartU(sec.outer) : WrapU(sec.outer);
    HardCoverResult cover = BuildHardCover(sec, size.height, st.square, um, parts.Targets(separate));
    if (!separate) parts.coverLayout = DescribeWrap(sec.outer, size.height);
    BuildClosedPages(sec, cover, size, st, parts.leaves);
    return parts;
}

// ---------------------------------------------------------------------------------------
// The opened hard cover book, standing on its tail and opened like a V toward the viewer:
// the spine at the back, the front board on the left, the back board on the right, the two
// halves of the page block lying on their boards and the open pages curving into the gutter.

struct OpenedBookStyle {
    HardBookStyle hard;
    double height = 1.19;
    double spineHalfWidth = 0.075;
    double spineRound = 0.022;
    double jointLength = 0.022;
    double pageBlock = 0.055;      // thickness of each half of the page block
    double gutterStart = 0.07;     // from the hinge, where the open page starts to curve
    double gutterDepth = 0.028;    // how far the gutter lies in front of the spine's inside
    int spineSegments = 8;         // even
};

// The section for boards at `angle` from the x axis and `boardWidth` wide, the spine's
// outer middle at the origin.
HardCoverSection OpenedCoverSection(double angle, double boardWidth, const OpenedBookStyle& st) {
    const double a = st.spineHalfWidth, b = st.spineRound;
    const double R = (a * a + b * b) / (2 * b);
    const P2 centre{0, -R};
    const double half = std::asin(a / R);
    const double aBack = kPi / 2 - half, aFront = kPi / 2 + half;
    const P2 endBack = ArcPoint(centre, R, aBack);
    const P2 exitBack{std::sin(aBack), -std::cos(aBack)};  // leaving the arc away from its middle
    const P2 alongBack{std::cos(angle), -std::sin(angle)};  // hinge to fore-edge
    const P2 jointMid = endBack + exitBack * (st.jointLength / 2);
    const P2 hingeOut = jointMid + alongBack * (st.jointLength / 2);
    const P2 foreOut = hingeOut + alongBack * boardWidth;

    HardCoverSection sec;
    Profile& pr = sec.outer;
    pr.Start(foreOut);
    pr.To(hingeOut, Part::Back, true);
    pr.To(jointMid, Part::Back);
    pr.To(endBack, Part::Back, true);
    pr.points.back().normalAfter = ArcNormal(aBack);
    for (int j = 1; j < st.spineSegments; ++j) {
        double ang = aBack + (aFront - aBack) * j / st.spineSegments;
        pr.To(j * 2 == st.spineSegments ? P2{0, 0} : ArcPoint(centre, R, ang), Part::Spine);
        pr.points.back().normalBefore = pr.points.back().normalAfter = ArcNormal(ang);
    }
    pr.To(MirrorX(endBack), Part::Spine, true);
    pr.points.back().normalBefore = ArcNormal(aFront);
    pr.To(MirrorX(jointMid), Part::Front);
    pr.To(MirrorX(hingeOut), Part::Front, true);
    pr.To(MirrorX(foreOut), Part::Front, true);

    // The spine's inside: an arc from the back board's inner hinge through the point
    // spineShell inside the outer middle to the front board's inner hinge.
    const P2 inward{-std::sin(angle), -std::cos(angle)};
    const P2 hingeIn = hingeOut + inward * st.hard.board;
    const double hx = hingeIn.x, apex = -st.hard.spineShell;
    const double hs = apex - hingeIn.y;
    Check(hs > 0, "spine inside lies behind the hinges");
    const double Ri = (hx * hx + hs * hs) / (2 * hs);
    const P2 ci{0, apex - Ri};
    const double a0 = std::atan2(hingeIn.y - ci.y, hingeIn.x - ci.x), a1 = kPi - a0;
    std::vector<double> f = WalkFractions(pr, 1, pr.points.size() - 2);
    for (double t : f) sec.innerSpine.push_back(ArcPoint(ci, Ri, a0 + (a1 - a0) * t));
    sec.innerSpine.front() = hingeIn;
    sec.innerSpine.back() = MirrorX(hingeIn);
    sec.innerSpine[f.size() / 2] = {0, apex};
    return sec;
}

// The open page of one half as a curve from the fore-edge to the gutter, and the chain on
// the cover side it faces: the board's inside from the page corner to the hinge, then the
// spine's inside to its middle. Both have the same number of points.
struct OpenHalf {
    std::vector<P2> coverSide, page;
};

P2 Bezier(P2 p0, P2 p1, P2 p2, P2 p3, double t) {
    double s = 1 - t;
    return p0 * (s * s * s) + p1 * (3 * s * s * t) + p2 * (3 * s * t * t) + p3 * (t * t * t);
}

OpenHalf OpenedHalf(const HardCoverSection& sec, double angle, double square, const OpenedBookStyle& st) {
    const P2 along{std::cos(angle), -std::sin(angle)};
    const P2 inward{-std::sin(angle), -std::cos(angle)};
    const std::vector<P2>& in = sec.innerSpine;
    const std::size_t middle = in.size() / 2;
    const P2 hingeIn = in.front();
    const P2 foreIn = sec.outer.points[0].p + inward * st.hard.board;
    const P2 pageCorner = foreIn - along * square;

    OpenHalf h;
    h.coverSide.push_back(pageCorner);
    for (std::size_t j = 0; j <= middle; ++j) h.coverSide.push_back(in[j]);

    const P2 bend = hingeIn + along * st.gutterStart + inward * st.pageBlock;
    const P2 gutter{0, in[middle].y - st.gutterDepth};
    const double reach = Length(gutter - bend);
    const P2 c1 = bend - along * (reach * 0.45), c2 = gutter - P2{0, 1} * (reach * 0.35);
    h.page.push_back(pageCorner + inward * st.pageBlock);
    // The curve's points follow the spread of the spine's inside points.
    double total = 0;
    for (std::size_t j = 0; j < middle; ++j) total += Length(in[j + 1] - in[j]);
    double walked = 0;
    h.page.push_back(bend);
    for (std::size_t j = 0; j < middle; ++j) {
        walked += Length(in[j + 1] - in[j]);
        h.page.push_back(j + 1 == middle ? gutter : Bezier(bend, c1, c2, gutter, walked / total));
    }
    return h;
}

struct OpenedGeometry {
    double angle = 0, boardWidth = 0;
};

// Extents (x, y) of the opened book's section for a board angle and width.
P2 OpenedExtents(double angle, double boardWidth, const OpenedBookStyle& st) {
    HardCoverSection sec = OpenedCoverSection(angle, boardWidth, st);
    OpenHalf h = OpenedHalf(sec, angle, st.hard.square, st);
    P2 lo{1e9, 1e9}, hi{-1e9, -1e9};
    auto take = [&](P2 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    };
    for (const ProfilePoint& p : sec.outer.points) take(p.p);
    for (P2 p : h.coverSide) take(p);
    for (P2 p : h.page) take(p);
    take(sec.outer.points[0].p + P2{-std::sin(angle), -std::cos(angle)} * st.hard.board);
    return {hi.x - lo.x, hi.y - lo.y};
}

// Finds the board angle and width that give the wanted extents (Newton's method).
OpenedGeometry SolveOpened(double width, double depth, const OpenedBookStyle& st) {
    OpenedGeometry g{55 * kPi / 180, 0.7};
    for (int it = 0; it < 30; ++it) {
        P2 e = OpenedExtents(g.angle, g.boardWidth, st);
        P2 r{e.x - width, e.y - depth};
        if (std::fabs(r.x) < 1e-12 && std::fabs(r.y) < 1e-12) break;
        const double h = 1e-7;
        P2 da = (OpenedExtents(g.angle + h, g.boardWidth, st) - e) * (1 / h);
        P2 dw = (OpenedExtents(g.angle, g.boardWidth + h, st) - e) * (1 / h);
        double det = da.x * dw.y - dw.x * da.y;
        Check(std::fabs(det) > 1e-12, "opened book extents cannot be solved");
        g.angle -= (r.x * dw.y - dw.x * r.y) / det;
        g.boardWidth -= (da.x * r.y - r.x * da.y) / det;
    }
    P2 e = OpenedExtents(g.angle, g.boardWidth, st);
    Check(std::fabs(e.x - width) < 1e-9 && std::fabs(e.y - depth) < 1e-9, "opened book extents not reached");
    return g;
}

void BuildOpenedPages(const OpenHalf& right, double angle, const OpenedBookStyle& st, Surface& paper,
                      Surface& leaves) {
    const double H = st.height, s = st.hard.square;
    const P2 along{std::cos(angle), -std::sin(angle)};
    OpenHalf left;
    for (P2 p : right.coverSide) left.coverSide.push_back(MirrorX(p));
    for (P2 p : right.page) left.page.push_back(MirrorX(p));

    for (int side = 0; side < 2; ++side) {
        const OpenHalf& h = side ? right : left;
        // Head and tail of the half page block.
        for (int top = 0; top < 2; ++top) {
            double z = top ? H - s : s;
            P3 up{0, 0, top ? 1.0 : -1.0};
            std::vector<Corner> a, b;
            for (std::size_t j = 0; j < h.page.size(); ++j) {
                a.push_back(LeavesCorner(At(h.coverSide[j], z), up, h.coverSide[j].x, h.coverSide[j].y));
                b.push_back(LeavesCorner(At(h.page[j], z), up, h.page[j].x, h.page[j].y));
            }
            AddBand(leaves, a, b, up);
        }
        // Fore-edge.
        P2 dir = side ? along : MirrorX(along);
        P3 out = Flat(dir);
        P2 c = h.coverSide.front(), p = h.page.front();
        AddQuad(leaves, LeavesCorner(At(c, s), out, c.x, s), LeavesCorner(At(p, s), out, p.x, s),
                LeavesCorner(At(p, H - s), out, p.x, H - s), LeavesCorner(At(c, H - s), out, c.x, H - s), out);

        // The open page, walked so that the page block stays on the left: the left page
        // from its fore-edge to the gutter, the right page from the gutter to its fore-edge.
        Profile pr;
        std::vector<P2> walk = h.page;
        if (side) std::reverse(walk.begin(), walk.end());
        pr.Start(walk.front());
        for (std::size_t j = 1; j < walk.size(); ++j) pr.To(walk[j], Part::Spine);
        // The flat part of the page meets the curve without a crease: both sides of that
        // point take the flat part's normal.
        std::size_t bend = side ? walk.size() - 2 : 1;
        P2 flat = pr.SegmentNormal(side ? bend : 0);
        pr.points[bend].normalBefore = pr.points[bend].normalAfter = flat;
        double total = 0;
        for (std::size_t k = 0; k < pr.Segments(); ++k) total += pr.SegmentLength(k);
        UMap um;
        double walked = 0;
        for (std::size_t k = 0; k < pr.Segments(); ++k) {
            um.start.push_back(0.5 * side + 0.5 * walked / total);
            walked += pr.SegmentLength(k);
            um.end.push_back(0.5 * side + 0.5 * walked / total);
        }
        Extrude(pr, um, 0, pr.Segments(), s, H - s, 0, 1, {&paper, &paper, &paper});
    }
}

BookParts OpenedBook(double width, double depth, const OpenedBookStyle& st = {}) {
    BookParts parts;
    OpenedGeometry g = SolveOpened(width, depth, st);
    HardCoverSection sec = OpenedCoverSection(g.angle, g.boardWidth, st);
    UMap um = WrapU(sec.outer);
    BuildHardCover(sec, st.height, st.hard.square, um, parts.Targets(false));
    parts.coverLayout = DescribeWrap(sec.outer, st.height);
    OpenHalf right = OpenedHalf(sec, g.angle, st.hard.square, st);
    BuildOpenedPages(right, g.angle, st, parts.paper, parts.leaves);
    return parts;
}

// ---------------------------------------------------------------------------------------
// Soft cover books: a thin card wrapped flush around the page block, a flat spine with
// rounded folds, and a score line along each hinge. The head and tail of the page block
// are "Paper", the fore-edge "Leaves".

struct SoftBookSize {
    double width = 0.827, depth = 0.22, height = 1.164;
};

struct SoftBookStyle {
    double card = 0.005;
    double fold = 0.014;          // radius of the folds at the spine
    int foldSegments = 4;
    double scoreFromSpine = 0.045;
    double scoreWidth = 0.012;
    double scoreDepth = 0.0016;
};

BookParts SoftBook(const SoftBookSize& size, bool separate, const SoftBookStyle& st = {}) {
    const double y0 = size.depth / 2, yi = y0 - st.card;
    const double xL = -size.width / 2, xR = size.width / 2;
    const double H = size.height, r = st.fold;
    const double xc = xL + st.scoreFromSpine, w = st.scoreWidth;

    // Outer section and, point for point, the card's inside.
    Profile pr;
    std::vector<P2> inner;
    auto point = [&](P2 p, P2 i, Part part, bool crease) {
        if (pr.points.empty()) pr.Start(p, crease);
        else pr.To(p, part, crease);
        inner.push_back(i);
    };
    auto score = [&](double sideY, double innerY, Part part) {
        double sign = sideY > 0 ? 1 : -1;
        double xs0 = sign > 0 ? xc + w / 2 : xc - w / 2;
        double xs1 = sign > 0 ? xc - w / 2 : xc + w / 2;
        point({xs0, sideY}, {xs0, innerY}, part, true);
        point({xc, sideY - sign * st.scoreDepth}, {xc, innerY}, part, false);
        point({xs1, sideY}, {xs1, innerY}, part, true);
    };
    point({xR, y0}, {xR, yi}, Part::Back, true);
    score(y0, yi, Part::Back);
    const P2 cBack{xL + r, y0 - r}, cFront{xL + r, -y0 + r};
    std::size_t spineFirst = pr.points.size();
    for (int j = 0; j <= st.foldSegments; ++j) {
        double a = kPi / 2 + (kPi / 2) * j / st.foldSegments;
        point(ArcPoint(cBack, r, a), ArcPoint(cBack, r - st.card, a), j == 0 ? Part::Back : Part::Spine, j == 0);
        pr.points.back().normalAfter = ArcNormal(a);
        if (j > 0) pr.points.back().normalBefore = ArcNormal(a);
    }
    for (int j = 0; j <= st.foldSegments; ++j) {
        double a = kPi + (kPi / 2) * j / st.foldSegments;
        point(ArcPoint(cFront, r, a), ArcPoint(cFront, r - st.card, a), Part::Spine, j == st.foldSegments);
        pr.points.back().normalBefore = ArcNormal(a);
        if (j < st.foldSegments) pr.points.back().normalAfter = ArcNormal(a);
    }
    std::size_t spineLast = pr.points.size() - 1;
    score(-y0, -yi, Part::Front);
    point({xR, -y0}, {xR, -yi}, Part::Front, true);

    BookParts parts;
    PartTargets targets = parts.Targets(separate);
    UMap um = separate ? PartU(pr) : WrapU(pr);
    if (!separate) parts.coverLayout = DescribeWrap(pr, H);
    const double vTop = 1.0 - kBorderInset, vBottom = kBorderInset;

    Extrude(pr, um, 0, pr.Segments(), 0, H, 0, 1, targets);
    // The card's edges at head and tail.
    for (std::size_t k = 0; k < pr.Segments(); ++k) {
        Surface& t = *targets[static_cast<int>(pr.parts[k])];
        P2 o0 = pr.points[k].p, o1 = pr.points[k + 1].p, i0 = inner[k], i1 = inner[k + 1];
        double u0 = Inset(um.start[k]), u1 = Inset(um.end[k]);
        for (int top = 0; top < 2; ++top) {
            double z = top ? H : 0, v = top ? vTop : vBottom;
            P3 up{0, 0, top ? 1.0 : -1.0};
            AddQuad(t, {At(o0, z), up, u0, v}, {At(o1, z), up, u1, v}, {At(i1, z), up, u1, v}, {At(i0, z), up, u0, v},
                    up);
        }
    }
    // The card's edges along the fore-edge.
    auto foreEdgeStrip = [&](std::size_t k, double u) {
        Surface& t = *targets[static_cast<int>(pr.parts[k == 0 ? 0 : pr.Segments() - 1])];
        P2 o = pr.points[k].p, i = inner[k];
        P3 out{1, 0, 0};
        AddQuad(t, {At(o, 0), out, u, vBottom}, {At(i, 0), out, u, vBottom}, {At(i, H), out, u, vTop},
                {At(o, H), out, u, vTop}, out);
    };
    foreEdgeStrip(0, Inset(um.start.front()));
    foreEdgeStrip(pr.points.size() - 1, Inset(um.end.back()));

    // Page block: head and tail from the spine's inside to the fore-edge; the fore-edge.
    std::vector<P2> spine(inner.begin() + spineFirst, inner.begin() + spineLast + 1);
    double xMin = xR;
    for (P2 p : spine) xMin = std::min(xMin, p.x);
    for (int top = 0; top < 2; ++top) {
        double z = top ? H : 0;
        P3 up{0, 0, top ? 1.0 : -1.0};
        std::vector<Corner> a, b;
        for (P2 p : spine) {
            // Seen from outside with the front at the bottom: from below, +x is to the left.
            auto uOf = [&](double x) { return top ? (x - xMin) / (xR - xMin) : (xR - x) / (xR - xMin); };
            double v = (p.y + yi) / (2 * yi);
            a.push_back({At(p, z), up, uOf(p.x), v});
            b.push_back({At({xR, p.y}, z), up, uOf(xR), v});
        }
        AddBand(parts.paper, a, b, up);
    }
    for (std::size_t j = 0; j + 1 < spine.size(); ++j) {
        P2 p0{xR, spine[j].y}, p1{xR, spine[j + 1].y};
        P3 out{1, 0, 0};
        AddQuad(parts.leaves, LeavesCorner(At(p0, 0), out, p0.y, 0), LeavesCorner(At(p1, 0), out, p1.y, 0),
                LeavesCorner(At(p1, H), out, p1.y, H), LeavesCorner(At(p0, H), out, p0.y, H), out);
    }
    return parts;
}

// ---------------------------------------------------------------------------------------
// Placing books: laying down, turning about z and moving. Books are built standing,
// centred on x and y with their tail on z = 0.

struct Box {
    P3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    void Take(P3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    P3 Size() const { return hi - lo; }
};

template <typename Surfaces>
Box BoundsOf(const Surfaces& surfaces) {
    Box b;
    for (const Surface* s : surfaces)
        for (const Triangle& t : s->triangles)
            for (const Corner& c : t) b.Take(c.p);
    return b;
}

template <typename F>
void MapCorners(const std::vector<Surface*>& surfaces, F f) {
    for (Surface* s : surfaces)
        for (Triangle& t : s->triangles)
            for (Corner& c : t) f(c);
}

// Lays the book on its back, front cover up and head toward +y (a quarter turn about x).
void LayDown(BookParts& book) {
    MapCorners(book.All(), [](Corner& c) {
        c.p = {c.p.x, c.p.z, -c.p.y};
        c.n = {c.n.x, c.n.z, -c.n.y};
    });
}

// Turns the book about z by `degrees` (counter-clockwise seen from above) around the middle
// of its box, then moves it so that the middle of its box is at (x, y) and its bottom at z.
void Place(BookParts& book, double degrees, P3 at) {
    Box b = BoundsOf(book.All());
    P3 mid{(b.lo.x + b.hi.x) / 2, (b.lo.y + b.hi.y) / 2, b.lo.z};
    double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    MapCorners(book.All(), [&](Corner& k) {
        P3 p = k.p - mid;
        k.p = P3{c * p.x - s * p.y, s * p.x + c * p.y, p.z} + at;
        k.n = {c * k.n.x - s * k.n.y, s * k.n.x + c * k.n.y, k.n.z};
    });
}

void Merge(BookParts& into, const BookParts& book) {
    into.cover.Append(book.cover);
    into.paper.Append(book.paper);
    into.leaves.Append(book.leaves);
}

// The hard cover stack: a large book lying with its tail to the viewer, a smaller one
// across it with its spine to the viewer, and the opened book standing on top.
BookParts HardStack() {
    const double gap = 0.0005;  // books rest on each other without sharing faces
    BookParts stack;
    HardBookSize bottomSize{0.95, 0.22, 1.19};
    BookParts bottom = HardBook(bottomSize, false);
    LayDown(bottom);
    Place(bottom, 0, {0, 0, 0});
    Merge(stack, bottom);

    HardBookSize middleSize{0.74, 0.209, 0.93};
    BookParts middle = HardBook(middleSize, false);
    LayDown(middle);
    Place(middle, 91.2, {0, -0.03, bottomSize.depth + gap});
    Merge(stack, middle);

    BookParts opened = OpenedBook(0.93, 0.60);
    Place(opened, 0, {0, 0, bottomSize.depth + gap + middleSize.depth + gap});
    Merge(stack, opened);
    return stack;
}

// The soft cover stack: two paperbacks lying crosswise and one standing on top, its front
// to the viewer.
BookParts SoftStack() {
    const double gap = 0.0005;
    BookParts stack;
    SoftBookSize bottomSize{0.89, 0.17, 1.21};
    BookParts bottom = SoftBook(bottomSize, false);
    LayDown(bottom);
    Place(bottom, 180, {0, 0, 0});
    Merge(stack, bottom);

    SoftBookSize middleSize{0.60, 0.16, 0.84};
    BookParts middle = SoftBook(middleSize, false);
    LayDown(middle);
    Place(middle, 92, {0.01, -0.02, bottomSize.depth + gap});
    Merge(stack, middle);

    const double standingBase = bottomSize.depth + gap + middleSize.depth + gap;
    SoftBookSize topSize{0.80, 0.20, 1.50 - standingBase};
    BookParts top = SoftBook(topSize, false);
    Place(top, 0, {0, -0.04, standingBase});
    Merge(stack, top);
    return stack;
}

// ---------------------------------------------------------------------------------------
// Writing: welds corners into indexed vertices, centres the model on x and y with its
// bottom on z = 0, checks it and saves it next to the old file before replacing it.

struct NamedSurface {
    std::string name;
    const Surface* surface;
};

WriterObject Weld(const std::string& name, const Surface& s, P3 shift) {
    WriterObject o;
    o.name = name;
    std::map<std::array<uint32_t, 8>, uint32_t> index;
    auto bits = [](float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return v;
    };
    for (const Triangle& t : s.triangles) {
        std::array<uint32_t, 3> tri{};
        for (int i = 0; i < 3; ++i) {
            P3 p = t[i].p + shift, n = Unit(t[i].n);
            WriterVertex v{float(p.x), float(p.y), float(p.z), float(n.x), float(n.y), float(n.z), float(t[i].u),
                           float(t[i].v)};
            std::array<uint32_t, 8> key{bits(v.x), bits(v.y), bits(v.z), bits(v.nx),
                                        bits(v.ny), bits(v.nz), bits(v.u), bits(v.v)};
            auto [it, fresh] = index.emplace(key, static_cast<uint32_t>(o.vertices.size()));
            if (fresh) o.vertices.push_back(v);
            tri[i] = it->second;
        }
        o.triangles.push_back(tri);
    }
    Check(o.vertices.size() < 65536, name + ": too many vertices for 16-bit indices");
    return o;
}

bool WriteModel(const std::filesystem::path& folder, const std::string& file, const std::vector<NamedSurface>& objects,
                const std::string& note = {}) {
    std::vector<const Surface*> all;
    for (const NamedSurface& o : objects) all.push_back(o.surface);
    Box b = BoundsOf(all);
    P3 shift{-(b.lo.x + b.hi.x) / 2, -(b.lo.y + b.hi.y) / 2, -b.lo.z};

    ModelWriter writer;
    std::printf("%-16s", file.c_str());
    for (const NamedSurface& o : objects) {
        Check(!o.surface->triangles.empty(), file + ": object " + o.name + " is empty");
        WriterObject w = Weld(o.name, *o.surface, shift);
        std::printf(" %s %zu/%zu", o.name.c_str(), w.triangles.size(), w.vertices.size());
        writer.Add(w);
    }
    P3 size = b.Size();
    std::printf("  size %.4f x %.4f x %.4f  width/height %.3f%%\n", size.x, size.y, size.z, 100 * size.x / size.z);
    if (!note.empty()) std::printf("%16s %s\n", "", note.c_str());

    std::filesystem::path target = folder / (file + ".mdl");
    std::filesystem::path temporary = folder / (file + ".mdl.tmp");
    if (!writer.Save(temporary.string())) return false;
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_book_models <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];

    const HardBookSize hard{0.95, 0.22, 1.19};
    const SoftBookSize soft{0.827, 0.22, 1.164};
    BookParts book = HardBook(hard, false);
    BookParts bookSep = HardBook(hard, true);
    BookParts thin = SoftBook(soft, false);
    BookParts thinSep = SoftBook(soft, true);
    BookParts opened = OpenedBook(0.93, 0.60);
    BookParts hardStack = HardStack();
    BookParts softStack = SoftStack();

    bool ok = true;
    ok &= WriteModel(folder, "book", {{"Cover", &book.cover}, {"Leaves", &book.leaves}}, book.coverLayout);
    ok &= WriteModel(folder, "book-sep",
                     {{"Front", &bookSep.front}, {"Side", &bookSep.side}, {"Back", &bookSep.back},
                      {"Leaves", &bookSep.leaves}});
    ok &= WriteModel(folder, "thinbook", {{"Cover", &thin.cover}, {"Paper", &thin.paper}, {"Leaves", &thin.leaves}},
                     thin.coverLayout);
    ok &= WriteModel(folder, "thinbook-sep",
                     {{"Front", &thinSep.front}, {"Side", &thinSep.side}, {"Back", &thinSep.back},
                      {"Paper", &thinSep.paper}, {"Leaves", &thinSep.leaves}});
    ok &= WriteModel(folder, "book-opened",
                     {{"Cover", &opened.cover}, {"Paper", &opened.paper}, {"Leaves", &opened.leaves}},
                     opened.coverLayout);
    ok &= WriteModel(folder, "book-stack",
                     {{"Cover", &hardStack.cover}, {"Paper", &hardStack.paper}, {"Leaves", &hardStack.leaves}});
    ok &= WriteModel(folder, "thinbook-stack",
                     {{"Cover", &softStack.cover}, {"Paper", &softStack.paper}, {"Leaves", &softStack.leaves}});
    if (!ok) {
        std::fprintf(stderr, "make_book_models: cannot write into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
