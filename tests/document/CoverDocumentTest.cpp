/*
 * Checks the cover document's defaults, its two flags, its listener notifications and its shape
 * switching, using a test shape catalogue whose shapes differ in side count and compatibility.
 * Setters set modified for an unsaved edit and changed for a pending change. They notify
 * registered listeners only when a value really moves; the tests below show the exceptions. Camera
 * moves wrap or clamp before the document decides whether anything moved. SelectShape rebuilds the
 * instance and its sides, keeping matching sides and parameters when the shapes are compatible.
 */
#include <gtest/gtest.h>

#include "document/CoverDocument.h"
#include "support/TestShapes.h"

namespace vellumo {
namespace {

using testing::MakeTestCatalogue;
using testing::TestInstance;

// Implements all three listener interfaces and counts the calls to each, so one object can be
// registered for any kind of notification.
struct CountingListener : ICoverNotify, IBackgroundNotify, IParamNotify {
    void OnCoverChanged() override { ++cover; }
    void OnBackgroundChanged() override { ++background; }
    void OnParamChanged() override { ++param; }
    int cover = 0, background = 0, param = 0;
};

class CoverDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.Reset();  // a fresh document has no instance yet: the first reset only flags
        // The second reset builds the shape instance and its sides, giving each test a complete
        // default document.
        doc.Reset();
    }
    std::unique_ptr<ShapeCatalogue> catalogue = MakeTestCatalogue();
    CoverDocument doc{catalogue.get()};
};

TEST_F(CoverDocumentTest, FirstResetOfAFreshDocumentCreatesNoInstance) {
    CoverDocument fresh(catalogue.get());
    fresh.Reset();
    // The first reset only sets changed; the five sides appear on the second.
    EXPECT_EQ(fresh.shapeInstance, nullptr);
    EXPECT_TRUE(fresh.changed);
    fresh.Reset();
    ASSERT_NE(fresh.shapeInstance, nullptr);
    EXPECT_EQ(fresh.sides.size(), 5u);
}

TEST_F(CoverDocumentTest, ResetGivesDefaultsAndFlags) {
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.HasChanged());
    // The three default weights 0.1, 0.5 and 0.5 are each divided by their sum 1.1.
    EXPECT_FLOAT_EQ(doc.ambientWeight, 0.1f / 1.1f);
    EXPECT_FLOAT_EQ(doc.lightWeight, 0.5f / 1.1f);
    EXPECT_FLOAT_EQ(doc.skylightWeight, 0.5f / 1.1f);
    EXPECT_FLOAT_EQ(doc.shadowBlurFactor, 0.75f);
    EXPECT_FLOAT_EQ(doc.specularExponent, 4.5f);
    EXPECT_FLOAT_EQ(doc.specularFactor, 0.5f);
    EXPECT_FLOAT_EQ(doc.reflectionStartFactor, 0.3f);
    EXPECT_FLOAT_EQ(doc.reflectionDistanceFactor, 0.2f);
    EXPECT_EQ(doc.cameraHorizontal, 130);
    EXPECT_EQ(doc.cameraVertical, 30);
    EXPECT_EQ(doc.lightHorizontal, 92);
    EXPECT_EQ(doc.lightVertical, 50);
    EXPECT_EQ(doc.backgroundColor, 0xFFFFFFu);
    EXPECT_EQ(doc.backgroundMode, 2);
    EXPECT_EQ(doc.renderWidth, 320);
    EXPECT_EQ(doc.renderHeight, 240);
    EXPECT_EQ(doc.renderQuality, 50);
    EXPECT_FALSE(doc.renderBorder);
    EXPECT_EQ(doc.backgroundColorVector, (Color4{1, 1, 1, 0}));
}

