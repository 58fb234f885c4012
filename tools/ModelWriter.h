#pragma once
// Writes shape models in the program's binary model format, for the generators under
// tools/. Layout (little-endian, no padding):
//
// | offset | content                                                         |
// |--------|-----------------------------------------------------------------|
// | 0      | "M2MDL3" and two zero bytes                                     |
// | 8      | chunks: id (u32), body size (u32), body                         |
//
// | id   | body                                                                        |
// |------|-----------------------------------------------------------------------------|
// | 1    | name[64], material[64], parent[64], triangle count u32, vertex count u32   |
// | 2    | triangle count x three u32 vertex indices                                   |
// | 3    | vertex count x (x, y, z) f32 positions                                      |
// | 5    | vertex count x (x, y, z) f32 unit normals                                   |
// | 9    | vertex count x (u, v) f32, v measured from the TOP edge of the picture      |
// | 22   | end marker (empty body)                                                     |

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace vellumo::tools {

struct WriterVertex {
    float x, y, z;     // position, model units, z up, front faces -y
    float nx, ny, nz;  // unit normal
    float u, v;        // texture coordinate, v = 0 at the BOTTOM of the picture
};

struct WriterObject {
    std::string name;
    std::vector<WriterVertex> vertices;
    std::vector<std::array<uint32_t, 3>> triangles;  // wound so that (P0-P1) x (P2-P1) points outward
};

class ModelWriter {
public:
    void Add(const WriterObject& object) { objects_.push_back(object); }

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        const char signature[8] = {'M', '2', 'M', 'D', 'L', '3', 0, 0};
        out.insert(out.end(), signature, signature + 8);
        for (const auto& o : objects_) {
            std::vector<uint8_t> header(200, 0);
            std::memcpy(header.data(), o.name.data(), std::min<std::size_t>(o.name.size(), 63));
            const char* material = "Default";
            std::memcpy(header.data() + 64, material, std::strlen(material));
            const char* parent = "Scene Root";
            std::memcpy(header.data() + 128, parent, std::strlen(parent));
            PutU32At(header, 192, static_cast<uint32_t>(o.triangles.size()));
            PutU32At(header, 196, static_cast<uint32_t>(o.vertices.size()));
            Chunk(out, 1, header);

            std::vector<uint8_t> body;
            for (const auto& t : o.triangles)
                for (uint32_t i : t) PutU32(body, i);
            Chunk(out, 2, body);
            body.clear();
            for (const auto& v : o.vertices) { PutF32(body, v.x); PutF32(body, v.y); PutF32(body, v.z); }
            Chunk(out, 3, body);
            body.clear();
            for (const auto& v : o.vertices) { PutF32(body, v.nx); PutF32(body, v.ny); PutF32(body, v.nz); }
            Chunk(out, 5, body);
            body.clear();
            for (const auto& v : o.vertices) { PutF32(body, v.u); PutF32(body, 1.0f - v.v); }
            Chunk(out, 9, body);
        }
        Chunk(out, 22, {});
        return out;
    }

    bool Save(const std::string& path) const {
        std::vector<uint8_t> bytes = Bytes();
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(f);
    }

private:
    static void PutU32(std::vector<uint8_t>& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    static void PutU32At(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    static void PutF32(std::vector<uint8_t>& out, float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        PutU32(out, v);
    }
    static void Chunk(std::vector<uint8_t>& out, uint32_t id, const std::vector<uint8_t>& body) {
        PutU32(out, id);
        PutU32(out, static_cast<uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    }

    std::vector<WriterObject> objects_;
};

}  // namespace vellumo::tools
