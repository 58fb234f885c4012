#pragma once
// Reading the built-in shape models and the two operations the shape families apply to
// them: a deep copy and a transform. The model file is little-endian without padding:
//
// | offset | content                                          |
// |--------|--------------------------------------------------|
// | 0      | "M2MDL3" and two zero bytes                      |
// | 8      | chunks to the end: id u32, body size u32, body   |
//
// | id    | body                                                  | size           |
// |-------|-------------------------------------------------------|----------------|
// | 1     | name[64], material[64], parent[64], triangles, vertices | exactly 200  |
// | 2     | triangles x three u32 vertex indices, low 16 bits kept | triangles x 12 |
// | 3     | vertices x (x, y, z) f32 positions                     | vertices x 12  |
// | 5     | vertices x (x, y, z) f32 normals                       | vertices x 12  |
// | 9..16 | vertices x (u, v) f32, channel id - 9, v from the top  | vertices x 8   |
// | other | skipped                                                | any            |
//
// A header (id 1) starts an object; the chunks after it belong to it until the next header.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "render/Matrix4.h"
#include "shapes/Model.h"

namespace vellumo {

// Fills the model from file bytes. False (and an empty model) when the data is shorter
// than 16 bytes or lacks the signature; otherwise true, with every complete object kept
// (triangles and positions matching their declared counts) and damaged ones dropped.
// Any bytes are safe to pass.
bool Parse(const uint8_t* data, std::size_t length, Model& model);

// Fills the model from the embedded resource of type "objects" with that name (letter
// case ignored), as Parse does. A missing resource leaves an empty model and returns false.
bool LoadModel(std::string_view resourceName, Model& model);

// Makes target an independent deep copy of source; target's previous objects are freed.
void Copy(Model& target, const Model& source);

// Moves every position by M as a point and every normal by M as a direction (normals are
// not renormalised), then recomputes the model box from the moved positions. The objects'
// own boxes are left as they were.
void Transform(Model& model, const Matrix4& M);

}  // namespace vellumo