TEST_F(CoverDocumentTest, AmbientFloorKeepsWeightsFinite) {
    // With light and skylight both off, only the ambient term is left, so normalising leaves
    // ambient at 1 and the others at 0.
    doc.SetLight(false, 92, 50, 50);
    doc.SetSkylight(false, 50, 0);
    EXPECT_FLOAT_EQ(doc.ambientWeight, 1.0f);
    EXPECT_FLOAT_EQ(doc.lightWeight, 0.0f);
    EXPECT_FLOAT_EQ(doc.skylightWeight, 0.0f);
}

TEST_F(CoverDocumentTest, OrbitWrapsAndClamps) {
    struct Case {
        int h, v, d, dh, dv, dd, eh, ev, ed;
    };
    // Horizontal angles wrap into 0..359: 350 + 20 = 370 gives 10, 5 - 10 gives 355, and 10 - 730
    // = -720 gives 0. Vertical angles clamp to 0..89 and distance to 0..100.
    const Case cases[] = {
        {350, 30, 20, 20, 0, 0, 10, 30, 20},   {5, 30, 20, -10, 0, 0, 355, 30, 20},
        {0, 85, 20, 0, 10, 0, 0, 89, 20},      {0, 3, 20, 0, -10, 0, 0, 0, 20},
        {0, 30, 95, 0, 0, 10, 0, 30, 100},     {0, 30, 5, 0, 0, -10, 0, 30, 0},
        {10, 30, 20, -730, 0, 0, 0, 30, 20},
    };
    for (const Case& c : cases) {
        doc.SetCamera(c.h, c.v, 20, c.d, 0, 0);
        doc.OrbitCamera(c.dh, c.dv, c.dd);
        EXPECT_EQ(doc.cameraHorizontal, c.eh);
        EXPECT_EQ(doc.cameraVertical, c.ev);
        EXPECT_EQ(doc.cameraDistance, c.ed);
    }
}

TEST_F(CoverDocumentTest, CameraMovesTellTheListenerOnlyWhenSomethingMoved) {
    CountingListener listener;
    doc.paramListener = &listener;
    // The horizontal offset starts at 100, which the next pan shows is its upper limit.
    doc.SetCamera(130, 30, 20, 20, 100, 0);
    doc.ClearChanged();
    doc.ClearModified();
    // 100 + 5 clamps back to 100 and the vertical offset stays 0, so nothing moves: no
    // notification and no flags.
    doc.PanCamera(5, 0);
    EXPECT_EQ(listener.param, 0);
    EXPECT_FALSE(doc.HasChanged());
    EXPECT_FALSE(doc.IsModified());
    // Now the horizontal offset falls to 95 and the vertical rises to 3, which gives one
    // notification and sets changed.
    doc.PanCamera(-5, 3);
    EXPECT_EQ(listener.param, 1);
    EXPECT_EQ(doc.cameraOffsetH, 95);
    EXPECT_EQ(doc.cameraOffsetV, 3);
    EXPECT_TRUE(doc.HasChanged());
    // Vertical 30 + 100 clamps to 89, a real move, so it notifies.
    doc.OrbitCamera(0, 100, 0);
    EXPECT_EQ(listener.param, 2);
    doc.OrbitCamera(0, 1, 0);  // already at 89
    EXPECT_EQ(listener.param, 2);
}

TEST_F(CoverDocumentTest, SetterWithSameValuesStillMarksModifiedWhilePending) {
    doc.ClearModified();
    ASSERT_TRUE(doc.changed);
    // While changed is still set from Reset, even an unchanged shadow value marks the document
    // modified.
    doc.SetShadow(true, 75);
    EXPECT_TRUE(doc.modified);
    doc.ClearChanged();
    doc.ClearModified();
    // Once both flags are clear, the same value is ignored. 40 then stores 0.4 and sets both
    // flags.
    doc.SetShadow(true, 75);
    EXPECT_FALSE(doc.modified);
    doc.SetShadow(true, 40);
    EXPECT_TRUE(doc.modified);
    EXPECT_TRUE(doc.changed);
    EXPECT_FLOAT_EQ(doc.shadowBlurFactor, 0.4f);
}

