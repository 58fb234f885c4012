#pragma once
// Everything the application shell asks the user or hands to the desktop: message boxes,
// the project file dialogs, the presets gallery, the about box, the browser and the final
// render dialog. The shell reaches them only through these functions, so that a caller
// without a user (a test, a scripted tour of the window) can answer them itself.

#include <QMessageBox>
#include <QString>

#include <functional>

#include "render/Vec3.h"
#include "render/ViewFractions.h"

class QUrl;
class QWidget;

namespace vellumo {

class World;

struct ShellUi {
    // A question with Yes, No and Cancel and the question icon; the button pressed
    // (Cancel when the box is closed otherwise).
    std::function<QMessageBox::StandardButton(QWidget* parent, const QString& title, const QString& text)> askYesNoCancel;
    // A message with the error icon and an OK button.
    std::function<void(QWidget* parent, const QString& title, const QString& text)> showError;
    // The project file dialogs; `lastName` is the name last chosen in the same dialog.
    // An empty result means the dialog was cancelled.
    std::function<QString(QWidget* parent, const QString& lastName)> chooseOpenFile;
    std::function<QString(QWidget* parent, const QString& lastName)> chooseSaveFile;
    // The presets gallery: the chosen preset (0..11), or -1 when nothing is to be loaded.
    std::function<int(QWidget* parent)> choosePreset;
    std::function<void(QWidget* parent)> runAbout;
    std::function<void(const QUrl& url)> openUrl;
    // The modal final render around which the main window pauses its preview.
    std::function<void(QWidget* parent, World& world, Vec3 eye, Vec3 forward, ViewFractions fractions)>
        runFinalRender;

    // The real message boxes, dialogs, browser and render dialog.
    static ShellUi Standard();
};

}  // namespace vellumo
