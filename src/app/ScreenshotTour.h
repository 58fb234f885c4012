#pragma once
// A developer's walk through the window: once the first full-size preview is shown it
// photographs every tab, the presets gallery, the about box and a finished final render
// into a folder, measures how long the start took and how long a quick preview frame
// takes, and closes the window. Run with the hidden option "--screenshot FOLDER".

#include <QObject>
#include <QString>

#include <chrono>

class QWidget;

namespace vellumo {

class VellumoDlg;

class ScreenshotTour : public QObject {
    Q_OBJECT
public:
    ScreenshotTour(VellumoDlg& window, const QString& folder);

    // 0 when every picture was written.
    int ExitStatus() const { return failures_ == 0 ? 0 : 1; }

    // When the process started, as near as the program can tell.
    static std::chrono::steady_clock::time_point LaunchTime();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run();
    void PhotographRecentFiles();
    void PhotographFinalRender();
    void MeasureQuickFrames();
    void Save(QWidget& widget, const QString& name);
    void Report(const QString& line);
    static void Wait(int milliseconds);

    VellumoDlg& window_;
    QString folder_;
    QString report_;
    double firstFrameMs_ = -1;
    int failures_ = 0;
};

}  // namespace vellumo
