// End-to-end tests of the built vellumo-render executable: options, documents, exit
// statuses and messages, and what it writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// Exit status and both captured output streams of one run; the status is -1 if the process did not
// exit normally.
struct RunResult {
    int status = -1;
    std::string out, err;
};

// Binary mode keeps picture bytes exact; a file that does not exist reads as an empty string,
// because nothing is copied from the unopened stream.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class VellumoRender : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vellumo-cli-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The arguments are pasted into a shell command, so the shell splits them; both output streams
    // go to files in dir that are read back afterwards.
    RunResult Render(const std::string& args) {
        fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        std::string command = "cd '" + dir.string() + "' && '" VELLUMO_RENDER_EXE "' " + args + " >'" + out.string() +
                              "' 2>'" + err.string() + "' </dev/null";
        int raw = std::system(command.c_str());
        RunResult r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        return r;
    }

    // A small, quick render of whatever the arguments describe.
    static std::string Quick() { return "--size 64x64 --quality 1 --seed 7 --threads 1 -q "; }

    fs::path dir;
};

// Bytes 1 to 3 of the PNG signature spell PNG; the length check also covers the reads of bytes 16
// to 19 in PngWidth.
bool IsPng(const std::string& bytes) { return bytes.size() > 24 && bytes.compare(1, 3, "PNG") == 0; }

// The IHDR width is a big-endian 32-bit value at bytes 16 to 19, after the 8-byte signature and
// the chunk's length and type; bytes 00 00 00 40 give 64.
int PngWidth(const std::string& bytes) {
    auto b = [&](int i) { return static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]); };
    return (b(16) << 24) | (b(17) << 16) | (b(18) << 8) | b(19);
}

TEST_F(VellumoRender, HelpAndVersion) {
    RunResult help = Render("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: vellumo-render"), std::string::npos);
    EXPECT_NE(help.out.find("--save-project"), std::string::npos);
    RunResult version = Render("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Vellumo ver 2.6\n");
}

// keep.png holds "old" so the final check shows that no rejected command line wrote to or
// truncated the output.
TEST_F(VellumoRender, BadUsageNamesTheOptionAndWritesNothing) {
    WriteFile(dir / "keep.png", "old");
    struct Case {
        const char* args;
        const char* mentions;
    };
    // Each command line is refused before any rendering, paired with the text its message must
    // contain: the option, the value, or the extra file.
    const Case cases[] = {
        {"", "-o"},
        {"--size 10x10 -o keep.png", "--size"},
        {"--size 800 -o keep.png", "--size"},
        {"--quality 0 -o keep.png", "--quality"},
        {"--quality 101 -o keep.png", "--quality"},
        {"--preset 13 -o keep.png", "--preset"},
        {"--threads 0 -o keep.png", "--threads"},
        {"--seed -1 -o keep.png", "--seed"},
        {"-f tiff -o keep.png", "tiff"},
        {"-o keep.gif", "keep.gif"},
        {"--bogus -o keep.png", "--bogus"},
        {"a.vlmx b.vlmx -o keep.png", "b.vlmx"},
        {"-o", "-o"},
    };
    for (const Case& c : cases) {
        RunResult r = Render(c.args);
        // Usage errors exit with 2, while load and write failures in later tests exit with 1.
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << ": " << r.err;
    }
    EXPECT_EQ(ReadFile(dir / "keep.png"), "old");
}

TEST_F(VellumoRender, NewDocumentRendersTheSampleBox) {
    // Without a project argument, Quick renders a new document.
    RunResult r = Render(Quick() + "-o box.png");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string png = ReadFile(dir / "box.png");
    ASSERT_TRUE(IsPng(png));
    EXPECT_EQ(PngWidth(png), 64);
    EXPECT_NE(png.find("Software"), std::string::npos);
    EXPECT_NE(png.find("Vellumo"), std::string::npos);
}

// The same seed with one thread must give byte-identical files, and seed 8 must give different
// ones, so the seed really feeds the render.
TEST_F(VellumoRender, SeedAndOneThreadReproduceThePicture) {
    ASSERT_EQ(Render(Quick() + "--preset 4 -o a.png").status, 0);
    ASSERT_EQ(Render(Quick() + "--preset 4 -o b.png").status, 0);
    EXPECT_EQ(ReadFile(dir / "a.png"), ReadFile(dir / "b.png"));
    ASSERT_EQ(Render("--size 64x64 --quality 1 --seed 8 --threads 1 -q --preset 4 -o c.png").status, 0);
    EXPECT_NE(ReadFile(dir / "a.png"), ReadFile(dir / "c.png"));
}

