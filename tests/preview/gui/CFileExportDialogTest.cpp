/*
 * Tests the export file dialog and the free helpers behind it. The helpers rewrite a name's
 * extension when the type changes, read the extension from a "Description (*.ext)" entry, split a
 * '|'-separated list into entries, and pick the starting name and 1-based type. The dialog tests
 * build a CFileExportDialog from a title, a type list and a default name. They then drive its
 * combo box and line edit, found by object name, to check that choosing a type rewrites the typed
 * name.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "preview/CFileExportDialog.h"

namespace vellumo {
namespace {

// Three entries in the '|'-separated "Description (*.ext)" form; type numbers in these tests count
// from 1, so PNG is 1 and BMP is 3.
const QString kAllTypes = QStringLiteral("PNG Images (*.png)|JPEG Images (*.jpg)|BMP Images (*.bmp)");

TEST(CFileExportDialog, TypeChangeRewritesTheExtension) {
    struct Case {
        const char* name;
        const char* extension;
        const char* rewritten;
    };
    // The cut falls at the first dot of the file name and never in the folder part. "my.file.png"
    // becomes "my.jpg", "v1.2" in a folder survives, an empty name becomes the wildcard "*.jpg", a
    // name without a dot gets the extension added, and ".png" is all extension, so it becomes
    // ".jpg".
    const Case cases[] = {
        {"box.png", ".jpg", "box.jpg"},
        {"my.file.png", ".jpg", "my.jpg"},
        {"", ".jpg", "*.jpg"},
        {"box", ".bmp", "box.bmp"},
        {"*.png", ".bmp", "*.bmp"},
        {".png", ".jpg", ".jpg"},
        {"/home/me/v1.2/cover.png", ".jpg", "/home/me/v1.2/cover.jpg"},
        {"shots/cover", ".png", "shots/cover.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RewriteExtension(QString::fromUtf8(c.name), QString::fromUtf8(c.extension)),
                  QString::fromUtf8(c.rewritten))
            << c.name;
}

TEST(CFileExportDialog, ExtensionComesFromTheEntrysPattern) {
    EXPECT_EQ(ExtensionOfTypeEntry(QStringLiteral("JPEG Images (*.jpg)")), QStringLiteral(".jpg"));
    EXPECT_EQ(ExtensionOfTypeEntry(QStringLiteral("PNG Images (*.png)")), QStringLiteral(".png"));
    // An entry without a "(*.ext)" pattern yields an empty string, not a guess.
    EXPECT_EQ(ExtensionOfTypeEntry(QStringLiteral("No pattern")), QString());
}

TEST(CFileExportDialog, ParsesTheDescriptionList) {
    const std::vector<FileTypeEntry> types = ParseFileTypes(kAllTypes);
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[1].description, QStringLiteral("JPEG Images (*.jpg)"));
    EXPECT_EQ(types[1].pattern, QStringLiteral("*.jpg"));
    EXPECT_EQ(types[2].extension, QStringLiteral(".bmp"));

    QStringList many;
    // Entries "Type 0 (*.t0)" to "Type 24 (*.t24)". Keeping kMaxFileTypes entries that end at
    // ".t19" shows that the first ones are kept and the rest dropped.
    for (int i = 0; i < 25; ++i) many << QStringLiteral("Type %1 (*.t%1)").arg(i);
    const std::vector<FileTypeEntry> capped = ParseFileTypes(many.join(QLatin1Char('|')));
    ASSERT_EQ(capped.size(), static_cast<std::size_t>(kMaxFileTypes));
    EXPECT_EQ(capped.back().extension, QStringLiteral(".t19"));
}

TEST(CFileExportDialog, InitialNameAndType) {
    const std::vector<FileTypeEntry> types = ParseFileTypes(kAllTypes);
    // With no default name, the wildcard of the first type is used; a given name is kept
    // unchanged.
    EXPECT_EQ(InitialExportFileName(QString(), types), QStringLiteral("*.png"));
    EXPECT_EQ(InitialExportFileName(QStringLiteral("cover.jpg"), types), QStringLiteral("cover.jpg"));
    struct Case {
        const char* name;
        int type;
    };
    // The extension picks a type only on an exact, case-sensitive match after the name's first
    // dot. So "cover.BMP" and "my.cover.bmp" fall back to type 1, as does a name without an
    // extension.
    const Case cases[] = {{"", 1}, {"cover", 1}, {"cover.jpg", 2}, {"cover.bmp", 3},
                          {"cover.BMP", 1}, {"my.cover.bmp", 1}, {"cover.png", 1}};
    for (const Case& c : cases) EXPECT_EQ(InitialExportFileType(QString::fromUtf8(c.name), types), c.type) << c.name;
}

TEST(CFileExportDialog, DialogFollowsTheChosenType) {
    // The dialog runs in save mode and asks before overwriting. It has no default suffix, because
    // the name text itself carries the extension.
    CFileExportDialog dialog(QStringLiteral("Save Result Image"), kAllTypes, QString());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save Result Image"));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_TRUE(dialog.defaultSuffix().isEmpty());
    EXPECT_EQ(dialog.nameFilters().size(), 3);
    EXPECT_EQ(dialog.FileNameText(), QStringLiteral("*.png"));
    EXPECT_EQ(dialog.SelectedType(), 1);

    // The object names "fileTypeCombo" and "fileNameEdit" are what the test relies on to reach the
    // controls.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(types, nullptr);
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("my.file.png"));
    QTest::keyClick(types, Qt::Key_Down);  // JPEG
    EXPECT_EQ(dialog.SelectedType(), 2);
    EXPECT_EQ(dialog.FileNameText(), QStringLiteral("my.jpg"));
    QTest::keyClick(types, Qt::Key_Down);  // BMP
    EXPECT_EQ(dialog.SelectedType(), 3);
    EXPECT_EQ(dialog.FileNameText(), QStringLiteral("my.bmp"));
    // Once the name is cleared, a type change fills in the new type's wildcard instead.
    name->setText(QString());
    QTest::keyClick(types, Qt::Key_Up);  // JPEG
    EXPECT_EQ(dialog.FileNameText(), QStringLiteral("*.jpg"));
    EXPECT_EQ(dialog.SelectedType(), 2);
}

TEST(CFileExportDialog, TransparentPicturesOfferOnlyPng) {
    // This is the single-entry list used for transparent backgrounds.
    CFileExportDialog dialog(QStringLiteral("Save Result Image"), QStringLiteral("PNG Images (*.png)"), QString());
    EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("PNG Images (*.png)")});
    EXPECT_EQ(dialog.FileNameText(), QStringLiteral("*.png"));
    EXPECT_EQ(dialog.SelectedType(), 1);
}

TEST(CFileExportDialog, DefaultNameSelectsItsType) {
    // The default name's extension selects both the type number and the matching name filter.
    CFileExportDialog dialog(QStringLiteral("Save Result Image"), kAllTypes, QStringLiteral("cover.bmp"));
    EXPECT_EQ(dialog.SelectedType(), 3);
    EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("BMP Images (*.bmp)"));
    EXPECT_EQ(dialog.FileNameText(), QStringLiteral("cover.bmp"));
}

}  // namespace
}  // namespace vellumo
