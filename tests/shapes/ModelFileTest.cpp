/*
 * Exercises the reader of the chunked model format through Parse and LoadModel, and the Copy and
 * Transform functions that work on the Model it fills. Byte streams come from two sources.
 * ModelWriter output gives the well-formed unit box built by Side and SimpleBoxWriter. RawModel
 * appends hand-chosen chunks to an 8-byte signature to reach cases the writer never emits. Chunks,
 * FindChunk and the Get/Put helpers walk and patch the little-endian id, size and body layout so a
 * test can damage exact bytes. A failed parse must leave no objects and an inverted float-max box,
 * and every kept object must pass ExpectConsistent.
 */
#include "shapes/ModelFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "../../tools/ModelWriter.h"
#include "render/Matrix4.h"

namespace vellumo {
namespace {

using tools::ModelWriter;
using tools::WriterObject;
using Bytes = std::vector<uint8_t>;

// ---- fixtures ---------------------------------------------------------------------------

// One side of the unit box: bottom-left corner seen from outside, and the two edges that
// span it, mapping the whole picture (v counted from the bottom, as the writer takes it).
WriterObject Side(const std::string& name, Vec3 corner, Vec3 right, Vec3 up) {
    // Worked example for Front: right (1, 0, 0) x up (0, 0, 1) = (0, -1, 0), the normal
    // SimpleBoxRoundTrip expects on every Front vertex.
    Vec3 n = Cross(right, up);
    auto vertex = [&](Vec3 p, float u, float v) {
        return tools::WriterVertex{p.x, p.y, p.z, n.x, n.y, n.z, u, v};
    };
    WriterObject o;
    o.name = name;
    // Vertices run counter-clockwise from the corner, so index 0 is bottom-left with (0, 0) and
    // index 2 is top-right with (1, 1).
    o.vertices = {vertex(corner, 0, 0), vertex(corner + right, 1, 0), vertex(corner + right + up, 1, 1),
                  vertex(corner + up, 0, 1)};
    // (P0 - P1) x (P2 - P1) = right x up, the outward normal.
    o.triangles = {{1, 0, 3}, {3, 2, 1}};
    return o;
}

// Five sides and no bottom, spanning x and y from -0.5 to 0.5 and z from 0 to 1; the order of Add
// calls is the object order the tests expect back from the reader.
ModelWriter SimpleBoxWriter() {
    ModelWriter w;
    w.Add(Side("Front", {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 0, 1}));
    w.Add(Side("Left", {-0.5f, 0.5f, 0}, {0, -1, 0}, {0, 0, 1}));
    w.Add(Side("Top", {-0.5f, -0.5f, 1}, {1, 0, 0}, {0, 1, 0}));
    w.Add(Side("Back", {0.5f, 0.5f, 0}, {-1, 0, 0}, {0, 0, 1}));
    w.Add(Side("Right", {0.5f, -0.5f, 0}, {0, 1, 0}, {0, 0, 1}));
    return w;
}

Bytes SimpleBoxBytes() { return SimpleBoxWriter().Bytes(); }

// The chunk body starts at offset + 8, after the id and size words.
struct ChunkRef {
    std::size_t offset;  // of the chunk header
    uint32_t id;
    uint32_t size;
};

// Little-endian read; the top byte is widened to uint32_t first because shifting a promoted int by
// 24 would overflow its sign bit for bytes of 128 and above.
uint32_t GetU32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void PutU32(Bytes& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Reinterprets the four bytes as a float through memcpy rather than a pointer cast.
float GetF32(const Bytes& b, std::size_t at) {
    uint32_t bits = GetU32(b, at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Starts just past the 8-byte signature and steps over each header plus its declared body; it
// stops once fewer than 8 bytes remain, so a body running past the end still yields its own entry
// but nothing after it.
std::vector<ChunkRef> Chunks(const Bytes& b) {
    std::vector<ChunkRef> chunks;
    for (std::size_t at = 8; at + 8 <= b.size();) {
        ChunkRef c{at, GetU32(b, at), GetU32(b, at + 4)};
        chunks.push_back(c);
        at += 8 + c.size;
    }
    return chunks;
}

// The n-th chunk with this id (0-based).
ChunkRef FindChunk(const Bytes& b, uint32_t id, int n = 0) {
    // n counts down on each matching id, so n = 1 returns the second match; with no match the test
    // fails and a zeroed ChunkRef comes back.
    for (const ChunkRef& c : Chunks(b))
        if (c.id == id && n-- == 0) return c;
    ADD_FAILURE() << "no chunk " << id;
    return {};
}

// Hand-made chunk streams for the cases a well-formed writer never produces.
class RawModel {
public:
    // The eight signature bytes the reader accepts; NotAModel shows that changing the sixth or the
    // last byte makes it refuse the stream.
    RawModel() { bytes_ = {'M', '2', 'M', 'D', 'L', '3', 0, 0}; }

    RawModel& Chunk(uint32_t id, const Bytes& body) { return ChunkWithSize(id, static_cast<uint32_t>(body.size()), body); }
    // Writes whatever size is declared, so a body shorter or longer than its header claims can be
    // built.
    RawModel& ChunkWithSize(uint32_t id, uint32_t declaredSize, const Bytes& body) {
        Append(id);
        Append(declaredSize);
        bytes_.insert(bytes_.end(), body.begin(), body.end());
        return *this;
    }
    // Id 1 body: name in the first 64 bytes, triangle and vertex counts at 192 and 196. Below 200
    // bytes the counts are left out and the name is clipped to the body, so size 0 gives an empty
    // body.
    RawModel& Header(const std::string& name, uint32_t triangles, uint32_t vertices, std::size_t size = 200) {
        Bytes body(size, 0);
        std::copy_n(name.data(), std::min(name.size(), std::min<std::size_t>(size, 64)), body.begin());
        if (size >= 200) {
            PutU32(body, 192, triangles);
            PutU32(body, 196, vertices);
        }
        return Chunk(1, body);
    }
    RawModel& Triangles(const std::vector<std::array<uint32_t, 3>>& triangles) {
        Bytes body;
        for (const auto& t : triangles)
            for (uint32_t i : t) AppendTo(body, i);
        return Chunk(2, body);
    }
    RawModel& Floats(uint32_t id, const std::vector<float>& values) {
        Bytes body;
        for (float f : values) {
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            AppendTo(body, bits);
        }
        return Chunk(id, body);
    }
    // A complete one-triangle object.
    RawModel& Triangle(const std::string& name) {
        // Counts 1 and 3 agree with one index triple, nine floats each of positions (id 3) and
        // normals (id 5) and six floats of texture coordinates (id 9), so this object is always
        // kept.
        return Header(name, 1, 3)
            .Triangles({{0, 1, 2}})
            .Floats(3, {0, 0, 0, 1, 0, 0, 0, 0, 1})
            .Floats(5, {0, -1, 0, 0, -1, 0, 0, -1, 0})
            .Floats(9, {0, 1, 1, 1, 0, 0});
    }
    const Bytes& Data() const { return bytes_; }

private:
    static void AppendTo(Bytes& b, uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Append(uint32_t v) { AppendTo(bytes_, v); }
    Bytes bytes_;
};

bool ParseBytes(const Bytes& b, Model& m) { return Parse(b.data(), b.size(), m); }

std::vector<std::string> Names(const Model& m) {
    std::vector<std::string> names;
    for (const auto& o : m.objects) names.push_back(o->name);
    return names;
}

// The box of an empty model is inverted: every min component is the largest float and every max
// component its negative.
void ExpectEmptyBox(const Model& m) {
    for (float v : {m.boxMin.x, m.boxMin.y, m.boxMin.z}) EXPECT_EQ(v, 3.4028235e38f);
    for (float v : {m.boxMax.x, m.boxMax.y, m.boxMax.z}) EXPECT_EQ(v, -3.4028235e38f);
}

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Every object the reader keeps has arrays that match its declared counts.
void ExpectConsistent(const Model& m) {
    for (const auto& o : m.objects) {
        EXPECT_NE(o->triangleCount, 0u);
        EXPECT_EQ(o->triangles.size(), o->triangleCount);
        EXPECT_EQ(o->positions.size(), o->vertexCount);
        // Normals and each texture channel may be absent, but if present they must hold exactly
        // one entry per vertex.
        EXPECT_TRUE(o->normals.empty() || o->normals.size() == o->vertexCount);
        for (const auto& channel : o->texCoords) EXPECT_TRUE(channel.empty() || channel.size() == o->vertexCount);
    }
}

// ---- reading ---------------------------------------------------------------------------

TEST(ModelFileTest, SimpleBoxRoundTrip) {
    Model m;
    ASSERT_TRUE(ParseBytes(SimpleBoxBytes(), m));
    EXPECT_EQ(Names(m), (std::vector<std::string>{"Front", "Left", "Top", "Back", "Right"}));
    for (const auto& o : m.objects) {
        EXPECT_EQ(o->triangleCount, 2u);
        EXPECT_EQ(o->vertexCount, 4u);
        EXPECT_EQ(o->triangles.size(), 2u);
        EXPECT_EQ(o->positions.size(), 4u);
        EXPECT_EQ(o->normals.size(), 4u);
        EXPECT_EQ(o->texCoords[0].size(), 4u);
        // Only channel 0 is written; channels 1 to 7 must stay empty.
        for (int c = 1; c < 8; ++c) EXPECT_TRUE(o->texCoords[c].empty());
    }
    // Tolerance 0 because these corners are exact binary fractions, so no rounding is allowed for.
    ExpectNear(m.boxMin, {-0.5f, -0.5f, 0}, 0);
    ExpectNear(m.boxMax, {0.5f, 0.5f, 1}, 0);
    // Index 2 is Top, the only side lying flat at z = 1.
    const ModelObject& top = *m.objects[2];
    ExpectNear(top.boxMin, {-0.5f, -0.5f, 1}, 0);
    ExpectNear(top.boxMax, {0.5f, 0.5f, 1}, 0);
    // Indices come back narrowed to uint16_t but in the writer's order.
    EXPECT_EQ(m.objects[0]->triangles[0], (std::array<uint16_t, 3>{1, 0, 3}));
    ExpectNear(m.objects[0]->normals[2], {0, -1, 0}, 0);
}

TEST(ModelFileTest, TextureVIsMeasuredFromTheBottomOnceLoaded) {
    Bytes bytes = SimpleBoxBytes();
    // The front's top-right vertex (index 2) is stored in the file as (1, 0): v from the top.
    ChunkRef uv = FindChunk(bytes, 9);
    // Skip the 8-byte chunk header, then two floats (u, v) per vertex for vertices 0 and 1.
    ASSERT_EQ(GetF32(bytes, uv.offset + 8 + 2 * 8), 1.0f);
    ASSERT_EQ(GetF32(bytes, uv.offset + 8 + 2 * 8 + 4), 0.0f);
    Model m;
    ASSERT_TRUE(ParseBytes(bytes, m));
    const TexCoord t = m.objects[0]->texCoords[0][2];
    EXPECT_EQ(t.u, 1.0f);
    // Loading maps v to 1 - v: stored 0 becomes 1.
    EXPECT_EQ(t.v, 1.0f);
    EXPECT_EQ(m.objects[0]->texCoords[0][0].v, 0.0f);  // bottom-left, (0, 1) in the file
}

TEST(ModelFileTest, NotAModel) {
    const Bytes box = SimpleBoxBytes();
    Bytes wrongPadding = box;
    wrongPadding[7] = 1;
    Bytes wrongVersion = box;
    wrongVersion[5] = '2';
    // A signature plus 7 bytes, one short of a complete chunk header.
    Bytes shortOne(box.begin(), box.begin() + 15);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {{"15 bytes", shortOne},
                          {"signature with different last two bytes", wrongPadding},
                          {"other signature", wrongVersion},
                          {"nothing", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model m;
        ASSERT_TRUE(ParseBytes(box, m));  // a previous model is dropped
        EXPECT_FALSE(ParseBytes(c.bytes, m));
        EXPECT_TRUE(m.objects.empty());
        ExpectEmptyBox(m);
    }
    Model m;
    // A null pointer with zero length is refused too.
    EXPECT_FALSE(Parse(nullptr, 0, m));
}

TEST(ModelFileTest, SignatureWithoutObjectsIsAnEmptyModel) {
    Model m;
    // Sixteen bytes, one more than the refused 15-byte case in NotAModel.
    EXPECT_TRUE(ParseBytes(RawModel().Chunk(22, {}).Data(), m));
    EXPECT_TRUE(m.objects.empty());
    ExpectEmptyBox(m);
}

TEST(ModelFileTest, TwoHeadersInARowDropTheFirstObject) {
    RawModel raw;
    // Counts of 1 and 3 but no data follow, so this object has no triangles or positions when the
    // next header starts Kept.
    raw.Header("Empty", 1, 3);
    raw.Triangle("Kept");
    Model m;
    ASSERT_TRUE(ParseBytes(raw.Data(), m));
    EXPECT_EQ(Names(m), std::vector<std::string>{"Kept"});
}

TEST(ModelFileTest, ChunksBeforeTheFirstHeaderAreDropped) {
    RawModel raw;
    // Triangle and position data with no header to belong to; Triangle then supplies a full
    // object.
    raw.Triangles({{0, 1, 2}}).Floats(3, {0, 0, 0, 1, 0, 0, 0, 0, 1});
    raw.Triangle("Kept");
    Model m;
    ASSERT_TRUE(ParseBytes(raw.Data(), m));
    EXPECT_EQ(Names(m), std::vector<std::string>{"Kept"});
}

TEST(ModelFileTest, LastChunkOneByteShortIsNotRead) {
    Bytes bytes = SimpleBoxBytes();
    // Drop the end chunk, then one byte of the last object's texture coordinates.
    ChunkRef end = FindChunk(bytes, 22);
    // The end chunk is the final 8 bytes, a header with an empty body.
    ASSERT_EQ(end.offset + 8, bytes.size());
    // Cutting to end.offset - 1 removes the end chunk and the final byte of Right's texture chunk,
    // which comes last in the stream.
    bytes.resize(end.offset - 1);
    Model m;
    ASSERT_TRUE(ParseBytes(bytes, m));
    ASSERT_EQ(m.objects.size(), 5u);
    // The short chunk is not read, but Right keeps what came before it and Back is untouched.
    EXPECT_TRUE(m.objects[4]->texCoords[0].empty());
    EXPECT_EQ(m.objects[4]->normals.size(), 4u);
    EXPECT_EQ(m.objects[3]->texCoords[0].size(), 4u);
    ExpectNear(m.boxMax, {0.5f, 0.5f, 1}, 0);
}

TEST(ModelFileTest, ChunkCutShortEndsTheWalkButKeepsTheCurrentObject) {
    RawModel raw;
    raw.Triangle("First");
    raw.Header("Second", 1, 3).Triangles({{0, 1, 2}}).Floats(3, {0, 0, 0, 1, 0, 0, 0, 0, 1});
    raw.ChunkWithSize(4, 1000, {1, 2, 3});  // claims more than is left
    Model m;
    ASSERT_TRUE(ParseBytes(raw.Data(), m));
    // Second has a header, triangles and positions, which is enough to be kept without normals or
    // texture coordinates.
    EXPECT_EQ(Names(m), (std::vector<std::string>{"First", "Second"}));
}

TEST(ModelFileTest, VertexIndicesKeepTheirLow16Bits) {
    RawModel raw;
    raw.Header("Wide", 2, 3)
        .Triangles({{65536, 1, 2}, {0x10002, 0xFFFF0001, 0}})
        .Floats(3, {0, 0, 0, 1, 0, 0, 0, 0, 1});
    Model m;
    ASSERT_TRUE(ParseBytes(raw.Data(), m));
    ASSERT_EQ(m.objects.size(), 1u);
    // Each index keeps its low 16 bits: 65536 becomes 0, 0x10002 becomes 2 and 0xFFFF0001 becomes
    // 1.
    EXPECT_EQ(m.objects[0]->triangles[0], (std::array<uint16_t, 3>{0, 1, 2}));
    EXPECT_EQ(m.objects[0]->triangles[1], (std::array<uint16_t, 3>{2, 1, 0}));
}

TEST(ModelFileTest, IndexBeyondTheVerticesIsKeptAsWritten) {
    // The mesh, not the reader, decides what to do with such a triangle.
    RawModel raw;
    raw.Header("Odd", 1, 3).Triangles({{0, 1, 7}}).Floats(3, {0, 0, 0, 1, 0, 0, 0, 0, 1});
    Model m;
    ASSERT_TRUE(ParseBytes(raw.Data(), m));
    ASSERT_EQ(m.objects.size(), 1u);
    EXPECT_EQ(m.objects[0]->triangles[0][2], 7);
}

TEST(ModelFileTest, HeaderOfAnotherSizeStartsANamelessObject) {
    // Below 200 bytes the helper writes no counts; at 201 and 264 the counts sit at 192 and 196 as
    // usual. In every case the Odd data is not kept, while the following well-formed header still
    // starts Kept.
    for (std::size_t size : {0u, 192u, 199u, 201u, 264u}) {
        SCOPED_TRACE(size);
        RawModel raw;
        raw.Header("Odd", 1, 3, size).Triangles({{0, 1, 2}}).Floats(3, {0, 0, 0, 1, 0, 0, 0, 0, 1});
        raw.Triangle("Kept");
        Model m;
        ASSERT_TRUE(ParseBytes(raw.Data(), m));
        EXPECT_EQ(Names(m), std::vector<std::string>{"Kept"});
    }
}

TEST(ModelFileTest, NameFillingItsWholeFieldIsCut) {
    Bytes bytes = SimpleBoxBytes();
    ChunkRef header = FindChunk(bytes, 1);
    std::memset(bytes.data() + header.offset + 8, 'N', 64);  // no terminating zero in the field
    Model m;
    ASSERT_TRUE(ParseBytes(bytes, m));
    // The name stops at the end of its 64-byte field.
    EXPECT_EQ(m.objects[0]->name, std::string(64, 'N'));
}

TEST(ModelFileTest, ChunksOfTheWrongSize) {
    const std::vector<float> positions{0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::vector<float> normals{0, -1, 0, 0, -1, 0, 0, -1, 0};
    const std::vector<float> uv{0, 1, 1, 1, 0, 0};
    // Drops the last float, leaving the chunk 4 bytes short of whole entries.
    auto shorter = [](std::vector<float> v) {
        v.pop_back();
        return v;
    };
    struct Case {
        const char* what;
        RawModel raw;
        bool kept;
        bool hasNormals;
        bool hasTexCoords;
    };
    // Triangle and position chunks must match the header counts exactly or the object is dropped.
    // Short normals or texture coordinates lose only that array. Zero declared triangles or
    // vertices drop the object even when the chunks agree with them.
    std::vector<Case> cases;
    cases.push_back({"triangles", RawModel().Header("T", 1, 3).Triangles({{0, 1, 2}, {0, 1, 2}}).Floats(3, positions),
                     false, false, false});
    cases.push_back({"positions", RawModel().Header("T", 1, 3).Triangles({{0, 1, 2}}).Floats(3, shorter(positions)),
                     false, false, false});
    cases.push_back({"normals",
                     RawModel().Header("T", 1, 3).Triangles({{0, 1, 2}}).Floats(3, positions).Floats(5, shorter(normals)).Floats(9, uv),
                     true, false, true});
    cases.push_back({"texture coordinates",
                     RawModel().Header("T", 1, 3).Triangles({{0, 1, 2}}).Floats(3, positions).Floats(5, normals).Floats(9, shorter(uv)),
                     true, true, false});
    cases.push_back({"no triangles declared", RawModel().Header("T", 0, 3).Triangles({}).Floats(3, positions), false,
                     false, false});
    cases.push_back({"no vertices declared", RawModel().Header("T", 1, 0).Triangles({{0, 1, 2}}).Floats(3, {}), false,
                     false, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model m;
        ASSERT_TRUE(ParseBytes(c.raw.Data(), m));
        ASSERT_EQ(m.objects.size(), c.kept ? 1u : 0u);
        if (!c.kept) continue;
        EXPECT_EQ(m.objects[0]->normals.empty(), !c.hasNormals);
        EXPECT_EQ(m.objects[0]->texCoords[0].empty(), !c.hasTexCoords);
    }
}

TEST(ModelFileTest, CountsTheDataCannotHoldAreMismatches) {
    // 0x40000000 triangles x 12 bytes wraps to 0 in 32 bits, 0x15555556 vertices x 12 to 8:
    // neither may be taken for a match (nor allocated).
    RawModel raw;
    raw.Header("Huge", 0x40000000, 0x15555556).Triangles({}).ChunkWithSize(3, 8, Bytes(8, 0)).ChunkWithSize(5, 8, Bytes(8, 0));
    // The mismatch costs only Huge; Kept, which follows it, still loads.
    raw.Triangle("Kept");
    Model m;
    ASSERT_TRUE(ParseBytes(raw.Data(), m));
    EXPECT_EQ(Names(m), std::vector<std::string>{"Kept"});
}

TEST(ModelFileTest, SizeThatWouldOverflowTheOffsetEndsTheWalk) {
    // Each size lies far past the 16 bytes that follow. In 32 bits, adding the 8-byte header gives
    // 0 for 0xFFFFFFF8 and 7 for 0xFFFFFFFF. The walk must end rather than step back, so Hidden is
    // never reached.
    for (uint32_t size : {0xFFFFFFFFu, 0xFFFFFFF8u, 0x80000000u}) {
        SCOPED_TRACE(size);
        RawModel raw;
        raw.Triangle("First");
        raw.ChunkWithSize(4, size, Bytes(16, 0));
        raw.Triangle("Hidden");
        Model m;
        ASSERT_TRUE(ParseBytes(raw.Data(), m));
        EXPECT_EQ(Names(m), std::vector<std::string>{"First"});
    }
}

TEST(ModelFileTest, LaterChunkReplacesTheEarlierOne) {
    RawModel raw;
    raw.Header("Twice", 1, 3).Triangles({{0, 1, 2}}).Floats(3, {0, 0, 0, 1, 0, 0, 0, 0, 1});
    // A second positions chunk and a second triangles chunk for the same object; only the later
    // ones remain.
    raw.Floats(3, {0, 0, 0, 2, 0, 0, 0, 0, 3}).Triangles({{2, 1, 0}});
    Model m;
    ASSERT_TRUE(ParseBytes(raw.Data(), m));
    ASSERT_EQ(m.objects.size(), 1u);
    EXPECT_EQ(m.objects[0]->triangles[0], (std::array<uint16_t, 3>{2, 1, 0}));
    // Max (2, 0, 3) comes from the replacement positions, not the first ones' (1, 0, 1).
    ExpectNear(m.boxMax, {2, 0, 3}, 0);
}

TEST(ModelFileTest, OtherChunksAreSkippedAndChannelsFollowTheirIds) {
    RawModel raw;
    raw.Header("Mapped", 1, 3).Chunk(4, {1, 2, 3}).Triangles({{0, 1, 2}}).Chunk(6, {}).Floats(3, {0, 0, 0, 1, 0, 0, 0, 0, 1});
    // Ids 4, 6 and 17 are skipped whatever their size; 17's body is all 0xFF bytes and is still
    // ignored.
    raw.Floats(16, {0.25f, 0.25f, 0, 0, 1, 1}).Chunk(17, Bytes(24, 0xFF)).Chunk(22, {});
    Model m;
    ASSERT_TRUE(ParseBytes(raw.Data(), m));
    ASSERT_EQ(m.objects.size(), 1u);
    // With no id 9 chunk, channel 0 stays empty; id 16 fills channel 7, so channel index is the id
    // minus 9.
    EXPECT_TRUE(m.objects[0]->texCoords[0].empty());
    ASSERT_EQ(m.objects[0]->texCoords[7].size(), 3u);
    EXPECT_EQ(m.objects[0]->texCoords[7][0].u, 0.25f);
    // Stored v 0.25 becomes 1 - 0.25 = 0.75.
    EXPECT_EQ(m.objects[0]->texCoords[7][0].v, 0.75f);
}

TEST(ModelFileTest, DamagedBytesNeverBreakTheReader) {
    const Bytes box = SimpleBoxBytes();
    // Fixed seed, so a failing round can be rerun exactly.
    std::mt19937 random(20240613);
    for (int round = 0; round < 2000; ++round) {
        Bytes bytes = box;
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < flips; ++i) {
            // Keep the signature most of the time so the damage reaches the chunks.
            std::size_t at = round % 10 == 0 ? random() % bytes.size() : 8 + random() % (bytes.size() - 8);
            bytes[at] = static_cast<uint8_t>(random());
        }
        // Every third round also truncates to a random length from 0 to the full size.
        if (round % 3 == 0) bytes.resize(random() % (bytes.size() + 1));
        Model m;
        // The return value is ignored; only the invariants of whatever was kept are checked.
        Parse(bytes.data(), bytes.size(), m);
        ExpectConsistent(m);
        // Stop at the first bad round, reporting its number, rather than piling up failures from
        // later rounds.
        if (HasFailure()) {
            ADD_FAILURE() << "round " << round;
            return;
        }
    }
}

TEST(ModelFileTest, LoadModelFindsTheResourceWhateverTheCase) {
    // The resource lookup ignores letter case.
    for (const char* name : {"simple-box", "SIMPLE-BOX", "Simple-Box"}) {
        SCOPED_TRACE(name);
        Model m;
        ASSERT_TRUE(LoadModel(name, m));
        EXPECT_EQ(Names(m), (std::vector<std::string>{"Front", "Left", "Top", "Back", "Right"}));
    }
}

TEST(ModelFileTest, MissingResourceLeavesAnEmptyModel) {
    Model m;
    // Load something first so the failed load has content to clear.
    ASSERT_TRUE(LoadModel("simple-box", m));
    EXPECT_FALSE(LoadModel("no-such-model", m));
    EXPECT_TRUE(m.objects.empty());
    ExpectEmptyBox(m);
}

// ---- copy and transform ------------------------------------------------------------------

TEST(ModelFileTest, CopyIsIndependentOfItsSource) {
    Model source;
    ASSERT_TRUE(ParseBytes(SimpleBoxBytes(), source));
    Model target;
    // The target starts with an Old object, which Copy must replace rather than append to.
    ASSERT_TRUE(ParseBytes(RawModel().Triangle("Old").Data(), target));

    Copy(target, source);
    ASSERT_EQ(Names(target), Names(source));
    for (std::size_t i = 0; i < source.objects.size(); ++i) {
        const ModelObject& s = *source.objects[i];
        const ModelObject& t = *target.objects[i];
        // Each copied object is a separate instance, not a shared pointer.
        EXPECT_NE(&s, &t);
        EXPECT_EQ(t.triangleCount, s.triangleCount);
        EXPECT_EQ(t.vertexCount, s.vertexCount);
        EXPECT_EQ(t.triangles, s.triangles);
        ASSERT_EQ(t.positions.size(), s.positions.size());
        for (std::size_t k = 0; k < s.positions.size(); ++k) EXPECT_EQ(t.positions[k], s.positions[k]);
        EXPECT_EQ(t.texCoords[0].size(), s.texCoords[0].size());
        EXPECT_EQ(t.boxMin, s.boxMin);
        EXPECT_EQ(t.boxMax, s.boxMax);
    }
    EXPECT_EQ(target.boxMin, source.boxMin);
    EXPECT_EQ(target.boxMax, source.boxMax);

    // Changing or dropping the source leaves the copy as it was.
    source.objects[0]->positions[0] = {9, 9, 9};
    source.objects[0]->name = "Changed";
    source.objects[0]->normals.clear();
    source.objects.pop_back();
    EXPECT_EQ(target.objects.size(), 5u);
    EXPECT_EQ(target.objects[0]->name, "Front");
    EXPECT_EQ(target.objects[0]->positions[0], (Vec3{-0.5f, -0.5f, 0}));
    EXPECT_EQ(target.objects[0]->normals.size(), 4u);
}

TEST(ModelFileTest, TransformLaysTheBoxDown) {
    Model m;
    ASSERT_TRUE(ParseBytes(SimpleBoxBytes(), m));
    // A quarter turn about the X axis through the origin, minus pi/2 in radians.
    Transform(m, RotationMatrix(kXAxis, kOrigin, -1.5707964f));
    // The loaded box had y from -0.5 to 0.5 and z from 0 to 1; new y is old z and new z is old -y.
    ExpectNear(m.boxMin, {-0.5f, 0, -0.5f}, 1e-7f);
    ExpectNear(m.boxMax, {0.5f, 1, 0.5f}, 1e-7f);
    // (x, y, z) becomes (x, z, -y): the front now faces up.
    ExpectNear(m.objects[0]->normals[0], {0, 0, 1}, 1e-7f);
    // Top's (0, 0, 1) becomes (0, 1, 0).
    ExpectNear(m.objects[2]->normals[0], {0, 1, 0}, 1e-7f);
    // The objects' own boxes stay as loaded.
    ExpectNear(m.objects[2]->boxMin, {-0.5f, -0.5f, 1}, 0);
}

TEST(ModelFileTest, TransformMovesPositionsButNotNormals) {
    Model m;
    ASSERT_TRUE(ParseBytes(SimpleBoxBytes(), m));
    Transform(m, TranslationMatrix({0, -0.5f, 1}));
    ExpectNear(m.boxMin, {-0.5f, -1, 1}, 0);
    ExpectNear(m.boxMax, {0.5f, 0, 2}, 0);
    // Front's first vertex (-0.5, -0.5, 0) plus (0, -0.5, 1) gives (-0.5, -1, 1), while its normal
    // (0, -1, 0) stays as it was.
    ExpectNear(m.objects[0]->positions[0], {-0.5f, -1, 1}, 0);
    ExpectNear(m.objects[0]->normals[0], {0, -1, 0}, 0);
}

TEST(ModelFileTest, TransformOfAnObjectWithoutNormals) {
    RawModel raw;
    raw.Header("Bare", 1, 3).Triangles({{0, 1, 2}}).Floats(3, {0, 0, 0, 1, 0, 0, 0, 0, 1});
    Model m;
    ASSERT_TRUE(ParseBytes(raw.Data(), m));
    ASSERT_TRUE(m.objects[0]->normals.empty());
    Transform(m, TranslationMatrix({1, 2, 3}));
    EXPECT_TRUE(m.objects[0]->normals.empty());
    // Positions (0, 0, 0), (1, 0, 0) and (0, 0, 1) shifted by (1, 2, 3) span (1, 2, 3) to (2, 2,
    // 4).
    ExpectNear(m.boxMin, {1, 2, 3}, 0);
    ExpectNear(m.boxMax, {2, 2, 4}, 0);
}

// ---- the built-in models -----------------------------------------------------------------

struct ObjectFacts {
    const char* name;
    uint32_t triangles;
    uint32_t vertices;
};

// size is the expected extent of the model's box in x, y and z.
struct ModelFacts {
    const char* resource;
    std::vector<ObjectFacts> objects;
    Vec3 size;
};

// Resource names are upper case here, relying on the case-insensitive lookup.
const std::vector<ModelFacts>& BuiltInModels() {
    static const std::vector<ModelFacts> models{
        {"SIMPLE-BOX",
         {{"Front", 2, 4}, {"Left", 2, 4}, {"Top", 2, 4}, {"Back", 2, 4}, {"Right", 2, 4}},
         {1, 1, 1}},
        {"BEVELED-BOX",
         {{"Front", 6, 12}, {"Left", 6, 12}, {"Top", 10, 12}, {"Back", 6, 12}, {"Right", 6, 12}},
         {1, 1, 1}},
        {"CHAMFER-BOX",
         {{"Front", 18, 20}, {"Left", 18, 20}, {"Top", 34, 36}, {"Back", 18, 20}, {"Right", 18, 20}},
         {1, 1, 1}},
        {"VISTA-BOX",
         {{"Front", 16, 18}, {"Left", 34, 36}, {"Right && Top", 48, 52}, {"Back", 16, 18}},
         {1, 1, 1}},
        {"TAGGED-BOX",
         {{"Back", 2, 4}, {"Tag", 2, 4}, {"Front", 2, 4}, {"Left", 2, 4}, {"Top", 2, 4}, {"Right", 2, 4}},
         {1, 1, 1}},
        {"DVD-BOX", {{"Cover", 30, 36}, {"Body", 364, 280}}, {0.83f, 0.09f, 1.19f}},
        {"DVD-BOX-SEP",
         {{"Front", 8, 10}, {"Side", 14, 16}, {"Back", 8, 10}, {"Body", 364, 280}},
         {0.83f, 0.09f, 1.19f}},
        {"CD-BOX",
         {{"Front", 2, 4}, {"Side", 2, 4}, {"Back", 2, 4}, {"Body", 360, 288}, {"Tag", 10, 20}},
         {1.05f, 0.06f, 0.92f}},
    };
    return models;
}

TEST(ModelFileTest, BuiltInModelsHaveTheirSidesAndSizes) {
    for (const ModelFacts& facts : BuiltInModels()) {
        SCOPED_TRACE(facts.resource);
        Model m;
        ASSERT_TRUE(LoadModel(facts.resource, m));
        ASSERT_EQ(m.objects.size(), facts.objects.size());
        for (std::size_t i = 0; i < facts.objects.size(); ++i) {
            EXPECT_EQ(m.objects[i]->name, facts.objects[i].name);
            EXPECT_EQ(m.objects[i]->triangleCount, facts.objects[i].triangles) << facts.objects[i].name;
            EXPECT_EQ(m.objects[i]->vertexCount, facts.objects[i].vertices) << facts.objects[i].name;
        }
        // Standing on the floor, centred across, at the stated size (within a few thousandths).
        EXPECT_NEAR(m.boxMin.z, 0, 1e-6);
        // min.x + max.x = 0 means centred in x; y is checked only for its extent.
        EXPECT_NEAR(m.boxMin.x + m.boxMax.x, 0, 0.003);
        EXPECT_NEAR(m.boxMax.x - m.boxMin.x, facts.size.x, 0.003);
        EXPECT_NEAR(m.boxMax.y - m.boxMin.y, facts.size.y, 0.003);
        EXPECT_NEAR(m.boxMax.z - m.boxMin.z, facts.size.z, 0.003);
    }
}

TEST(ModelFileTest, BuiltInModelsAreWoundOutwardWithUnitNormalsAndPictures) {
    for (const ModelFacts& facts : BuiltInModels()) {
        SCOPED_TRACE(facts.resource);
        Model m;
        ASSERT_TRUE(LoadModel(facts.resource, m));
        // Centre of the whole model's box, used for the outward test of every object.
        const Vec3 centre = (m.boxMin + m.boxMax) * 0.5f;
        for (const auto& o : m.objects) {
            SCOPED_TRACE(o->name);
            ASSERT_EQ(o->normals.size(), o->vertexCount);
            ASSERT_EQ(o->texCoords[0].size(), o->vertexCount);
            for (const Vec3& n : o->normals) EXPECT_NEAR(Length(n), 1, 1e-5);
            // Every side shows its picture once, nothing repeated or cut off past an edge.
            for (const TexCoord& t : o->texCoords[0]) {
                EXPECT_TRUE(t.u >= -1e-6f && t.u <= 1 + 1e-6f) << t.u;
                EXPECT_TRUE(t.v >= -1e-6f && t.v <= 1 + 1e-6f) << t.v;
            }
            // Sum of face . (centroid - centre); the face vector's length is twice the triangle's
            // area, so larger triangles weigh more.
            double outward = 0;
            for (const auto& tri : o->triangles) {
                // Indices are checked before positions and normals are read through them.
                ASSERT_LT(tri[0], o->vertexCount);
                ASSERT_LT(tri[1], o->vertexCount);
                ASSERT_LT(tri[2], o->vertexCount);
                Vec3 p0 = o->positions[tri[0]], p1 = o->positions[tri[1]], p2 = o->positions[tri[2]];
                // Same winding as Side: (P0 - P1) x (P2 - P1) points out of the visible face.
                Vec3 face = Cross(p0 - p1, p2 - p1);
                // A zero-length face vector would mean a degenerate triangle with no direction.
                ASSERT_GT(Length(face), 0);
                // The face agrees with the normals shading it...
                Vec3 shading = o->normals[tri[0]] + o->normals[tri[1]] + o->normals[tri[2]];
                // A dot product above 0.5 keeps the face within 60 degrees of its summed vertex
                // normals.
                EXPECT_GT(Dot(Normalize(face), Normalize(shading)), 0.5f);
                // ...and, summed over the object, faces away from the model's middle.
                outward += Dot(face, (p0 + p1 + p2) * (1.0f / 3) - centre);
            }
            EXPECT_GT(outward, 0);
        }
    }
}

}  // namespace
}  // namespace vellumo
