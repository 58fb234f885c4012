/*
 * Tests RenderDlg, the window that runs a FinalRenderJob on a DiscScene document and shows its
 * rows as they finish. The fixture sets a transparent background and turns on the sampler's
 * finalQuality before each test, then turns it off afterwards. MakeDialog computes the camera from
 * the document as it stands, so a size set first is the size rendered. The tests cover scaling the
 * picture to fit 800x600, the layout, the time text, an exact match against a direct job run,
 * cancelling midway, partial redraws, and the blocking RunFinalRender command with its scene lock
 * and flags.
 */
#include <QApplication>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "controls/Static.h"
#include "controls/TextButton.h"
#include "document/CoverDocument.h"
#include "preview/RenderDlg.h"
#include "preview/Screen.h"
#include "render/FinalRenderJob.h"
#include "render/LightSampler.h"
#include "render/PixelCamera.h"
#include "render/Random.h"
#include "render/SceneLock.h"
#include "preview/gui/PreviewGuiSupport.h"
#include "support/DiscScene.h"

namespace vellumo {
namespace {

using testing::DiscScene;

// Each wait on render progress gives up after two minutes.
constexpr int kRenderDeadlineMs = 120000;

class RenderDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.doc.SetBackgroundMode(kBackgroundTransparent);
        scene.sampler->finalQuality = true;
    }
    void TearDown() override { scene.sampler->finalQuality = false; }

    // Width and height are the render size in pixels; quality defaults to 1, the cheapest, so that
    // layout-only tests stay fast.
    void SetRenderSize(int width, int height, int quality = 1) {
        scene.doc.SetRenderSettings(width, height, quality, false);
    }

    // The same eye, direction and fractions go to the dialog and to the reference job, so both
    // render the identical scene.
    std::unique_ptr<RenderDlg> MakeDialog() {
        const CameraView view = ComputeView(scene.doc);
        return std::make_unique<RenderDlg>(nullptr, scene.world, view.eye, view.forward, fractions, scene.doc);
    }

    DiscScene scene;
    ViewFractions fractions{0.75f, 1.0f, 1.0f};
};

TEST_F(RenderDlgTest, DisplaySizeKeepsThePictureWithin800By600) {
    struct Case {
        int width, height;
        QSize display;
    };
    // The picture is scaled down to fit 800x600 while keeping its aspect ratio, truncating
    // fractions, and is never enlarged. For example, 1000x2000 uses 600/2000 = 0.3 to give
    // 300x600, 64x4000 gives 64 * 0.15 = 9.6, so 9, and 801x600 gives 600 * 800/801 = 599.25, so
    // 599.
    const Case cases[] = {{640, 480, {640, 480}},  {1600, 1200, {800, 600}}, {1000, 2000, {300, 600}},
                          {100, 100, {100, 100}},  {4000, 64, {800, 12}},    {64, 4000, {9, 600}},
                          {801, 600, {800, 599}},  {800, 601, {798, 600}}};
    for (const Case& c : cases)
        EXPECT_EQ(RenderDlg::DisplaySizeFor(c.width, c.height), c.display) << c.width << " x " << c.height;
}

