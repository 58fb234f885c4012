// Inputs found by fuzzing (kept under tests/fuzz/regressions/<reader>/) and hostile files
// the fuzzers cannot make: each goes through the same entry point the program uses, and
// each is either read correctly or refused without a trace.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <span>

#include "document/CoverDocument.h"
#include "document/Picture.h"
#include "document/PictureFiles.h"
#include "document/Presets.h"
#include "document/ProjectFile.h"
#include "document/ProjectTestSupport.h"
#include "shapes/ShapeCatalogue.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;
using testing::BmpSpec;
using testing::BuiltInDocument;
using testing::MakeBmp;
using testing::MakePng;
using testing::PngSpec;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

std::vector<fs::path> RegressionInputs(const char* reader) {
    std::vector<fs::path> files;
    const fs::path folder = fs::path(VELLUMO_SOURCE_DIR) / "tests" / "fuzz" / "regressions" / reader;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// ---- inputs found by fuzzing ------------------------------------------------------------

TEST(FuzzRegressions, PicturesDecodeWholeOrNotAtAll) {
    for (const fs::path& file : RegressionInputs("picture_decode")) {
        SCOPED_TRACE(file.filename().string());
        Picture picture(2, 2);
        const bool ok = DecodePictureBytes(ReadBytes(file.string()), picture);
        EXPECT_EQ(ok, !picture.Empty());
        EXPECT_EQ(picture.Pixels().size(), static_cast<std::size_t>(picture.Width()) * picture.Height() * 4);
    }
}

TEST(FuzzRegressions, PresetTextsLeaveAUsableDocument) {
    BuiltInDocument fixture;
    CoverDocument& doc = fixture.document;
    for (const fs::path& file : RegressionInputs("preset_text")) {
        SCOPED_TRACE(file.filename().string());
        const std::vector<uint8_t> bytes = ReadBytes(file.string());
        ApplyPresetText(doc, std::span<const unsigned char>(bytes.data(), bytes.size()));
        ASSERT_LT(doc.shapeIndex, Catalogue().Size());
        EXPECT_EQ(static_cast<int>(doc.sides.size()), Catalogue().At(doc.shapeIndex).GetSideCount());
    }
}

TEST(FuzzRegressions, ProjectsLoadOrReportAndLeaveAUsableDocument) {
    BuiltInDocument fixture;
    CoverDocument& doc = fixture.document;
    TempFolder folder;
    for (const fs::path& file : RegressionInputs("project_load")) {
        SCOPED_TRACE(file.filename().string());
        const std::string path = folder.File("project.vlmx");
        WriteBytes(path, ReadBytes(file.string()));
        const FileResult result = LoadProject(doc, path);
        EXPECT_EQ(result.ok, result.message.empty());
        ASSERT_LT(doc.shapeIndex, Catalogue().Size());
        EXPECT_EQ(static_cast<int>(doc.sides.size()), Catalogue().At(doc.shapeIndex).GetSideCount());
    }
}

// The older layout subtracts biases from the camera values; extreme values in a file
// stick to the ends of the int range instead of overflowing.
TEST(HostileProject, OlderCameraBiasesSaturateAtTheIntRange) {
    struct Case {
        const char* attributes;
        int perspective, offsetH, offsetV;
    };
    const Case cases[] = {
        {R"(zoom="-2147483648" offset-h="-2147483648" offset-v="-2147483600")", INT_MAX, INT_MIN, INT_MIN},
        {R"(zoom="2147483647" offset-h="2147483647" offset-v="2147483647")", 100 - INT_MAX, INT_MAX - 100,
         INT_MAX - 150},
        {R"(zoom="50" offset-h="100" offset-v="137")", 50, 0, -13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        BuiltInDocument fixture;
        const std::string text = std::string("<cover><camera ") + c.attributes + "/></cover>";
        ASSERT_TRUE(ApplyPresetText(fixture.document, std::span(reinterpret_cast<const unsigned char*>(text.data()),
                                                                text.size())));
        EXPECT_EQ(fixture.document.cameraPerspective, c.perspective);
        EXPECT_EQ(fixture.document.cameraOffsetH, c.offsetH);
        EXPECT_EQ(fixture.document.cameraOffsetV, c.offsetV);
    }
    // A missing attribute keeps an extreme current value without overflowing either.
    BuiltInDocument fixture;
    fixture.document.cameraOffsetV = INT_MAX;
    const std::string text = "<cover><camera zoom=\"50\"/></cover>";
    ASSERT_TRUE(ApplyPresetText(fixture.document, std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size())));
    EXPECT_EQ(fixture.document.cameraOffsetV, INT_MAX - 150);
}

// A project may store any int as a camera value; a mouse move from there wraps and clamps
// as from any other value.
TEST(HostileProject, MouseMovesFromExtremeStoredCameraValuesStayInRange) {
    BuiltInDocument fixture;
    CoverDocument& doc = fixture.document;
    doc.cameraHorizontal = INT_MAX;
    doc.cameraVertical = INT_MAX;
    doc.cameraDistance = INT_MIN;
    doc.OrbitCamera(10, 10, -10);
    EXPECT_EQ(doc.cameraHorizontal, (INT_MAX % 360 + 10) % 360);
    EXPECT_EQ(doc.cameraVertical, 89);
    EXPECT_EQ(doc.cameraDistance, 0);
    doc.cameraHorizontal = INT_MIN;
    doc.OrbitCamera(-10, 0, 0);
    EXPECT_EQ(doc.cameraHorizontal, ((INT_MIN % 360 - 10) % 360 + 360) % 360);

    doc.cameraOffsetH = INT_MAX;
    doc.cameraOffsetV = INT_MIN;
    doc.PanCamera(5, -5);
    EXPECT_EQ(doc.cameraOffsetH, 100);
    EXPECT_EQ(doc.cameraOffsetV, -100);
}

// ---- pictures that declare a size their data cannot fill ----------------------------------

long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A few hundred bytes declaring 8000 x 8000 pixels (256 MB, within the accepted size).
// Without the checks of the data's length each would allocate the whole picture first.
std::vector<std::pair<const char*, std::vector<uint8_t>>> TinyFilesOfLargePictures() {
    std::vector<std::pair<const char*, std::vector<uint8_t>>> files;
    PngSpec png;
    png.declaredWidth = 8000;
    png.declaredHeight = 8000;
    files.push_back({"png without pixel data", MakePng(png)});
    BmpSpec rle;
    rle.width = 8000;
    rle.height = 8000;
    rle.bitsPerPixel = 8;
    rle.compression = 1;
    rle.palette = {10, 20, 30, 0};
    rle.pixels = {255, 0, 255, 0, 0, 0, 255, 0};  // two runs and one ended row, then nothing
    files.push_back({"run-length bmp cut short", MakeBmp(rle)});
    // A whole 16 x 16 JPEG whose frame header is patched to 8000 x 8000.
    for (bool progressive : {false, true}) {
        testing::JpegSpec spec;
        spec.samples.assign(16 * 16 * 3, 128);
        spec.progressive = progressive;
        std::vector<uint8_t> jpeg = testing::MakeJpeg(spec);
        for (std::size_t i = 0; i + 8 < jpeg.size(); ++i)
            if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
                jpeg[i + 5] = jpeg[i + 7] = 0x1F;
                jpeg[i + 6] = jpeg[i + 8] = 0x40;
                break;
            }
        files.push_back({progressive ? "progressive jpeg of a small picture's data" : "jpeg of a small picture's data",
                         jpeg});
    }
    return files;
}

