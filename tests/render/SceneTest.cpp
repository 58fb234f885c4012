/*
 * Checks the scene's geometry: the view the document's camera settings give, the primary rays a
 * PixelCamera builds from a view, the light's position from its two angles, and how the floor, the
 * disc and the panel answer Intersect and Occluded at their edges and beyond their reach. It also
 * checks that the World keeps its entry list in step with cover notifications and stops listening
 * once destroyed, and that Trace picks the floor when it and the panel are hit at exactly the same
 * distance.
 */
#include <gtest/gtest.h>

#include "document/CoverDocument.h"
#include "render/CD.h"
#include "render/LightSampler.h"
#include "render/PixelCamera.h"
#include "render/Plane.h"
#include "render/Screenshot.h"
#include "render/World.h"
#include "support/DiscScene.h"
#include "support/TestShapes.h"

namespace vellumo {
namespace {

// Compares axis by axis, so a failure names the component that is off; a tolerance of 0 demands
// exact equality.
void ExpectVec(Vec3 actual, Vec3 expected, float tol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(Camera, ViewOfTheDefaultAndTheFlatCamera) {
    CoverDocument doc;
    doc.cameraHorizontal = 130;
    doc.cameraVertical = 30;
    doc.cameraDistance = 20;
    doc.cameraPerspective = 20;
    CameraView view = ComputeView(doc);
    EXPECT_FLOAT_EQ(view.fieldOfView, 34.0f);
    ExpectVec(view.eye, {-2.5491f, -3.0379f, 2.6985f}, 2e-4f);
    ExpectVec(view.forward, {0.5622f, 0.6700f, -0.4848f}, 2e-4f);

    // The chained assignment zeroes all four settings, giving the flat camera: its eye lies in the
    // x-z plane (y is 0) and it looks back along -x, slightly down.
    doc.cameraHorizontal = doc.cameraVertical = doc.cameraDistance = doc.cameraPerspective = 0;
    view = ComputeView(doc);
    EXPECT_FLOAT_EQ(view.fieldOfView, 20.0f);
    ExpectVec(view.eye, {2.8356f, 0, 0.7089f}, 2e-4f);
    ExpectVec(view.forward, {-0.9973f, 0, -0.0735f}, 2e-4f);
}

TEST(Camera, PrimaryRaysSpanTheWindow) {
    ViewFractions f{0.5f, 1.0f, 1.0f};
    // Eye at y = -5 looking along +y with a 90 degree field on 200 x 100 pixels; the first
    // fraction 0.5 is height over width, and the other two, at 1, leave the view unframed.
    PixelCamera cam({0, -5, 0}, {0, 1, 0}, 90.0f, 200, 100, f);
    ExpectVec(cam.sideAxis, {-1, 0, 0}, 1e-6f);  // the viewer's left
    ExpectVec(cam.upAxis, {0, 0, 1}, 1e-6f);
    // Corner (0, 0) looks up and left: 45 degrees half angle, aspect 0.5.
    Ray r = cam.PrimaryRay(0, 0);
    // Worked: a 45 degree half angle gives tan 1, so the corner lies 1 unit left (-x) and 1
    // forward, and the 0.5 aspect gives 0.5 up: direction (-1, 1, 0.5), normalised.
    ExpectVec(r.direction, Normalize({-1, 1, 0.5f}), 1e-5f);
    // Pixel (100, 50) is the window's centre, so the ray is exactly forward.
    ExpectVec(cam.PrimaryRay(100, 50).direction, {0, 1, 0}, 1e-6f);
    // A framed final render looks at the middle part only.
    PixelCamera framed({0, -5, 0}, {0, 1, 0}, 90.0f, 200, 100, ViewFractions{0.5f, 0.5f, 0.5f});
    // Fractions of 0.5 pull the corner halfway in on each axis: (-0.5, 1, 0.25).
    ExpectVec(framed.PrimaryRay(0, 0).direction, Normalize({-0.5f, 1, 0.25f}), 1e-5f);
}

TEST(Light, PositionFollowsTheAngles) {
    // The cases fit a light 10 units out: x = 10 cos h cos e, y = -10 sin h cos e, z = 10 sin e;
    // for (92, 50), z = 10 sin 50 = 7.6604 and the horizontal 6.428 splits into -0.2243 and
    // -6.4240.
    ExpectVec(LightPositionFor(92, 50), {-0.2243f, -6.4240f, 7.6604f}, 2e-4f);
    ExpectVec(LightPositionFor(0, 90), {0, 0, 10}, 1e-4f);
    ExpectVec(LightPositionFor(90, 0), {0, -10, 0}, 1e-4f);
}

TEST(SceneObjects, FloorHitsOnlyFromAbove) {
    Plane floor(kZAxis, 0);
    Hit hit;
    // From height 2, going down at 45 degrees, the ray meets z = 0 after 2 sqrt 2 = 2.8284, at (0,
    // 2, 0).
    ASSERT_TRUE(floor.Intersect(MakeRay({0, 0, 2}, Normalize({0, 1, -1}), 0), hit));
    EXPECT_NEAR(hit.distance, 2.8284f, 1e-4f);
    ExpectVec(hit.point, {0, 2, 0}, 1e-5f);
    // An upward ray from above and a downward ray from below both miss: only rays coming down from
    // above hit.
    EXPECT_FALSE(floor.Intersect(MakeRay({0, 0, 2}, {0, 0, 1}, 0), hit));
    EXPECT_FALSE(floor.Intersect(MakeRay({0, 0, -1}, {0, 0, -1}, 0), hit));
    // No reach limit for the floor, unlike the segment-based objects.
    EXPECT_TRUE(floor.Occluded(MakeRay({0, 0, 1000}, {0, 0, -1}, 0)));
    Vec3 d{0.6f, 0, -0.8f};
    // Mirroring in the floor flips only z: (0.6, 0, -0.8) becomes (0.6, 0, 0.8).
    floor.Reflect({}, d);
    ExpectVec(d, {0.6f, 0, 0.8f}, 1e-6f);
}

TEST(SceneObjects, DiscRimAndHoleAreOutside) {
    // Centre (0, 0, 0.5) and radius 0.5 in the x-z plane, so rays along +y cross it; both the rim
    // at 0.5 and the hole's edge at 0.1 count as misses.
    CD disc({0, 0, 0.5f}, 0.5f, 0.2f);  // hole radius 0.1
    Hit hit;
    struct Case {
        float x, z;
        bool hits;
    };
    const Case cases[] = {
        {0.25f, 0.5f, true}, {0.5f, 0.5f, false}, {0.0f, 1.0f, false},  // on the rim
        {0.1f, 0.5f, false},                                             // on the hole's edge
        {0.05f, 0.5f, false}, {0.11f, 0.5f, true},
    };
    // Occluded and Intersect must agree on every case.
    for (const Case& c : cases) {
        Ray r = MakeRay({c.x, -3, c.z}, {0, 1, 0}, 0);
        EXPECT_EQ(disc.Occluded(r), c.hits) << c.x << "," << c.z;
        EXPECT_EQ(disc.Intersect(r, hit), c.hits) << c.x << "," << c.z;
    }
    ASSERT_TRUE(disc.Intersect(MakeRay({0.25f, -3, 0.75f}, {0, 1, 0}, 0), hit));
    // The ray starts 3 units before the disc's plane y = 0; u and v come out as (0.25 + 0.5) / 1
    // and 0.75 / 1 here.
    EXPECT_FLOAT_EQ(hit.distance, 3.0f);
    EXPECT_FLOAT_EQ(hit.u, 0.75f);
    EXPECT_FLOAT_EQ(hit.v, 0.75f);
    EXPECT_EQ(hit.side, 0);
    // Beyond 100 units along the ray nothing is found.
    EXPECT_FALSE(disc.Occluded(MakeRay({0.25f, -101, 0.5f}, {0, 1, 0}, 0)));
}

// The panel spans x from -1 to 1 and z from 0 to 1; points exactly on its edges count as hits.
TEST(SceneObjects, PanelEdgesAreInside) {
    Screenshot panel(2.0f, 1.0f);
    Hit hit;
    struct Case {
        float x, z;
        bool hits;
    };
    const Case cases[] = {{-1, 0, true}, {1, 1, true}, {0, 0.5f, true}, {1.01f, 0.5f, false}, {0, 1.01f, false}};
    for (const Case& c : cases) {
        Ray r = MakeRay({c.x, -2, c.z}, {0, 1, 0}, 0);
        EXPECT_EQ(panel.Intersect(r, hit), c.hits) << c.x << "," << c.z;
    }
    ASSERT_TRUE(panel.Intersect(MakeRay({0.5f, -2, 0.25f}, {0, 1, 0}, 0), hit));
    // Worked: u = (0.5 + 1) / 2 = 0.75 and v = 0.25 / 1; the normal faces -y, back toward the ray.
    EXPECT_FLOAT_EQ(hit.u, 0.75f);
    EXPECT_FLOAT_EQ(hit.v, 0.25f);
    ExpectVec(hit.normal, {0, -1, 0}, 0);
    // The panel is found no farther than the disc: from 200 units away nothing is hit.
    EXPECT_FALSE(panel.Occluded(MakeRay({0, -200, 0.5f}, {0, 1, 0}, 0)));
}

TEST(WorldList, CoverNotificationKeepsTwoEntries) {
    auto catalogue = testing::MakeTestCatalogue();
    CoverDocument doc(catalogue.get());
    auto sampler = std::make_unique<LightSampler>();
    World world(doc, *sampler);
    // One entry at first; two Resets bring the count to two; repeated notifications must not add
    // more, with the mirror at 0 and the document's shape instance at 1.
    EXPECT_EQ(world.EntryCount(), 1);
    doc.Reset();
    doc.Reset();
    EXPECT_EQ(world.EntryCount(), 2);
    world.OnCoverChanged();
    world.OnCoverChanged();
    EXPECT_EQ(world.EntryCount(), 2);
    EXPECT_EQ(world.EntryAt(1).object, doc.shapeInstance.get());
    EXPECT_TRUE(world.EntryAt(0).mirror);
    EXPECT_FALSE(world.EntryAt(1).mirror);
}

TEST(WorldList, DestroyedWorldStopsListening) {
    CoverDocument doc;
    auto sampler = std::make_unique<LightSampler>();
    { World world(doc, *sampler); EXPECT_EQ(doc.coverListeners.size(), 1u); }
    EXPECT_TRUE(doc.coverListeners.empty());
}

// The nearest hit decides what a pixel shows: an object strictly nearer than the floor
// wins, the floor takes ties and everything behind it.
TEST(WorldNearest, FloorTakesTiesAndWhatLiesBehindIt) {
    testing::DiscScene scene;
    scene.doc.SelectShape(1, true, false);  // the panel, standing on the floor
    scene.AmbientOnly();
    scene.world.PrepareFrame();
    const Plane floor(kZAxis, 0);
    const WorldObject& panel = *scene.doc.shapeInstance;
    int ties = 0, panelWins = 0, floorWins = 0;
    // Rays from in front of the panel aimed at and around its bottom edge.
    for (int k = -300; k <= 300; ++k) {
        // The eye stands in front of the panel at height 1.5; the targets sweep z from -0.03 to
        // 0.03 at y = 0, around the panel's bottom edge.
        const Vec3 eye{0.1f, -3.0f, 1.5f};
        const Ray ray = MakeRay(eye, Normalize(Vec3{0.1f, 0, static_cast<float>(k) * 1e-4f} - eye), 0);
        Hit onFloor, onPanel, hit;
        const bool floorHit = floor.Intersect(ray, onFloor), panelHit = panel.Intersect(ray, onPanel);
        ASSERT_TRUE(floorHit || panelHit) << k;
        // Strictly nearer only, so an exact tie counts as the floor's.
        const bool panelNearer = panelHit && (!floorHit || onPanel.distance < onFloor.distance);
        ties += floorHit && panelHit && onPanel.distance == onFloor.distance;
        Color4 colour;
        ASSERT_TRUE(scene.world.Trace(ray, colour, &hit));
        if (panelNearer) {
            ++panelWins;
            EXPECT_EQ(hit.distance, onPanel.distance) << k;
            EXPECT_EQ(hit.normal, (Vec3{0, -1, 0})) << k;
            EXPECT_EQ(colour.a, 1.0f) << k;
        } else {
            ++floorWins;
            EXPECT_EQ(hit.distance, onFloor.distance) << k;
            EXPECT_EQ(hit.normal, kZAxis) << k;
            // A floor hit carries no triangle and a zero u.
            EXPECT_EQ(hit.triangle, nullptr) << k;
            EXPECT_EQ(hit.u, 0.0f) << k;
        }
    }
    // Without at least one exact tie the tie rule would go untested; floorWins above ties shows
    // rays that reach only the floor.
    EXPECT_GT(ties, 0);
    EXPECT_GT(panelWins, 0);
    EXPECT_GT(floorWins, ties);
}

}  // namespace
}  // namespace vellumo
