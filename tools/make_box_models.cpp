// Authors the built-in box, DVD and CD models and writes them as <folder>/<name>.mdl:
//
//   make_box_models <output folder>      (normally resources/objects)
//
// Model space: z up, standing on z = 0, centred on x = 0, fronts facing -y. Every object
// carries per-vertex normals and one texture channel; triangles are wound so that
// (P0 - P1) x (P2 - P1) points out of the model. Texture u runs left to right and v
// bottom to top as the side is seen from outside; the top of a box has its "up" toward
// the back. Boxes are unit cubes; the DVD case is 0.83 x 0.09 x 1.19 (one unit is about
// 160 mm) and the CD jewel case 1.05 x 0.06 x 0.92.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ModelWriter.h"

namespace {

using vellumo::tools::ModelWriter;
using vellumo::tools::WriterObject;
using vellumo::tools::WriterVertex;

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------------------
// Small vector maths in double precision; the writer rounds to single precision.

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

// A point of a cross-section: position and outward normal in the section's plane, plus
// the distance walked along the section from its first point.
struct P2 {
    double a = 0, b = 0;    // position
    double na = 0, nb = 0;  // outward unit normal
    double s = 0;           // arc length from the first point
};

void MeasureArcLength(std::vector<P2>& section) {
    for (std::size_t i = 1; i < section.size(); ++i)
        section[i].s = section[i - 1].s + std::hypot(section[i].a - section[i - 1].a, section[i].b - section[i - 1].b);
}

// ---------------------------------------------------------------------------------------
// One model object under construction.

class ObjectBuilder {
public:
    explicit ObjectBuilder(std::string name) { object_.name = std::move(name); }

    uint32_t Vertex(P3 p, P3 n, double u, double v) {
        n = Unit(n);
        object_.vertices.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z),
                                    static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z),
                                    static_cast<float>(u), static_cast<float>(v)});
        return static_cast<uint32_t>(object_.vertices.size() - 1);
    }

    // Adds a triangle wound so that its face normal agrees with its vertex normals,
    // which are authored outward: the winding then follows from the normals.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        P3 pa = Position(a), pb = Position(b), pc = Position(c);
        P3 face = Cross(pa - pb, pc - pb);
        P3 normals = Normal(a) + Normal(b) + Normal(c);
        double area = Length(face);
        // Long thin strips along rounded edges are fine; three nearly collinear corners
        // are not (the hit test divides by what is then almost zero).
        if (LargestAngle(pa, pb, pc) > 178 * kPi / 180) {
            std::fprintf(stderr, "(%g %g %g) (%g %g %g) (%g %g %g)\n", pa.x, pa.y, pa.z, pb.x, pb.y, pb.z, pc.x, pc.y, pc.z);
            Fail("degenerate triangle");
        }
        if (Dot(face, normals) < 0) std::swap(a, c);
        if (std::abs(Dot(face, normals)) < 0.05 * area * Length(normals)) Fail("triangle edge-on to its normals");
        object_.triangles.push_back({a, b, c});
    }

    // A quad given by its corners in order around it.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A convex polygon given by its corners in order around it. Corners may lie on a
    // straight run (a bevel's fold sits on the chord), so ears are cut only at true
    // corners, always the one whose triangle has the widest smallest angle: no sliver or
    // zero-area triangle reaches the mesh.
    void ConvexPolygon(std::vector<uint32_t> ring) {
        while (ring.size() >= 3) {
            std::size_t best = ring.size();
            double bestAngle = 0;
            for (std::size_t i = 0; i < ring.size(); ++i) {
                uint32_t a = ring[(i + ring.size() - 1) % ring.size()], b = ring[i], c = ring[(i + 1) % ring.size()];
                double angle = SmallestAngle(Position(a), Position(b), Position(c));
                if (angle > bestAngle + 1e-9) {
                    bestAngle = angle;
                    best = i;
                }
            }
            if (best == ring.size()) Fail("polygon without a corner");
            Triangle(ring[(best + ring.size() - 1) % ring.size()], ring[best], ring[(best + 1) % ring.size()]);
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(best));
        }
    }

    // Quads between neighbouring rows and columns of a grid of vertex indices.
    void Grid(const std::vector<std::vector<uint32_t>>& rows) {
        for (std::size_t r = 0; r + 1 < rows.size(); ++r)
            for (std::size_t c = 0; c + 1 < rows[r].size(); ++c)
                Quad(rows[r][c], rows[r][c + 1], rows[r + 1][c + 1], rows[r + 1][c]);
    }

    const WriterObject& Object() const { return object_; }

