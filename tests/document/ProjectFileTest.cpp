/*
 * Tests for saving and loading cover projects as XML: the exact text of a reset document, round
 * trips of every value, relative picture paths, older layouts and missing values, side-count
 * matching, shape type names, load error messages and error-code text, failed saves, and
 * notification order. Each test gets a reset document from BuiltInDocument and a scratch folder
 * from TempFolder, both from the test support header. ExpectSameDocument and
 * ExpectFlagsAsAfterLoading compare two documents and check the flags a load must leave. Tests
 * that change process-wide state (working folder, file-size limit, signal handler) restore it
 * before any ASSERT can return early.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/CoverDocument.h"
#include "document/ProjectFile.h"
#include "document/ProjectPaths.h"
#include "document/XmlErrorCode.h"
#include "document/ProjectTestSupport.h"
#include "render/SceneLock.h"
#include "shapes/ShapeBox.h"
#include "shapes/ShapeCatalogue.h"

namespace vellumo {
namespace {

using testing::BuiltInDocument;
using testing::ReadTextFile;
using testing::TempFolder;
using testing::WriteTextFile;
using testing::WriteTinyBmp;

// Every saved file starts with this declaration, ending in CRLF. The exact-text test,
// OneLineProject and the symlink test all compare against it.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// Every stored and derived value of the document, for comparing two documents field by field.
struct Field {
    // Printed with a failed comparison, so the report names the field that differs.
    const char* name;
    // Returns double so that bools, ints, unsigned values, floats and the side count can all share
    // one getter type and be compared with one EXPECT_EQ.
    std::function<double(const CoverDocument&)> get;
};

// Built once on first use. A document field missing from this list is not checked by any
// round-trip test that relies on ExpectSameDocument.
const std::vector<Field>& DocumentFields() {
    static const std::vector<Field> fields = {
        {"shapeIndex", [](const CoverDocument& d) { return d.shapeIndex; }},
        {"lightEnabled", [](const CoverDocument& d) { return d.lightEnabled; }},
        {"shadowEnabled", [](const CoverDocument& d) { return d.shadowEnabled; }},
        {"skylightEnabled", [](const CoverDocument& d) { return d.skylightEnabled; }},
        {"lightHorizontal", [](const CoverDocument& d) { return d.lightHorizontal; }},
        {"lightVertical", [](const CoverDocument& d) { return d.lightVertical; }},
        {"ambientLevel", [](const CoverDocument& d) { return d.ambientLevel; }},
        {"lightLevel", [](const CoverDocument& d) { return d.lightLevel; }},
        {"skylightLevel", [](const CoverDocument& d) { return d.skylightLevel; }},
        {"ambientWeight", [](const CoverDocument& d) { return d.ambientWeight; }},
        {"lightWeight", [](const CoverDocument& d) { return d.lightWeight; }},
        {"skylightWeight", [](const CoverDocument& d) { return d.skylightWeight; }},
        {"specularEnabled", [](const CoverDocument& d) { return d.specularEnabled; }},
        {"glossiness", [](const CoverDocument& d) { return d.glossiness; }},
        {"specularLevel", [](const CoverDocument& d) { return d.specularLevel; }},
        {"specularExponent", [](const CoverDocument& d) { return d.specularExponent; }},
        {"specularFactor", [](const CoverDocument& d) { return d.specularFactor; }},
        {"shadowBlur", [](const CoverDocument& d) { return d.shadowBlur; }},
        {"shadowBlurFactor", [](const CoverDocument& d) { return d.shadowBlurFactor; }},
        {"reflectionEnabled", [](const CoverDocument& d) { return d.reflectionEnabled; }},
        {"reflectionStart", [](const CoverDocument& d) { return d.reflectionStart; }},
        {"reflectionDistance", [](const CoverDocument& d) { return d.reflectionDistance; }},
        {"reflectionStartFactor", [](const CoverDocument& d) { return d.reflectionStartFactor; }},
        {"reflectionDistanceFactor", [](const CoverDocument& d) { return d.reflectionDistanceFactor; }},
        {"cameraHorizontal", [](const CoverDocument& d) { return d.cameraHorizontal; }},
        {"cameraVertical", [](const CoverDocument& d) { return d.cameraVertical; }},
        {"cameraPerspective", [](const CoverDocument& d) { return d.cameraPerspective; }},
        {"cameraDistance", [](const CoverDocument& d) { return d.cameraDistance; }},
        {"cameraOffsetH", [](const CoverDocument& d) { return d.cameraOffsetH; }},
        {"cameraOffsetV", [](const CoverDocument& d) { return d.cameraOffsetV; }},
        {"backgroundColor", [](const CoverDocument& d) { return d.backgroundColor; }},
        {"backgroundColorVector.b", [](const CoverDocument& d) { return d.backgroundColorVector.b; }},
        {"backgroundColorVector.g", [](const CoverDocument& d) { return d.backgroundColorVector.g; }},
        {"backgroundColorVector.r", [](const CoverDocument& d) { return d.backgroundColorVector.r; }},
        {"backgroundColorVector.a", [](const CoverDocument& d) { return d.backgroundColorVector.a; }},
        {"backgroundMode", [](const CoverDocument& d) { return d.backgroundMode; }},
        {"renderWidth", [](const CoverDocument& d) { return d.renderWidth; }},
        {"renderHeight", [](const CoverDocument& d) { return d.renderHeight; }},
        {"renderQuality", [](const CoverDocument& d) { return d.renderQuality; }},
        {"renderBorder", [](const CoverDocument& d) { return d.renderBorder; }},
        {"sides", [](const CoverDocument& d) { return d.sides.size(); }},
    };
    return fields;
}

// Checks every listed field, then the background picture path, then each side's name, file and
// packed colour. The ASSERT on the side count returns from this helper before the loop could index
// past the shorter vector.
void ExpectSameDocument(const CoverDocument& expected, const CoverDocument& actual) {
    for (const Field& f : DocumentFields()) EXPECT_EQ(f.get(actual), f.get(expected)) << f.name;
    EXPECT_EQ(actual.backgroundImage, expected.backgroundImage);
    ASSERT_EQ(actual.sides.size(), expected.sides.size());
    for (std::size_t i = 0; i < actual.sides.size(); ++i) {
        EXPECT_EQ(actual.sides[i]->name, expected.sides[i]->name) << i;
        EXPECT_EQ(actual.sides[i]->file, expected.sides[i]->file) << i;
        EXPECT_EQ(actual.sides[i]->GetColorValue(), expected.sides[i]->GetColorValue()) << i;
    }
}

// After a load the document is not modified, since it matches its file, but changed is set so the
// preview redraws. The shape instance and every side have both flags cleared.
void ExpectFlagsAsAfterLoading(const CoverDocument& d) {
    EXPECT_FALSE(d.IsModified());
    EXPECT_TRUE(d.changed);
    ASSERT_NE(d.shapeInstance, nullptr);
    EXPECT_FALSE(d.shapeInstance->modified);
    for (const auto& side : d.sides) {
        EXPECT_FALSE(side->modified);
        EXPECT_FALSE(side->changed);
    }
}

// Throws instead of using ASSERT because it returns a reference. gtest reports an uncaught
// exception as a test failure.
ShapeBoxInstance& Box(CoverDocument& d) {
    auto* box = dynamic_cast<ShapeBoxInstance*>(d.shapeInstance.get());
    if (!box) throw std::runtime_error("the current shape is no box");
    return *box;
}

// The parentheses build the std::string on the right first, so the const char* declaration is
// joined to a string and not to another pointer.
std::string OneLineProject(const std::string& children) { return kDeclaration + ("<cover>" + children + "</cover>\r\n"); }

// A missing element gives an empty pugi node. Its attributes then read as empty strings, so a
// missing element fails the comparison instead of crashing.
pugi::xml_node SavedElement(const pugi::xml_document& xml, const char* name) {
    return xml.child("cover").child(name);
}

// doc is bound to fixture.document. This only works because fixture is declared first and is
// therefore constructed before the reference.
class ProjectFileTest : public ::testing::Test {
protected:
    BuiltInDocument fixture;
    CoverDocument& doc = fixture.document;
    TempFolder folder;
};

// Booleans are written as -1 or 0 and colours as unsigned decimals. 4294967295 is 0xFFFFFFFF,
// every side channel and alpha at full. Attribute order and the absence of whitespace between
// elements are part of the expected text.
TEST_F(ProjectFileTest, ResetDocumentIsSavedInTheExactTextForm) {
    const std::string path = folder.File("reset.vlmx");
    ASSERT_TRUE(SaveProject(doc, path)) << "save failed";
    // Shared tail of all five side elements. Each side element closes itself, so only the name
    // differs between them.
    const std::string side = "file=\"\" color=\"4294967295\"/>";
    const std::string expected =
        std::string(kDeclaration) +
        "<cover><cover type=\"simple-box\" width=\"100\" height=\"120\" depth=\"40\"/>"
        "<sides count=\"5\"><side name=\"Front\" " + side + "<side name=\"Left\" " + side + "<side name=\"Top\" " + side +
        "<side name=\"Back\" " + side + "<side name=\"Right\" " + side +
        "</sides>"
        "<camera horizontal=\"130\" vertical=\"30\" perspective=\"20\" distance=\"20\" offset-h=\"0\" offset-v=\"0\"/>"
        "<light enabled=\"-1\" horizontal=\"92\" vertical=\"50\" level=\"50\"/>"
        "<specular enabled=\"0\" specular=\"50\" glossiness=\"50\"/>"
        "<shadow enabled=\"-1\" blur=\"75\"/>"
        "<reflection enabled=\"-1\" start=\"30\" dist=\"20\"/>"
        "<ambient skylight-enabled=\"-1\" skylight-level=\"50\" ambient-level=\"10\"/>"
        "<background mode=\"2\" color=\"16777215\" image=\"\"/>"
        "<render width=\"320\" height=\"240\" border=\"0\" quality=\"50\"/>"
        "</cover>\r\n";
    EXPECT_EQ(ReadTextFile(path), expected);
}

// The reset document is saved and then loaded over a second document whose camera and specular
// values differ. This proves the load replaces them instead of merging.
TEST_F(ProjectFileTest, ResetDocumentReadsBackUnchangedWithTheFlagsOfALoad) {
    const std::string path = folder.File("reset.vlmx");
    ASSERT_TRUE(SaveProject(doc, path));

    BuiltInDocument other;
    other.document.SetCamera(1, 2, 3, 4, 5, 6);  // loading must not keep anything of this
    other.document.SetSpecular(true, 1, 2);
    FileResult result = LoadProject(other.document, path);
    ASSERT_TRUE(result.ok) << result.message;
    // A successful load leaves the message empty.
    EXPECT_TRUE(result.message.empty());
    ExpectSameDocument(doc, other.document);
    ExpectFlagsAsAfterLoading(other.document);
    EXPECT_TRUE(other.document.HasChanged());
}

// Sets every kind of value away from its reset state, including box dimensions, side pictures and
// colours, and a background picture name containing & and <. The name checks that XML escaping
// survives the round trip.
TEST_F(ProjectFileTest, EditedDocumentRoundTripsEveryValue) {
    doc.SelectShape(2, true, false);  // Chamfer Box
    ShapeBoxInstance& box = Box(doc);
    box.width = 150;
    box.height = 90;
    box.depth = 33;
    box.Rebuild();
    doc.SetCamera(10, 45, 70, 80, -20, 35);
    doc.SetLight(false, 300, 15, 66);
    doc.SetSpecular(true, 80, 25);
    doc.SetShadow(false, 10);
    doc.SetReflection(false, 5, 95);
    doc.SetSkylight(false, 12, 34);
    doc.SetBackgroundMode(1);
    doc.SetBackgroundColor(0x123456);
    doc.SetBackgroundImage(folder.File("back & <one>.png"));
    doc.SetRenderSettings(800, 600, 77, true);
    WriteTinyBmp(folder.File("front.bmp"));
    // A real two-pixel bitmap, so the loaded side must hold a picture and not only a path.
    doc.sides[0]->SetFile(folder.File("front.bmp"));
    doc.sides[1]->SetFile(folder.File("art/missing.png"));
    doc.sides[2]->SetColorValue(0x0A1B2C);
    doc.sides[3]->color = {0.5f, 0.25f, 1.0f, 0.3f};  // channels truncate; alpha always reads as 1
    ASSERT_FALSE(doc.sides[0]->picture.Empty());
    ASSERT_TRUE(doc.IsModified());

    const std::string path = folder.File("edited.vlmx");
    ASSERT_TRUE(SaveProject(doc, path));
    // Saving marks the document as unmodified.
    EXPECT_FALSE(doc.IsModified());

    BuiltInDocument other;
    FileResult result = LoadProject(other.document, path);
    ASSERT_TRUE(result.ok) << result.message;
    ExpectSameDocument(doc, other.document);
    ExpectFlagsAsAfterLoading(other.document);
    EXPECT_EQ(Box(other.document).width, 150);
    EXPECT_EQ(Box(other.document).height, 90);
    EXPECT_EQ(Box(other.document).depth, 33);
    EXPECT_EQ(other.document.sides[0]->picture.Width(), 2);
    EXPECT_TRUE(other.document.sides[1]->picture.Empty());  // unreadable: path kept, no picture
    // Channels come back as whole steps of 1/255: 0.5 × 255 = 127.5 truncates to 127, and 0.25 ×
    // 255 = 63.75 truncates to 63. Alpha reads as 1 whatever was stored.
    EXPECT_EQ(other.document.sides[3]->color, (Color4{127 / 255.0f, 63 / 255.0f, 1.0f, 1.0f}));
}

// Border and specular are switched on so that -1 appears in both. The last side is given pure
// green to show the byte layout of a written side colour.
TEST_F(ProjectFileTest, SavingClearsModifiedOnlyAndWritesBooleansAsMinusOneOrZero) {
    doc.SetSpecular(true, 50, 50);
    doc.SetRenderSettings(320, 240, 50, true);
    doc.sides[4]->SetColorValue(0x00FF00);
    ASSERT_TRUE(doc.IsModified());
    const std::string path = folder.File("flags.vlmx");
    ASSERT_TRUE(SaveProject(doc, path));
    EXPECT_FALSE(doc.IsModified());
    // Only IsModified is cleared by the save. The changed state stays, so pending edits are still
    // drawn.
    EXPECT_TRUE(doc.HasChanged());  // the preview still has to draw the edits

    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_file(path.c_str()));
    EXPECT_STREQ(SavedElement(xml, "specular").attribute("enabled").value(), "-1");
    EXPECT_STREQ(SavedElement(xml, "render").attribute("border").value(), "-1");
    EXPECT_STREQ(SavedElement(xml, "light").attribute("enabled").value(), "-1");
    // Side colours have blue in the low byte and alpha on top: green stays in the middle.
    pugi::xml_node last = SavedElement(xml, "sides").last_child();
    // 0x00FF00 is written with 0xFF added in the top byte, giving 0xFF00FF00 = 4278255360.
    EXPECT_STREQ(last.attribute("color").value(), std::to_string(0xFF00FF00u).c_str());
}

TEST_F(ProjectFileTest, PicturePathsAreWrittenRelativeAndReadBackAbsolute) {
    folder.MakeFolder("a/b/art");
    folder.MakeFolder("c");
    const std::string project = folder.File("a/b/x.vlmx");
    struct Case {
        std::string picture;
        const char* written;
    };
    const Case cases[] = {
        {folder.File("a/b/front.bmp"), ".\\front.bmp"},
        {folder.File("a/b/art/left.png"), ".\\art\\left.png"},
        {folder.File("a/top.png"), "..\\top.png"},
        {folder.File("c/back.png"), "..\\..\\c\\back.png"},
        {"", ""},
    };
    // The five cases fill the five sides of the reset shape, in order.
    for (std::size_t i = 0; i < std::size(cases); ++i) doc.sides[i]->SetFile(cases[i].picture);
    doc.SetBackgroundImage(folder.File("a/b/bg.png"));
    ASSERT_TRUE(SaveProject(doc, project));

    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_file(project.c_str()));
    pugi::xml_node side = SavedElement(xml, "sides").child("side");
    for (const Case& c : cases) {
        // The sides are read in document order, so case i is checked against the i-th side
        // element.
        EXPECT_STREQ(side.attribute("file").value(), c.written) << c.picture;
        side = side.next_sibling("side");
    }
    EXPECT_STREQ(SavedElement(xml, "background").attribute("image").value(), ".\\bg.png");

    BuiltInDocument other;
    ASSERT_TRUE(LoadProject(other.document, project).ok);
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(other.document.sides[i]->file, cases[i].picture) << i;
    EXPECT_EQ(other.document.backgroundImage, folder.File("a/b/bg.png"));
}

// Written files are not the only form a load must accept. Forward slashes, ./ segments and ../
// segments are resolved against the project folder, and absolute paths (POSIX or drive-letter) are
// kept exactly as stored.
TEST_F(ProjectFileTest, StoredPathFormsAreResolvedAgainstTheProjectFolder) {
    struct Case {
        const char* stored;
        std::string read;
    };
    // The ../ expectation goes through NormalisePath, because folder.File keeps the .. segment as
    // written.
    const Case cases[] = {
        {".\\front.bmp", folder.File("front.bmp")},
        {"art/./left.png", folder.File("art/left.png")},
        {"..\\up\\top.png", NormalisePath(folder.File("../up/top.png"))},
        {"/somewhere/back.png", "/somewhere/back.png"},
        {"C:\\pictures\\right.png", "C:\\pictures\\right.png"},
    };
    std::string sides;
    for (const Case& c : cases) sides += std::string("<side name=\"s\" file=\"") + c.stored + "\" color=\"4294967295\"/>";
    const std::string path = folder.File("stored.vlmx");
    WriteTextFile(path, OneLineProject("<cover type=\"simple-box\"/><sides count=\"5\">" + sides + "</sides>"));
    ASSERT_TRUE(LoadProject(doc, path).ok);
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(doc.sides[i]->file, cases[i].read) << cases[i].stored;
}

// Saving by a bare name gives no base folder, so pictures are written as absolute paths. A load by
// the bare name keeps the background path but reads no side file. A load by the full path reads
// the side.
TEST_F(ProjectFileTest, BareFileNameHasNoBaseFolderSoPathsStayAbsoluteAndNoSideIsRead) {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // All file work happens inside the test folder. The working folder is restored before the
    // first ASSERT, so an early return cannot leave it changed for later tests.
    ASSERT_EQ(chdir(folder.Base().c_str()), 0);
    WriteTinyBmp(folder.File("front.bmp"));
    doc.sides[0]->SetFile(folder.File("front.bmp"));
    doc.SetBackgroundImage(folder.File("bg.png"));

    FileResult saved = SaveProject(doc, "bare.vlmx");
    pugi::xml_document xml;
    // Results are collected first and checked only after chdir(previous).
    const bool parsed = static_cast<bool>(xml.load_file("bare.vlmx"));
    BuiltInDocument byName, byPath;
    FileResult loadedByName = LoadProject(byName.document, "bare.vlmx");
    FileResult loadedByPath = LoadProject(byPath.document, folder.File("bare.vlmx"));
    ASSERT_EQ(chdir(previous), 0);

    ASSERT_TRUE(saved.ok) << saved.message;
    ASSERT_TRUE(parsed);
    EXPECT_EQ(SavedElement(xml, "sides").child("side").attribute("file").value(), folder.File("front.bmp"));
    EXPECT_EQ(SavedElement(xml, "background").attribute("image").value(), folder.File("bg.png"));
    ASSERT_TRUE(loadedByName.ok);
    EXPECT_EQ(byName.document.sides[0]->file, "");
    EXPECT_EQ(byName.document.backgroundImage, folder.File("bg.png"));
    ASSERT_TRUE(loadedByPath.ok);
    EXPECT_EQ(byPath.document.sides[0]->file, folder.File("front.bmp"));
}

// Older layouts and missing values, read over a document that already holds other values,
// so that "keeps the current value" can be told apart from "takes the default".
TEST_F(ProjectFileTest, OlderFormsAndMissingValuesFollowTheirRules) {
    struct Case {
        const char* name;
        const char* children;
        std::function<void(const CoverDocument&)> check;
    };
    const Case cases[] = {
        {"camera with zoom and biased offsets",
         "<camera horizontal=\"10\" vertical=\"20\" zoom=\"50\" distance=\"30\" offset-h=\"100\" offset-v=\"137\"/>",
         [](const CoverDocument& d) {
             EXPECT_EQ(d.cameraHorizontal, 10);
             EXPECT_EQ(d.cameraVertical, 20);
             EXPECT_EQ(d.cameraDistance, 30);
             EXPECT_EQ(d.cameraPerspective, 50);
             EXPECT_EQ(d.cameraOffsetH, 0);
             EXPECT_EQ(d.cameraOffsetV, -13);
         }},
        {"camera with perspective ignores zoom and bias",
         "<camera perspective=\"33\" zoom=\"90\" offset-h=\"5\" offset-v=\"-7\"/>",
         [](const CoverDocument& d) {
             EXPECT_EQ(d.cameraPerspective, 33);
             EXPECT_EQ(d.cameraOffsetH, 5);
             EXPECT_EQ(d.cameraOffsetV, -7);
             EXPECT_EQ(d.cameraHorizontal, 11);
         }},
        {"older camera without its values keeps the current ones", "<camera/>",
         [](const CoverDocument& d) {
             EXPECT_EQ(d.cameraPerspective, 44);
             EXPECT_EQ(d.cameraOffsetH, -3);
             EXPECT_EQ(d.cameraOffsetV, 9);
         }},
        {"skylight element of the older layout", "<skylight enabled=\"0\" contrast=\"28\" spread=\"4\"/>",
         [](const CoverDocument& d) {
             EXPECT_FALSE(d.skylightEnabled);
             EXPECT_EQ(d.skylightLevel, 60);
             EXPECT_EQ(d.ambientLevel, 50);
         }},
        {"neither ambient nor skylight", "",
         [](const CoverDocument& d) {
             EXPECT_TRUE(d.skylightEnabled);
             EXPECT_EQ(d.ambientLevel, 50);
             EXPECT_FLOAT_EQ(d.ambientWeight, 0.5f / (0.5f + 0.5f + 0.6f));
         }},
        {"ambient wins over skylight",
         "<skylight enabled=\"-1\"/><ambient skylight-enabled=\"0\" skylight-level=\"5\" ambient-level=\"7\"/>",
         [](const CoverDocument& d) {
             EXPECT_FALSE(d.skylightEnabled);
             EXPECT_EQ(d.skylightLevel, 5);
             EXPECT_EQ(d.ambientLevel, 7);
         }},
        {"environment of the older layout", "<environment floor-color=\"255\" background-image=\".\\bg.png\"/>",
         [](const CoverDocument& d) {
             EXPECT_EQ(d.backgroundColor, 255u);
             EXPECT_EQ(d.backgroundImage, "/base/bg.png");
             EXPECT_EQ(d.backgroundMode, 2);
             EXPECT_FLOAT_EQ(d.backgroundColorVector.r, 1.0f);
             EXPECT_FLOAT_EQ(d.backgroundColorVector.b, 0.0f);
         }},
        {"environment without a picture clears it", "<environment/>",
         [](const CoverDocument& d) {
             EXPECT_EQ(d.backgroundColor, 0x010203u);
             EXPECT_EQ(d.backgroundImage, "");
             EXPECT_EQ(d.backgroundMode, 2);
         }},
        {"no background at all keeps colour and picture", "",
         [](const CoverDocument& d) {
             EXPECT_EQ(d.backgroundColor, 0x010203u);
             EXPECT_EQ(d.backgroundImage, "/old/bg.png");
             EXPECT_EQ(d.backgroundMode, 2);
         }},
        {"background without mode and image", "<background color=\"65280\"/>",
         [](const CoverDocument& d) {
             EXPECT_EQ(d.backgroundColor, 65280u);
             EXPECT_EQ(d.backgroundImage, "");
             EXPECT_EQ(d.backgroundMode, 2);
         }},
        {"effects through their setters", "<specular enabled=\"-1\" glossiness=\"100\"/><shadow blur=\"40\"/><reflection start=\"70\"/>",
         [](const CoverDocument& d) {
             EXPECT_TRUE(d.specularEnabled);
             EXPECT_EQ(d.specularLevel, 50);
             EXPECT_FLOAT_EQ(d.specularExponent, 8.0f);
             EXPECT_FLOAT_EQ(d.shadowBlurFactor, 0.4f);
             EXPECT_FLOAT_EQ(d.reflectionStartFactor, 0.7f);
             EXPECT_FLOAT_EQ(d.reflectionDistanceFactor, 0.2f);
         }},
        {"values are stored without range checks", "<light level=\"250\" horizontal=\"-5\"/><render width=\"9000\" quality=\"0\"/>",
         [](const CoverDocument& d) {
             EXPECT_EQ(d.lightLevel, 250);
             EXPECT_EQ(d.lightHorizontal, -5);
             EXPECT_EQ(d.lightVertical, 50);
             EXPECT_EQ(d.renderWidth, 9000);
             EXPECT_EQ(d.renderQuality, 0);
             EXPECT_EQ(d.renderHeight, 240);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuiltInDocument prepared;
        CoverDocument& d = prepared.document;
        d.SetCamera(11, 22, 44, 33, -3, 9);
        d.SetSkylight(true, 60, 30);
        d.SetBackgroundColor(0x010203);
        d.SetBackgroundImage("/old/bg.png");
        d.SetBackgroundMode(0);
        pugi::xml_document xml;
        ASSERT_TRUE(xml.load_string((std::string("<cover>") + c.children + "</cover>").c_str()));
        ReadDocument(d, xml, "/base/");
        c.check(d);
        // Each direct read leaves the same flags as a load from a file: not modified, changed set.
        EXPECT_FALSE(d.IsModified());
        EXPECT_TRUE(d.changed);
    }
}

// With another root element none of its children are read. The result equals the reset document,
// except that the ambient level is 50 instead of the reset 10.
TEST_F(ProjectFileTest, RootOtherThanCoverLoadsTheDefaultsWithAmbientFifty) {
    const std::string path = folder.File("other-root.vlmx");
    WriteTextFile(path, std::string(kDeclaration) + "<project><camera horizontal=\"1\"/><ambient ambient-level=\"3\"/></project>\r\n");
    BuiltInDocument reference;
    doc.SetCamera(5, 5, 5, 5, 5, 5);
    FileResult result = LoadProject(doc, path);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(doc.ambientLevel, 50);
    reference.document.ambientLevel = 50;
    // Recomputes the derived weights after changing the level, so the reference agrees with the
    // loaded document in every field.
    reference.document.UpdateLightWeights();
    ExpectSameDocument(reference.document, doc);
    ExpectFlagsAsAfterLoading(doc);
}

// Sides are taken only when the count attribute and the number of side children both equal the
// shape's side count. Unknown children are not counted. Otherwise every side keeps its reset
// state: empty file and white.
TEST_F(ProjectFileTest, SidesAreReadOnlyWhenTheirNumberMatchesTheShape) {
    const std::string side = "<side name=\"x\" file=\".\\front.bmp\" color=\"255\"/>";
    auto repeat = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += side;
        return s;
    };
    struct Case {
        const char* name;
        std::string sides;
        bool read;
    };
    const Case cases[] = {
        {"matching", "<sides count=\"5\">" + repeat(5) + "</sides>", true},
        {"unknown children are ignored", "<sides count=\"5\"><note/>" + repeat(5) + "</sides>", true},
        {"count too small", "<sides count=\"4\">" + repeat(5) + "</sides>", false},
        {"count too large", "<sides count=\"6\">" + repeat(5) + "</sides>", false},
        {"count missing", "<sides>" + repeat(5) + "</sides>", false},
        {"one side too few", "<sides count=\"5\">" + repeat(4) + "</sides>", false},
        {"one side too many", "<sides count=\"5\">" + repeat(6) + "</sides>", false},
        {"no sides element", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File("sides.vlmx");
        WriteTextFile(path, OneLineProject("<cover type=\"simple-box\"/>" + c.sides));
        // The same document is loaded in every case. The load starts from a reset, so an earlier
        // case cannot leak sides into a later one.
        ASSERT_TRUE(LoadProject(doc, path).ok);
        ASSERT_EQ(doc.sides.size(), 5u);
        for (const auto& s : doc.sides) {
            EXPECT_EQ(s->file, c.read ? folder.File("front.bmp") : "");
            // The colour 255 fills only the low byte, which is the first Color4 component. The
            // other channels are 0 and alpha reads as 1.
            EXPECT_EQ(s->color, c.read ? (Color4{1, 0, 0, 1}) : (Color4{1, 1, 1, 1}));
        }
    }
}

TEST_F(ProjectFileTest, SideWithoutColourReadsAsWhite) {
    const std::string path = folder.File("white.vlmx");
    std::string sides = "<sides count=\"5\">";
    for (int i = 0; i < 5; ++i) sides += "<side name=\"x\" file=\"\" color=\"16711680\"/>";
    sides += "</sides>";
    // find matches the first side only, so just that side loses its colour. 17 is the length of
    // the text removed: one space, color, =, two quotes and eight digits.
    sides.replace(sides.find(" color=\"16711680\""), 17, "");
    WriteTextFile(path, OneLineProject(sides));
    ASSERT_TRUE(LoadProject(doc, path).ok);
    EXPECT_EQ(doc.sides[0]->color, (Color4{1, 1, 1, 1}));
    // 16711680 is 0xFF0000, which lands in the third Color4 component.
    EXPECT_EQ(doc.sides[1]->color, (Color4{0, 0, 1, 1}));  // red in bits 16..23
}

// Type names must match exactly, including case ("Vista-Box" and "CD" fail). The digits 0 to 3 are
// accepted as positions. Every unknown or empty name falls back to position 0.
TEST_F(ProjectFileTest, TypeNamesSelectTheirCatalogueEntries) {
    struct Case {
        const char* type;
        unsigned position;
    };
    const Case cases[] = {
        {"simple-box", 0},  {"beveled-box", 1},     {"chamfer-box", 2},       {"vista-box", 3},
        {"0", 0},           {"1", 1},               {"2", 2},                 {"3", 3},
        {"dvd-box", 4},     {"dvd-box-sep", 5},     {"cd-box", 6},            {"cd", 7},
        {"hard-book", 8},   {"hard-book-sep", 9},   {"soft-book", 10},        {"soft-book-sep", 11},
        {"book-stack", 12}, {"soft-book-stack", 13}, {"hard-book-opened", 14}, {"screenshot", 15},
        {"tagged-box", 0},  {"sphere", 0},          {"Vista-Box", 0},         {"CD", 0},
        {"", 0},            {"teapot", 0},
    };
    for (const Case& c : cases) {
        const std::string path = folder.File("type.vlmx");
        WriteTextFile(path, OneLineProject(std::string("<cover type=\"") + c.type + "\"/>"));
        // Starting at position 7 means that reading 0 proves the load chose the shape.
        doc.SelectShape(7, false, false);  // start elsewhere, so that the load has to choose
        ASSERT_TRUE(LoadProject(doc, path).ok);
        EXPECT_EQ(doc.shapeIndex, c.position) << c.type;
        ASSERT_NE(doc.shapeInstance, nullptr);
        // The instance must refer to the catalogue entry itself, not to a copy.
        EXPECT_EQ(&doc.shapeInstance->shape, &Catalogue().At(c.position)) << c.type;
    }
}

// names lists every catalogue position in order. The size check fails first if the catalogue grows
// without a name being added here.
TEST_F(ProjectFileTest, EveryShapeIsWrittenUnderItsFirstTypeNameAndReadBack) {
    const char* names[] = {"simple-box", "beveled-box", "chamfer-box",   "vista-box",  "dvd-box",   "dvd-box-sep",
                           "cd-box",     "cd",          "hard-book",     "hard-book-sep", "soft-book", "soft-book-sep",
                           "book-stack", "soft-book-stack", "hard-book-opened", "screenshot"};
    ASSERT_EQ(Catalogue().Size(), std::size(names));
    for (unsigned position = 0; position < std::size(names); ++position) {
        doc.SelectShape(position, false, false);
        const std::string path = folder.File("shape.vlmx");
        ASSERT_TRUE(SaveProject(doc, path));
        pugi::xml_document xml;
        ASSERT_TRUE(xml.load_file(path.c_str()));
        EXPECT_STREQ(SavedElement(xml, "cover").attribute("type").value(), names[position]);
        BuiltInDocument other;
        ASSERT_TRUE(LoadProject(other.document, path).ok);
        EXPECT_EQ(other.document.shapeIndex, position) << names[position];
        EXPECT_EQ(other.document.sides.size(), doc.sides.size()) << names[position];
    }
}

// Covers a missing file, a folder, an empty file, a declaration with no element, an unclosed
// element and an unquoted attribute. Each one gives the same message: a fixed line followed by the
// path.
TEST_F(ProjectFileTest, UnreadableOrMalformedFilesGiveTheLoadMessageAndAResetDocument) {
    folder.MakeFolder("folder.vlmx");
    struct Case {
        const char* name;
        const char* content;  // null: nothing written
    };
    const Case cases[] = {
        {"missing.vlmx", nullptr},
        {"folder.vlmx", nullptr},
        {"empty.vlmx", ""},
        {"declaration-only.vlmx", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"},
        {"unclosed.vlmx", "<cover><camera horizontal=\"1\"></cover>"},
        {"bad-attribute.vlmx", "<cover><camera horizontal=1/></cover>"},
    };
    for (const Case& c : cases) {
        const std::string path = folder.File(c.name);
        if (c.content) WriteTextFile(path, c.content);
        // Camera values are set away from the reset ones, so 130 afterwards shows that the load
        // reset the document before it failed.
        doc.SetCamera(1, 2, 3, 4, 5, 6);
        FileResult result = LoadProject(doc, path);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.message, "Error loading project\n" + path);
        EXPECT_EQ(doc.cameraHorizontal, 130) << c.name;  // the reset is not undone
        EXPECT_FALSE(doc.IsModified());
    }
    // With an empty path the message is just the fixed first line and its newline.
    EXPECT_EQ(LoadProject(doc, "").message, "Error loading project\n");
}

// ErrorCodeText writes "Error: 0x" and eight upper-case hex digits. An errno value and a parse
// status can map to the same text, as ENOMEM and out-of-memory do.
TEST_F(ProjectFileTest, ErrorCodesFollowTheirTable) {
    struct Case {
        uint32_t code;
        const char* text;
    };
    const Case cases[] = {
        {ErrorCodeFromErrno(EACCES), "Error: 0x8007000D"},
        {ErrorCodeFromErrno(ENOSPC), "Error: 0x8007001C"},
        {ErrorCodeFromErrno(EROFS), "Error: 0x8007001E"},
        {ErrorCodeFromErrno(ENOMEM), "Error: 0x8007000E"},
        {ErrorCodeFromParseStatus(pugi::status_out_of_memory), "Error: 0x8007000E"},
        {ErrorCodeFromParseStatus(pugi::status_internal_error), "Error: 0x80004005"},
        {ErrorCodeFromParseStatus(pugi::status_file_not_found), "Error: 0xC00CE501"},
        {ErrorCodeFromParseStatus(pugi::status_no_document_element), "Error: 0xC00CE510"},
        {ErrorCodeFromParseStatus(pugi::status_bad_attribute), "Error: 0xC00CE50C"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorCodeText(c.code), c.text);
    // Out of memory is not counted as an unreadable or malformed file, while a bad end element is.
    EXPECT_FALSE(IsUnreadableOrMalformed(pugi::status_out_of_memory));
    EXPECT_TRUE(IsUnreadableOrMalformed(pugi::status_bad_end_element));
    EXPECT_STREQ(kCreateXmlDocumentFailure, "Unabe to create XML document");
    std::string failure;
    // On success, CreateXmlDocument returns a document and leaves the failure text empty.
    EXPECT_NE(CreateXmlDocument(failure), nullptr);
    EXPECT_TRUE(failure.empty());
}

// A failed save leaves the old file, no stray temporary file, and every flag as it was.
class FailedSaveTest : public ProjectFileTest {
protected:
    void SetUp() override {
        old = folder.File("project.vlmx");
        WriteTextFile(old, "previous contents");
        // SetCamera marks the document modified and gives it a camera value that the checks can
        // recognise.
        doc.SetCamera(1, 2, 3, 4, 5, 6);
        doc.shapeInstance->modified = true;
        doc.sides[2]->modified = true;
        doc.sides[3]->modified = false;
    }
    // The old file keeps its contents, and every flag and the camera keep the values SetUp gave
    // them.
    void ExpectNothingChanged(const FileResult& result, const char* message) {
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, message);
        EXPECT_EQ(ReadTextFile(old), "previous contents");
        EXPECT_TRUE(doc.modified);
        EXPECT_TRUE(doc.shapeInstance->modified);
        EXPECT_TRUE(doc.sides[2]->modified);
        EXPECT_FALSE(doc.sides[3]->modified);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.cameraHorizontal, 1);
    }
    std::string old;
};

// A 64-byte file-size limit is far below the length of the saved document, so a write fails
// part-way with EFBIG. SIGXFSZ is ignored so that the process is not stopped when it goes over the
// limit.
TEST_F(FailedSaveTest, FileSizeLimitInTheMiddleOfTheWrite) {
    // The write stops part-way, as on a full disk.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    FileResult result = SaveProject(doc, old);
    // The limit and the handler are restored before any check, so a failed check cannot leave them
    // in force.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);

    ExpectNothingChanged(result, "Error: 0x8007001B");  // EFBIG
    // Only the original file remains, so no temporary file was left behind.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"project.vlmx"});
}

// A missing folder, a file used as a folder, a folder and a named pipe. None of them can be
// replaced, and each gives its own code.
TEST_F(FailedSaveTest, TargetsThatCannotBeReplaced) {
    folder.MakeFolder("a-folder.vlmx");
    ASSERT_EQ(mkfifo(folder.File("pipe.vlmx").c_str(), 0644), 0);
    struct Case {
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {folder.File("no-such-folder/x.vlmx"), "Error: 0x80070002"},  // ENOENT
        {folder.File("project.vlmx/x.vlmx"), "Error: 0x80070014"},    // ENOTDIR
        {folder.File("a-folder.vlmx"), "Error: 0x80070015"},          // EISDIR
        {folder.File("pipe.vlmx"), "Error: 0x80070016"},              // EINVAL: never replaced
    };
    for (const Case& c : cases) ExpectNothingChanged(SaveProject(doc, c.path), c.message);
    struct stat info {};
    ASSERT_EQ(stat(folder.File("pipe.vlmx").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // The three names are project.vlmx, a-folder.vlmx and pipe.vlmx.
    EXPECT_EQ(folder.Names().size(), 3u);
}

TEST_F(FailedSaveTest, ReadOnlyFolder) {
    const std::string locked = folder.MakeFolder("locked");
    const std::string path = locked + "/x.vlmx";
    WriteTextFile(path, "previous contents");
    old = path;
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    // access reports whether this user can still write despite the mode bits. If so, the save
    // could succeed, and the test is skipped instead of failing.
    if (access(locked.c_str(), W_OK) == 0) GTEST_SKIP() << "the folder stays writable for this user";
    ExpectNothingChanged(SaveProject(doc, path), "Error: 0x8007000D");  // EACCES
}

// Saving through a symbolic link writes the file it points to. The link stays a link, the target
// keeps mode 0640, and the folder still holds only those two names.
TEST_F(ProjectFileTest, SaveReplacesAFileKeepingItsPermissionsAndLinks) {
    const std::string real = folder.File("real.vlmx");
    WriteTextFile(real, "old");
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    const std::string link = folder.File("link.vlmx");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);

    ASSERT_TRUE(SaveProject(doc, link));
    struct stat info {};
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // rfind at position 0 only matches at the start, so this checks that the file begins with the
    // declaration.
    EXPECT_EQ(ReadTextFile(real).rfind(kDeclaration, 0), 0u);
    EXPECT_EQ(folder.Names().size(), 2u);
}

// Records each notification as one letter, so the test can check both their order and their
// number.
struct OrderListener : ICoverNotify, IBackgroundNotify {
    void OnCoverChanged() override { calls += "C"; }
    void OnBackgroundChanged() override { calls += "B"; }
    std::string calls;
};

// ReadDocument sets the restart request and then notifies the cover listener, then the background
// listener, once each. The flag is cleared first, so only this read can set it.
TEST_F(ProjectFileTest, ReadingIsASceneReplacementThatNotifiesOnceAtItsEnd) {
    OrderListener listener;
    doc.AddCoverListener(&listener);
    doc.AddBackgroundListener(&listener);
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string("<cover><cover type=\"cd\"/><background mode=\"0\"/></cover>"));
    RestartRequest().store(false);
    ReadDocument(doc, xml, "/base/");
    EXPECT_TRUE(RestartRequest().load());
    EXPECT_EQ(listener.calls, "CB");
    // The type "cd" selects position 7.
    EXPECT_EQ(doc.shapeIndex, 7u);
    EXPECT_EQ(doc.backgroundMode, 0);
    // Removed before the listener goes out of scope, so the document keeps no pointer to it.
    doc.RemoveCoverListener(&listener);
    doc.RemoveBackgroundListener(&listener);
}

}  // namespace
}  // namespace vellumo
