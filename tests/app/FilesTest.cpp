/*
 * Exercises the File page of the main window: New, Open, Save, Save As, Presets, Homepage, About
 * and the recent-files drop-down on the Open button. Each test gets a fresh VellumoDlg from the
 * fixture, whose ShellUi answers prompts and file dialogs from the script's queues and records
 * every question, error and dialog call, so a test queues its answers first and then checks both
 * the record and the resulting document, path and title. Edit makes an unsaved change through the
 * camera, and SavedProject writes a project with a chosen horizontal camera angle and then starts
 * a new document, so a later load can be recognised by that angle.
 */
#include "app/Files.h"

#include "AppTestSupport.h"

#include <QFile>
#include <QTest>

#include "app/ProductInfo.h"
#include "controls/BigButton.h"
#include "controls/ComboButton.h"
#include "document/CoverDocument.h"

namespace vellumo {
namespace {

using test::ShellFixture;

// The horizontal camera value of a reset document; WasReset compares against it, so any edit that
// moves the camera away from 130 tells whether New or a failed load took effect.
constexpr int kDefaultCameraHorizontal = 130;

class FilesTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        window = MakeWindow();
    }

    Files& Page() { return window->FilesPage(); }
    CoverDocument& Doc() { return window->Document(); }

    // An unsaved change that New undoes.
    void Edit() {
        // The orbit changes the camera and the preview tick lets the window notice it; the
        // assertion stops the test if the document did not become modified.
        Doc().OrbitCamera(10, 0, 0);
        window->PreviewTick();
        ASSERT_TRUE(Doc().IsModified());
    }
    bool WasReset() { return Doc().cameraHorizontal == kDefaultCameraHorizontal; }

    // A project on disk whose camera differs from the default.
    QString SavedProject(const QString& name, int cameraHorizontal) {
        const QString path = PathIn(name);
        Doc().SetCamera(cameraHorizontal, Doc().cameraVertical, Doc().cameraPerspective, Doc().cameraDistance,
                        Doc().cameraOffsetH, Doc().cameraOffsetV);
        script.saveChoices = {path};
        Page().SaveAs();
        EXPECT_TRUE(QFileInfo::exists(path));
        // The project was just saved, so New should not ask; with the answers emptied, an
        // unexpected question is reported as a failure and answered Cancel.
        script.answers.clear();
        Page().New();
        return path;
    }

    std::unique_ptr<VellumoDlg> window;
};

TEST_F(FilesTest, ButtonsStandInTheirOrderWithTheirCaptions) {
    const std::vector<std::pair<QAbstractButton*, const char*>> buttons = {
        {&Page().NewButton(), "New"},         {&Page().OpenButton(), "Open"},     {&Page().SaveButton(), "Save"},
        {&Page().SaveAsButton(), "Save As"},  {&Page().PresetsButton(), "Presets"},
        {&Page().HomepageButton(), "Homepage"}, {&Page().AboutButton(), "About"}};
    // Each button must begin right of the previous one's right edge, so they stand left to right
    // without overlap, and the last must end by 452 * 3 / 2 = 678 pixels.
    int previousRight = -1;
    for (const auto& [button, caption] : buttons) {
        EXPECT_EQ(button->text().toStdString(), caption);
        const QRect r = button->geometry();
        EXPECT_GT(r.left(), previousRight) << caption;
        EXPECT_EQ(r.top(), 10) << caption << ": 6 dialog units";
        EXPECT_EQ(r.height(), 78) << caption << ": 48 dialog units";
        EXPECT_TRUE(r.width() == 72 || r.width() == 75) << caption << ": 48 or 50 dialog units";
        previousRight = r.right();
    }
    EXPECT_LE(previousRight, 452 * 3 / 2) << "inside the page";
}

TEST_F(FilesTest, NewWithoutUnsavedChangesResetsWithoutAsking) {
    // The camera is moved off the default and then the flag cleared, so the document differs from
    // a reset one yet counts as saved; New must reset it without a question.
    Doc().SetCamera(200, 20, 20, 20, 0, 0);
    Doc().ClearModified();
    Page().New();
    EXPECT_TRUE(script.questions.empty());
    EXPECT_TRUE(WasReset());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo ver 2.6"));
}

