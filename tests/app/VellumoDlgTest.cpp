/*
 * Tests the main window VellumoDlg and the VellumoApp helpers for the command line: the caption
 * rule, startup path and screenshot option, the fixed size and layout, the ribbon pages, preview
 * ticks and the preview thread, the close prompt, keys, shortcuts, drag and drop, and the final
 * render under the scene lock. Static helpers are called directly; window tests build VellumoDlg
 * through ShellFixture, so prompts, file dialogs and the final render are answered by the script.
 * Final-render tests stop the preview thread first and afterwards check, through SceneLockIsFree,
 * that the lock is free and the preview timer running again.
 */
#include "app/VellumoDlg.h"

#include "AppTestSupport.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <thread>

#include "app/Files.h"
#include "app/VellumoApp.h"
#include "controls/TabControl.h"
#include "document/CoverDocument.h"
#include "document/ProjectFile.h"
#include "preview/PreviewArea.h"
#include "preview/RenderDlg.h"
#include "preview/Screen.h"
#include "render/LightSampler.h"
#include "render/PreviewRenderer.h"
#include "render/SceneLock.h"
#include "render/World.h"

namespace vellumo {
namespace {

using test::ShellFixture;

// Asked from another thread, since the lock is re-entrant for its holder.
bool SceneLockIsFree() {
    bool free = false;
    // The probe gives the lock back at once if it got it, and join makes sure free is set before
    // it is read.
    std::thread probe([&] {
        if (SceneLock().try_lock()) {
            free = true;
            SceneLock().unlock();
        }
    });
    probe.join();
    return free;
}

// A project file in the reset document's state.
QString WriteProject(const QString& path) {
    // Resetting the document first gives the file known default content; the save must report ok.
    Document().Reset();
    EXPECT_TRUE(SaveProject(Document(), path.toStdString()).ok);
    return path;
}

TEST(VellumoDlgCaption, FollowsThePathAndTheModifiedFlag) {
    struct Case {
        const char* path;
        bool modified;
        const char* caption;
    };
    // An empty path gives the versioned name; any path gives "Vellumo: " and the file name alone,
    // whether folders are split by slashes or backslashes, so "C:\covers\dvd case.vlmx" gives "dvd
    // case.vlmx" with its space; modified adds a trailing star.
    const Case cases[] = {
        {"", false, "Vellumo ver 2.6"},
        {"", true, "Vellumo ver 2.6*"},
        {"/home/ann/covers/box.vlmx", false, "Vellumo: box.vlmx"},
        {"/home/ann/covers/box.vlmx", true, "Vellumo: box.vlmx*"},
        {"C:\\covers\\dvd case.vlmx", false, "Vellumo: dvd case.vlmx"},
        {"plain.vlmx", true, "Vellumo: plain.vlmx*"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VellumoDlg::CaptionFor(QString::fromUtf8(c.path), c.modified).toStdString(), c.caption) << c.path;
}

TEST(VellumoAppStartupPath, MissingFilesStartANewProject) {
    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("there.vlmx"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // The first argument is the program; no second argument or a missing file gives an empty path,
    // meaning a new project, while an existing file comes back as its canonical path.
    EXPECT_TRUE(VellumoApp::StartupPath({QStringLiteral("vellumo")}).isEmpty());
    EXPECT_TRUE(VellumoApp::StartupPath({QStringLiteral("vellumo"), folder.filePath(QStringLiteral("gone.vlmx"))}).isEmpty());
    EXPECT_EQ(VellumoApp::StartupPath({QStringLiteral("vellumo"), existing}), QFileInfo(existing).canonicalFilePath());
    // A relative argument becomes the full path.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    EXPECT_EQ(VellumoApp::StartupPath({QStringLiteral("vellumo"), QStringLiteral("there.vlmx")}),
              QFileInfo(existing).canonicalFilePath());
    QDir::setCurrent(previous);
}

TEST(VellumoAppScreenshotOption, IsTakenOutOfTheArguments) {
    QStringList args{QStringLiteral("vellumo"), QStringLiteral("--screenshot"), QStringLiteral("/tmp/shots"),
                     QStringLiteral("box.vlmx")};
    // The option and the value after it are taken out of the list, leaving the program and project
    // name; without the option the result is empty and the list untouched.
    EXPECT_EQ(VellumoApp::TakeScreenshotFolder(args), QStringLiteral("/tmp/shots"));
    EXPECT_EQ(args, (QStringList{QStringLiteral("vellumo"), QStringLiteral("box.vlmx")}));
    QStringList plain{QStringLiteral("vellumo"), QStringLiteral("box.vlmx")};
    EXPECT_TRUE(VellumoApp::TakeScreenshotFolder(plain).isEmpty());
    EXPECT_EQ(plain.size(), 2);
}

using VellumoDlgTest = ShellFixture;

TEST_F(VellumoDlgTest, StartsWithANewProjectInTheFixedWindow) {
    auto window = MakeWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo ver 2.6"));
    EXPECT_FALSE(window->Document().IsModified());
    EXPECT_TRUE(window->FilesPage().CurrentPath().isEmpty());
    EXPECT_TRUE(script.questions.empty());
    EXPECT_TRUE(script.errors.empty());

    // A fixed 700 by 650 window: equal minimum and maximum size rule out resizing.
    EXPECT_EQ(window->size(), QSize(700, 650));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the user cannot resize the window";
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(82, 82, 82));
    EXPECT_TRUE(window->IsPreviewTimerActive());
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_FALSE(VellumoDlg::ApplicationIcon().availableSizes().isEmpty());
}

TEST_F(VellumoDlgTest, RibbonHasTheEightPagesInOrderWithFileSelected) {
    auto window = MakeWindow();
    const char* const titles[] = {"File",       "Shapes",     "Images",      "Camera", "Lighting & Shadows",
                                  "Environment", "Background", "Final Render"};
    TabControl& tabs = window->Tabs();
    ASSERT_EQ(tabs.Count(), 8);
    ASSERT_EQ(window->Pages().size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(tabs.TabAt(i).title.toStdString(), titles[i]);
        EXPECT_EQ(tabs.TabAt(i).page, window->Pages()[std::size_t(i)]);
        EXPECT_EQ(window->Pages()[std::size_t(i)]->parentWidget(), &tabs) << "pages are children of the tab strip";
    }
    EXPECT_EQ(tabs.Selected(), 0);
    EXPECT_EQ(window->Pages().front(), &window->FilesPage());
}

TEST_F(VellumoDlgTest, LaysOutRibbonAndPreviewWithThreePixelMargins) {
    auto window = MakeWindow();
    const QRect tabs = window->Tabs().geometry();
    const QRect screen = window->PreviewScreen().geometry();
    // Three-pixel margins: the tab strip starts at (3,3) and is 694 wide, the preview starts 3
    // below the strip and ends 3 inside the window, at x 696 and y 646.
    EXPECT_EQ(tabs.topLeft(), QPoint(3, 3));
    EXPECT_EQ(tabs.width(), 700 - 6);
    EXPECT_EQ(screen.left(), 3);
    EXPECT_EQ(screen.top(), tabs.bottom() + 1 + 3);
    EXPECT_EQ(screen.right(), 700 - 3 - 1);
    EXPECT_EQ(screen.bottom(), 650 - 3 - 1);
    // The command line frames its pictures with the same area.
    EXPECT_EQ(screen.size(), QSize(kPreviewAreaWidth, kPreviewAreaHeight));
    EXPECT_EQ(window->Preview().Image().width, kPreviewAreaWidth);
    EXPECT_EQ(window->Preview().Image().height, kPreviewAreaHeight);
}

TEST_F(VellumoDlgTest, FirstTickShowsAQuickFrame) {
    auto window = MakeWindow();
    window->PreviewTick();
    const Picture& shown = window->PreviewScreen().RenderPicture();
    // The first tick renders a quick frame 96 pixels wide, its height scaled by the preview area's
    // proportions with integer division, and leaves the preview not dirty.
    EXPECT_EQ(shown.Width(), 96);
    EXPECT_EQ(shown.Height(), kPreviewAreaHeight * 96 / kPreviewAreaWidth);
    EXPECT_FALSE(window->Preview().Dirty());
}

TEST_F(VellumoDlgTest, EditShowsTheStarWithinOneTickAndSavingRemovesIt) {
    auto window = MakeWindow();
    // A first tick before the edit, so the tick after it is the one that must show the star.
    window->PreviewTick();
    window->Document().OrbitCamera(10, 0, 0);
    window->PreviewTick();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo ver 2.6*"));

    script.saveChoices.push_back(PathIn(QStringLiteral("first.vlmx")));
    window->FilesPage().Save();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo: first.vlmx"));

    // A change that does not touch the picture still counts as unsaved.
    window->Document().SetRenderSettings(640, 480, 50, false);
    window->PreviewTick();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo: first.vlmx*"));
}

TEST_F(VellumoDlgTest, StartsWithAnExistingProjectByName) {
    // WriteProject stores the reset document, so opening it at start only changes the title and
    // path and reports no error.
    const QString path = WriteProject(PathIn(QStringLiteral("start.vlmx")));
    auto window = MakeWindow(path);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo: start.vlmx"));
    EXPECT_EQ(window->FilesPage().CurrentPath(), path);
    EXPECT_TRUE(script.errors.empty());
}

TEST_F(VellumoDlgTest, StartupProjectThatFailsToLoadIsReportedOnce) {
    const QString path = PathIn(QStringLiteral("broken.vlmx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The truncated content makes the load fail during construction; the window reports it once
    // and falls back to a new project.
    file.write("<cover><camera");
    file.close();

    auto window = MakeWindow(path);
    ASSERT_EQ(script.errors.size(), 1u);
    EXPECT_EQ(script.errors[0].title, QStringLiteral("Vellumo Error"));
    EXPECT_EQ(script.errors[0].text, QStringLiteral("Error loading project\n") + path);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo ver 2.6"));
}

TEST_F(VellumoDlgTest, ClosingWithUnsavedChangesAsksOnceAndCancelKeepsTheWindow) {
    auto window = MakeWindow();
    window->show();
    window->Document().OrbitCamera(0, 5, 0);

    // Cancel keeps the window shown; the second close asks again, and No hides the window with the
    // Accepted result.
    script.answers = {QMessageBox::Cancel};
    window->close();
    EXPECT_EQ(script.questions.size(), 1u);
    EXPECT_EQ(script.questions[0].title, QStringLiteral("Unsaved data"));
    EXPECT_EQ(script.questions[0].text, QStringLiteral("Do you want to save your changes?"));
    EXPECT_TRUE(window->isVisible());

    script.answers = {QMessageBox::No};
    window->close();
    EXPECT_EQ(script.questions.size(), 2u);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
}

TEST_F(VellumoDlgTest, ClosingWithoutChangesDoesNotAsk) {
    auto window = MakeWindow();
    window->show();
    window->close();
    EXPECT_TRUE(script.questions.empty());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(VellumoDlgTest, ClosingAnsweredYesSavesFirst) {
    auto window = MakeWindow();
    window->show();
    window->Document().OrbitCamera(0, 5, 0);
    const QString path = PathIn(QStringLiteral("on-close.vlmx"));
    // Yes with a queued save path writes the file before the window closes; the second window has
    // no save choice queued, so its save dialog is cancelled and it stays open.
    script.answers = {QMessageBox::Yes};
    script.saveChoices = {path};
    window->close();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(window->isVisible());

    // Yes, but the save dialog cancelled: the window stays.
    auto second = MakeWindow();
    second->show();
    second->Document().OrbitCamera(0, 5, 0);
    script.answers = {QMessageBox::Yes};
    second->close();
    EXPECT_TRUE(second->isVisible());
}

TEST_F(VellumoDlgTest, EnterAndEscapeDoNotCloseTheWindow) {
    auto window = MakeWindow();
    window->show();
    // Escape, Return and Enter, keys a QDialog would otherwise use to close, go to the window, the
    // tab strip and the fourth page; none may close it or raise the prompt.
    for (QWidget* target : {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(&window->Tabs()),
                            static_cast<QWidget*>(window->Pages()[3])}) {
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(target, key);
            EXPECT_TRUE(window->isVisible()) << "key " << key;
        }
    }
    EXPECT_TRUE(script.questions.empty());
}

TEST_F(VellumoDlgTest, ShortcutsRunTheFileCommandsFromAnyPage) {
    auto window = MakeWindow();
    window->show();
    window->activateWindow();
    // Shortcuts need the window active; the sixth tab is selected and focus put on the strip so
    // the File commands are tried away from the File page.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->Tabs().SelectTab(5);
    window->Tabs().setFocus();

    // Ctrl+S on a new project asks for a name.
    script.saveChoices = {PathIn(QStringLiteral("keys.vlmx"))};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(script.saveDialogLastNames.size(), 1u);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo: keys.vlmx"));

    // Ctrl+N starts a new project.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo ver 2.6"));

    // Ctrl+O shows the open dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(script.openDialogLastNames.size(), 1u);
}

TEST_F(VellumoDlgTest, FinalRenderPausesThePreviewUnderTheSceneLock) {
    auto window = MakeWindow();
    // The preview thread is stopped so it is not the one holding the lock when the checks run.
    window->Preview().StopThread();
    bool lockHeldDuring = false;
    bool timerStoppedDuring = false;
    // The callback runs inside the scripted render, so it sees the window mid-render: lock held,
    // timer stopped, and the world passed in is the window's own.
    script.onFinalRender = [&](World& world) {
        lockHeldDuring = !SceneLockIsFree();
        timerStoppedDuring = !window->IsPreviewTimerActive();
        EXPECT_EQ(&world, &window->GetWorld());
    };
    window->StartFinalRender();
    EXPECT_EQ(script.finalRenders, 1);
    EXPECT_TRUE(lockHeldDuring);
    EXPECT_TRUE(timerStoppedDuring);
    EXPECT_TRUE(SceneLockIsFree());
    EXPECT_TRUE(window->IsPreviewTimerActive());
    EXPECT_FALSE(window->IsFinalRendering());
}

TEST_F(VellumoDlgTest, RenderSettingsFromAFileOutsideTheirRangesRenderNothing) {
    // A project file may carry any size or quality; the final render refuses them.
    auto window = MakeWindow();
    window->Preview().StopThread();
    struct Case {
        int width, height, quality;
    };
    // An oversized picture, a zero width and a zero quality are each refused with one error and no
    // render call, giving three errors and a free lock.
    for (const Case& c : {Case{99999, 99999, 50}, Case{0, 240, 50}, Case{320, 240, 0}}) {
        window->Document().SetRenderSettings(c.width, c.height, c.quality, false);
        window->StartFinalRender();
        EXPECT_EQ(script.finalRenders, 0) << c.width << "x" << c.height << " q" << c.quality;
        EXPECT_FALSE(window->IsFinalRendering());
    }
    EXPECT_EQ(script.errors.size(), 3u);
    EXPECT_TRUE(SceneLockIsFree());
}

TEST_F(VellumoDlgTest, RealFinalRenderDialogLeavesTheSceneLockFree) {
    ShellUi ui = script.Ui();
    // Only the final render is the real one, so the actual RenderDlg runs modally while prompts
    // and file dialogs stay scripted.
    ui.runFinalRender = ShellUi::Standard().runFinalRender;
    auto window = std::make_unique<VellumoDlg>(QString(), ui);
    window->Preview().StopThread();
    // A small 64 by 64 picture at quality 1.
    window->Document().SetRenderSettings(64, 64, 1, false);

    bool sawDialog = false;
    bool finalQualityDuring = false;
    QTimer closer;
    // Every 50 ms while StartFinalRender runs the modal dialog, the timer looks for an active
    // RenderDlg; when found it records that the sampler is in final quality and rejects the
    // dialog, which ends the render. Afterwards final quality must be off again.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<RenderDlg*>(QApplication::activeModalWidget())) {
            sawDialog = true;
            finalQualityDuring = window->GetWorld().Sampler().finalQuality;
            dialog->done(QDialog::Rejected);
        }
    });
    closer.start(50);
    window->StartFinalRender();
    closer.stop();

    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(finalQualityDuring);
    EXPECT_FALSE(window->GetWorld().Sampler().finalQuality);
    EXPECT_TRUE(SceneLockIsFree());
    EXPECT_TRUE(window->IsPreviewTimerActive());
}

TEST_F(VellumoDlgTest, PreviewThreadDeliversTheFullSizePicture) {
    auto window = MakeWindow();
    window->show();
    // Waits for the event, however long the machine needs; the limit only ends a hang.
    const bool arrived = QTest::qWaitFor([&] { return window->FullPicturesShown() > 0; }, 120000);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(window->PreviewScreen().RenderPicture().Width(), kPreviewAreaWidth);
    EXPECT_EQ(window->PreviewScreen().RenderPicture().Height(), kPreviewAreaHeight);
}

TEST_F(VellumoDlgTest, DroppedProjectOpensAfterTheUnsavedChangesPrompt) {
    const QString path = WriteProject(PathIn(QStringLiteral("dropped.vlmx")));
    auto window = MakeWindow();
    // The orbit leaves unsaved changes, so the drop must raise the prompt before opening.
    window->Document().OrbitCamera(0, 5, 0);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Starting not accepted means an accepted event afterwards proves the window took the drag of
    // a project file.
    enter.setAccepted(false);
    QCoreApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    script.answers = {QMessageBox::No};
    QCoreApplication::sendEvent(window.get(), &drop);
    // Processing events lets any queued work started by the drop finish before the checks.
    QCoreApplication::processEvents();

    EXPECT_EQ(script.questions.size(), 1u);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellumo: dropped.vlmx"));

    // Other files are refused.
    QMimeData picture;
    // front.png is never created; its drag enter must come back not accepted.
    picture.setUrls({QUrl::fromLocalFile(PathIn(QStringLiteral("front.png")))});
    QDragEnterEvent other(QPoint(300, 300), Qt::CopyAction, &picture, Qt::LeftButton, Qt::NoModifier);
    other.setAccepted(false);
    QCoreApplication::sendEvent(window.get(), &other);
    EXPECT_FALSE(other.isAccepted());
}

}  // namespace
}  // namespace vellumo
