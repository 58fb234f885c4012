/*
 * Drives the main window through a fixed sequence from inside its own event loop, photographing
 * widgets with grab() and writing each result and timing both to standard output and, at the end,
 * to timings.txt in the chosen folder. The constructor installs the tour as event filter on the
 * preview screen, so the first paint with a non-empty composite picture fixes the first-frame
 * time, and queues Run. Run waits for that frame and for the window's count of full pictures to
 * rise, then walks the tabs, the recent-files list, the dialogs and the final render, measures
 * quick frames and closes the window. Each failed save or step adds to failures_, which ExitStatus
 * turns into 1.
 */
#include "app/ScreenshotTour.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/AboutDlg.h"
#include "app/Files.h"
#include "app/TemplatesDlg.h"
#include "app/VellumoDlg.h"
#include "controls/ComboButton.h"
#include "controls/ComboButtonPopup.h"
#include "controls/TabControl.h"
#include "document/CoverDocument.h"
#include "preview/RenderDlg.h"
#include "preview/Screen.h"

namespace vellumo {

namespace {

// Taken while the program's statics are initialised, before main runs.
const std::chrono::steady_clock::time_point kLaunch = std::chrono::steady_clock::now();

// Pause after each change before grabbing, so the events and paints the change queued have run.
constexpr int kSettleMs = 200;
constexpr int kFullPreviewTimeoutMs = 60000;
constexpr int kFinalRenderTimeoutMs = 300000;
constexpr int kQuickFrameSamples = 60;

// "Lighting & Shadows" -> "lighting-shadows".
QString FileStem(const QString& title) {
    // Each run of characters other than letters and digits becomes one hyphen, and none is put at
    // the start; a trailing one stays, as "Shadows!" gives "shadows-".
    QString stem;
    for (const QChar c : title.toLower()) {
        if (c.isLetterOrNumber())
            stem += c;
        else if (!stem.isEmpty() && !stem.endsWith(QLatin1Char('-')))
            stem += QLatin1Char('-');
    }
    return stem;
}

// Runs the event loop until `done` holds or the time is up; whether it held.
template <typename Predicate>
bool WaitFor(Predicate done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        // A fresh local loop quits after 20 ms, so `done` is checked about that often while timers
        // and paints keep running; the wait can overrun the limit by up to one such step.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

}  // namespace

std::chrono::steady_clock::time_point ScreenshotTour::LaunchTime() { return kLaunch; }

ScreenshotTour::ScreenshotTour(VellumoDlg& window, const QString& folder) : window_(window), folder_(folder) {
    // Creates the folder along with any missing parents.
    QDir().mkpath(folder_);
    window_.PreviewScreen().installEventFilter(this);
    // Starts once the window's own event loop runs.
    QTimer::singleShot(0, this, &ScreenshotTour::Run);
}

bool ScreenshotTour::eventFilter(QObject* watched, QEvent* event) {
    // Only the first paint after the composite picture holds content counts; firstFrameMs_ stays
    // -1 until then, which is what Run waits on. The event is always passed on unchanged.
    if (firstFrameMs_ < 0 && watched == &window_.PreviewScreen() && event->type() == QEvent::Paint &&
        !window_.PreviewScreen().CompositePicture().Empty())
        firstFrameMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kLaunch).count();
    return QObject::eventFilter(watched, event);
}

void ScreenshotTour::Wait(int milliseconds) {
    // A local event loop rather than a sleep, so the window keeps painting and handling timers
    // during the pause.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void ScreenshotTour::Report(const QString& line) {
    report_ += line + QLatin1Char('\n');
    std::printf("%s\n", line.toUtf8().constData());
    // Flushed at once so each line shows up immediately even when standard output goes to a pipe.
    std::fflush(stdout);
}

void ScreenshotTour::Save(QWidget& widget, const QString& name) {
    const QString path = QDir(folder_).filePath(name);
    // grab() renders the widget into a pixmap; the ".png" suffix of the name selects the format
    // for save().
    if (!widget.grab().save(path)) {
        ++failures_;
        Report(QStringLiteral("could not write %1").arg(path));
        return;
    }
    Report(QStringLiteral("wrote %1").arg(path));
}

void ScreenshotTour::Run() {
    // Taken before waiting, so only a full picture shown after this point ends the second wait.
    const int shownBefore = window_.FullPicturesShown();
    // The result is not checked: if no frame is painted in time the line reports -1.0.
    WaitFor([&] { return firstFrameMs_ >= 0; }, kFullPreviewTimeoutMs);
    Report(QStringLiteral("first preview frame painted %1 ms after launch").arg(firstFrameMs_, 0, 'f', 1));
    const auto fullStart = std::chrono::steady_clock::now();
    const bool full = WaitFor([&] { return window_.FullPicturesShown() > shownBefore; }, kFullPreviewTimeoutMs);
    Report(full ? QStringLiteral("first full-size preview shown %1 ms after launch")
                      .arg(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kLaunch).count(),
                           0, 'f', 1)
                : QStringLiteral("no full-size preview within %1 ms").arg(kFullPreviewTimeoutMs));
    (void)fullStart;

    TabControl& tabs = window_.Tabs();
    for (int i = 0; i < tabs.Count(); ++i) {
        tabs.SelectTab(i);
        Wait(kSettleMs);
        // The number is padded to two digits and joined to the title's stem: the third tab titled
        // "Lighting & Shadows" gives "03-lighting-shadows.png".
        Save(window_, QStringLiteral("%1-%2.png").arg(i + 1, 2, 10, QLatin1Char('0')).arg(FileStem(tabs.TabAt(i).title)));
    }
    tabs.SelectTab(0);
    PhotographRecentFiles();

