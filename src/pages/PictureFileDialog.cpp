/*
 * Supplies the picture name filters, a chooser built on QFileDialog, and the suffix test used to
 * find the first picture among dropped files.
 */
#include "pages/PictureFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace vellumo {

QStringList PictureNameFilters() {
    return {QStringLiteral("Images (*.jpg *.png *.bmp)"), QStringLiteral("JPEG Images (*.jpg)"),
            QStringLiteral("PNG Images (*.png)"), QStringLiteral("BMP Images (*.bmp)")};
}

PictureChooser StandardPictureChooser() {
    // Each call runs a modal dialog and returns the first selected path, or empty text when the
    // dialog is cancelled or nothing is selected.
    return [](QWidget* parent, const QString& currentFile) {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(PictureNameFilters());
        if (!currentFile.isEmpty()) {
            const QFileInfo current(currentFile);
            // When the current file's folder is gone, the file's name is still preselected, but
            // the dialog opens in its default folder.
            if (current.dir().exists()) dialog.setDirectory(current.dir());
            dialog.selectFile(current.fileName());
        }
        if (dialog.exec() != QDialog::Accepted) return QString();
        const QStringList chosen = dialog.selectedFiles();
        return chosen.isEmpty() ? QString() : chosen.front();
    };
}

bool IsPictureFileName(const QString& path) {
    // Case is ignored: "Cover.PNG" gives "png". A name with no dot has an empty suffix and is
    // refused.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("png") ||
           suffix == QLatin1String("bmp");
}

QString FirstPictureFile(const QStringList& paths) {
    // The order of the paths decides; the first match wins.
    for (const QString& path : paths)
        if (IsPictureFileName(path)) return path;
    return {};
}

}  // namespace vellumo