TEST_F(CoverDocumentTest, RenderSettingsMarkModifiedButNotChanged) {
    doc.ClearChanged();
    doc.SetRenderSettings(800, 600, 50, false);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.HasChanged());
}

TEST_F(CoverDocumentTest, BackgroundSettersNotifyOnChangeOnly) {
    CountingListener listener;
    doc.AddBackgroundListener(&listener);
    // Mode 2 and the image already hold their reset values, so there is no notification.
    doc.SetBackgroundMode(2);
    doc.SetBackgroundImage("");
    EXPECT_EQ(listener.background, 0);
    doc.SetBackgroundImage("/tmp/Back.png");
    // Paths compare without regard to letter case, so the second call neither notifies nor
    // replaces the stored spelling.
    doc.SetBackgroundImage("/TMP/back.PNG");  // same path in other letter case
    EXPECT_EQ(listener.background, 1);
    EXPECT_EQ(doc.backgroundImage, "/tmp/Back.png");
    // Background colours keep red in the low byte, and the vector's alpha is 0.
    doc.SetBackgroundColor(0x0080FF);  // red FF, green 80, blue 00
    EXPECT_EQ(listener.background, 2);
    EXPECT_FLOAT_EQ(doc.backgroundColorVector.b, 0.0f);
    EXPECT_FLOAT_EQ(doc.backgroundColorVector.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(doc.backgroundColorVector.r, 1.0f);
    EXPECT_FLOAT_EQ(doc.backgroundColorVector.a, 0.0f);
    doc.RemoveBackgroundListener(&listener);
    doc.SetBackgroundMode(0);
    EXPECT_EQ(listener.background, 2);
}

TEST_F(CoverDocumentTest, ShapeSwitchKeepsMatchingSidesOfCompatibleShapes) {
    // Two sides are recoloured and the instance's size parameter is set, to see what survives each
    // switch.
    doc.sides[0]->SetColorValue(0x112233);
    doc.sides[4]->SetColorValue(0x445566);
    auto* oldInstance = static_cast<TestInstance*>(doc.shapeInstance.get());
    oldInstance->size = 42;
    const SideImage* front = doc.sides[0].get();

    CountingListener listener;
    doc.AddCoverListener(&listener);
    // Shape 1 is compatible with matching sides, so the same side objects stay, with their colours
    // and the instance's size.
    doc.SelectShape(1, true, false);  // compatible, same count; "front" matches "Front"
    EXPECT_EQ(listener.cover, 1);
    EXPECT_EQ(doc.sides[0].get(), front);
    EXPECT_EQ(doc.sides[0]->GetColorValue(), 0x112233u);
    EXPECT_EQ(doc.sides[4]->GetColorValue(), 0x445566u);
    EXPECT_EQ(static_cast<TestInstance*>(doc.shapeInstance.get())->size, 42);

    // Shape 2 has four sides, so all of them are rebuilt white, yet compatibility still carries
    // size 42 over.
    doc.SelectShape(2, true, false);  // compatible, four sides: all new
    EXPECT_EQ(doc.sides.size(), 4u);
    EXPECT_EQ(doc.sides[0]->GetColorValue(), 0xFFFFFFu);
    EXPECT_EQ(static_cast<TestInstance*>(doc.shapeInstance.get())->size, 42);

    // Shape 3 brings its own two sides and its default size 10.
    doc.SelectShape(3, true, false);  // incompatible: parameters are the new shape's own
    EXPECT_EQ(doc.sides.size(), 2u);
    EXPECT_EQ(doc.sides[0]->name, "Cover");
    EXPECT_EQ(static_cast<TestInstance*>(doc.shapeInstance.get())->size, 10);
    doc.RemoveCoverListener(&listener);
}

TEST_F(CoverDocumentTest, SelectingTheCurrentShapeDoesNothingUnlessChanged) {
    doc.ClearChanged();
    IShapeInstance* instance = doc.shapeInstance.get();
    // With changed clear, selecting shape 0 again keeps the same instance.
    doc.SelectShape(0, true, false);
    EXPECT_EQ(doc.shapeInstance.get(), instance);
    doc.changed = true;
    doc.sides[1]->SetColorValue(0x010203);
    // With changed set the instance is rebuilt, and the side colour survives because a shape is
    // compatible with itself.
    doc.SelectShape(0, true, false);
    EXPECT_NE(doc.shapeInstance.get(), instance);
    EXPECT_EQ(doc.sides[1]->GetColorValue(), 0x010203u);  // compatible with itself
}

TEST_F(CoverDocumentTest, SideColourValuesRoundTripWithRedLow) {
    SideImage& side = *doc.sides[0];
    // Side colours also keep red in the low byte.
    side.SetColorValue(0x00FF8000);  // blue FF, green 80, red 00
    EXPECT_FLOAT_EQ(side.color.b, 1.0f);
    EXPECT_FLOAT_EQ(side.color.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(side.color.r, 0.0f);
    EXPECT_EQ(side.GetColorValue(), 0x00FF8000u);
    side.modified = side.changed = false;
    side.SetColorValue(0x00FF8000);  // same colour still counts as an edit
    EXPECT_TRUE(side.modified);
    EXPECT_TRUE(side.changed);
    // GetColorValue clamps components outside 0..1, and 0.5 yields 0x7F.
    side.color = {2.0f, -1.0f, 0.5f, 1};
    EXPECT_EQ(side.GetColorValue(), 0x00FF007Fu);
}

TEST_F(CoverDocumentTest, SetFileResolvesTheProgramFolder) {
    OverrideExecutableFolder("/opt/vellumo");
    SideImage& side = *doc.sides[0];
    // A leading %ROOT% becomes the program folder, and backslashes become slashes.
    side.SetFile("%ROOT%\\Images\\BoxFront.png");
    EXPECT_EQ(side.file, "/opt/vellumo/Images/BoxFront.png");
    EXPECT_TRUE(side.picture.Empty());  // no such file: the path stays, the picture is empty
    EXPECT_TRUE(side.modified);
    // Anywhere other than the start, the marker stays literal.
    side.SetFile("x%ROOT%\\a.png");
    EXPECT_EQ(side.file, "x%ROOT%\\a.png");
    side.SetFile("%root%\\a.png");  // letter case matters
    EXPECT_EQ(side.file, "%root%\\a.png");
    // Each of the three SetFile calls informs the shape instance once.
    EXPECT_EQ(static_cast<TestInstance*>(doc.shapeInstance.get())->sidesChangedCalls, 3);
    // Clearing the override keeps the folder from carrying into other tests.
    OverrideExecutableFolder("");
}

TEST_F(CoverDocumentTest, DefaultSidesOnlyWhenEverySideIsBlank) {
    // Right after reset every side is blank, so the defaults are applied and the call returns
    // true.
    EXPECT_TRUE(doc.ApplyDefaultSidesIfBlank());
    EXPECT_EQ(doc.sides[2]->GetColorValue(), 0x12u);
    EXPECT_FALSE(doc.IsModified());  // defaults are no unsaved change
    // With the defaults in place, the sides are no longer blank.
    EXPECT_FALSE(doc.ApplyDefaultSidesIfBlank());

    doc.SelectShape(3, true, false);
    doc.sides[1]->SetColorValue(0x00FF00);
    // One coloured side is enough to skip the defaults, so side 0 stays white.
    EXPECT_FALSE(doc.ApplyDefaultSidesIfBlank());
    EXPECT_EQ(doc.sides[0]->GetColorValue(), 0xFFFFFFu);
}

}  // namespace
}  // namespace vellumo