TEST_F(RenderDlgTest, LaysItselfOutAroundThePicture) {
    struct Case {
        int width, height;
        QSize display;
        bool note;
    };
    // The size note shows only when the displayed picture is smaller than the render.
    const Case cases[] = {{640, 480, {640, 480}, false},
                          {1600, 1200, {800, 600}, true},
                          {1000, 2000, {300, 600}, true},
                          {100, 100, {100, 100}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        SetRenderSize(c.width, c.height);
        std::unique_ptr<RenderDlg> dialog = MakeDialog();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rendering Virtual Cover"));
        EXPECT_EQ(dialog->DisplaySize(), c.display);
        const QRect picture = dialog->PictureScreen().geometry();
        EXPECT_EQ(picture.size(), c.display);
        EXPECT_EQ(dialog->SizeNote().isVisibleTo(dialog.get()), c.note);
        EXPECT_GE(dialog->width(), RenderDlg::kMinClientWidth);
        EXPECT_GE(dialog->height(), RenderDlg::kMinClientHeight);

        // The picture's area keeps the designed margins; a smaller picture sits in its centre.
        const QRect area(10, 40, dialog->width() - 20, dialog->height() - 40 - 48);
        EXPECT_TRUE(area.contains(picture));
        EXPECT_LE(std::abs((picture.left() - area.left()) - (area.right() - picture.right())), 1);
        EXPECT_LE(std::abs((picture.top() - area.top()) - (area.bottom() - picture.bottom())), 1);
        // When the picture is wide enough to set the dialog's width, it starts right at the left
        // margin.
        if (c.display.width() >= RenderDlg::kMinClientWidth - 20) EXPECT_EQ(picture.left(), 10);

        // Anchors: buttons at the bottom right, progress along the top, time at the top right.
        const QRect cancel = dialog->CancelButton().geometry();
        // right() is left + width - 1 in QRect, so width() - 11 leaves a 10-pixel margin.
        EXPECT_EQ(cancel.right(), dialog->width() - 11);
        EXPECT_EQ(cancel.bottom(), dialog->height() - 11);
        EXPECT_EQ(dialog->SaveButton().geometry().bottom(), cancel.bottom());
        EXPECT_LT(dialog->SaveButton().geometry().right(), cancel.left());
        EXPECT_LT(dialog->CopyButton().geometry().right(), dialog->SaveButton().geometry().left());
        EXPECT_EQ(dialog->TimeLabel().geometry().right(), dialog->width() - 11);
        EXPECT_EQ(dialog->ProgressBar().geometry().left(), 10);
        EXPECT_LT(dialog->ProgressBar().geometry().right(), dialog->TimeLabel().geometry().left());
        EXPECT_LT(dialog->SizeNote().geometry().right(), cancel.left());

        // Before the workers start: black picture, empty progress, only Cancel offered.
        EXPECT_TRUE(dialog->IsRendering());
        // Progress is counted in rows of the full-size render, not of the displayed size.
        EXPECT_EQ(dialog->ProgressBar().maximum(), c.height);
        EXPECT_EQ(dialog->ProgressBar().value(), 0);
        EXPECT_FALSE(dialog->SaveButton().isVisibleTo(dialog.get()));
        EXPECT_FALSE(dialog->CopyButton().isVisibleTo(dialog.get()));
        EXPECT_EQ(dialog->CancelButton().text(), QStringLiteral("Cancel"));
        // The screen holds the picture at render size, while its output frame is at display size.
        // The bottom row starts out opaque black: blue 0, alpha 255.
        const Picture& shown = dialog->PictureScreen().RenderPicture();
        ASSERT_EQ(shown.Width(), c.width);
        ASSERT_EQ(shown.Height(), c.height);
        EXPECT_EQ(shown.Row(c.height - 1)[3], 255);
        EXPECT_EQ(shown.Row(c.height - 1)[0], 0);
        EXPECT_EQ(dialog->PictureScreen().OutputFrame().Width(), c.display.width());
    }
}

TEST_F(RenderDlgTest, ElapsedTimeIsHoursMinutesAndSeconds) {
    // FormatElapsed takes a prefix and a count of seconds. 3725 s is 1 h 2 min 5 s, and hours do
    // not wrap at 24: 360000 s prints as 100:00:00.
    EXPECT_EQ(RenderDlg::FormatElapsed(QString(), 0), QStringLiteral("00:00:00"));
    EXPECT_EQ(RenderDlg::FormatElapsed(QStringLiteral("Rendering Done. Time used: "), 3725),
              QStringLiteral("Rendering Done. Time used: 01:02:05"));
    EXPECT_EQ(RenderDlg::FormatElapsed(QString(), 59), QStringLiteral("00:00:59"));
    EXPECT_EQ(RenderDlg::FormatElapsed(QString(), 360000), QStringLiteral("100:00:00"));
}

TEST_F(RenderDlgTest, FinishedRenderEqualsAJobRunOfTheSameDocumentAndOffersItsCommands) {
    SetRenderSize(64, 48, 20);
    const CameraView view = ComputeView(scene.doc);

    // The exact byte comparison below depends on both runs using this seed and a single thread.
    SetRandomSeed(4321);
    std::unique_ptr<RenderDlg> dialog = MakeDialog();
    dialog->SetThreadCount(1);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->IsFinished(); }, kRenderDeadlineMs));

    // The dialog after the render.
    EXPECT_FALSE(dialog->ProgressBar().isVisible());
    // After finishing, the time text moves into the progress bar's place; the "00:00:" prefix
    // assumes this small render takes less than a minute.
    EXPECT_TRUE(dialog->TimeLabel().text().startsWith(QStringLiteral("Rendering Done. Time used: 00:00:")));
    EXPECT_EQ(dialog->TimeLabel().geometry().left(), dialog->ProgressBar().geometry().left());
    EXPECT_EQ(dialog->CancelButton().text(), QStringLiteral("Done"));
    EXPECT_TRUE(dialog->SaveButton().isVisible());
    EXPECT_TRUE(dialog->CopyButton().isVisible());
    EXPECT_FALSE(dialog->SizeNote().isVisible());
    // No workers remain once the job has finished.
    EXPECT_EQ(dialog->Job().WorkerCount(), 0);

    // The same document, seed and thread count straight through the job.
    SetRandomSeed(4321);
    FinalRenderJob reference(scene.world, view.eye, view.forward, fractions, 64, 48);
    reference.Start(1);
    ASSERT_TRUE(reference.WaitUntilFinished());
    const Picture& shown = dialog->PictureScreen().RenderPicture();
    ASSERT_EQ(shown.Pixels().size(), reference.Image().buffer.size());
    EXPECT_TRUE(shown.Pixels() == reference.Image().buffer);
    // The render shows the disc: some pixels are covered.
    int covered = 0;
    // Every fourth byte from index 3 is alpha. On a transparent background, only pixels covered by
    // the disc reach 255.
    for (std::size_t i = 3; i < shown.Pixels().size(); i += 4) covered += shown.Pixels()[i] == 255;
    EXPECT_GT(covered, 100);

    // Save Image... through the dialog's button writes the export picture.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cover.png"));
    QString offered;
    // The dialog's file chooser is replaced so that no real dialog opens. It returns a path with
    // type 1 (PNG) and records the offered list, which is PNG only because the background is
    // transparent.
    dialog->Ui().chooseSaveFile = [&](QWidget*, const QString&, const QString& types) {
        offered = types;
        return std::optional<SaveChoice>(SaveChoice{path, 1});
    };
    QTest::mouseClick(&dialog->SaveButton(), Qt::LeftButton);
    EXPECT_EQ(offered, QStringLiteral("PNG Images (*.png)"));
    Picture saved, expected;
    ASSERT_TRUE(DecodePictureFile(path.toStdString(), saved));
    // The saved file must decode to the same pixels that the screen builds for export.
    ASSERT_TRUE(dialog->PictureScreen().BuildExportPicture(expected));
    EXPECT_EQ(saved.Pixels(), expected.Pixels());

    // Done closes the dialog; the scene lock goes with it.
    QTest::mouseClick(&dialog->CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->IsFinished());
    dialog.reset();
    EXPECT_TRUE(testing::SceneLockFreeElsewhere());
}

