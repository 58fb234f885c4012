// vellumo-render with projects whose final render settings the Final Render page would
// never offer: it refuses to render them with a message that names the value and the
// option that overrides it, renders them when the option is given, and still converts
// them with --save-project alone.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Exit status and captured standard error of one run; the status stays -1 when the process did not
// end by exiting normally, for example when a signal killed it.
struct Outcome {
    int status = -1;
    std::string err;
};

class HostileProject : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep the folder apart per test and per running test
        // binary, and remove_all first clears anything left behind by an interrupted earlier run.
        dir = fs::temp_directory_path() / ("vellumo-cli-hostile-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Overwrites p.vlmx with a minimal CD cover project that has the given render element spliced
    // inside the outer cover element, so each loop case starts from its own project.
    void WriteProject(const std::string& render) {
        std::ofstream(dir / "p.vlmx", std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<cover><cover type=\"cd\"/>" << render << "</cover>\r\n";
    }

    // Runs from inside dir so that relative paths land there, throws stdout away and gives an
    // empty stdin so the program cannot wait for input; -q and one thread keep each run short.
    Outcome Run(const std::string& args) {
        const fs::path err = dir / "stderr.txt";
        const std::string command = "cd '" + dir.string() + "' && '" VELLUMO_RENDER_EXE "' -q --threads 1 " + args +
                                    " >/dev/null 2>'" + err.string() + "' </dev/null";
        const int raw = std::system(command.c_str());
        Outcome o;
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(err);
        std::stringstream text;
        text << in.rdbuf();
        o.err = text.str();
        return o;
    }

    fs::path dir;
};

TEST_F(HostileProject, RenderSettingsOutsideTheirRangesAreRefusedWithTheirValue) {
    struct Case {
        const char* render;
        const char* mentions;
        const char* option;
    };
    // Each case pairs a bad project value with the text the message must quote and the option it
    // must name; the -2147483648 case checks that the values are echoed exactly as read.
    const Case cases[] = {
        {R"(<render width="0" height="240" quality="50"/>)", "0x240", "--size"},
        {R"(<render width="320" height="99999" quality="50"/>)", "320x99999", "--size"},
        {R"(<render width="-5" height="-2147483648" quality="50"/>)", "-5x-2147483648", "--size"},
        {R"(<render width="63" height="4001" quality="50"/>)", "63x4001", "--size"},
        {R"(<render width="320" height="240" quality="0"/>)", "quality 0", "--quality"},
        {R"(<render width="320" height="240" quality="2147483647"/>)", "quality 2147483647", "--quality"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.render);
        WriteProject(c.render);
        const Outcome o = Run("p.vlmx -o out.png");
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_NE(o.err.find(c.mentions), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(c.option), std::string::npos) << o.err;
        // No case may create out.png, so a file left over from an earlier case would also fail
        // here.
        EXPECT_FALSE(fs::exists(dir / "out.png"));
    }
}

TEST_F(HostileProject, OptionsOverrideTheProjectsBadSettings) {
    // Every render value is bad at once, so a successful run shows that each option replaces its
    // value.
    WriteProject(R"(<render width="0" height="99999" quality="2147483647"/>)");
    const Outcome o = Run("p.vlmx --size 64x64 --quality 1 --seed 3 -o out.png");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(fs::exists(dir / "out.png"));
}

TEST_F(HostileProject, SavingWithoutRenderingKeepsTheValuesAsRead) {
    // Without -o nothing is rendered, so out-of-range values must survive the rewrite unchanged.
    WriteProject(R"(<render width="0" height="99999" border="0" quality="-3"/>)");
    const Outcome o = Run("p.vlmx --save-project copy.vlmx");
    EXPECT_EQ(o.status, 0) << o.err;
    std::ifstream in(dir / "copy.vlmx");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(R"(<render width="0" height="99999" border="0" quality="-3"/>)"), std::string::npos)
        << text.str();
}

}  // namespace
