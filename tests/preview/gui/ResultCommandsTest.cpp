/*
 * Tests the commands that act on a rendered result: the export type list, saving to a file, and
 * copying to the clipboard. They receive a Screen and a ResultUi whose callbacks can be replaced.
 * The fixture loads a 6x4 pattern picture into a Screen tied to the DiscScene document. It
 * replaces the file chooser with one that returns the preset choice and the message box with one
 * that records each message, but keeps the standard clipboard placement. Written files and
 * clipboard data are compared with the screen's export picture.
 */
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "document/CoverDocument.h"
#include "preview/ClipboardBitmap.h"
#include "preview/ResultCommands.h"
#include "preview/Screen.h"
#include "preview/gui/PreviewGuiSupport.h"
#include "support/DiscScene.h"

namespace vellumo {
namespace {

using testing::DiscScene;

std::vector<uint8_t> ReadFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads four bytes as a little-endian value. The top byte is widened to uint32_t before shifting
// by 24, so a value of 128 or more cannot overflow a signed int.
uint32_t Le32(const uint8_t* at) { return at[0] | (at[1] << 8) | (at[2] << 16) | (uint32_t(at[3]) << 24); }

struct Message {
    QMessageBox::Icon icon;
    QString caption, text;
};

class ResultCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.SetImageRows(render.Row(0), -1, -1, render.Width(), render.Height());
        // This returns whatever choice holds, so an empty choice acts as a cancelled dialog.
        ui.chooseSaveFile = [this](QWidget*, const QString& title, const QString& types) {
            offeredTitle = title;
            offeredTypes = types;
            return choice;
        };
        ui.showMessage = [this](QWidget*, QMessageBox::Icon icon, const QString& caption, const QString& text) {
            messages.push_back({icon, caption, text});
        };
        // The real clipboard placement is kept so that the copy tests can read back the system
        // clipboard.
        ui.placeOnClipboard = ResultUi::Standard().placeOnClipboard;
    }

    void UseSolidBackground() {
        scene.doc.SetBackgroundColor(0x1E140A);  // red 10, green 20, blue 30
        scene.doc.SetBackgroundMode(kBackgroundSolidColor);
    }

    // The export picture is what saved files and clipboard data must match.
    Picture ExportPicture() const {
        Picture picture;
        EXPECT_TRUE(screen.BuildExportPicture(picture));
        return picture;
    }

    DiscScene scene;
    Screen screen{false, scene.doc};
    // The pattern's alpha cycles through 255, 128 and 0, so the render includes fully transparent
    // pixels.
    Picture render = testing::PatternPicture(6, 4);
    QTemporaryDir folder;
    ResultUi ui;
    std::optional<SaveChoice> choice;
    QString offeredTitle, offeredTypes;
    std::vector<Message> messages;
};

TEST_F(ResultCommandsTest, TypeListOffersOnlyPngForATransparentBackground) {
    // A transparent background allows only PNG; the solid colour and image backgrounds offer all
    // three types.
    EXPECT_EQ(ExportTypeList(kBackgroundTransparent), QStringLiteral("PNG Images (*.png)"));
    for (int mode : {kBackgroundSolidColor, kBackgroundImage})
        EXPECT_EQ(ExportTypeList(mode),
                  QStringLiteral("PNG Images (*.png)|JPEG Images (*.jpg)|BMP Images (*.bmp)"));
}

TEST_F(ResultCommandsTest, SavesInTheChosenTypesFormatWhateverTheNameSays) {
    UseSolidBackground();
    const Picture expected = ExportPicture();
    // With a solid background, the exported pixels in row 0 are fully opaque.
    for (int x = 0; x < expected.Width(); ++x) ASSERT_EQ(expected.Row(0)[x * 4 + 3], 255);
    struct Case {
        int type;
        const char* name;
        std::vector<uint8_t> magic;
        bool lossless;
    };
    // The type number decides the format, not the extension in the name; "shot.bmp" chosen as type
    // 1 is written as PNG. JPEG is lossy, so its pixels are not compared.
    const Case cases[] = {{1, "shot.bmp", {0x89, 'P', 'N', 'G'}, true},
                          {2, "shot.png", {0xFF, 0xD8, 0xFF}, false},
                          {3, "shot.jpg", {'B', 'M'}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        choice = SaveChoice{path, c.type};
        EXPECT_TRUE(SaveResultImage(nullptr, screen, ui));
        EXPECT_EQ(offeredTitle, QStringLiteral("Save Result Image"));
        EXPECT_EQ(offeredTypes, ExportTypeList(kBackgroundSolidColor));
        const std::vector<uint8_t> bytes = ReadFile(path);
        ASSERT_GE(bytes.size(), c.magic.size());
        EXPECT_TRUE(std::equal(c.magic.begin(), c.magic.end(), bytes.begin()));
        Picture saved;
        ASSERT_TRUE(DecodePictureBytes(bytes, saved));
        EXPECT_EQ(saved.Width(), 6);
        EXPECT_EQ(saved.Height(), 4);
        if (c.lossless) EXPECT_EQ(saved.Pixels(), expected.Pixels());
    }
    EXPECT_TRUE(messages.empty());
    // Only the three files: the replacement left no temporary file behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(ResultCommandsTest, TransparentBackgroundIsSavedAsPngWithTheRendersAlpha) {
    scene.doc.SetBackgroundMode(kBackgroundTransparent);
    const QString path = folder.filePath(QStringLiteral("alpha.png"));
    choice = SaveChoice{path, 1};
    ASSERT_TRUE(SaveResultImage(nullptr, screen, ui));
    EXPECT_EQ(offeredTypes, QStringLiteral("PNG Images (*.png)"));
    Picture saved;
    ASSERT_TRUE(DecodePictureFile(path.toStdString(), saved));
    const Picture expected = ExportPicture();
    EXPECT_EQ(saved.Pixels(), expected.Pixels());
    int transparent = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // Alpha is carried over from the render unchanged, including the fully transparent
            // pixels.
            EXPECT_EQ(saved.Row(y)[x * 4 + 3], render.Row(y)[x * 4 + 3]) << x << ", " << y;
            transparent += saved.Row(y)[x * 4 + 3] == 0;
        }
    EXPECT_GT(transparent, 0);
}