TEST_F(RenderDlgTest, ClosingDuringTheRenderStopsTheWorkersAndFreesTheLocks) {
    // A 400x300 render at quality 100 is large enough to still be running when the first row
    // lands.
    SetRenderSize(400, 300, 100);
    std::unique_ptr<RenderDlg> dialog = MakeDialog();
    dialog->SetThreadCount(2);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->Job().RowsDone() > 0; }, kRenderDeadlineMs));
    // The dialog holds the scene lock for as long as it is open.
    EXPECT_FALSE(testing::SceneLockFreeElsewhere());  // held while the dialog is open

    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsRendering());
    EXPECT_FALSE(dialog->IsFinished());
    EXPECT_EQ(dialog->Job().WorkerCount(), 0);
    // Escape stopped the job before all 300 rows were done.
    EXPECT_LT(dialog->Job().RowsDone(), 300);
    EXPECT_FALSE(dialog->SaveButton().isVisibleTo(dialog.get()));
    EXPECT_FALSE(dialog->CopyButton().isVisibleTo(dialog.get()));
    // No worker is left holding the job lock.
    ASSERT_TRUE(dialog->Job().JobLock().try_lock());
    dialog->Job().JobLock().unlock();
    // Later ticks change nothing.
    const int rows = dialog->Job().RowsDone();
    // Waiting three ticks proves that neither the workers nor the dialog's timer keep advancing
    // the stopped job.
    QTest::qWait(3 * RenderDlg::kTickMs);
    EXPECT_EQ(dialog->Job().RowsDone(), rows);
    EXPECT_FALSE(dialog->IsFinished());

    dialog.reset();
    EXPECT_TRUE(testing::SceneLockFreeElsewhere());
}

TEST_F(RenderDlgTest, PictureFillsInWhileTheRenderRuns) {
    SetRenderSize(160, 120, 60);
    std::unique_ptr<RenderDlg> dialog = MakeDialog();
    dialog->SetThreadCount(1);
    dialog->show();
    // Part of the picture is shown before the end: some of the shown rows are no longer
    // the starting black while the render still runs (a slow machine may finish first).
    auto shownRowsChanged = [&dialog] {
        const Picture& shown = dialog->PictureScreen().RenderPicture();
        for (std::size_t i = 0; i < shown.Pixels().size(); i += 4)
            if (shown.Pixels()[i + 3] != 255 || shown.Pixels()[i] != 0) return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownRowsChanged() || dialog->IsFinished(); }, kRenderDeadlineMs));
    // What the window shows is always the whole composition of the rows it was given,
    // although each tick redraws only the rows the new ones reach.
    auto expectWholeComposition = [&dialog] {
        const Screen& screen = dialog->PictureScreen();
        Picture whole;
        ASSERT_TRUE(screen.Compose(whole, screen.width(), screen.height(), false));
        EXPECT_TRUE(screen.CompositePicture().Pixels() == whole.Pixels());
    };
    // These checks run only if rendering was still under way; progress never exceeds the 120 rows.
    if (dialog->IsRendering()) {
        EXPECT_LE(dialog->ProgressBar().value(), 120);
        expectWholeComposition();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->IsFinished(); }, kRenderDeadlineMs));
    // Every row of the finished picture is the job's.
    const Picture& shown = dialog->PictureScreen().RenderPicture();
    EXPECT_TRUE(shown.Pixels() == dialog->Job().Image().buffer);
    expectWholeComposition();
}

