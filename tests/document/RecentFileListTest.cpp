/*
 * Tests RecentFileList, which keeps at most eight project paths with the newest first. It treats
 * paths that name the same file as one entry, including paths in other letter case or with "." and
 * ".." spellings, and stores relative paths as absolute ones. Entries lists only the stored paths
 * that exist as regular files, each with a display name, while Paths still returns every stored
 * path. RecentDisplayName shortens a path to about thirty characters.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "document/ProjectTestSupport.h"
#include "document/RecentFileList.h"

namespace vellumo {
namespace {

using testing::TempFolder;
using testing::WriteTextFile;

// Builds "/p/<i>.vlmx" for each i from from to to, both ends included, so Numbered(1, 8) gives
// eight paths.
std::vector<std::string> Numbered(int from, int to) {
    std::vector<std::string> paths;
    for (int i = from; i <= to; ++i) paths.push_back("/p/" + std::to_string(i) + ".vlmx");
    return paths;
}

// Add moves a matching entry to the front and keeps the others in their order: a, b, c plus c
// becomes c, a, b. The new spelling replaces the old text of the entry. An empty path is ignored.
TEST(RecentFileListTest, AddingMovesToTheTopWithoutASecondEntry) {
    RecentFileList list;
    list.SetPaths({"/p/a.vlmx", "/p/b.vlmx", "/p/c.vlmx"});
    list.Add("/p/c.vlmx");
    EXPECT_EQ(list.Paths(), (std::vector<std::string>{"/p/c.vlmx", "/p/a.vlmx", "/p/b.vlmx"}));
    list.Add("/P/B.VLMX");  // the same file in other letter case replaces its entry
    EXPECT_EQ(list.Paths(), (std::vector<std::string>{"/P/B.VLMX", "/p/c.vlmx", "/p/a.vlmx"}));
    list.Add("/p/./x/../a.vlmx");  // spelled differently, still the same file
    EXPECT_EQ(list.Paths(), (std::vector<std::string>{"/p/a.vlmx", "/P/B.VLMX", "/p/c.vlmx"}));
    list.Add("");
    EXPECT_EQ(list.Paths().size(), 3u);
}

// Eight adds in order leave the newest at the front. The ninth distinct file drops the oldest
// entry from the back.
TEST(RecentFileListTest, ANinthDistinctFilePushesTheOldestOut) {
    RecentFileList list;
    for (const std::string& p : Numbered(1, 8)) list.Add(p);
    ASSERT_EQ(list.Paths().size(), 8u);
    EXPECT_EQ(list.Paths().front(), "/p/8.vlmx");
    EXPECT_EQ(list.Paths().back(), "/p/1.vlmx");
    list.Add("/p/9.vlmx");
    ASSERT_EQ(list.Paths().size(), 8u);
    EXPECT_EQ(list.Paths().front(), "/p/9.vlmx");
    EXPECT_EQ(list.Paths().back(), "/p/2.vlmx");
}

// Unlike repeated Add calls, SetPaths keeps the stored order as given. It skips the empty second
// value and stops after eight, so eleven values give paths 1 to 8.
TEST(RecentFileListTest, StoredListIsTakenInOrderUpToEightSkippingEmptyValues) {
    RecentFileList list;
    std::vector<std::string> stored = Numbered(1, 10);
    stored.insert(stored.begin() + 1, "");
    list.SetPaths(stored);
    EXPECT_EQ(list.Paths(), Numbered(1, 8));
}

TEST(RecentFileListTest, RelativePathsAreMadeAbsolute) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    RecentFileList list;
    list.Add("sub/../a.vlmx");
    EXPECT_EQ(list.Paths().front(), std::string(cwd) + "/a.vlmx");
}

// The directory named "folder.vlmx" is left out of Entries. Deleting a file removes it from
// Entries on the next call, but Paths still holds all three. The argument to Entries is the
// current folder used for display names.
TEST(RecentFileListTest, EntriesLeaveOutMissingFilesButTheStoredListKeepsThem) {
    TempFolder folder;
    WriteTextFile(folder.File("kept.vlmx"), "x");
    WriteTextFile(folder.File("deleted.vlmx"), "x");
    folder.MakeFolder("folder.vlmx");
    RecentFileList list;
    list.SetPaths({folder.File("deleted.vlmx"), folder.File("kept.vlmx"), folder.File("folder.vlmx")});
    EXPECT_EQ(list.Entries("/").size(), 2u);  // a folder is no project file
    ASSERT_EQ(unlink(folder.File("deleted.vlmx").c_str()), 0);

    std::vector<RecentFileEntry> entries = list.Entries(folder.Base());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, folder.File("kept.vlmx"));
    EXPECT_EQ(entries[0].displayName, "kept.vlmx");  // lies in the current folder
    EXPECT_GT(entries[0].lastAccess, 0);
    EXPECT_EQ(list.Paths().size(), 3u);
    EXPECT_TRUE(RecentFileList().Entries("/").empty());
}

// A file in the current folder shows as its bare name, with or without a trailing separator on the
// folder. A longer path keeps its first folder, "...", and as many trailing folders as fit in
// thirty characters. "/home/.../2024/covers/box.vlmx" is exactly 30, and adding "projects/" would
// make 39. When even the first folder, "..." and the name exceed 30, the name alone is shown.
TEST(RecentFileListTest, DisplayNamesAreShortenedFromTheMiddle) {
    struct Case {
        const char* path;
        const char* current;
        const char* shown;
    };
    const Case cases[] = {
        {"/home/u/a.vlmx", "/home/u", "a.vlmx"},
        {"/home/u/a.vlmx", "/home/u/", "a.vlmx"},
        {"/home/u/a.vlmx", "/home", "/home/u/a.vlmx"},
        {"/home/user/projects/2024/covers/box.vlmx", "/", "/home/.../2024/covers/box.vlmx"},
        {"/home/user/projects/2024/covers/spring-sale.vlmx", "/", "/home/.../spring-sale.vlmx"},
        {"/home/user/projects/2024/a-rather-long-project-name.vlmx", "/", "a-rather-long-project-name.vlmx"},
        {"/a-project-file-name-of-thirty-five.vlmx", "/tmp", "a-project-file-name-of-thirty-five.vlmx"},
        {"/abcdefghijklmnopqrstuv/x.vlmx", "/", "/abcdefghijklmnopqrstuv/x.vlmx"},  // exactly 30
        {"/abcdefghijklmnopqrstuvw/x.vlmx", "/", "x.vlmx"},  // the first folder alone is too long
        {"relative/folder/and/a/long/name/x.vlmx", "/", "/.../and/a/long/name/x.vlmx"},
    };
    for (const Case& c : cases) {
        std::string shown = RecentDisplayName(c.path, c.current);
        EXPECT_EQ(shown, c.shown) << c.path;
        // The length limit is 30 characters, or the expected name's own length when that name
        // alone is longer.
        EXPECT_LE(shown.size(), std::max<std::size_t>(30, std::string(c.shown).size()));
    }
}

}  // namespace
}  // namespace vellumo