TEST_F(FilesTest, NewFollowsTheAnswerToThePrompt) {
    // Each case says what the prompt is answered, whether the save dialog gets a path, whether the
    // document ends up reset and whether the file is written; Cancel and a cancelled save dialog
    // both keep the edit.
    struct Case {
        const char* name;
        QMessageBox::StandardButton answer;
        bool saveDialogConfirmed;
        bool reset;
        bool saved;
    };
    const Case cases[] = {
        {"cancel", QMessageBox::Cancel, false, false, false},
        {"no", QMessageBox::No, false, true, false},
        {"yes-saved", QMessageBox::Yes, true, true, true},
        {"yes-save-dialog-cancelled", QMessageBox::Yes, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window = MakeWindow();
        // Assigning a fresh ScriptedUi keeps the script member at the same address, so the new
        // window's ShellUi, whose calls refer to it, sees the emptied queues and records.
        script = {};
        Edit();
        const QString path = PathIn(QString::fromLatin1(c.name) + QStringLiteral(".vlmx"));
        script.answers = {c.answer};
        if (c.saveDialogConfirmed) script.saveChoices = {path};
        Page().New();
        EXPECT_EQ(script.questions.size(), 1u);
        EXPECT_EQ(WasReset(), c.reset);
        EXPECT_EQ(QFileInfo::exists(path), c.saved);
        // Only a reset clears the modified flag: "no" resets and discards the edit, "yes-saved"
        // writes the file and then resets.
        EXPECT_EQ(Doc().IsModified(), !c.reset);
    }
}

TEST_F(FilesTest, OpenFollowsTheAnswerToThePrompt) {
    // The target project is stored with a horizontal angle of 45, so a camera of 45 after Open
    // shows it was loaded.
    const QString project = SavedProject(QStringLiteral("target.vlmx"), 45);
    struct Case {
        const char* name;
        QMessageBox::StandardButton answer;
        QString savePath;  // empty: the save dialog is cancelled
        bool opened;
    };
    // "yes-save-fails" names a file in a folder that does not exist, so the save fails and Open
    // must stop before its dialog, keeping the edit and the starred title.
    const Case cases[] = {
        {"cancel", QMessageBox::Cancel, {}, false},
        {"no", QMessageBox::No, {}, true},
        {"yes-saved", QMessageBox::Yes, PathIn(QStringLiteral("kept.vlmx")), true},
        {"yes-save-fails", QMessageBox::Yes, PathIn(QStringLiteral("missing-folder/kept.vlmx")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window = MakeWindow();
        script = {};
        Edit();
        script.answers = {c.answer};
        if (!c.savePath.isEmpty()) script.saveChoices = {c.savePath};
        script.openChoices = {project};
        Page().Open();
        EXPECT_EQ(Doc().cameraHorizontal == 45, c.opened);
        EXPECT_EQ(script.openDialogLastNames.size(), c.opened ? 1u : 0u) << "the open dialog runs only after the prompt";
        if (c.opened) {
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo: target.vlmx"));
            EXPECT_EQ(Page().CurrentPath(), project);
        } else {
            EXPECT_TRUE(Doc().IsModified());
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo ver 2.6*"));
        }
    }
    // The failed save was reported with the program's name as the title.
    ASSERT_EQ(script.errors.size(), 1u);
    EXPECT_EQ(script.errors[0].title, QStringLiteral("Vellumo"));
    // Only the prefix of the error text is checked; the code that follows it is not.
    EXPECT_TRUE(script.errors[0].text.startsWith(QStringLiteral("Error: 0x"))) << script.errors[0].text.toStdString();
}

TEST_F(FilesTest, OpenDialogCancelledChangesNothing) {
    Edit();
    // Answering No skips saving; no open choice is queued, so the open dialog returns an empty
    // string, which stands for a cancelled dialog.
    script.answers = {QMessageBox::No};
    Page().Open();
    EXPECT_EQ(script.openDialogLastNames.size(), 1u);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo ver 2.6*"));
}

TEST_F(FilesTest, SaveOnANewProjectAsksForANameAndCancellingKeepsTheChanges) {
    Edit();
    // No save choice is queued, so the save dialog comes back empty, which Save treats as
    // cancelled.
    Page().Save();
    EXPECT_EQ(script.saveDialogLastNames.size(), 1u);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(Page().CurrentPath().isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo ver 2.6*"));
}

TEST_F(FilesTest, SaveWithAPathWritesWithoutAsking) {
    const QString path = PathIn(QStringLiteral("again.vlmx"));
    script.saveChoices = {path};
    Edit();
    Page().Save();
    ASSERT_EQ(Page().CurrentPath(), path);
    Edit();
    // The file is deleted before the second Save, so its existence afterwards proves that Save
    // wrote again through the stored path while the save dialog count stayed at one.
    QFile::remove(path);
    Page().Save();
    EXPECT_EQ(script.saveDialogLastNames.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo: again.vlmx"));
}

TEST_F(FilesTest, SaveAsSwitchesToTheNewNameAndPutsItFirstInRecentFiles) {
    const QString first = PathIn(QStringLiteral("first.vlmx"));
    const QString second = PathIn(QStringLiteral("second.vlmx"));
    script.saveChoices = {first, second};
    // The first Save As runs with no edit and still writes and takes the path; the second, after
    // an edit, switches to the second name.
    Page().SaveAs();
    Edit();
    Page().SaveAs();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo: second.vlmx"));
    EXPECT_EQ(Page().CurrentPath(), second);
    const QStringList stored = Page().Recent().StoredPaths();
    ASSERT_GE(stored.size(), 2);
    EXPECT_EQ(stored[0], second);
    EXPECT_EQ(stored[1], first);
    // The save dialog starts with the name last chosen in it.
    ASSERT_EQ(script.saveDialogLastNames.size(), 2u);
    // The first dialog starts with an empty name because nothing was chosen yet; the second starts
    // with the full path chosen the first time.
    EXPECT_TRUE(script.saveDialogLastNames[0].isEmpty());
    EXPECT_EQ(script.saveDialogLastNames[1], first);
}

TEST_F(FilesTest, FailedSaveAsKeepsThePathAndTheChanges) {
    const QString good = PathIn(QStringLiteral("good.vlmx"));
    // The second choice lies in a folder that does not exist, so the second Save As fails after
    // the first succeeded.
    script.saveChoices = {good, PathIn(QStringLiteral("no-such-folder/bad.vlmx"))};
    Page().SaveAs();
    Edit();
    Page().SaveAs();
    EXPECT_EQ(Page().CurrentPath(), good);
    EXPECT_TRUE(Doc().IsModified());
    ASSERT_EQ(script.errors.size(), 1u);
    EXPECT_EQ(script.errors[0].title, QStringLiteral("Vellumo"));
    EXPECT_EQ(Page().Recent().StoredPaths().size(), 1) << "only the saved file is remembered";
}

TEST_F(FilesTest, OpenPathFailureShowsTheReasonAndLeavesANewProject) {
    const QString kept = SavedProject(QStringLiteral("kept.vlmx"), 70);
    // Opening the kept file first gives the page a current path, so the test shows that a failed
    // load clears it rather than keeping it.
    ASSERT_TRUE(Page().OpenPath(kept));
    const QString broken = PathIn(QStringLiteral("broken.vlmx"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a project");
    file.close();

    EXPECT_FALSE(Page().OpenPath(broken));
    ASSERT_EQ(script.errors.size(), 1u);
    EXPECT_EQ(script.errors[0].title, QStringLiteral("Vellumo Error"));
    // A failed load uses the title "Vellumo Error" and names the path on a second line, unlike a
    // failed save, which is titled with the program name alone.
    EXPECT_EQ(script.errors[0].text, QStringLiteral("Error loading project\n") + broken);
    // The load reset the document; a later Save must not write it over the kept file.
    EXPECT_TRUE(WasReset());
    EXPECT_TRUE(Page().CurrentPath().isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo ver 2.6"));
    EXPECT_EQ(Page().Recent().StoredPaths().value(0), kept) << "a failed open is not remembered";
}

TEST_F(FilesTest, RecentEntryOpensTheProjectAndAsksFirst) {
    const QString older = SavedProject(QStringLiteral("older.vlmx"), 40);
    const QString newer = SavedProject(QStringLiteral("newer.vlmx"), 50);
    // Each SavedProject adds its file to the recent list, newest first, so newer.vlmx is entry 0.
    ASSERT_EQ(Page().Recent().Count(), 2);
    EXPECT_EQ(Page().Recent().EntryPath(0), newer);
    EXPECT_EQ(Page().Recent().EntryPath(1), older);

    Edit();
    script.answers = {QMessageBox::Cancel};
    // Emitting itemChosen(1) stands for picking the second drop-down entry, older.vlmx; Cancel
    // leaves the camera away from 40.
    emit Page().OpenButton().itemChosen(1);
    EXPECT_EQ(script.questions.size(), 1u);
    EXPECT_NE(Doc().cameraHorizontal, 40);

    script.answers = {QMessageBox::No};
    emit Page().OpenButton().itemChosen(1);
    EXPECT_EQ(Doc().cameraHorizontal, 40);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo: older.vlmx"));
    EXPECT_EQ(Page().Recent().EntryPath(0), older) << "an opened project moves to the top";
}

TEST_F(FilesTest, PresetIsAppliedOverTheDocumentWithoutAskingOrChangingThePath) {
    const QString path = SavedProject(QStringLiteral("mine.vlmx"), 33);
    ASSERT_TRUE(Page().OpenPath(path));
    // Specular and render settings are set so the test can see that values the preset does not
    // carry survive it.
    Doc().SetSpecular(true, 60, 70);
    Doc().SetRenderSettings(800, 600, 40, false);

    // Preset choices are zero-based, so 0 is the first preset; the camera values checked below are
    // the ones that preset sets, and applying it marks the document modified while the path stays.
    script.presetChoice = 0;
    Page().Presets();
    EXPECT_EQ(script.presetRuns, 1);
    EXPECT_TRUE(script.questions.empty());
    EXPECT_EQ(Doc().shapeIndex, 0u);
    EXPECT_EQ(Doc().cameraHorizontal, 120);
    EXPECT_EQ(Doc().cameraVertical, 10);
    EXPECT_EQ(Doc().cameraPerspective, 50);
    EXPECT_EQ(Doc().cameraOffsetV, -13);
    EXPECT_TRUE(Doc().specularEnabled) << "what the preset does not carry is kept";
    EXPECT_EQ(Doc().renderWidth, 800);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Page().CurrentPath(), path);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo: mine.vlmx*"));

    // Choice 8 is the ninth preset, which the message calls 09.
    script.presetChoice = 8;
    Page().Presets();
    EXPECT_FALSE(Doc().reflectionEnabled) << "preset 09 has no floor reflection";
}

TEST_F(FilesTest, PresetsCancelledChangesNothing) {
    // -1 is what the presets dialog reports on cancel; the dialog still runs once and the document
    // stays unmodified.
    script.presetChoice = -1;
    Page().Presets();
    EXPECT_EQ(script.presetRuns, 1);
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(FilesTest, HomepageAndAboutButtons) {
    // The Homepage button hands the homepage constant to openUrl; About runs the about box once.
    QTest::mouseClick(&Page().HomepageButton(), Qt::LeftButton);
    ASSERT_EQ(script.openedUrls.size(), 1u);
    EXPECT_EQ(script.openedUrls[0], QUrl(QString::fromLatin1(product::kHomepage)));
    QTest::mouseClick(&Page().AboutButton(), Qt::LeftButton);
    EXPECT_EQ(script.aboutRuns, 1);
}

TEST_F(FilesTest, NewButtonRunsNew) {
    Edit();
    script.answers = {QMessageBox::No};
    // The click reaches New through the button; answering No discards the edit, so the document
    // resets.
    QTest::mouseClick(&Page().NewButton(), Qt::LeftButton);
    EXPECT_TRUE(WasReset());
}

}  // namespace
}  // namespace vellumo
