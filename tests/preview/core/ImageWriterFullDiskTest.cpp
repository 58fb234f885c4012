// Saving a picture over an existing one on a disk that is full or read-only, in every
// format: the save fails with the system's reason, the old file stays whole and no
// temporary file is left. Runs on a tiny private tmpfs (see SmallDisk.h), since
// permissions do not stop the superuser the tests run as.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "document/PictureFiles.h"
#include "preview/ImageWriter.h"
#include "support/SmallDisk.h"

namespace vellumo {
namespace {

using testing::ReadBytes;
using testing::RunOnSmallDisk;
using testing::ScratchFolder;
using testing::WriteBytes;

// Exit statuses of the child: which expectation failed.
enum Outcome { kAllHeld = 0, kSetupFailed = 1, kWritten = 2, kWrongReason = 3, kOldFileChanged = 4, kLeftovers = 5 };

// Noise does not compress, so even PNG and JPEG need far more room than the disk has.
Picture NoisePicture() {
    std::mt19937 random(9);
    Picture picture(128, 128);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width() * 4; ++x) picture.Row(y)[x] = static_cast<uint8_t>(random());
    return picture;
}

int WriteOverOldPicture(const std::string& folder, ImageFormat format, bool readOnly, const char* reason) {
    const std::string path = folder + "/render.out";
    const std::vector<uint8_t> old(1000, 42);
    WriteBytes(path, old);
    if (ReadBytes(path) != old) return kSetupFailed;
    if (readOnly ? !testing::MakeReadOnly(folder) : !testing::FillUp(folder + "/filler")) return kSetupFailed;
    const std::size_t entries = std::distance(std::filesystem::directory_iterator(folder), {});

    ImageWriteOptions options;
    options.format = format;
    std::string error;
    if (WriteImageFile(path, NoisePicture(), options, error)) return kWritten;
    if (error.find(reason) == std::string::npos) return kWrongReason;
    if (ReadBytes(path) != old) return kOldFileChanged;
    if (std::distance(std::filesystem::directory_iterator(folder), {}) != static_cast<long>(entries)) return kLeftovers;
    return kAllHeld;
}

TEST(ImageWriterFullDisk, NoSpaceOrReadOnlyKeepsTheOldPictureInEveryFormat) {
    struct Case {
        bool readOnly;
        const char* reason;
    };
    const Case cases[] = {{false, "No space left on device"}, {true, "Read-only file system"}};
    for (const Case& c : cases)
        for (ImageFormat format : {ImageFormat::Png, ImageFormat::Jpeg, ImageFormat::Bmp}) {
            SCOPED_TRACE(std::string(c.reason) + " / " + ImageMimeType(format));
            ScratchFolder folder;
            const std::string mountPoint = folder.File("disk");
            std::filesystem::create_directory(mountPoint);
            const int status = RunOnSmallDisk(mountPoint, 48, [&] {
                return WriteOverOldPicture(mountPoint, format, c.readOnly, c.reason);
            });
            if (status == testing::kSmallDiskUnavailable) GTEST_SKIP() << "no private tmpfs can be mounted here";
            EXPECT_EQ(status, kAllHeld) << "see Outcome for the expectation that failed";
        }
}

}  // namespace
}  // namespace vellumo