private:
    P3 Position(uint32_t i) const {
        const WriterVertex& v = object_.vertices[i];
        return {v.x, v.y, v.z};
    }
    P3 Normal(uint32_t i) const {
        const WriterVertex& v = object_.vertices[i];
        return {v.nx, v.ny, v.nz};
    }
    static double Angle(P3 at, P3 p, P3 q) {
        double l = Length(p - at) * Length(q - at);
        return l > 0 ? std::acos(std::clamp(Dot(p - at, q - at) / l, -1.0, 1.0)) : kPi;
    }
    static double SmallestAngle(P3 a, P3 b, P3 c) { return std::min({Angle(a, b, c), Angle(b, c, a), Angle(c, a, b)}); }
    static double LargestAngle(P3 a, P3 b, P3 c) { return std::max({Angle(a, b, c), Angle(b, c, a), Angle(c, a, b)}); }
    void Fail(const char* what) const {
        std::fprintf(stderr, "make_box_models: %s in object \"%s\"\n", what, object_.name.c_str());
        std::exit(1);
    }

    WriterObject object_;
};

// A flat rectangle showing one whole picture: corner is the bottom-left as seen from
// outside, right and up span the picture; the normal is right x up.
void AddPictureQuad(ObjectBuilder& o, P3 corner, P3 right, P3 up) {
    P3 n = Cross(right, up);
    uint32_t a = o.Vertex(corner, n, 0, 0);
    uint32_t b = o.Vertex(corner + right, n, 1, 0);
    uint32_t c = o.Vertex(corner + right + up, n, 1, 1);
    uint32_t d = o.Vertex(corner + up, n, 0, 1);
    o.Quad(a, b, c, d);
}

// A cross-section in the horizontal plane (a = x, b = y) swept straight up from z0 to z1.
// u follows the section from its first point (0) to its last (1) unless uOf says
// otherwise; v runs from 0 at z0 to 1 at z1.
void SweepUp(ObjectBuilder& o, const std::vector<P2>& section, double z0, double z1,
             const std::function<double(const P2&)>& uOf) {
    std::vector<std::vector<uint32_t>> rows(2);
    for (const P2& p : section) {
        P3 n{p.na, p.nb, 0};
        rows[0].push_back(o.Vertex({p.a, p.b, z0}, n, uOf(p), 0));
        rows[1].push_back(o.Vertex({p.a, p.b, z1}, n, uOf(p), 1));
    }
    o.Grid(rows);
}

std::function<double(const P2&)> ByArcLength(const std::vector<P2>& section) {
    double total = section.back().s;
    return [total](const P2& p) { return p.s / total; };
}

// ---------------------------------------------------------------------------------------
// Unit boxes: x and y from -0.5 to 0.5, z from 0 to 1.

struct SideFrame {
    const char* name;
    P3 corner, right, up;  // bottom-left corner as seen from outside; right and up span the side
};

// The five visible sides of the unit box, each mapping its whole picture.
const SideFrame kFront{"Front", {-0.5, -0.5, 0}, {1, 0, 0}, {0, 0, 1}};
const SideFrame kLeft{"Left", {-0.5, 0.5, 0}, {0, -1, 0}, {0, 0, 1}};
const SideFrame kTop{"Top", {-0.5, -0.5, 1}, {1, 0, 0}, {0, 1, 0}};
const SideFrame kBack{"Back", {0.5, 0.5, 0}, {-1, 0, 0}, {0, 0, 1}};
const SideFrame kRight{"Right", {0.5, -0.5, 0}, {0, 1, 0}, {0, 0, 1}};

WriterObject PlainSide(const SideFrame& side) {
    ObjectBuilder o(side.name);
    AddPictureQuad(o, side.corner, side.right, side.up);
    return o.Object();
}

ModelWriter SimpleBox() {
    ModelWriter w;
    for (const SideFrame* side : {&kFront, &kLeft, &kTop, &kBack, &kRight}) w.Add(PlainSide(*side));
    return w;
}

// The simple box with a sticker ("Tag") in the upper right of its front, a hair in
// front of the face so that the two never compete for the same hit.
ModelWriter TaggedBox() {
    ModelWriter w;
    w.Add(PlainSide(kBack));
    ObjectBuilder tag("Tag");
    AddPictureQuad(tag, {0.14, -0.502, 0.76}, {0.3, 0, 0}, {0, 0, 0.16});
    w.Add(tag.Object());
    for (const SideFrame* side : {&kFront, &kLeft, &kTop, &kRight}) w.Add(PlainSide(*side));
    return w;
}

// How the four vertical edges of a unit box are softened: a flat 45-degree bevel or a
// quarter-circle round, `size` from the corner along each face. Each side owns the half
// of the edge next to it, so its picture wraps a little around the edge and the light
// catches the edge on both halves.
enum class EdgeKind { Bevel, Round };

struct VerticalEdges {
    EdgeKind kind;
    double size;
    int segmentsPerHalf;  // rounds only
};

