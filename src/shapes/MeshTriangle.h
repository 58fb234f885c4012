#pragma once
// One triangle of a woMesh, precomputed for the ray test: scaled model space (z up,
// floor z = 0, fronts facing -y). P1 is the base vertex; the edges run from it to P0
// and P2. The fields the ray test reads come first so that they share cache lines.

#include <cstdint>

#include "render/Vec3.h"
#include "shapes/Model.h"

namespace vellumo {

struct MeshTriangle {
    Vec3 normal;             // E0 x E2, not normalised; points to the side seen clockwise
    Vec3 base;               // P1
    Vec3 e0;                 // P0 - P1
    Vec3 e2;                 // P2 - P1
    float c00 = 0, c02 = 0, c22 = 0;  // barycentric coefficients (dot products / determinant)
    int32_t side = 0;        // position of the source object in the model
    TexCoord t1;             // channel-0 coordinates at P1
    TexCoord dt0, dt2;       // T0 - T1, T2 - T1
    Vec3 n1;                 // model normal at P1
    Vec3 dn0, dn2;           // N0 - N1, N2 - N1
    Vec3 boxMin, boxMax;     // bounds of P0, P1, P2
};

// Where a segment meets a triangle: parameter along the segment and the barycentric
// weights of P0 and P2.
struct TriangleHit {
    float t = 0;
    float weight0 = 0, weight2 = 0;
    Vec3 point;
};

// Front-face hit of the segment origin -> origin + segment with 0 < t < limit. Back faces
// and edge-on triangles are rejected by the first dot product; edges and vertices count
// as inside. No square root and one division.
inline bool HitTriangle(const MeshTriangle& tri, Vec3 origin, Vec3 segment, float limit, TriangleHit& out) {
    float den = Dot(tri.normal, segment);
    if (den >= 0.0f) return false;
    float t = Dot(tri.normal, tri.base - origin) / den;
    if (!(t > 0.0f && t < limit)) return false;
    Vec3 point = origin + segment * t;
    Vec3 w = point - tri.base;
    float a = Dot(w, tri.e2);
    float b = Dot(w, tri.e0);
    float w0 = tri.c02 * a - tri.c22 * b;
    if (!(w0 >= 0.0f && w0 <= 1.0f)) return false;
    float w2 = tri.c02 * b - tri.c00 * a;
    if (!(w2 >= 0.0f && w0 + w2 <= 1.0f)) return false;
    out.t = t;
    out.weight0 = w0;
    out.weight2 = w2;
    out.point = point;
    return true;
}

}  // namespace vellumo
