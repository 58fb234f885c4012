/*
 * Builds the ShellUi whose functions open the real Qt message boxes and file dialogs, the
 * program's own dialogs and the desktop's browser. Each lambda captures nothing and creates its
 * dialog on the stack, runs it modally with exec and returns what it chose, so no dialog outlives
 * the call.
 */
#include "app/ShellUi.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

#include "app/AboutDlg.h"
#include "app/ProductInfo.h"
#include "app/TemplatesDlg.h"
#include "preview/RenderDlg.h"

namespace vellumo {

namespace {

// The project dialogs: one filter, the default extension, and for saving no question
// before an existing file is replaced.
QString RunProjectDialog(QWidget* parent, const QString& lastName, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    // Opening needs a file that exists; saving accepts any name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromLatin1(product::kProjectFilter));
    // A name typed without an extension gets the project extension.
    dialog.setDefaultSuffix(QString::fromLatin1(product::kProjectExtension));
    if (mode == QFileDialog::AcceptSave) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!lastName.isEmpty()) dialog.selectFile(lastName);
    if (dialog.exec() != QDialog::Accepted) return {};
    // value(0) gives an empty string when nothing was selected, the same result as a cancelled
    // dialog.
    return dialog.selectedFiles().value(0);
}

}  // namespace

ShellUi ShellUi::Standard() {
    ShellUi ui;
    ui.askYesNoCancel = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                        parent);
        // Escape and closing the box answer Cancel.
        box.setEscapeButton(QMessageBox::Cancel);
        // exec returns the standard button that was pressed.
        return static_cast<QMessageBox::StandardButton>(box.exec());
    };
    ui.showError = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
        box.exec();
    };
    ui.chooseOpenFile = [](QWidget* parent, const QString& lastName) {
        return RunProjectDialog(parent, lastName, QFileDialog::AcceptOpen);
    };
    ui.chooseSaveFile = [](QWidget* parent, const QString& lastName) {
        return RunProjectDialog(parent, lastName, QFileDialog::AcceptSave);
    };
    ui.choosePreset = [](QWidget* parent) {
        TemplatesDlg dialog(parent);
        // A cancelled gallery gives -1, so the caller loads nothing.
        return dialog.exec() == QDialog::Accepted ? dialog.SelectedPreset() : -1;
    };
    ui.runAbout = [](QWidget* parent) {
        AboutDlg dialog(parent);
        dialog.exec();
    };
    ui.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    ui.runFinalRender = [](QWidget* parent, World& world, Vec3 eye, Vec3 forward, ViewFractions fractions) {
        RenderDlg::RunFinalRender(parent, world, eye, forward, fractions);
    };
    return ui;
}

}  // namespace vellumo