    {
        // Each dialog is shown without exec, photographed after the pause, and destroyed when its
        // block ends.
        TemplatesDlg presets(&window_);
        presets.show();
        Wait(kSettleMs);
        Save(presets, QStringLiteral("presets-dialog.png"));
    }
    {
        AboutDlg about(&window_);
        about.show();
        Wait(kSettleMs);
        Save(about, QStringLiteral("about-dialog.png"));
    }

    PhotographFinalRender();
    Wait(kSettleMs);
    Save(window_, QStringLiteral("after-final-render.png"));

    MeasureQuickFrames();

    QFile file(QDir(folder_).filePath(QStringLiteral("timings.txt")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(report_.toUtf8());
    // Ends the main window's dialog with Accepted, which returns control to whoever ran it.
    window_.done(QDialog::Accepted);
}

void ScreenshotTour::PhotographRecentFiles() {
    // The project saved into the picture folder gives the list one entry.
    Files& files = window_.FilesPage();
    // Saving a project into the picture folder is what puts an entry in the list; if saving fails
    // the photograph is skipped.
    QString path = QDir(folder_).filePath(QStringLiteral("sample-project.vlmx"));
    if (!files.SaveTo(path)) {
        ++failures_;
        Report(QStringLiteral("could not save %1").arg(path));
        return;
    }
    ComboButton& open = files.OpenButton();
    const QPointF arrow = open.DropDownPart().center();
    // A press and release at the centre of the drop-down part, sent with sendEvent so the button
    // handles them at once, without a real mouse.
    QMouseEvent press(QEvent::MouseButtonPress, arrow, open.mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, arrow, open.mapToGlobal(arrow), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&open, &press);
    QApplication::sendEvent(&open, &release);
    // A null popup means the click did not open the list.
    ComboButtonPopup* popup = open.Popup();
    if (!popup) {
        ++failures_;
        Report(QStringLiteral("the recent files list did not open"));
        return;
    }
    const QPointF entry = popup->EntryRect(0).center();
    // Moving the mouse onto the first entry makes it the one under the pointer in the picture.
    QMouseEvent move(QEvent::MouseMove, entry, popup->mapToGlobal(entry), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(popup, &move);
    Wait(kSettleMs);
    Save(*popup, QStringLiteral("recent-files.png"));
    popup->close();
    Wait(kSettleMs);
}

void ScreenshotTour::PhotographFinalRender() {
    // The render dialog runs modally inside StartFinalRender; this timer looks for it,
    // photographs it once its picture is complete, and closes it.
    QElapsedTimer clock;
    clock.start();
    auto* watcher = new QTimer(this);
    // The clock is captured by value; the copy still measures from the moment it was started. The
    // timer fires every 100 ms, from inside the modal dialog's own event loop.
    connect(watcher, &QTimer::timeout, this, [this, watcher, clock] {
        auto* dialog = qobject_cast<RenderDlg*>(QApplication::activeModalWidget());
        // No modal widget of that type yet: the next tick looks again.
        if (!dialog) return;
        if (dialog->IsFinished()) {
            Save(*dialog, QStringLiteral("final-render-dialog.png"));
            watcher->stop();
            dialog->done(QDialog::Accepted);
        } else if (clock.elapsed() > kFinalRenderTimeoutMs) {
            Report(QStringLiteral("final render did not finish in time"));
            ++failures_;
            watcher->stop();
            dialog->done(QDialog::Rejected);
        }
    });
    watcher->start(100);
    window_.StartFinalRender();
    // Deleted once control returns to the event loop, after StartFinalRender has come back.
    watcher->deleteLater();
}

void ScreenshotTour::MeasureQuickFrames() {
    // Each tick after a camera step renders the 96-pixel-wide picture on this thread.
    CoverDocument& document = window_.Document();
    std::vector<double> ms;
    for (int i = 0; i < kQuickFrameSamples; ++i) {
        // Steps of +3 and -3 alternate, so each tick has a change to render and after the 60
        // samples the camera is back where it started.
        document.OrbitCamera(i % 2 == 0 ? 3 : -3, 0, 0);
        QElapsedTimer clock;
        clock.start();
        window_.PreviewTick();
        // Nanoseconds divided by 1e6 keep fractions of a millisecond.
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    // Sorted so the median is the middle element and the maximum the last: with 60 samples the
    // median reported is ms[30].
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    Report(QStringLiteral("quick preview tick with a change: mean %1 ms, median %2 ms, max %3 ms over %4 ticks")
               .arg(sum / double(ms.size()), 0, 'f', 2)
               .arg(ms[ms.size() / 2], 0, 'f', 2)
               .arg(ms.back(), 0, 'f', 2)
               .arg(ms.size()));

    // Of which the composition of the enlarged picture over the background takes (each
    // time a whole new picture, as every quick frame is):
    Screen& screen = window_.PreviewScreen();
    // One rendered picture is reused for every sample; the loop does not run when it is empty.
    const Picture frame = screen.RenderPicture();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kQuickFrameSamples && !frame.Empty(); ++i) {
        screen.SetImageRows(frame.Row(0), -1, -1, frame.Width(), frame.Height());
        screen.UpdateComposite();
    }
    Report(QStringLiteral("composing the preview picture (%1 x %2): mean %3 ms")
               .arg(screen.width())
               .arg(screen.height())
               .arg(double(clock.nsecsElapsed()) / 1e6 / kQuickFrameSamples, 0, 'f', 2));
}

}  // namespace vellumo