// A cancelled choice returns false and writes and reports nothing.
TEST_F(ResultCommandsTest, CancelledDialogWritesNothing) {
    choice.reset();
    EXPECT_FALSE(SaveResultImage(nullptr, screen, ui));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ResultCommandsTest, FailedWriteIsReportedAndLeavesNoFile) {
    UseSolidBackground();
    // The missing subfolder makes the write fail. The expected text begins with "Error saving
    // image", the path, and a line break.
    const QString path = folder.filePath(QStringLiteral("missing/shot.png"));
    choice = SaveChoice{path, 1};
    EXPECT_FALSE(SaveResultImage(nullptr, screen, ui));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Error"));
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Error saving image\n") + path + QStringLiteral("\n")))
        << messages[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ResultCommandsTest, ClipboardHoldsTheBottomUpBitmapAndAPngWithAlpha) {
    // Each background mode is checked: the clipboard must hold both a BMP and a PNG.
    for (int mode : {kBackgroundTransparent, kBackgroundSolidColor}) {
        SCOPED_TRACE(mode);
        if (mode == kBackgroundSolidColor) UseSolidBackground();
        else scene.doc.SetBackgroundMode(kBackgroundTransparent);
        const Picture expected = ExportPicture();
        ASSERT_TRUE(CopyResultToClipboard(nullptr, screen, ui));
        EXPECT_TRUE(messages.empty());

        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->hasImage());
        const QByteArray bmp = data->data(QStringLiteral("image/bmp"));
        const std::vector<uint8_t> bitmap = ClipboardBitmapFile(expected);
        ASSERT_EQ(static_cast<std::size_t>(bmp.size()), bitmap.size());
        EXPECT_EQ(0, std::memcmp(bmp.constData(), bitmap.data(), bitmap.size()));

        // Behind the 14-byte file header: the version-5 header, then the rows bottom-up.
        const auto* dib = reinterpret_cast<const uint8_t*>(bmp.constData()) + kBitmapFileHeaderSize;
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        EXPECT_EQ(Le32(dib), 124u);
        EXPECT_EQ(Le32(dib + 4), 6u);
        EXPECT_EQ(Le32(dib + 8), 4u);
        // Each row is 6 * 4 = 24 bytes with no padding. The first stored row is picture row 3, and
        // the row at offset 3 * 24 is picture row 0.
        EXPECT_EQ(0, std::memcmp(dib + kBitmapV5HeaderSize, expected.Row(3), 6 * 4));
        EXPECT_EQ(0, std::memcmp(dib + kBitmapV5HeaderSize + 3 * 6 * 4, expected.Row(0), 6 * 4));
        for (int x = 0; x < 6; ++x) {
            const uint8_t alpha = dib[kBitmapV5HeaderSize + 3 * 6 * 4 + x * 4 + 3];
            // Alpha follows the render on a transparent background and is 255 on a solid one.
            EXPECT_EQ(alpha, mode == kBackgroundTransparent ? render.Row(0)[x * 4 + 3] : 255);
        }

        const QByteArray png = data->data(QStringLiteral("image/png"));
        Picture decoded;
        ASSERT_TRUE(DecodePictureBytes(std::span(reinterpret_cast<const uint8_t*>(png.constData()),
                                                 static_cast<std::size_t>(png.size())),
                                       decoded));
        EXPECT_EQ(decoded.Pixels(), expected.Pixels());
    }
}

TEST_F(ResultCommandsTest, BusyClipboardShowsTheWarning) {
    bool offered = false;
    // Returning false makes this stub act like a busy clipboard; the callback owns the data it
    // receives and deletes it.
    ui.placeOnClipboard = [&](QMimeData* data) {
        offered = data != nullptr;
        delete data;
        return false;
    };
    EXPECT_FALSE(CopyResultToClipboard(nullptr, screen, ui));
    EXPECT_TRUE(offered);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Warning"));
    // The warning text must match exactly as the command produces it.
    EXPECT_EQ(messages[0].text, QStringLiteral("Unable to open clibpoard.\nPlease try again later."));
}

TEST_F(ResultCommandsTest, NothingToCopyWithoutAPicture) {
    // A Screen with no rows has nothing to copy, so the clipboard placement is never called and no
    // message appears. An empty Picture likewise gives null clipboard data.
    Screen empty(false, scene.doc);
    bool offered = false;
    ui.placeOnClipboard = [&](QMimeData* data) {
        offered = true;
        delete data;
        return true;
    };
    EXPECT_FALSE(CopyResultToClipboard(nullptr, empty, ui));
    EXPECT_FALSE(offered);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(MakeClipboardData(Picture()), nullptr);
}

}  // namespace
}  // namespace vellumo
