/*
 * Tests the built-in cover presets against the kPresets table in three ways: each embedded preset
 * resource must hold exactly the row's values in a one-line XML layout, LoadPreset must apply
 * those values to a CoverDocument while keeping what a preset does not carry, and indices outside
 * the table must fail without touching the document. Row i of kPresets pairs with resource
 * "preset" plus i + 1 in two digits. PrepareDocument first gives every field a value no preset
 * uses, so any field a load leaves alone or resets shows up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/CoverDocument.h"
#include "document/Presets.h"
#include "document/ProjectTestSupport.h"
#include "resources/Resources.h"
#include "shapes/ShapeBox.h"
#include "shapes/ShapeCatalogue.h"

namespace vellumo {
namespace {

using testing::BuiltInDocument;

// The preset table: what each built-in preset carries besides the values common to all
// (box 100 x 120, camera zoom 50, distance 20, offset-h 100; light, shadow and sky light on).
struct PresetRow {
    int type, depth;
    int cameraH, cameraV, offsetV;
    int lightH, lightV, lightContrast;
    int shadowContrast, shadowBlur;
    // Holds -1 or 0 exactly as written in the resource text; the load test only compares it
    // against zero to get the document's bool.
    int reflectionEnabled, reflectionStart, reflectionDistance;
    int skyContrast, skySpread;
};

// Row i describes the resource named by PresetResourceName(i); both tests walk the rows by the
// same index.
const PresetRow kPresets[kPresetCount] = {
    {0, 36, 120, 10, 137, 100, 50, 50, 30, 50, -1, 19, 20, 28, 4},
    {0, 36, 120, 10, 137, 91, 50, 78, 87, 100, -1, 19, 20, 28, 4},
    {2, 36, 119, 14, 137, 91, 50, 53, 44, 66, -1, 19, 20, 20, 4},
    {2, 36, 129, 28, 152, 108, 43, 64, 57, 31, -1, 19, 20, 25, 4},
    {2, 36, 42, 37, 152, 65, 43, 64, 57, 31, -1, 19, 20, 25, 4},
    {2, 36, 64, 20, 152, 91, 43, 64, 57, 31, -1, 19, 20, 25, 4},
    {1, 36, 70, 20, 152, 92, 43, 64, 57, 31, -1, 19, 20, 25, 4},
    {1, 36, 72, 31, 152, 92, 43, 64, 57, 0, -1, 56, 24, 25, 4},
    {1, 36, 126, 11, 131, 101, 43, 64, 44, 0, 0, 56, 24, 25, 4},
    {2, 36, 146, 39, 147, 108, 55, 50, 44, 56, -1, 56, 11, 25, 0},
    {3, 40, 67, 12, 140, 92, 50, 70, 45, 75, -1, 30, 20, 50, 10},
    {3, 40, 121, 35, 140, 92, 50, 70, 45, 75, -1, 30, 20, 50, 10},
};

// Maps a zero-based index to a one-based, two-digit name: index 0 gives "preset01", index 11 gives
// "preset12".
std::string PresetResourceName(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "preset%02d", index + 1);
    return name;
}

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Keeps attributes in document order, so comparing two vectors checks names, values and their
// order all at once.
Attributes AttributesOf(pugi::xml_node e) {
    Attributes out;
    for (pugi::xml_attribute a : e.attributes()) out.emplace_back(a.name(), a.value());
    return out;
}

TEST(PresetsTest, ResourcesHoldTheTableInTheOlderLayout) {
    for (int i = 0; i < kPresetCount; ++i) {
        SCOPED_TRACE(PresetResourceName(i));
        const PresetRow& p = kPresets[i];
        auto bytes = resources::Find("preset-box", PresetResourceName(i));
        ASSERT_FALSE(bytes.empty());
        const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());

        // Declaration, CR LF, the whole tree on one line, CR LF.
        const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
        // rfind with start 0 can only match at position 0, so this holds only when the text begins
        // with the declaration.
        EXPECT_EQ(text.rfind(declaration, 0), 0u);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        // The first CR or LF after the declaration must be the final pair, which rules out any
        // line break inside the tree.
        EXPECT_EQ(text.find_first_of("\r\n", declaration.size()), text.size() - 2);
        // Rejects whitespace between tags, such as indentation squeezed onto one line.
        EXPECT_EQ(text.find("> <"), std::string::npos);

        pugi::xml_document xml;
        ASSERT_TRUE(xml.load_string(text.c_str()));
        std::vector<std::string> children;
        for (pugi::xml_node c : xml.child("cover").children()) children.push_back(c.name());
        // The root is named cover and its first child is also named cover, which carries the box
        // type and size.
        EXPECT_EQ(children, (std::vector<std::string>{"cover", "camera", "light", "shadow", "reflection", "skylight"}));

        auto s = [](int v) { return std::to_string(v); };
        pugi::xml_node root = xml.child("cover");
        EXPECT_EQ(AttributesOf(root.child("cover")),
                  (Attributes{{"type", s(p.type)}, {"width", "100"}, {"height", "120"}, {"depth", s(p.depth)}}));
        EXPECT_EQ(AttributesOf(root.child("camera")),
                  (Attributes{{"horizontal", s(p.cameraH)}, {"vertical", s(p.cameraV)}, {"zoom", "50"}, {"distance", "20"},
                              {"offset-h", "100"}, {"offset-v", s(p.offsetV)}}));
        EXPECT_EQ(AttributesOf(root.child("light")), (Attributes{{"enabled", "-1"}, {"horizontal", s(p.lightH)},
                                                                {"vertical", s(p.lightV)}, {"contrast", s(p.lightContrast)}}));
        EXPECT_EQ(AttributesOf(root.child("shadow")),
                  (Attributes{{"enabled", "-1"}, {"contrast", s(p.shadowContrast)}, {"blur", s(p.shadowBlur)}}));
        EXPECT_EQ(AttributesOf(root.child("reflection")),
                  (Attributes{{"enabled", s(p.reflectionEnabled)}, {"start", s(p.reflectionStart)},
                              {"dist", s(p.reflectionDistance)}}));
        EXPECT_EQ(AttributesOf(root.child("skylight")),
                  (Attributes{{"enabled", "-1"}, {"contrast", s(p.skyContrast)}, {"spread", s(p.skySpread)}}));
    }
}

// A document that differs from every preset in everything a preset may touch or keep.
void PrepareDocument(CoverDocument& d) {
    d.SelectShape(4, true, false);  // DVD Box #1
    // Camera values chosen to match no row: horizontal 1 and vertical 2 appear nowhere in the
    // table.
    d.SetCamera(1, 2, 5, 77, 60, -60);
    d.SetLight(false, 10, 20, 70);
    d.SetShadow(false, 9);
    d.SetSpecular(true, 80, 30);
    d.SetReflection(false, 1, 2);
    d.SetSkylight(false, 40, 10);
    // Render settings, background and specular are set here only so the load test can see that
    // they survive.
    d.SetRenderSettings(800, 600, 90, true);
    d.SetBackgroundColor(0x112233);
    d.SetBackgroundImage("/pictures/back.png");
    d.SetBackgroundMode(0);
    for (auto& side : d.sides) side->SetColorValue(0x102030);
    d.sides[0]->file = "/pictures/cover.png";
    // Both flags are cleared so the load test can see LoadPreset set them again, and the
    // unknown-index test can see they stay false.
    d.ClearChanged();
    d.ClearModified();
}

TEST(PresetsTest, EveryPresetAppliesItsRowAndKeepsWhatItDoesNotCarry) {
    for (int i = 0; i < kPresetCount; ++i) {
        SCOPED_TRACE(PresetResourceName(i));
        const PresetRow& p = kPresets[i];
        BuiltInDocument fixture;
        CoverDocument& d = fixture.document;
        PrepareDocument(d);

        FileResult result = LoadPreset(d, i);
        ASSERT_TRUE(result.ok) << result.message;

        // The shape and its proportions.
        EXPECT_EQ(d.shapeIndex, static_cast<unsigned>(p.type));
        auto* box = dynamic_cast<ShapeBoxInstance*>(d.shapeInstance.get());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->width, 100);
        EXPECT_EQ(box->height, 120);
        EXPECT_EQ(box->depth, p.depth);

        // The older layout's camera: perspective 100 - zoom, offsets unbiased.
        EXPECT_EQ(d.cameraHorizontal, p.cameraH);
        EXPECT_EQ(d.cameraVertical, p.cameraV);
        EXPECT_EQ(d.cameraPerspective, 50);
        EXPECT_EQ(d.cameraDistance, 20);
        EXPECT_EQ(d.cameraOffsetH, 0);
        // The resource offset is shifted by 150 on load: row 0 has offset-v 137, which becomes
        // -13.
        EXPECT_EQ(d.cameraOffsetV, p.offsetV - 150);

        EXPECT_TRUE(d.lightEnabled);
        EXPECT_EQ(d.lightHorizontal, p.lightH);
        EXPECT_EQ(d.lightVertical, p.lightV);
        // Stays at the 70 given by PrepareDocument even though the resource's light contrast
        // differs.
        EXPECT_EQ(d.lightLevel, 70);  // "contrast" is not the light level
        EXPECT_TRUE(d.shadowEnabled);
        EXPECT_EQ(d.shadowBlur, p.shadowBlur);
        // The factor is blur over 100: row 0 has blur 50, which gives 0.5.
        EXPECT_FLOAT_EQ(d.shadowBlurFactor, static_cast<float>(p.shadowBlur) * 0.01f);
        EXPECT_EQ(d.reflectionEnabled, p.reflectionEnabled != 0);
        EXPECT_EQ(d.reflectionStart, p.reflectionStart);
        EXPECT_EQ(d.reflectionDistance, p.reflectionDistance);
        EXPECT_FLOAT_EQ(d.reflectionDistanceFactor, static_cast<float>(p.reflectionDistance) * 0.01f);
        EXPECT_TRUE(d.skylightEnabled);
        // The skylight is switched on, but its level keeps the 40 from PrepareDocument rather than
        // taking the row's sky contrast.
        EXPECT_EQ(d.skylightLevel, 40);
        EXPECT_EQ(d.ambientLevel, 50);
        // With ambient 50, light 70 and sky 40 this is 0.5 / 1.6 = 0.3125.
        EXPECT_FLOAT_EQ(d.ambientWeight, 0.5f / (0.5f + 0.7f + 0.4f));

        // Kept: specular, render settings, background colour and picture; mode becomes 2.
        EXPECT_TRUE(d.specularEnabled);
        EXPECT_EQ(d.specularLevel, 80);
        EXPECT_EQ(d.glossiness, 30);
        EXPECT_EQ(d.renderWidth, 800);
        EXPECT_EQ(d.renderHeight, 600);
        EXPECT_EQ(d.renderQuality, 90);
        EXPECT_TRUE(d.renderBorder);
        EXPECT_EQ(d.backgroundColor, 0x112233u);
        EXPECT_EQ(d.backgroundImage, "/pictures/back.png");
        // PrepareDocument set mode 0, so a value of 2 here can only come from the load.
        EXPECT_EQ(d.backgroundMode, 2);

        // Every side starts empty again.
        ASSERT_EQ(d.sides.size(), static_cast<std::size_t>(Catalogue().At(d.shapeIndex).GetSideCount()));
        for (const auto& side : d.sides) {
            EXPECT_EQ(side->file, "");
            // The colours were 0x102030 and side 0 had a picture before the load, so white and
            // empty mean each side was reset.
            EXPECT_EQ(side->GetColorValue(), 0xFFFFFFu);
        }

        EXPECT_TRUE(d.modified);
        EXPECT_TRUE(d.changed);
        EXPECT_TRUE(d.IsModified());
    }
}

// Loads preset 0 into a document already on shape 0, so only the preset's depth of 36 can change
// the box.
TEST(PresetsTest, ThePresetOfTheCurrentShapeStillSetsItsProportions) {
    BuiltInDocument fixture;
    CoverDocument& d = fixture.document;
    d.ClearChanged();  // the shape switch of the reader then keeps the current instance
    ASSERT_EQ(d.shapeIndex, 0u);
    ASSERT_TRUE(LoadPreset(d, 0).ok);
    EXPECT_EQ(dynamic_cast<ShapeBoxInstance&>(*d.shapeInstance).depth, 36);
    EXPECT_TRUE(d.IsModified());
}

TEST(PresetsTest, UnknownPresetsReportAndLeaveTheDocumentAlone) {
    // Covers below the range, one past the end, and far past it.
    for (int index : {-1, kPresetCount, 99}) {
        BuiltInDocument fixture;
        CoverDocument& d = fixture.document;
        PrepareDocument(d);
        FileResult result = LoadPreset(d, index);
        EXPECT_FALSE(result.ok) << index;
        EXPECT_EQ(result.message, "Unable to load preset");
        EXPECT_EQ(d.shapeIndex, 4u);
        EXPECT_EQ(d.cameraHorizontal, 1);
        EXPECT_EQ(d.backgroundMode, 0);
        EXPECT_EQ(d.sides[0]->file, "/pictures/cover.png");
        // Still false from PrepareDocument's ClearModified and ClearChanged, so a failed load sets
        // neither flag.
        EXPECT_FALSE(d.IsModified());
        EXPECT_FALSE(d.HasChanged());
    }
}

}  // namespace
}  // namespace vellumo
