#include "shapes/ModelFile.h"

#include <cstring>

#include "resources/Resources.h"

namespace vellumo {
namespace {

constexpr std::size_t kSignatureSize = 8;
constexpr std::size_t kMinimumLength = 16;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kObjectHeaderSize = 200;
constexpr std::size_t kNameFieldSize = 64;
constexpr std::size_t kTriangleCountOffset = 192;
constexpr std::size_t kVertexCountOffset = 196;

enum ChunkId : uint32_t {
    kObjectHeader = 1,
    kTriangles = 2,
    kPositions = 3,
    kNormals = 5,
    kFirstTexCoords = 9,
    kLastTexCoords = 16,
};

const uint8_t kSignature[kSignatureSize] = {'M', '2', 'M', 'D', 'L', '3', 0, 0};

uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

float ReadF32(const uint8_t* p) {
    uint32_t bits = ReadU32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

Vec3 ReadVec3(const uint8_t* p) { return {ReadF32(p), ReadF32(p + 4), ReadF32(p + 8)}; }

// True when a chunk body of `size` bytes holds exactly `count` records of `recordSize`
// bytes. Computed in 64 bits so that no count can wrap around to a small size.
bool HoldsRecords(uint32_t size, uint32_t count, uint32_t recordSize) {
    return static_cast<uint64_t>(size) == static_cast<uint64_t>(count) * recordSize;
}

void ResetBox(Vec3& boxMin, Vec3& boxMax) {
    boxMin = {kEmptyBoxMin, kEmptyBoxMin, kEmptyBoxMin};
    boxMax = {kEmptyBoxMax, kEmptyBoxMax, kEmptyBoxMax};
}

void ReadObjectHeader(const uint8_t* body, uint32_t size, ModelObject& object) {
    if (size != kObjectHeaderSize) return;
    const char* name = reinterpret_cast<const char*>(body);
    const void* end = std::memchr(name, 0, kNameFieldSize);
    object.name.assign(name, end ? static_cast<const char*>(end) - name : kNameFieldSize);
    object.triangleCount = ReadU32(body + kTriangleCountOffset);
    object.vertexCount = ReadU32(body + kVertexCountOffset);
}

void ReadTriangles(const uint8_t* body, uint32_t size, ModelObject& object) {
    if (!HoldsRecords(size, object.triangleCount, 12)) return;
    object.triangles.resize(object.triangleCount);
    for (auto& triangle : object.triangles) {
        for (auto& index : triangle) {
            index = static_cast<uint16_t>(ReadU32(body) & 0xFFFFu);
            body += 4;
        }
    }
}

void ReadVectors(const uint8_t* body, uint32_t size, uint32_t count, std::vector<Vec3>& out) {
    if (!HoldsRecords(size, count, 12)) return;
    out.resize(count);
    for (auto& v : out) {
        v = ReadVec3(body);
        body += 12;
    }
}

// The file measures v from the top edge of the picture; in memory v = 0 is the bottom.
void ReadTexCoords(const uint8_t* body, uint32_t size, uint32_t count, std::vector<TexCoord>& out) {
    if (!HoldsRecords(size, count, 8)) return;
    out.resize(count);
    for (auto& t : out) {
        t.u = ReadF32(body);
        t.v = 1.0f - ReadF32(body + 4);
        body += 8;
    }
}

void ReadChunk(uint32_t id, const uint8_t* body, uint32_t size, ModelObject& object) {
    if (id == kTriangles) {
        ReadTriangles(body, size, object);
    } else if (id == kPositions) {
        ReadVectors(body, size, object.vertexCount, object.positions);
    } else if (id == kNormals) {
        ReadVectors(body, size, object.vertexCount, object.normals);
    } else if (id >= kFirstTexCoords && id <= kLastTexCoords) {
        ReadTexCoords(body, size, object.vertexCount, object.texCoords[id - kFirstTexCoords]);
    }
}

// An object counts only when its triangles and positions are complete; normals and
// texture coordinates are optional.
bool IsComplete(const ModelObject& object) {
    return object.triangleCount != 0 && object.vertexCount != 0 &&
           object.triangles.size() == object.triangleCount && object.positions.size() == object.vertexCount;
}

void FinishObject(std::unique_ptr<ModelObject>& current, Model& model) {
    if (IsComplete(*current)) model.objects.push_back(std::move(current));
    current = std::make_unique<ModelObject>();
}

void ComputeBoxes(Model& model) {
    ResetBox(model.boxMin, model.boxMax);
    for (auto& object : model.objects) {
        ResetBox(object->boxMin, object->boxMax);
        for (const Vec3& p : object->positions) {
            object->boxMin = Min(object->boxMin, p);
            object->boxMax = Max(object->boxMax, p);
        }
        model.boxMin = Min(model.boxMin, object->boxMin);
        model.boxMax = Max(model.boxMax, object->boxMax);
    }
}

}  // namespace

bool Parse(const uint8_t* data, std::size_t length, Model& model) {
    // 1. Start empty, so that a rejected file leaves no trace of an earlier model.
    model.objects.clear();
    ResetBox(model.boxMin, model.boxMax);
    if (data == nullptr || length < kMinimumLength || std::memcmp(data, kSignature, kSignatureSize) != 0)
        return false;

    // 2. Chunks before the first header belong to a nameless object without counts,
    //    which can never be complete.
    auto current = std::make_unique<ModelObject>();

    // 3. Walk the chunks while header and body lie wholly inside the data. Comparing
    //    against the bytes left (never offset + size) keeps a huge size from wrapping.
    std::size_t offset = kSignatureSize;
    while (length - offset >= kChunkHeaderSize) {
        const uint32_t id = ReadU32(data + offset);
        const uint32_t size = ReadU32(data + offset + 4);
        const std::size_t bodyOffset = offset + kChunkHeaderSize;
        if (size > length - bodyOffset) break;
        const uint8_t* body = data + bodyOffset;
        if (id == kObjectHeader) {
            FinishObject(current, model);
            ReadObjectHeader(body, size, *current);
        } else {
            ReadChunk(id, body, size, *current);
        }
        offset = bodyOffset + size;
    }

    // 4. The last object ends with the data.
    FinishObject(current, model);
    ComputeBoxes(model);
    return true;
}

bool LoadModel(std::string_view resourceName, Model& model) {
    std::span<const unsigned char> bytes = resources::Find("objects", resourceName);
    return Parse(bytes.data(), bytes.size(), model);
}

void Copy(Model& target, const Model& source) {
    if (&target == &source) return;
    target.objects.clear();
    target.objects.reserve(source.objects.size());
    for (const auto& object : source.objects) target.objects.push_back(std::make_unique<ModelObject>(*object));
    target.boxMin = source.boxMin;
    target.boxMax = source.boxMax;
}

void Transform(Model& model, const Matrix4& M) {
    ResetBox(model.boxMin, model.boxMax);
    for (auto& object : model.objects) {
        for (std::size_t i = 0; i < object->positions.size(); ++i) {
            object->positions[i] = TransformPoint(M, object->positions[i]);
            // An object may carry fewer normals than positions (none at all, say).
            if (i < object->normals.size()) object->normals[i] = TransformDirection(M, object->normals[i]);
            model.boxMin = Min(model.boxMin, object->positions[i]);
            model.boxMax = Max(model.boxMax, object->positions[i]);
        }
    }
}

}  // namespace vellumo