// Outward direction of a side in the horizontal plane, in degrees: front -90, right 0,
// back 90, left 180. Seen from outside, a side runs from angle - 45 to angle + 45.
P2 CornerCentre(double cornerDegrees, double size) {
    double c = std::cos(cornerDegrees * kPi / 180), s = std::sin(cornerDegrees * kPi / 180);
    double sx = c > 0 ? 1 : -1, sy = s > 0 ? 1 : -1;
    return {sx * (0.5 - size), sy * (0.5 - size), 0, 0, 0};
}

P2 OnRound(P2 centre, double radius, double degrees) {
    double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    return {centre.a + radius * c, centre.b + radius * s, c, s, 0};
}

// The cross-section of one side from the middle of its left edge to the middle of its
// right edge, as seen from outside.
std::vector<P2> SideSection(double sideDegrees, const VerticalEdges& edges) {
    std::vector<P2> section;
    P2 first = CornerCentre(sideDegrees - 45, edges.size);
    P2 second = CornerCentre(sideDegrees + 45, edges.size);
    if (edges.kind == EdgeKind::Round) {
        for (int i = 0; i <= edges.segmentsPerHalf; ++i)
            section.push_back(OnRound(first, edges.size, sideDegrees - 45 + 45.0 * i / edges.segmentsPerHalf));
        for (int i = 0; i <= edges.segmentsPerHalf; ++i)
            section.push_back(OnRound(second, edges.size, sideDegrees + 45.0 * i / edges.segmentsPerHalf));
    } else {
        // Flat facets: the half bevel, the face, the other half bevel, each with its own
        // normal so the bevels show as crisp lit strips.
        P2 face = OnRound(first, edges.size, sideDegrees);
        P2 bevelIn = OnRound(first, edges.size, sideDegrees - 90);
        P2 mid{(face.a + bevelIn.a) / 2, (face.b + bevelIn.b) / 2, 0, 0, 0};
        P2 bevelNormal = OnRound(first, 1, sideDegrees - 45);
        P2 faceEnd = OnRound(second, edges.size, sideDegrees);
        P2 bevelOut = OnRound(second, edges.size, sideDegrees + 90);
        P2 midEnd{(faceEnd.a + bevelOut.a) / 2, (faceEnd.b + bevelOut.b) / 2, 0, 0, 0};
        P2 bevelEndNormal = OnRound(second, 1, sideDegrees + 45);
        P2 faceNormal = OnRound(first, 1, sideDegrees);
        auto with = [](P2 p, P2 n) { return P2{p.a, p.b, n.na, n.nb, 0}; };
        section = {with(mid, bevelNormal),  with(face, bevelNormal),   with(face, faceNormal),
                   with(faceEnd, faceNormal), with(faceEnd, bevelEndNormal), with(midEnd, bevelEndNormal)};
    }
    MeasureArcLength(section);
    return section;
}

// A side of a softened box: its section swept from the floor to the top, either as one
// strip (rounds, smooth across) or as separate flat facets (bevels, crisp).
WriterObject SoftenedSide(const char* name, double sideDegrees, const VerticalEdges& edges) {
    ObjectBuilder o(name);
    std::vector<P2> section = SideSection(sideDegrees, edges);
    auto u = ByArcLength(section);
    if (edges.kind == EdgeKind::Round) {
        SweepUp(o, section, 0, 1, u);
    } else {
        for (std::size_t i = 0; i + 1 < section.size(); i += 2) {
            std::vector<P2> facet{section[i], section[i + 1]};
            SweepUp(o, facet, 0, 1, [&](const P2& p) { return u(p); });
        }
    }
    return o.Object();
}

// The flat top of a softened box: the outline of all four sides, pictured from above
// with the back of the box at the top of the picture.
WriterObject SoftenedTop(const VerticalEdges& edges) {
    ObjectBuilder o("Top");
    // Neighbouring sides share the middle of their common edge, and a bevel's facets
    // share their fold: keep each outline point once.
    std::vector<P2> outline;
    for (double side : {-90.0, 0.0, 90.0, 180.0}) {
        for (const P2& p : SideSection(side, edges)) {
            if (!outline.empty() && std::hypot(p.a - outline.back().a, p.b - outline.back().b) < 1e-9) continue;
            outline.push_back(p);
        }
    }
    if (std::hypot(outline.front().a - outline.back().a, outline.front().b - outline.back().b) < 1e-9)
        outline.pop_back();
    std::vector<uint32_t> ring;
    for (const P2& p : outline) ring.push_back(o.Vertex({p.a, p.b, 1}, {0, 0, 1}, p.a + 0.5, p.b + 0.5));
    o.ConvexPolygon(ring);
    return o.Object();
}