TEST_F(RenderDlgTest, ReducedPictureFollowsTheRowsOfALargeRender) {
    // Rows shown in bands of at least a 32nd, each tick redrawing only the rows it reaches
    // in the reduced picture; with two workers rows finish out of order.
    SetRenderSize(1000, 250, 1);
    scene.doc.SetBackgroundMode(kBackgroundSolidColor);
    std::unique_ptr<RenderDlg> dialog = MakeDialog();
    dialog->SetThreadCount(2);
    dialog->show();
    const Screen& screen = dialog->PictureScreen();
    ASSERT_EQ(screen.width(), 800);
    int checks = 0;
    // Each pass waits for progress, then lets one tick pass before comparing; checks numbers the
    // passes for failure messages.
    while (!dialog->IsFinished()) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->ProgressBar().value() > 0 || dialog->IsFinished(); },
                                    kRenderDeadlineMs));
        QTest::qWait(RenderDlg::kTickMs);
        Picture whole;
        ASSERT_TRUE(screen.Compose(whole, screen.width(), screen.height(), false));
        ASSERT_TRUE(screen.CompositePicture().Pixels() == whole.Pixels()) << "check " << checks;
        ++checks;
    }
    EXPECT_TRUE(screen.RenderPicture().Pixels() == dialog->Job().Image().buffer);
    Picture whole;
    ASSERT_TRUE(screen.Compose(whole, screen.width(), screen.height(), false));
    EXPECT_TRUE(screen.CompositePicture().Pixels() == whole.Pixels());
}

// RunFinalRender shows the dialog modally and blocks until it closes. A 20 ms timer therefore
// inspects the active modal dialog from inside that loop and clicks Done once it has finished.
TEST_F(RenderDlgTest, FinalRenderCommandHoldsTheSceneForTheWholeRun) {
    SetRenderSize(64, 48, 1);
    scene.sampler->finalQuality = false;
    // The restart request is cleared first, so the check after the run shows that RunFinalRender
    // set it.
    RestartRequest().store(false);
    const CameraView view = ComputeView(scene.doc);

    bool sawDialog = false, lockedDuring = false, finalDuring = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<RenderDlg*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->IsFinished()) return;
        sawDialog = true;
        lockedDuring = !testing::SceneLockFreeElsewhere();
        finalDuring = scene.sampler->finalQuality;
        dialog->CancelButton().click();
    });
    poll.start();
    const bool complete = RenderDlg::RunFinalRender(nullptr, scene.world, view.eye, view.forward, fractions,
                                                    scene.doc, 1);
    poll.stop();

    // The command reports a complete render, turns finalQuality off again after the run, requests
    // a restart and frees the scene lock.
    EXPECT_TRUE(complete);
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(lockedDuring);
    EXPECT_TRUE(finalDuring);
    EXPECT_FALSE(scene.sampler->finalQuality);
    EXPECT_TRUE(RestartRequest().load());
    EXPECT_TRUE(testing::SceneLockFreeElsewhere());
}

TEST_F(RenderDlgTest, FinalRenderCommandClosedMidwayReportsAnIncompleteRender) {
    SetRenderSize(400, 300, 100);
    scene.sampler->finalQuality = false;
    const CameraView view = ComputeView(scene.doc);
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<RenderDlg*>(QApplication::activeModalWidget());
        // Closing the dialog as soon as one row is done makes the command report an incomplete
        // render.
        if (dialog && dialog->Job().RowsDone() > 0) dialog->close();
    });
    poll.start();
    const bool complete = RenderDlg::RunFinalRender(nullptr, scene.world, view.eye, view.forward, fractions,
                                                    scene.doc, 2);
    poll.stop();
    EXPECT_FALSE(complete);
    EXPECT_FALSE(scene.sampler->finalQuality);
    EXPECT_TRUE(testing::SceneLockFreeElsewhere());
}

}  // namespace
}  // namespace vellumo
