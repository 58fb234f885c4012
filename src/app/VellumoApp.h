#pragma once
// The application object: takes the project path from the command line, builds the
// shape catalogue, then runs the main window modally until the user closes it.

#include <QApplication>
#include <QString>
#include <QStringList>

namespace vellumo {

class VellumoApp : public QApplication {
    Q_OBJECT
public:
    VellumoApp(int& argc, char** argv);

    // Runs the main window; the process's exit status.
    int InitInstance();

    // The project to open at start-up from the program's arguments (the program name
    // first): the full path of the first argument when that file exists; empty, for a
    // new project, without an argument or when the file does not exist.
    static QString StartupPath(const QStringList& arguments);

    // "--screenshot FOLDER", a developer option that photographs every view of the
    // window into FOLDER and ends; removed from `arguments`. Empty without it.
    static QString TakeScreenshotFolder(QStringList& arguments);
};

}  // namespace vellumo
