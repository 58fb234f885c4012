/*
 * Tests LightSampler's tables: how many final-quality samples blur and quality give, the shape of
 * the preview light points and sky directions, how the cursors step through the tables and wrap,
 * and where final points and directions may lie. Each test holds the sampler on the heap, sets the
 * document's blur and quality, and calls Build with a light position before reading the tables;
 * finalQuality picks between the preview and final tables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "document/CoverDocument.h"
#include "render/LightSampler.h"
#include "render/Random.h"

namespace vellumo {
namespace {

TEST(LightSampler, FinalSampleCounts) {
    struct Case {
        int blur, quality, lightCount, skyCount;
    };
    // The sky counts at quality 50 and 100, 125 and 240, are the base 96 times the factors checked
    // below: 96 × 1.3 = 124.8 gives 125, and 96 × 2.5 = 240.
    const Case cases[] = {
        {25, 5, 4, 21}, {0, 1, 1, 12}, {35, 5, 5, 21}, {100, 100, 180, 240}, {75, 50, 70, 125},
    };
    auto sampler = std::make_unique<LightSampler>();
    sampler->finalQuality = true;
    CoverDocument doc;
    for (const Case& c : cases) {
        // The blur is given in percent, so 25 becomes a factor of 0.25.
        doc.shadowBlurFactor = static_cast<float>(c.blur) * 0.01f;
        doc.renderQuality = c.quality;
        // The same sampler is rebuilt for each case, so its counts must come from this Build
        // alone, whatever the case before it left.
        sampler->Build({0, 0, 10}, doc);
        EXPECT_EQ(sampler->lightSampleCount, c.lightCount) << c.blur << "/" << c.quality;
        EXPECT_EQ(sampler->skySampleCount, c.skyCount) << c.blur << "/" << c.quality;
    }
    EXPECT_FLOAT_EQ(QualityFactor(50), 1.3f);
    EXPECT_FLOAT_EQ(QualityFactor(100), 2.5f);
}

TEST(LightSampler, PreviewTetrahedronAndSkyRing) {
    auto sampler = std::make_unique<LightSampler>();
    CoverDocument doc;
    doc.shadowBlurFactor = 0.75f;
    Vec3 L{1, 2, 3};
    sampler->Build(L, doc);
    // The preview points form a tetrahedron scaled by the blur of 0.75: one point 0.75 above the
    // light, three 0.25 below it on a circle of radius 0.5 (0.25² + 0.433² = 0.25), 120 degrees
    // apart.
    const Vec3 expected[] = {{0, 0, 0.75f}, {-0.5f, 0, -0.25f}, {0.25f, 0.4330f, -0.25f}, {0.25f, -0.4330f, -0.25f}};
    for (int i = 0; i < 4; ++i) {
        Vec3 d = sampler->previewLightPoints[i] - L;
        EXPECT_NEAR(d.x, expected[i].x, 1e-4f);
        EXPECT_NEAR(d.y, expected[i].y, 1e-4f);
        EXPECT_NEAR(d.z, expected[i].z, 1e-4f);
    }
    // The first sky direction points straight up; the other seven lie on a cone of height 0.8, so
    // their horizontal part has length 0.6.
    EXPECT_EQ(sampler->previewSkyDirections[0], kZAxis);
    for (int i = 1; i < 8; ++i) {
        Vec3 d = sampler->previewSkyDirections[i];
        EXPECT_NEAR(d.z, 0.8f, 1e-5f);
        EXPECT_NEAR(Length(d), 1.0f, 1e-5f);
    }
    EXPECT_NEAR(sampler->previewSkyDirections[1].x, -0.6f, 1e-5f);
    // Seven directions spread evenly: consecutive ones 360/7 degrees apart around z.
    Vec3 a = sampler->previewSkyDirections[1], b = sampler->previewSkyDirections[2];
    // Dividing by 0.36, that is 0.6², turns the dot product of the horizontal parts into the
    // cosine of the angle between them.
    float cosAngle = (a.x * b.x + a.y * b.y) / 0.36f;
    EXPECT_NEAR(cosAngle, std::cos(2 * 3.14159265f / 7), 1e-4f);
}

TEST(LightSampler, CursorsStartAtEntryZeroAndWrap) {
    auto sampler = std::make_unique<LightSampler>();
    CoverDocument doc;
    doc.shadowBlurFactor = 0.5f;
    doc.renderQuality = 50;
    SetRandomSeed(7);
    sampler->Build({0, 0, 10}, doc);
    // In preview mode the cursor walks the four preview points, and the fifth call is back at
    // entry 0.
    EXPECT_EQ(sampler->NextLightPoint(), sampler->previewLightPoints[0]);
    for (int i = 1; i < 4; ++i) sampler->NextLightPoint();
    EXPECT_EQ(sampler->NextLightPoint(), sampler->previewLightPoints[0]);

    sampler->finalQuality = true;
    sampler->Build({0, 0, 10}, doc);
    EXPECT_EQ(sampler->NextLightPoint(), sampler->lightPoints[0]);
    EXPECT_EQ(sampler->NextSkyDirection(), sampler->skyDirections[0]);
    // Index 2967 is still read, and the call after it wraps to entry 0.
    sampler->lightCursor = 2967;
    EXPECT_EQ(sampler->NextLightPoint(), sampler->lightPoints[2967]);
    EXPECT_EQ(sampler->NextLightPoint(), sampler->lightPoints[0]);
    // A sky cursor of 9968 already yields entry 0: it lies at or past the end of the sky table and
    // wraps before reading.
    sampler->skyCursor = 9968;
    EXPECT_EQ(sampler->NextSkyDirection(), sampler->skyDirections[0]);
}

TEST(LightSampler, FinalTablesStayInsideTheLightAndTheSky) {
    auto sampler = std::make_unique<LightSampler>();
    sampler->finalQuality = true;
    CoverDocument doc;
    doc.shadowBlurFactor = 0.75f;
    doc.renderQuality = 50;
    Vec3 L{0, -6, 7};
    sampler->Build(L, doc);
    // The bound 2.25 is three times the blur factor of 0.75.
    for (const Vec3& p : sampler->lightPoints) ASSERT_LE(Length(p - L), 2.25f + 1e-4f);
    for (const Vec3& d : sampler->skyDirections) ASSERT_GT(d.z, 0.4f);
}

}  // namespace
}  // namespace vellumo
