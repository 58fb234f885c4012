/*
 * Tests the render library's vector helpers, matrices, ray setup and random source against worked
 * values. Each check runs known inputs through a function and compares with hand-computed results,
 * component by component through ExpectVec within kTol. The random tests reseed first, because the
 * generator's sequence is shared state and the expected numbers depend on the seed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/Matrix4.h"
#include "render/Random.h"
#include "render/Ray.h"
#include "render/Vec3.h"

namespace vellumo {
namespace {

constexpr float kTol = 1e-5f;

void ExpectVec(Vec3 actual, Vec3 expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(VectorMath, NormalizeLeavesZeroAlone) {
    ExpectVec(Normalize({0, 0, 0}), {0, 0, 0});
    ExpectVec(Normalize({0, 3, 4}), {0, 0.6f, 0.8f});
}

TEST(VectorMath, RotateTurnsClockwiseSeenFromAbove) {
    const float quarter = 90.0f * kDegreesToRadians;
    // A quarter turn about +z takes +x to -y, which is clockwise when seen looking down from +z.
    ExpectVec(Rotate({1, 0, 0}, kZAxis, quarter), {0, -1, 0});
    ExpectVec(Rotate({1, 0, 0}, kYAxis, quarter), {0, 0, 1});
}

TEST(VectorMath, FloorMirrorFlipsHeight) {
    Matrix4 M = MirrorMatrix(kZAxis, 0);
    // Mirroring in the floor plane at height 0 negates only z, for directions and points alike.
    ExpectVec(TransformDirection(M, {0.6f, 0, -0.8f}), {0.6f, 0, 0.8f});
    ExpectVec(TransformPoint(M, {1, 2, 3}), {1, 2, -3});
}

TEST(VectorMath, RotationAboutXLaysModelsDown) {
    // Minus a quarter turn about x takes +y to -z and +z to +y, so an upright model ends up lying
    // along y.
    Matrix4 M = RotationMatrix(kXAxis, kOrigin, -90.0f * kDegreesToRadians);
    ExpectVec(TransformPoint(M, {0, 1, 0}), {0, 0, -1});
    ExpectVec(TransformPoint(M, {0, 0, 1}), {0, 1, 0});
}

TEST(VectorMath, RotationAboutPivotKeepsThePivot) {
    Vec3 pivot{1, 2, 3};
    Matrix4 M = RotationMatrix({0, 0, 5}, pivot, 0.7f);
    ExpectVec(TransformPoint(M, pivot), pivot);
}

TEST(VectorMath, MultiplyAppliesLeftThenRight) {
    Matrix4 a = RotationMatrix(kXAxis, kOrigin, -1.5707964f);
    Matrix4 b = TranslationMatrix({0, -2, 3});
    Vec3 p{1, 2, 3};
    // Multiply(a, b) must equal applying a first and then b to the point.
    ExpectVec(TransformPoint(Multiply(a, b), p), TransformPoint(b, TransformPoint(a, p)));
}

TEST(Ray, DirectionClassAndMoments) {
    struct Case {
        Vec3 direction;
        int expectedClass;
    };
    const Case cases[] = {
        {{0, -0.0f, 1}, 7}, {{-1, 0, 0}, 3}, {{-1, -1, -1}, 0}, {{1, -1, -1}, 4}, {{-1, 1, -1}, 2}, {{-1, -1, 1}, 1},
    };
    // The cases show the sign bits: x adds 4, y adds 2, z adds 1 when not negative, so zero and
    // -0.0 count as positive.
    for (const Case& c : cases) EXPECT_EQ(MakeRay({0, 0, 0}, c.direction, 0).directionClass, c.expectedClass);

    Ray r = MakeRay({1, 2, 3}, {0, 0.6f, 0.8f}, 2);
    // The far point lies 100 units along the direction: (1, 2 + 60, 3 + 80).
    ExpectVec(r.farPoint, {1, 62, 83});
    EXPECT_EQ(r.depth, 2);
    EXPECT_FLOAT_EQ(r.mXY, 1 * 0.6f - 0 * 2);
    EXPECT_FLOAT_EQ(r.mXZ, 1 * 0.8f - 0 * 3);
    // Worked: 2 * 0.8 - 0.6 * 3 = -0.2.
    EXPECT_FLOAT_EQ(r.mYZ, 2 * 0.8f - 0.6f * 3);
}

TEST(Random, SequenceFromKnownSeeds) {
    SetRandomSeed(0);
    // Exact values pin the generator's sequence, so any change to it fails here.
    for (int expected : {38, 7719, 21238, 2437, 8855}) EXPECT_EQ(NextRandom(), expected);
    SetRandomSeed(1);
    for (int expected : {41, 18467, 6334}) EXPECT_EQ(NextRandom(), expected);
}

TEST(Random, ConeDirectionsStayAboveTheLimit) {
    SetRandomSeed(12345);
    int mirrored = 0;
    for (int i = 0; i < 5000; ++i) {
        Vec3 d = RandomDirectionInCone(kZAxis, 0.4f);
        ASSERT_GT(d.z, 0.4f);
        ASSERT_NEAR(Length(d), 1.0f, 1e-5f);
        if (d.x < 0) ++mirrored;
    }
    // Uniform around the axis: about half the directions lean to -x.
    EXPECT_GT(mirrored, 2000);
    EXPECT_LT(mirrored, 3000);
}

TEST(Random, ConeMirrorsCandidatesFromBelow) {
    // Find a seed whose first candidate lies inside the sphere and below the cone's mirror
    // image, and check that it comes back mirrored through the floor.
    for (uint32_t seed = 0; seed < 200; ++seed) {
        SetRandomSeed(seed);
        int r1 = NextRandom(), r2 = NextRandom(), r3 = NextRandom();
        // Rebuilds the sampler's first candidate, with draws taken as z, y, x and each mapped from
        // 0..32767 to -1..1.
        Vec3 v{2.0f * r3 / 32767 - 1, 2.0f * r2 / 32767 - 1, 2.0f * r1 / 32767 - 1};
        // Candidates outside the unit sphere are skipped, as the sampler would draw again.
        if (Dot(v, v) > 1) continue;
        v = Normalize(v);
        // Only candidates below -0.4, the limit's mirror image, should come back with z negated.
        if (v.z >= -0.4f) continue;
        SetRandomSeed(seed);
        Vec3 d = RandomDirectionInCone(kZAxis, 0.4f);
        ExpectVec(d, {v.x, v.y, -v.z});
        return;
    }
    FAIL() << "no seed produced a candidate below the floor";
}

}  // namespace
}  // namespace vellumo