ModelWriter SoftenedBox(const VerticalEdges& edges) {
    ModelWriter w;
    w.Add(SoftenedSide("Front", -90, edges));
    w.Add(SoftenedSide("Left", 180, edges));
    w.Add(SoftenedTop(edges));
    w.Add(SoftenedSide("Back", 90, edges));
    w.Add(SoftenedSide("Right", 0, edges));
    return w;
}

ModelWriter BeveledBox() { return SoftenedBox({EdgeKind::Bevel, 0.035, 1}); }
ModelWriter ChamferBox() { return SoftenedBox({EdgeKind::Round, 0.05, 4}); }

// ---------------------------------------------------------------------------------------
// Vista box: a case with a rounded spine on the left (its vertical edges rounded in plan)
// and a wide sweep over the top right edge, so that the right side and the top form one
// band ("Right && Top") that carries one picture: upright on the right side, running on
// over the sweep and across the top toward the spine. Front and back are flat outlines
// with the sweep cut into their top right (top left seen from behind).

constexpr double kVistaSpineRadius = 0.1;
constexpr int kVistaSpineSegments = 8;  // per rounded edge of the spine
constexpr double kVistaSweepRadius = 0.3;
constexpr int kVistaSweepSegments = 14;

// The spine in plan from the back face round to the front face (as seen from outside,
// left to right).
std::vector<P2> VistaSpineSection() {
    std::vector<P2> section;
    P2 back{-0.5 + kVistaSpineRadius, 0.5 - kVistaSpineRadius, 0, 0, 0};
    P2 front{-0.5 + kVistaSpineRadius, -0.5 + kVistaSpineRadius, 0, 0, 0};
    for (int i = 0; i <= kVistaSpineSegments; ++i)
        section.push_back(OnRound(back, kVistaSpineRadius, 90 + 90.0 * i / kVistaSpineSegments));
    for (int i = 0; i <= kVistaSpineSegments; ++i)
        section.push_back(OnRound(front, kVistaSpineRadius, 180 + 90.0 * i / kVistaSpineSegments));
    MeasureArcLength(section);
    return section;
}

// The front outline in the x-z plane (a = x, b = z), anticlockwise seen from the front.
std::vector<P2> VistaFaceOutline() {
    std::vector<P2> outline{{-0.5 + kVistaSpineRadius, 0, 0, 0, 0}, {0.5, 0, 0, 0, 0}};
    P2 centre{0.5 - kVistaSweepRadius, 1 - kVistaSweepRadius, 0, 0, 0};
    for (int i = 0; i <= kVistaSweepSegments; ++i)
        outline.push_back(OnRound(centre, kVistaSweepRadius, 90.0 * i / kVistaSweepSegments));
    outline.push_back({-0.5 + kVistaSpineRadius, 1, 0, 0, 0});
    return outline;
}

WriterObject VistaFace(const char* name, double y) {
    ObjectBuilder o(name);
    const double left = -0.5 + kVistaSpineRadius, width = 1 - kVistaSpineRadius;
    const bool front = y < 0;
    std::vector<uint32_t> ring;
    for (const P2& p : VistaFaceOutline()) {
        double u = front ? (p.a - left) / width : (0.5 - p.a) / width;
        ring.push_back(o.Vertex({p.a, y, p.b}, {0, front ? -1.0 : 1.0, 0}, u, p.b));
    }
    o.ConvexPolygon(ring);
    return o.Object();
}

WriterObject VistaLeft() {
    ObjectBuilder o("Left");
    std::vector<P2> section = VistaSpineSection();
    SweepUp(o, section, 0, 1, ByArcLength(section));
    return o.Object();
}

WriterObject VistaRightAndTop() {
    ObjectBuilder o("Right && Top");
    const double R = kVistaSweepRadius;
    // The band's section in the x-z plane from the foot of the right side to the spine.
    std::vector<P2> section{{0.5, 0, 1, 0, 0}};
    P2 centre{0.5 - R, 1 - R, 0, 0, 0};
    for (int i = 0; i <= kVistaSweepSegments; ++i) section.push_back(OnRound(centre, R, 90.0 * i / kVistaSweepSegments));
    section.push_back({-0.5 + kVistaSpineRadius, 1, 0, 1, 0});
    MeasureArcLength(section);
    // The picture runs on to the very left of the top, past where the spine rounds off.
    const double total = section.back().s + kVistaSpineRadius;
    std::vector<std::vector<uint32_t>> rows(2);
    for (int r = 0; r < 2; ++r) {
        double y = r == 0 ? -0.5 : 0.5;
        for (const P2& p : section) rows[r].push_back(o.Vertex({p.a, y, p.b}, {p.na, 0, p.nb}, y + 0.5, p.s / total));
    }
    o.Grid(rows);
    // The top over the spine, bounded by the spine's rounded outline.
    const double topStart = section.back().s;
    const double spineLeft = -0.5 + kVistaSpineRadius;
    std::vector<uint32_t> ring;
    for (const P2& p : VistaSpineSection())
        ring.push_back(o.Vertex({p.a, p.b, 1}, {0, 0, 1}, p.b + 0.5, (topStart + (spineLeft - p.a)) / total));
    o.ConvexPolygon(ring);
    return o.Object();
}