TEST(HostilePicture, DataTooShortForTheDeclaredSizeIsRefusedBeforeAllocating) {
    const auto files = TinyFilesOfLargePictures();
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(bytes.empty());
        ASSERT_LT(bytes.size(), 2000u);
        Picture picture;
        EXPECT_FALSE(DecodePictureBytes(bytes, picture));
        EXPECT_TRUE(picture.Empty());
    }
    // Refusing late, on the missing data, would show as 256 MB of peak memory.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const long before = PeakResidentKilobytes();
        for (const auto& file : files) {
            Picture picture;
            if (DecodePictureBytes(file.second, picture)) _exit(2);
        }
        _exit(PeakResidentKilobytes() - before > 64 * 1024 ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: memory was allocated for a refused picture; 2: one decoded";
}

TEST(HostilePicture, RunLengthEndMarkerCompletesALargePlainPicture) {
    // The end marker right away is a whole picture in the first palette colour.
    BmpSpec rle;
    rle.width = 300;
    rle.height = 200;
    rle.bitsPerPixel = 8;
    rle.compression = 1;
    rle.palette = {10, 20, 30, 0, 40, 50, 60, 0};
    rle.pixels = {2, 1, 0, 1};  // two pixels of colour 1 on the bottom row, end of picture
    Picture picture;
    ASSERT_TRUE(DecodePictureBytes(MakeBmp(rle), picture));
    ASSERT_EQ(picture.Width(), 300);
    ASSERT_EQ(picture.Height(), 200);
    EXPECT_EQ(testing::PixelAt(picture, 0, 199), (testing::Bgra{40, 50, 60, 255}));
    EXPECT_EQ(testing::PixelAt(picture, 1, 199), (testing::Bgra{40, 50, 60, 255}));
    EXPECT_EQ(testing::PixelAt(picture, 2, 199), (testing::Bgra{10, 20, 30, 255}));
    EXPECT_EQ(testing::PixelAt(picture, 299, 0), (testing::Bgra{10, 20, 30, 255}));
}

// ---- files a side cannot read ---------------------------------------------------------------

// The superuser reads every file, so a locked file is tried by an ordinary user in a child.
TEST(HostilePicture, LockedFileIsUnreadableForAnOrdinaryUser) {
    TempFolder folder;
    const std::string locked = folder.File("locked.bmp");
    testing::WriteTinyBmp(locked);
    ASSERT_EQ(chmod(locked.c_str(), 0600), 0);
    ASSERT_EQ(chmod(folder.Base().c_str(), 0755), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
        if (geteuid() == 0) _exit(3);
        Picture picture(2, 2);
        const bool decoded = DecodePictureFile(locked, picture);
        _exit(decoded ? 1 : picture.Empty() ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the locked file decoded; 2: the picture was not emptied";
    Picture picture;
    EXPECT_TRUE(DecodePictureFile(locked, picture)) << "the owner still reads it";
}

TEST(HostilePicture, SideGivenSomethingThatIsNotAPictureKeepsThePathAndNoPicture) {
    BuiltInDocument fixture;
    TempFolder folder;
    WriteBytes(folder.File("empty.png"), {});
    folder.MakeFolder("folder.png");
    testing::WriteTinyBmp(folder.File("good.bmp"));
    const std::string paths[] = {folder.File("empty.png"), folder.File("folder.png"), folder.File("missing.jpg"),
                                 "/dev/null", "/proc/self/status", folder.File("good.bmp/inside.png")};
    SideImage& side = *fixture.document.sides[0];
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        side.SetFile(folder.File("good.bmp"));
        ASSERT_FALSE(side.picture.Empty());
        side.SetFile(path);
        EXPECT_EQ(side.file, path);
        EXPECT_TRUE(side.picture.Empty());
        EXPECT_TRUE(side.changed);
    }
}

}  // namespace
}  // namespace vellumo
