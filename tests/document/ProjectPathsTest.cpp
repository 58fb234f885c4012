/*
 * Checks the three path helpers behind a project file's picture references. ProjectBaseFolder cuts
 * a project path just after its last "/" or "\". RelativeProjectPath writes a picture path
 * relative to that base with backslash separators. ResolveProjectPath joins a stored path back
 * onto the base and normalises it. The last test round-trips a relative base through
 * MakeAbsolutePath against the working folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "document/ProjectPaths.h"

namespace vellumo {
namespace {

// Either separator style ends the base folder. A name with no separator, or an empty project path,
// gives an empty base.
TEST(ProjectPathsTest, BaseFolderEndsAtTheLastSeparator) {
    struct Case {
        const char* project;
        const char* base;
    };
    const Case cases[] = {
        {"/home/u/a.vlmx", "/home/u/"}, {"a.vlmx", ""}, {"sub/a.vlmx", "sub/"},
        {"C:\\work\\a.vlmx", "C:\\work\\"}, {"/a.vlmx", "/"}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ProjectBaseFolder(c.project), c.base) << c.project;
}

// Paths are compared by whole folder names, so "/p/qq/" shares only "/p/" with "/p/q/". From base
// "/p/q/" to "/x/front.png" the path climbs out of q and p, then enters x, giving
// "..\..\x\front.png". An empty base, or a path on another drive, is written unchanged.
TEST(ProjectPathsTest, WrittenPathsAreRelativeWithBackslashes) {
    struct Case {
        const char* base;
        const char* path;
        const char* written;
    };
    const Case cases[] = {
        {"/p/q/", "/p/q/front.png", ".\\front.png"},
        {"/p/q/", "/p/q/art/deep/front.png", ".\\art\\deep\\front.png"},
        {"/p/q/", "/p/other/front.png", "..\\other\\front.png"},
        {"/p/q/", "/x/front.png", "..\\..\\x\\front.png"},
        {"/p/q/", "/p/q/./a/../front.png", ".\\front.png"},
        {"/p/q", "/p/q/front.png", ".\\front.png"},  // a base without its trailing separator
        {"/", "/front.png", ".\\front.png"},
        {"/p/q/", "/p/qq/front.png", "..\\qq\\front.png"},  // a shared prefix is no shared folder
        {"", "/p/q/front.png", "/p/q/front.png"},           // no base folder: the path itself
        {"/p/q/", "", ""},
        {"/p/q/", "C:\\art\\front.png", "C:\\art\\front.png"},  // another drive
    };
    for (const Case& c : cases) EXPECT_EQ(RelativeProjectPath(c.base, c.path), c.written) << c.base << " " << c.path;
}

// Stored paths may use either separator. The result always uses "/" and has "." and ".." folded
// away.
TEST(ProjectPathsTest, ReadPathsAreJoinedToTheBaseAndNormalised) {
    struct Case {
        const char* base;
        const char* stored;
        const char* read;
    };
    // From "/p/q/", four ".." steps would pass the root, so they stop at "/". Under the relative
    // base "sub/", the second ".." has no known folder to remove and is kept.
    const Case cases[] = {
        {"/p/q/", ".\\front.png", "/p/q/front.png"},
        {"/p/q/", "./art/front.png", "/p/q/art/front.png"},
        {"/p/q/", "..\\other\\front.png", "/p/other/front.png"},
        {"/p/q/", "..\\..\\..\\..\\front.png", "/front.png"},  // nothing above the root
        {"/p/q/", "art\\.\\x\\..\\front.png", "/p/q/art/front.png"},
        {"/p/q/", "/abs/front.png", "/abs/front.png"},
        {"/p/q/", "C:\\art\\front.png", "C:\\art\\front.png"},
        {"/p/q/", "", ""},
        {"", ".\\front.png", "front.png"},
        {"sub/", "..\\..\\front.png", "../front.png"},  // relative bases keep leading ".."
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveProjectPath(c.base, c.stored), c.read) << c.base << " " << c.stored;
}

// Writes a path under the working folder relative to "sub/" and resolves it again.
// MakeAbsolutePath must then turn the leftover relative result into the original absolute path.
TEST(ProjectPathsTest, RelativePathsOfRelativeBasesStillReadBackToTheSameFile) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string picture = std::string(cwd) + "/elsewhere/front.png";
    const std::string written = RelativeProjectPath("sub/", picture);
    EXPECT_EQ(MakeAbsolutePath(ResolveProjectPath("sub/", written)), picture) << written;
    // MakeAbsolutePath also folds "a/.." before prefixing the working folder.
    EXPECT_EQ(MakeAbsolutePath("a/../b.png"), std::string(cwd) + "/b.png");
}

}  // namespace
}  // namespace vellumo