TEST_F(VellumoRender, FormatFollowsTheOptionOrTheExtension) {
    ASSERT_EQ(Render(Quick() + "-o pic.jpeg").status, 0);
    std::string jpeg = ReadFile(dir / "pic.jpeg");
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
    EXPECT_NE(jpeg.find("Vellumo"), std::string::npos);
    ASSERT_EQ(Render(Quick() + "-f bmp -o pic.png").status, 0);
    EXPECT_EQ(ReadFile(dir / "pic.png").substr(0, 2), "BM");
}

TEST_F(VellumoRender, SavedProjectLoadsBackIdentically) {
    // With no -o, only the project is written.
    RunResult first = Render("--preset 7 --size 100x80 --quality 33 --save-project first.vlmx");
    ASSERT_EQ(first.status, 0) << first.err;
    std::string text = ReadFile(dir / "first.vlmx");
    EXPECT_NE(text.find("width=\"100\""), std::string::npos);
    EXPECT_NE(text.find("quality=\"33\""), std::string::npos);
    EXPECT_NE(text.find("type=\"beveled-box\""), std::string::npos);
    RunResult second = Render("first.vlmx --save-project second.vlmx");
    ASSERT_EQ(second.status, 0) << second.err;
    // Loading the saved project and saving it again must give the same bytes.
    EXPECT_EQ(ReadFile(dir / "second.vlmx"), text);
}

TEST_F(VellumoRender, TransparentBackgroundOnlyAsPng) {
    WriteFile(dir / "clear.vlmx",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<cover><cover type=\"cd\"/>"
              "<background mode=\"0\" color=\"16777215\" image=\"\"/></cover>\r\n");
    // The test treats this background as transparent: JPEG is refused with status 2 and a message
    // naming PNG, and PNG is written with alpha.
    RunResult jpeg = Render(Quick() + "clear.vlmx -o clear.jpg");
    EXPECT_EQ(jpeg.status, 2);
    EXPECT_NE(jpeg.err.find("PNG"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "clear.jpg"));
    ASSERT_EQ(Render(Quick() + "clear.vlmx -o clear.png").status, 0);
    std::string png = ReadFile(dir / "clear.png");
    ASSERT_TRUE(IsPng(png));
    EXPECT_EQ(png[25], 6);  // colour type RGBA
}

TEST_F(VellumoRender, DamagedInputsGiveClearMessages) {
    // The fixed seed makes the noise file the same on every run.
    std::mt19937 random(3);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    WriteFile(dir / "noise.vlmx", noise);
    RunResult r = Render(Quick() + "noise.vlmx -o out.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Error loading project"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "out.png"));

    r = Render(Quick() + "missing.vlmx -o out.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("missing.vlmx"), std::string::npos);

    // A truncated side picture and a missing background picture: warnings, still a picture.
    std::string side = ReadFile(fs::path(VELLUMO_BIN_DIR) / "Images" / "BoxFront.png");
    // At least 2000 bytes, so that half the file is still a sizable but truncated picture.
    ASSERT_GT(side.size(), 2000u);
    WriteFile(dir / "half.png", side.substr(0, side.size() / 2));
    WriteFile(dir / "damaged.vlmx",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<cover><cover type=\"simple-box\"/>"
              "<sides count=\"5\"><side name=\"Front\" file=\".\\half.png\" color=\"4294967295\"/>"
              "<side name=\"Left\" file=\"\" color=\"4294967295\"/><side name=\"Top\" file=\"\" color=\"4294967295\"/>"
              "<side name=\"Back\" file=\"\" color=\"4294967295\"/><side name=\"Right\" file=\"\" color=\"4294967295\"/>"
              "</sides><background mode=\"2\" color=\"16777215\" image=\"nowhere.jpg\"/></cover>\r\n");
    // Both bad pictures only cause warnings on stderr; the exit status is still 0 and a PNG is
    // still written.
    r = Render("--size 64x64 --quality 1 --threads 1 damaged.vlmx -o out.png");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("half.png"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nowhere.jpg"), std::string::npos) << r.err;
    EXPECT_TRUE(IsPng(ReadFile(dir / "out.png")));
}

TEST_F(VellumoRender, UnwritableOutputFailsWithoutTouchingTheOldFile) {
    WriteFile(dir / "old.png", "old");
    // A missing folder must fail with status 1 and a message that quotes the path as given.
    RunResult r = Render(Quick() + "-o no/such/folder/out.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no/such/folder/out.png"), std::string::npos);
    r = Render(Quick() + "--save-project no/such/folder/p.vlmx");
    EXPECT_EQ(r.status, 1);
    fs::create_directories(dir / "taken.png");  // a folder where the picture should go
    // A folder in the way must fail, and the folder must be left in place.
    r = Render(Quick() + "-o taken.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(fs::is_directory(dir / "taken.png"));
    EXPECT_EQ(ReadFile(dir / "old.png"), "old");
}

}  // namespace