ModelWriter VistaBox() {
    ModelWriter w;
    w.Add(VistaFace("Front", -0.5));
    w.Add(VistaLeft());
    w.Add(VistaRightAndTop());
    w.Add(VistaFace("Back", 0.5));
    return w;
}

// ---------------------------------------------------------------------------------------
// Rounded cases: a box with every edge rounded, built face by face. Each face is a grid
// whose points are pushed onto the rounded surface: a point q of the sharp box moves to
// inner + r * unit(q - inner), where inner is q clamped to the box shrunk by r. Each face
// owns the half of every rounded edge next to it; sample angles are spread evenly.

struct Groove {
    double x;      // centre line across the top and bottom faces, parallel to y
    double width;  // half width at the lip
    double depth;
};

struct RoundedCase {
    P3 centre;
    P3 half;       // half extents
    double radius;
    int segmentsPerHalf;
    std::vector<Groove> grooves;  // cut across the flat middle of the top and bottom
};

std::vector<double> AxisSamples(double half, double radius, int segments, const std::vector<double>& extra) {
    std::vector<double> samples;
    for (int i = segments; i >= 0; --i)
        samples.push_back(-(half - radius + radius * std::tan(kPi / 4 * i / segments)));
    for (double e : extra) samples.push_back(e);
    for (int i = 0; i <= segments; ++i) samples.push_back(half - radius + radius * std::tan(kPi / 4 * i / segments));
    std::sort(samples.begin(), samples.end());
    samples.erase(std::unique(samples.begin(), samples.end(), [](double a, double b) { return std::abs(a - b) < 1e-12; }),
                  samples.end());
    return samples;
}

double Clamp(double v, double limit) { return std::max(-limit, std::min(limit, v)); }

