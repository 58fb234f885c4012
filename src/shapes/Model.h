#pragma once
// A shape model as loaded from its resource: ordered objects (the shape's sides) with
// triangles, positions, normals and texture coordinates. Model units; z up, standing on
// z = 0, fronts facing -y. Texture v is 0 at the bottom of a side picture once loaded.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/Vec3.h"

namespace vellumo {

inline constexpr float kEmptyBoxMin = 3.4028235e38f;
inline constexpr float kEmptyBoxMax = -3.4028235e38f;

struct TexCoord {
    float u = 0, v = 0;
};

struct ModelObject {
    std::string name;
    uint32_t triangleCount = 0;
    uint32_t vertexCount = 0;
    std::vector<std::array<uint16_t, 3>> triangles;  // P0, P1, P2
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;                       // may be empty
    std::array<std::vector<TexCoord>, 8> texCoords;  // only channel 0 is used
    Vec3 boxMin{kEmptyBoxMin, kEmptyBoxMin, kEmptyBoxMin};
    Vec3 boxMax{kEmptyBoxMax, kEmptyBoxMax, kEmptyBoxMax};
};

struct Model {
    std::vector<std::unique_ptr<ModelObject>> objects;
    Vec3 boxMin{kEmptyBoxMin, kEmptyBoxMin, kEmptyBoxMin};
    Vec3 boxMax{kEmptyBoxMax, kEmptyBoxMax, kEmptyBoxMax};
};

}  // namespace vellumo
