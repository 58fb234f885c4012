#pragma once
// The open-file dialog of the pages that take a picture file (the side pictures and the
// background image): an ordinary open dialog starting at the current file, filtered to
// the three picture formats. Pages reach it through a PictureChooser, so that a caller
// without a user (a test) can answer it.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace vellumo {

// The chosen file, or an empty text when the dialog was cancelled.
using PictureChooser = std::function<QString(QWidget* parent, const QString& currentFile)>;

// "Images", "JPEG Images", "PNG Images" and "BMP Images", as the dialog's name filters.
QStringList PictureNameFilters();

// The real dialog.
PictureChooser StandardPictureChooser();

// Whether a file's name marks it as a picture the pages take (.jpg, .jpeg, .png, .bmp).
bool IsPictureFileName(const QString& path);

// The first picture file among dropped files, or an empty text.
QString FirstPictureFile(const QStringList& paths);

}  // namespace vellumo
