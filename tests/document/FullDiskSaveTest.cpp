// Saving a project over an existing one on a disk that is full or read-only: the save
// reports the system's reason, the old file stays whole, no temporary file is left, and
// the document keeps its unsaved changes. Runs on a tiny private tmpfs (see SmallDisk.h),
// since permissions do not stop the superuser the tests run as.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/ProjectFile.h"
#include "document/ProjectTestSupport.h"
#include "support/SmallDisk.h"

namespace vellumo {
namespace {

using testing::BuiltInDocument;
using testing::ReadTextFile;
using testing::RunOnSmallDisk;
using testing::TempFolder;
using testing::WriteTextFile;

constexpr const char* kOldProject = "<?xml version=\"1.0\"?>\r\n<cover><camera horizontal=\"7\"/></cover>\r\n";

// Exit statuses of the child: which expectation failed.
enum Outcome { kAllHeld = 0, kSetupFailed = 1, kSaved = 2, kWrongMessage = 3, kOldFileChanged = 4,
               kLeftovers = 5, kFlagsChanged = 6 };

int SaveOverOldProject(CoverDocument& doc, const std::string& folder, const char* message, bool readOnly) {
    const std::string path = folder + "/project.vlmx";
    WriteTextFile(path, kOldProject);
    if (ReadTextFile(path) != kOldProject) return kSetupFailed;
    if (readOnly ? !testing::MakeReadOnly(folder) : !testing::FillUp(folder + "/filler")) return kSetupFailed;
    const std::size_t entries = std::distance(std::filesystem::directory_iterator(folder), {});

    const FileResult result = SaveProject(doc, path);
    if (result.ok) return kSaved;
    if (result.message != message) return kWrongMessage;
    if (ReadTextFile(path) != kOldProject) return kOldFileChanged;
    if (std::distance(std::filesystem::directory_iterator(folder), {}) != static_cast<long>(entries)) return kLeftovers;
    if (!doc.IsModified() || !doc.modified) return kFlagsChanged;
    return kAllHeld;
}

class FullDiskSave : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.document.SetCamera(10, 20, 30, 40, 5, 6);  // unsaved changes
        ASSERT_TRUE(fixture.document.IsModified());
    }
    void Run(const char* message, bool readOnly) {
        const std::string mountPoint = folder.MakeFolder("disk");
        const int status = RunOnSmallDisk(mountPoint, 64, [&] {
            return SaveOverOldProject(fixture.document, mountPoint, message, readOnly);
        });
        if (status == testing::kSmallDiskUnavailable) GTEST_SKIP() << "no private tmpfs can be mounted here";
        EXPECT_EQ(status, kAllHeld) << "see Outcome for the expectation that failed";
    }
    BuiltInDocument fixture;
    TempFolder folder;
};

TEST_F(FullDiskSave, NoSpaceLeftKeepsTheOldProject) { Run("Error: 0x8007001C", false); }  // ENOSPC

TEST_F(FullDiskSave, ReadOnlyDiskKeepsTheOldProject) { Run("Error: 0x8007001E", true); }  // EROFS

}  // namespace
}  // namespace vellumo
