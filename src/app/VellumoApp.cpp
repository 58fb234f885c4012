#include "app/VellumoApp.h"

#include <QFileInfo>

#include "app/ProductInfo.h"
#include "app/ScreenshotTour.h"
#include "app/VellumoDlg.h"
#include "shapes/ShapeCatalogue.h"

namespace vellumo {

namespace {
const char* const kScreenshotOption = "--screenshot";
}

VellumoApp::VellumoApp(int& argc, char** argv) : QApplication(argc, argv) {
    setOrganizationName(QString::fromLatin1(product::kSettingsOrganisation));
    setApplicationName(QString::fromLatin1(product::kSettingsApplication));
    setApplicationVersion(QStringLiteral("2.6"));
    setDesktopFileName(QStringLiteral("vellumo"));
    // Every window of the program, dialogs included, shows the application icon.
    setWindowIcon(VellumoDlg::ApplicationIcon());
}

QString VellumoApp::StartupPath(const QStringList& arguments) {
    if (arguments.size() < 2) return {};
    // The canonical form is empty for a file that does not exist: a new project then.
    return QFileInfo(arguments.at(1)).canonicalFilePath();
}

QString VellumoApp::TakeScreenshotFolder(QStringList& arguments) {
    const qsizetype at = arguments.indexOf(QString::fromLatin1(kScreenshotOption));
    if (at < 1 || at + 1 >= arguments.size()) return {};
    const QString folder = arguments.at(at + 1);
    arguments.remove(at, 2);
    return folder;
}

int VellumoApp::InitInstance() {
    QStringList args = arguments();
    const QString screenshotFolder = TakeScreenshotFolder(args);

    // Every built-in model is loaded before the first window.
    Catalogue();

    VellumoDlg dialog(StartupPath(args));
    std::unique_ptr<ScreenshotTour> tour;
    if (!screenshotFolder.isEmpty()) tour = std::make_unique<ScreenshotTour>(dialog, screenshotFolder);
    dialog.exec();
    return tour ? tour->ExitStatus() : 0;
}

}  // namespace vellumo
