#pragma once
// Whether a triangle reaches into an axis-aligned box: the test that sorts triangles into
// the nodes of a woMesh tree. Generous by design: the box is widened by 0.001 on every
// side so that triangles lying on a node's face land in both neighbours.

#include <array>

#include "render/Vec3.h"

namespace vellumo {

inline constexpr float kOverlapMargin = 0.001f;

// corners are P0, P1, P2 in file order.
bool TriangleOverlapsBox(const std::array<Vec3, 3>& corners, const Vec3& boxMin, const Vec3& boxMax);

}  // namespace vellumo
