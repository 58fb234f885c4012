/*
 * Tests for the catalogue's shape families: each test takes the instance that a catalogue position
 * creates, feeds it parameters through one-element XML nodes or direct field writes, and checks
 * the built mesh's extent, ray hits and the `modified`/`changed` flags. Reading parameters sets
 * `changed` but not `modified`. Writing clears `modified`. Copying sets both, and only when a
 * value differs. The default-sides fixture points picture lookups at a fixed folder for the length
 * of each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <pugixml.hpp>

#include "document/CoverDocument.h"
#include "shapes/ShapeBook.h"
#include "shapes/ShapeBox.h"
#include "shapes/ShapeCD.h"
#include "shapes/ShapeCatalogue.h"
#include "shapes/ShapeDVDBox.h"
#include "shapes/ShapeScaleOnly.h"
#include "shapes/ShapeScreenshot.h"

namespace vellumo {
namespace {

// Starts from the empty-box limits so that the first `Min`/`Max` fold takes the first triangle's
// box. With no triangles the extent keeps these starting values.
struct Extent {
    Vec3 min{kEmptyBoxMin, kEmptyBoxMin, kEmptyBoxMin};
    Vec3 max{kEmptyBoxMax, kEmptyBoxMax, kEmptyBoxMax};
    Vec3 Size() const { return max - min; }
};

// Folds each triangle's own box, so the size measured is that of the instance's built mesh, not of
// the model it was built from.
Extent MeshExtent(const woMesh& mesh) {
    Extent e;
    for (const MeshTriangle& t : mesh.Triangles()) {
        e.min = Min(e.min, t.boxMin);
        e.max = Max(e.max, t.boxMax);
    }
    return e;
}

// The model's stored box, used in the book test as the yardstick for the instance's mesh.
Extent ModelExtent(const Model& model) { return {model.boxMin, model.boxMax}; }

template <typename Instance>
std::unique_ptr<Instance> Create(std::size_t position) {
    // `CreateInstance` hands back a base pointer. It is released and cast without a check, so the
    // position must belong to the `Instance` family asked for.
    auto base = Catalogue().At(position).CreateInstance();
    return std::unique_ptr<Instance>(static_cast<Instance*>(base.release()));
}

// Wraps the attribute text in a self-closing `cover` element. The node belongs to `xml`, so
// callers keep that document alive while they use the node. An empty string gives an element with
// no attributes.
pugi::xml_node Element(pugi::xml_document& xml, const char* attributes) {
    std::string text = std::string("<cover ") + attributes + "/>";
    xml.load_string(text.c_str());
    return xml.child("cover");
}

// Position 0's defaults of width 100, height 120 and depth 40 give x 1.0, z 1.2 and y 0.4, which
// shows 100 parameter units per mesh unit. The base sits on z = 0.
TEST(ShapeBox, NewInstanceIsOneByPointFourByOnePointTwo) {
    auto box = Create<ShapeBoxInstance>(0);
    Vec3 size = MeshExtent(box->Mesh()).Size();
    EXPECT_NEAR(size.x, 1.0f, 1e-5f);
    EXPECT_NEAR(size.y, 0.4f, 1e-5f);
    EXPECT_NEAR(size.z, 1.2f, 1e-5f);
    EXPECT_NEAR(MeshExtent(box->Mesh()).min.z, 0.0f, 1e-6f);
    EXPECT_FALSE(box->modified);
    EXPECT_FALSE(box->changed);
}

TEST(ShapeBox, ThinSlabStillMapsWholePictures) {
    auto box = Create<ShapeBoxInstance>(0);
    pugi::xml_document xml;
    // Width 300 spans x from -1.5 to 1.5, while height 1 and depth 1 shrink z and y to 0.01. Rays
    // at x = ±1.49 and half height z = 0.005 should land at u ≈ 0 and 1, with v 0.5.
    box->ReadParameters(Element(xml, R"(width="300" height="1" depth="1")"));
    EXPECT_FALSE(box->modified);
    EXPECT_TRUE(box->changed);
    Hit left, right;
    ASSERT_TRUE(box->Intersect(MakeRay({-1.49f, -3, 0.005f}, {0, 1, 0}, 0), left));
    ASSERT_TRUE(box->Intersect(MakeRay({1.49f, -3, 0.005f}, {0, 1, 0}, 0), right));
    EXPECT_EQ(left.side, 0);
    EXPECT_NEAR(left.u, 0.0f, 0.01f);
    EXPECT_NEAR(right.u, 1.0f, 0.01f);
    EXPECT_NEAR(left.v, 0.5f, 0.01f);
}

TEST(ShapeBox, ParametersRoundTripInTableOrder) {
    auto box = Create<ShapeBoxInstance>(2);
    pugi::xml_document xml;
    pugi::xml_node e = Element(xml, "");
    box->width = 150;
    box->modified = true;
    // Writing clears `modified`, and the attributes come out in the parameter table's order.
    box->WriteParameters(e);
    EXPECT_FALSE(box->modified);
    std::vector<std::string> names;
    for (auto a : e.attributes()) names.push_back(a.name());
    EXPECT_EQ(names, (std::vector<std::string>{"width", "height", "depth"}));
    EXPECT_STREQ(e.attribute("width").value(), "150");
    pugi::xml_document empty;
    // Missing attributes fall back to the defaults 100, 120 and 40 rather than keeping the width
    // of 150 set above.
    box->ReadParameters(Element(empty, ""));
    EXPECT_EQ(box->width, 100);
    EXPECT_EQ(box->height, 120);
    EXPECT_EQ(box->depth, 40);
}

TEST(ShapeBox, CopyParametersOnlyRebuildsOnADifference) {
    auto a = Create<ShapeBoxInstance>(0);
    auto b = Create<ShapeBoxInstance>(2);
    // Both boxes start from the same defaults, so this copy finds no difference and must not flag
    // a rebuild.
    b->CopyParameters(*a);
    EXPECT_FALSE(b->modified);
    EXPECT_FALSE(b->changed);
    a->depth = 10;
    b->CopyParameters(*a);
    EXPECT_EQ(b->depth, 10);
    EXPECT_TRUE(b->modified);
    EXPECT_TRUE(b->changed);
    // Depth 10 becomes 0.1 along y after the copy triggers a rebuild.
    EXPECT_NEAR(MeshExtent(b->Mesh()).Size().y, 0.1f, 1e-5f);
}

TEST(ShapeBook, DefaultWidthsFollowTheModelProportions) {
    struct Case {
        std::size_t position;
        int width;
    };
    for (const Case& c : {Case{8, 80}, Case{9, 80}, Case{10, 71}, Case{11, 71}}) {
        const auto& book = static_cast<const ShapeBook&>(Catalogue().At(c.position));
        EXPECT_EQ(book.defaultWidth, c.width) << book.displayName;
        EXPECT_EQ(book.defaultHeight, 100);
    }
}

TEST(ShapeBook, HeightStretchesOnlyUpwardsAndLyingPutsTheFrontUp) {
    auto book = Create<ShapeBookInstance>(9);
    const auto& family = static_cast<const ShapeBook&>(book->shape);
    Vec3 model = ModelExtent(family.StandingModel()).Size();
    EXPECT_EQ(book->width, 80);
    EXPECT_TRUE(book->standing);
    Vec3 size = MeshExtent(book->Mesh()).Size();
    EXPECT_NEAR(size.x, model.x, 1e-5f);
    EXPECT_NEAR(size.z, model.z, 1e-5f);

    // Only z follows the height: 200 doubles it, and x and y stay at the model's size.
    book->height = 200;
    book->Rebuild();
    size = MeshExtent(book->Mesh()).Size();
    EXPECT_NEAR(size.z, 2 * model.z, 1e-4f);
    EXPECT_NEAR(size.x, model.x, 1e-5f);
    EXPECT_NEAR(size.y, model.y, 1e-5f);

    book->height = 100;
    // Lying, the model's y and z extents swap and the book still rests on z = 0, so a ray straight
    // down meets the front cover.
    book->standing = false;
    book->Rebuild();
    Extent lying = MeshExtent(book->Mesh());
    EXPECT_NEAR(lying.Size().z, model.y, 1e-4f);
    EXPECT_NEAR(lying.Size().y, model.z, 1e-4f);
    EXPECT_NEAR(lying.min.z, 0.0f, 1e-4f);
    // Seen from above, the front cover shows.
    Hit hit;
    ASSERT_TRUE(book->Intersect(MakeRay({0, 0, 5}, {0, 0, -1}, 0), hit));
    EXPECT_EQ(family.GetSideName(hit.side), "Front");
    EXPECT_GT(hit.normal.z, 0.5f);
}

TEST(ShapeBook, WidthIsTakenOverInTheOtherBooksUnits) {
    auto hard = Create<ShapeBookInstance>(8);
    auto soft = Create<ShapeBookInstance>(10);
    hard->height = 90;
    // Position 8 has a default width of 80 and position 10 one of 71. After the copy the soft book
    // holds the hard book's 80.
    soft->CopyParameters(*hard);
    EXPECT_EQ(soft->width, 80);
    EXPECT_EQ(soft->height, 90);
    EXPECT_TRUE(soft->changed);
}

TEST(ShapeDVDBox, OnlyTheStandFlagIsReadAndWritten) {
    auto dvd = Create<ShapeDVDBoxInstance>(4);
    pugi::xml_document xml;
    // `width` and `height` are ignored here, and only `stand="0"` takes effect.
    dvd->ReadParameters(Element(xml, R"(width="10" height="10" stand="0")"));
    EXPECT_FALSE(dvd->standing);
    pugi::xml_document out;
    pugi::xml_node e = Element(out, "");
    dvd->WriteParameters(e);
    EXPECT_STREQ(e.attribute("stand").value(), "0");
    EXPECT_FALSE(e.attribute("width"));
    Vec3 size = MeshExtent(dvd->Mesh()).Size();
    EXPECT_NEAR(size.x, 0.83f, 0.01f);
    // The lying case's height runs along y, giving 0.83 by 1.19.
    EXPECT_NEAR(size.y, 1.19f, 0.01f);  // lying: its height runs along y
}

TEST(ShapeScaleOnly, ScaleIsUniform) {
    auto stack = Create<ShapeScaleOnlyInstance>(13);
    Vec3 model = MeshExtent(stack->Mesh()).Size();
    pugi::xml_document xml;
    // Scale 50 halves every axis of the default mesh, so the scale is a percentage applied
    // uniformly.
    stack->ReadParameters(Element(xml, R"(scale="50")"));
    Vec3 half = MeshExtent(stack->Mesh()).Size();
    EXPECT_NEAR(half.x, model.x / 2, 1e-4f);
    EXPECT_NEAR(half.y, model.y / 2, 1e-4f);
    EXPECT_NEAR(half.z, model.z / 2, 1e-4f);
}

class DefaultSides : public ::testing::Test {
protected:
    // Default picture files resolve under this folder. `TearDown` resets the folder so that later
    // tests see no override.
    void SetUp() override { OverrideExecutableFolder("/opt/v"); }
    void TearDown() override { OverrideExecutableFolder(""); }
};

TEST_F(DefaultSides, FilesAndColoursByFamily) {
    struct Case {
        std::size_t position;
        int side;
        const char* file;   // empty: a colour default
        uint32_t colour;    // GetColorValue, red low
    };
    const Case cases[] = {
        {0, 0, "/opt/v/Images/BoxFront.png", 0xFFFFFF}, {0, 1, "/opt/v/Images/BoxSide.png", 0xFFFFFF},
        {0, 2, "/opt/v/Images/BoxTop.png", 0xFFFFFF},   {0, 3, "/opt/v/Images/BoxFront.png", 0xFFFFFF},
        {3, 2, "", 0xFFFFFF},                            // "Right && Top" stays untouched
        {8, 0, "/opt/v/Images/BookCover.png", 0xFFFFFF}, {8, 1, "", 0xE6FFFF},
        {6, 3, "", 0x808080},                            {6, 4, "", 0x000000},
        {5, 1, "/opt/v/Images/DVDBoxSide.png", 0xFFFFFF}, {7, 0, "/opt/v/Images/CD.png", 0xFFFFFF},
        {12, 0, "/opt/v/Images/BookCover.png", 0xFFFFFF}, {12, 2, "", 0xE6FFFF},
        {14, 1, "/opt/v/Images/BookPaper.png", 0xFFFFFF}, {15, 0, "/opt/v/Images/Screenshot.png", 0xFFFFFF},
    };
    for (const Case& c : cases) {
        const IShape& shape = Catalogue().At(c.position);
        SideImage side(shape.GetSideName(c.side));
        // `SetDefaultSide` must leave `modified` false. It sets `changed` only when it gives the
        // side a file or a colour other than white.
        shape.SetDefaultSide(c.side, side);
        SCOPED_TRACE(shape.displayName + " / " + side.name);
        EXPECT_EQ(side.file, c.file);
        EXPECT_EQ(side.GetColorValue(), c.colour);
        EXPECT_FALSE(side.modified);
        EXPECT_EQ(side.changed, std::string(c.file).size() > 0 || c.colour != 0xFFFFFF);
    }
}

TEST(ShapeCD, DiscFromRadiusAndHole) {
    auto cd = Create<ShapeCDInstance>(7);
    EXPECT_EQ(cd->Radius(), 25);
    EXPECT_EQ(cd->Hole(), 15);
    // The expected values fit radius / 50 for the disc and radius × hole / 100 for the hole. With
    // radius 25 and hole 15 that gives 0.5 and 0.075. With 40 and 20 it gives 0.8 and 0.16. The
    // disc's centre sits one radius up, so it stands on its edge.
    EXPECT_FLOAT_EQ(cd->Disc().Radius(), 0.5f);
    EXPECT_FLOAT_EQ(cd->Disc().Centre().z, 0.5f);
    EXPECT_NEAR(std::sqrt(cd->Disc().HoleRadius2()), 0.075f, 1e-6f);
    EXPECT_TRUE(cd->modified && cd->changed);

    cd->modified = cd->changed = false;
    // Rebuilding with the values already held must not raise either flag.
    cd->RebuildDisc(15, 25);
    EXPECT_FALSE(cd->modified || cd->changed);

    pugi::xml_document xml;
    cd->ReadParameters(Element(xml, R"(radius="40" hole="20")"));
    EXPECT_FLOAT_EQ(cd->Disc().Radius(), 0.8f);
    EXPECT_FLOAT_EQ(cd->Disc().Centre().z, 0.8f);
    EXPECT_NEAR(std::sqrt(cd->Disc().HoleRadius2()), 0.16f, 1e-6f);
    EXPECT_FALSE(cd->modified);
    EXPECT_TRUE(cd->changed);
    pugi::xml_document out;
    pugi::xml_node e = Element(out, "");
    cd->WriteParameters(e);
    EXPECT_STREQ(e.first_attribute().name(), "radius");
    EXPECT_STREQ(e.attribute("hole").value(), "20");
}

TEST(ShapeScreenshot, PanelTakesThePictureProportions) {
    CoverDocument doc(&Catalogue());
    doc.Reset();
    doc.Reset();
    // Position 15 is the screenshot panel, whose dimensions follow the picture on side 0.
    doc.SelectShape(15, true, false);
    auto& panel = static_cast<ShapeScreenshotInstance&>(*doc.shapeInstance);
    struct Case {
        int w, h;
        float width, height;
    };
    // The shorter side stays 1 and the longer grows by the aspect ratio: 400×300 gives 4/3 by 1.
    // Square and empty pictures both give 1 by 1.
    const Case cases[] = {{400, 300, 4.0f / 3, 1.0f}, {300, 400, 1.0f, 4.0f / 3}, {50, 50, 1, 1}, {0, 0, 1, 1}};
    for (const Case& c : cases) {
        doc.sides[0]->picture = c.w ? Picture(c.w, c.h) : Picture();
        panel.OnSidesChanged();
        EXPECT_NEAR(panel.Panel().Width(), c.width, 1e-5f) << c.w << "x" << c.h;
        EXPECT_NEAR(panel.Panel().Height(), c.height, 1e-5f) << c.w << "x" << c.h;
        EXPECT_EQ(panel.Size(), 50);
    }
    pugi::xml_document out;
    pugi::xml_node e = Element(out, "");
    panel.WriteParameters(e);
    // The panel writes no parameters at all.
    EXPECT_FALSE(e.first_attribute());
}

}  // namespace
}  // namespace vellumo