void AddRoundedCase(ObjectBuilder& o, const RoundedCase& c) {
    const double r = c.radius;
    std::vector<double> grooveX;
    for (const Groove& g : c.grooves) grooveX.insert(grooveX.end(), {g.x - g.width, g.x, g.x + g.width});
    // Only the top and bottom take the grooves' extra columns. Where they meet the front
    // and back the extra points sit on straight edges along x, exactly on the neighbour's
    // edge, so the surface stays closed without slivers running down the tall faces.
    const std::array<std::vector<double>, 3> samples{AxisSamples(c.half.x, r, c.segmentsPerHalf, {}),
                                                     AxisSamples(c.half.y, r, c.segmentsPerHalf, {}),
                                                     AxisSamples(c.half.z, r, c.segmentsPerHalf, {})};
    const std::vector<double> groovedX = AxisSamples(c.half.x, r, c.segmentsPerHalf, grooveX);
    const double halfs[3] = {c.half.x, c.half.y, c.half.z};
    auto surfacePoint = [&](const double q[3], P3& position, P3& normal) {
        double inner[3], d[3];
        for (int i = 0; i < 3; ++i) {
            inner[i] = Clamp(q[i], halfs[i] - r);
            d[i] = q[i] - inner[i];
        }
        normal = Unit({d[0], d[1], d[2]});
        position = P3{inner[0], inner[1], inner[2]} + normal * r + c.centre;
    };
    // Each face: the fixed axis and its sign, then the axes that run right and up across
    // the face as seen from outside.
    struct Face {
        int fixed;
        double sign;
        int right, up;
        bool flipRight;
    };
    const Face faces[6] = {{1, -1, 0, 2, false}, {1, 1, 0, 2, true},  {0, -1, 1, 2, true},
                           {0, 1, 1, 2, false},  {2, 1, 0, 1, false}, {2, -1, 0, 1, true}};
    for (const Face& f : faces) {
        const auto& across = f.fixed == 2 ? groovedX : samples[f.right];
        const auto& upward = samples[f.up];
        std::vector<std::vector<uint32_t>> rows;
        for (double b : upward) {
            std::vector<uint32_t> row;
            for (double a : across) {
                double q[3];
                q[f.fixed] = f.sign * halfs[f.fixed];
                q[f.right] = a;
                q[f.up] = b;
                P3 position, normal;
                surfacePoint(q, position, normal);
                double u = (a + halfs[f.right]) / (2 * halfs[f.right]);
                if (f.flipRight) u = 1 - u;
                row.push_back(o.Vertex(position, normal, u, (b + halfs[f.up]) / (2 * halfs[f.up])));
            }
            rows.push_back(row);
        }
        const bool grooved = f.fixed == 2 && !c.grooves.empty();
        for (std::size_t j = 0; j + 1 < rows.size(); ++j) {
            for (std::size_t i = 0; i + 1 < across.size(); ++i) {
                // Leave the groove's footprint open on the flat of the top and bottom.
                bool inFlat = upward[j] >= -(c.half.y - r) - 1e-12 && upward[j + 1] <= c.half.y - r + 1e-12;
                bool inGroove = false;
                for (const Groove& g : c.grooves)
                    inGroove |= across[i] >= g.x - g.width - 1e-12 && across[i + 1] <= g.x + g.width + 1e-12;
                if (grooved && inFlat && inGroove) continue;
                o.Quad(rows[j][i], rows[j][i + 1], rows[j + 1][i + 1], rows[j + 1][i]);
            }
        }
    }
    // The grooves: two sloping walls and a triangular end at each end.
    for (const Groove& g : c.grooves) {
        for (double side : {1.0, -1.0}) {
            const double zLip = c.centre.z + side * c.half.z;
            const double zFloor = zLip - side * g.depth;
            const double y0 = c.centre.y - (c.half.y - r), y1 = c.centre.y + (c.half.y - r);
            const double x0 = c.centre.x + g.x - g.width, xm = c.centre.x + g.x, x1 = c.centre.x + g.x + g.width;
            P3 leftWall{g.depth, 0, side * g.width}, rightWall{-g.depth, 0, side * g.width};
            auto wall = [&](double xa, double za, double xb, double zb, P3 n) {
                o.Quad(o.Vertex({xa, y0, za}, n, 0, 0), o.Vertex({xb, y0, zb}, n, 1, 0), o.Vertex({xb, y1, zb}, n, 1, 1),
                       o.Vertex({xa, y1, za}, n, 0, 1));
            };
            wall(x0, zLip, xm, zFloor, leftWall);
            wall(xm, zFloor, x1, zLip, rightWall);
            for (double end : {-1.0, 1.0}) {
                double y = end < 0 ? y0 : y1;
                P3 n{0, -end, 0};
                o.Triangle(o.Vertex({x0, y, zLip}, n, 0, 0), o.Vertex({xm, y, zFloor}, n, 0.5, 0),
                           o.Vertex({x1, y, zLip}, n, 1, 0));
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// DVD case (standard keep case, 135 x 190 x 14 mm): a grey case with rounded edges and a
// hinge groove near the spine at top and bottom, wrapped by the clear sleeve that holds
// the printed cover over back, spine and front. The spine is on the left seen from the
// front. The cover runs from the back's open edge round the spine to the front's open
// edge, 1/1000 outside the case so the two never tie.

constexpr double kDvdWidth = 0.83, kDvdDepth = 0.09, kDvdHeight = 1.19;
constexpr double kDvdSleeve = 0.001;                 // sleeve outside the case surface
constexpr double kDvdEdgeRadius = 0.016;              // rounding of every case edge
constexpr double kDvdCoverInsetTop = 0.022;          // case rim above and below the cover
constexpr double kDvdCoverInsetOpenEdge = 0.028;     // case rim at the opening edge
constexpr int kDvdSpineSegmentsPerHalf = 3;

struct CoverPart {
    const char* name;
    std::vector<P2> section;  // in plan (a = x, b = y), left to right seen from outside
};

// The printed cover in plan: back, spine (between the middles of the two rounded spine
// edges, where the cover folds) and front.
std::array<CoverPart, 3> DvdCoverSections() {
    const double half = kDvdWidth / 2, r = kDvdEdgeRadius + kDvdSleeve;
    const double openEdge = half - kDvdSleeve - kDvdCoverInsetOpenEdge;
    const double yFace = kDvdDepth / 2;
    P2 backCentre{-half + r, yFace - r, 0, 0, 0}, frontCentre{-half + r, -yFace + r, 0, 0, 0};
    const int k = kDvdSpineSegmentsPerHalf;
    std::vector<P2> back{{openEdge, yFace, 0, 1, 0}}, spine, front;
    for (int i = 0; i <= k; ++i) back.push_back(OnRound(backCentre, r, 90 + 45.0 * i / k));
    for (int i = 0; i <= k; ++i) spine.push_back(OnRound(backCentre, r, 135 + 45.0 * i / k));
    for (int i = 0; i <= k; ++i) spine.push_back(OnRound(frontCentre, r, 180 + 45.0 * i / k));
    for (int i = 0; i <= k; ++i) front.push_back(OnRound(frontCentre, r, 225 + 45.0 * i / k));
    front.push_back({openEdge, -yFace, 0, -1, 0});
    std::array<CoverPart, 3> parts{CoverPart{"Back", back}, CoverPart{"Side", spine}, CoverPart{"Front", front}};
    for (auto& part : parts) MeasureArcLength(part.section);
    return parts;
}

void SweepCover(ObjectBuilder& o, const std::vector<P2>& section, double u0, double u1) {
    const double total = section.back().s;
    SweepUp(o, section, kDvdCoverInsetTop, kDvdHeight - kDvdCoverInsetTop,
            [&](const P2& p) { return u0 + (u1 - u0) * p.s / total; });
}

WriterObject DvdBody() {
    ObjectBuilder o("Body");
    const double half = kDvdWidth / 2 - kDvdSleeve;
    RoundedCase c{{0, 0, kDvdHeight / 2}, {half, kDvdDepth / 2 - kDvdSleeve, kDvdHeight / 2}, kDvdEdgeRadius, 2,
                  {{-half + 0.05, 0.004, 0.004}}};
    AddRoundedCase(o, c);
    return o.Object();
}

// One cover picture laid out as printed: back, spine, front from left to right, each part
// as wide in the picture as it is on the case.
ModelWriter DvdBox() {
    ModelWriter w;
    auto parts = DvdCoverSections();
    const double half = kDvdWidth / 2;
    const double flat = half + (half - kDvdSleeve - kDvdCoverInsetOpenEdge);  // spine plane to open edge
    const double widths[3] = {flat, kDvdDepth, flat};
    const double total = widths[0] + widths[1] + widths[2];
    ObjectBuilder cover("Cover");
    double u = 0;
    for (int i = 0; i < 3; ++i) {
        SweepCover(cover, parts[i].section, u / total, (u + widths[i]) / total);
        u += widths[i];
    }
    w.Add(cover.Object());
    w.Add(DvdBody());
    return w;
}

// The same case with separate pictures for front, spine and back.
ModelWriter DvdBoxSeparate() {
    ModelWriter w;
    auto parts = DvdCoverSections();
    for (int i : {2, 1, 0}) {
        ObjectBuilder o(parts[i].name);
        SweepCover(o, parts[i].section, 0, 1);
        w.Add(o.Object());
    }
    w.Add(DvdBody());
    return w;
}

// ---------------------------------------------------------------------------------------
// CD jewel case (142 x 125 x 10.4 mm, drawn a little slimmer): a clear-grey case with
// slightly rounded edges; behind its lid the front insert (120 mm square) on the right
// and, on the left, the dark strip of the tray's hinge side ("Tag") with the lid's hinge
// knuckles at its ends; the back inlay behind the tray and its spine on the left side.

constexpr double kCdWidth = 1.05, kCdDepth = 0.06, kCdHeight = 0.92;
constexpr double kCdInsert = 0.001;     // inserts and strip stand this far off the case
constexpr double kCdEdgeRadius = 0.006;
constexpr double kCdCaseHalfDepth = kCdDepth / 2 - kCdInsert;
constexpr double kCdCaseHalfWidth = kCdWidth / 2 - kCdInsert;
constexpr double kCdFrontSize = 0.887;  // 120 mm
constexpr double kCdRim = 0.0165;       // lid rim around the front insert
constexpr double kCdStripLeft = -kCdCaseHalfWidth + 0.012, kCdStripRight = 0.5085 - kCdFrontSize - 0.006;
constexpr double kCdKnuckleRadius = 0.006, kCdKnuckleLength = 0.055;

WriterObject CdBody() {
    ObjectBuilder o("Body");
    RoundedCase c{{0, 0, kCdHeight / 2}, {kCdCaseHalfWidth, kCdCaseHalfDepth, kCdHeight / 2}, kCdEdgeRadius, 2, {}};
    AddRoundedCase(o, c);
    // Hinge knuckles: short rods along z, half sunk into the case face at both ends of
    // the hinge strip.
    const double x = (kCdStripLeft + kCdStripRight) / 2;
    const double y = -kCdDepth / 2 + kCdKnuckleRadius;
    const int segments = 8;
    for (double z0 : {kCdRim, kCdHeight - kCdRim - kCdKnuckleLength}) {
        const double z1 = z0 + kCdKnuckleLength;
        std::vector<std::vector<uint32_t>> rows(2);
        std::vector<uint32_t> bottomCap, topCap;
        for (int i = 0; i <= segments; ++i) {
            // The front half of the rod, from facing -x round to facing +x.
            double t = kPi + kPi * i / segments;
            P3 n{std::cos(t), std::sin(t), 0};
            P3 p{x + kCdKnuckleRadius * n.x, y + kCdKnuckleRadius * n.y, 0};
            rows[0].push_back(o.Vertex({p.x, p.y, z0}, n, double(i) / segments, 0));
            rows[1].push_back(o.Vertex({p.x, p.y, z1}, n, double(i) / segments, 1));
            bottomCap.push_back(o.Vertex({p.x, p.y, z0}, {0, 0, -1}, double(i) / segments, 0));
            topCap.push_back(o.Vertex({p.x, p.y, z1}, {0, 0, 1}, double(i) / segments, 1));
        }
        o.Grid(rows);
        o.ConvexPolygon(bottomCap);
        o.ConvexPolygon(topCap);
    }
    return o.Object();
}

// The dark hinge strip between the knuckles: a low plateau with bevelled rims.
WriterObject CdTag() {
    ObjectBuilder o("Tag");
    const double y = -kCdDepth / 2 + kCdInsert / 2, rise = 0.0004, bevel = 0.004;
    const double x0 = kCdStripLeft, x1 = kCdStripRight;
    const double z0 = kCdRim + kCdKnuckleLength + 0.004, z1 = kCdHeight - z0;
    // Outer rim at the case, inner rim raised toward the viewer.
    P3 outer[4] = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    P3 inner[4] = {{x0 + bevel, y - rise, z0 + bevel},
                   {x1 - bevel, y - rise, z0 + bevel},
                   {x1 - bevel, y - rise, z1 - bevel},
                   {x0 + bevel, y - rise, z1 - bevel}};
    auto uv = [&](P3 p, double& u, double& v) {
        u = (p.x - x0) / (x1 - x0);
        v = (p.z - z0) / (z1 - z0);
    };
    double u, v;
    std::vector<uint32_t> plateau;
    for (P3 p : inner) {
        uv(p, u, v);
        plateau.push_back(o.Vertex(p, {0, -1, 0}, u, v));
    }
    o.ConvexPolygon(plateau);
    const P3 bevelNormals[4] = {{0, -1, -1}, {1, -1, 0}, {0, -1, 1}, {-1, -1, 0}};
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        P3 n = bevelNormals[i];
        uint32_t a, b, c, d;
        uv(outer[i], u, v), a = o.Vertex(outer[i], n, u, v);
        uv(outer[j], u, v), b = o.Vertex(outer[j], n, u, v);
        uv(inner[j], u, v), c = o.Vertex(inner[j], n, u, v);
        uv(inner[i], u, v), d = o.Vertex(inner[i], n, u, v);
        o.Quad(a, b, c, d);
    }
    return o.Object();
}

ModelWriter CdBox() {
    ModelWriter w;
    const double yFront = -kCdDepth / 2, yBack = kCdDepth / 2;
    const double frontRight = kCdCaseHalfWidth - kCdRim;
    ObjectBuilder front("Front");
    AddPictureQuad(front, {frontRight - kCdFrontSize, yFront, (kCdHeight - kCdFrontSize) / 2}, {kCdFrontSize, 0, 0},
                   {0, 0, kCdFrontSize});
    w.Add(front.Object());
    // The inlay's spine on the hinge side and its back, inside the tray's rim.
    ObjectBuilder side("Side");
    const double spineHalf = kCdCaseHalfDepth - kCdEdgeRadius, spineHeight = kCdHeight - 2 * kCdRim;
    AddPictureQuad(side, {-kCdWidth / 2, spineHalf, kCdRim}, {0, -2 * spineHalf, 0}, {0, 0, spineHeight});
    w.Add(side.Object());
    ObjectBuilder back("Back");
    const double backHalf = kCdCaseHalfWidth - 0.012;
    AddPictureQuad(back, {backHalf, yBack, kCdRim}, {-2 * backHalf, 0, 0}, {0, 0, spineHeight});
    w.Add(back.Object());
    w.Add(CdBody());
    w.Add(CdTag());
    return w;
}

// ---------------------------------------------------------------------------------------

struct Product {
    const char* name;
    ModelWriter (*make)();
};

const Product kProducts[] = {
    {"simple-box", SimpleBox},   {"beveled-box", BeveledBox}, {"chamfer-box", ChamferBox},
    {"vista-box", VistaBox},     {"tagged-box", TaggedBox},   {"dvd-box", DvdBox},
    {"dvd-box-sep", DvdBoxSeparate}, {"cd-box", CdBox},
};

// Writes the complete file beside the old one, then renames it over, so that a failed
// run never leaves a half-written model behind.
bool WriteModel(const std::filesystem::path& path, const ModelWriter& model) {
    const std::vector<uint8_t> bytes = model.Bytes();
    std::filesystem::path part = path;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(part, path, error);
    if (error) std::filesystem::remove(part, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_box_models <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const Product& product : kProducts) {
        const std::filesystem::path path = folder / (std::string(product.name) + ".mdl");
        if (!WriteModel(path, product.make())) {
            std::fprintf(stderr, "make_box_models: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
