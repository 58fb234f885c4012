/*
 * Implements the save and copy commands on a finished render, plus the standard ResultUi behind
 * them. SaveResultImage asks ui.chooseSaveFile for a path and a type, builds the export picture
 * through Screen::BuildExportPicture and hands it to WriteImageFile. Any failure is reported
 * through ui.showMessage. CopyResultToClipboard builds the same picture, packs it into the toolkit
 * image, a PNG and a BMP with MakeClipboardData, and passes ownership to ui.placeOnClipboard. The
 * helpers in the anonymous namespace are what ResultUi::Standard wires in.
 */
#include "preview/ResultCommands.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <string>

#include "document/CoverDocument.h"
#include "document/Picture.h"
#include "preview/CFileExportDialog.h"
#include "preview/ClipboardBitmap.h"
#include "preview/Compose.h"
#include "preview/ImageWriter.h"
#include "preview/Screen.h"

namespace vellumo {

namespace {

// Returns nothing both when the dialog is cancelled and when it is accepted with an empty path, so
// a SaveChoice never carries an empty path.
std::optional<SaveChoice> RunSaveDialog(QWidget* parent, const QString& title, const QString& typeList) {
    CFileExportDialog dialog(title, typeList, QString(), parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QString path = dialog.ChosenPath();
    if (path.isEmpty()) return std::nullopt;
    return SaveChoice{path, dialog.SelectedType()};
}

void RunMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

// Ownership is taken at once, so the data is freed if there is no clipboard; once set, the
// clipboard owns it. Success is judged by reading the clipboard back and finding the BMP format,
// which MakeClipboardData puts in every object it returns.
bool PlaceOnApplicationClipboard(QMimeData* data) {
    std::unique_ptr<QMimeData> owned(data);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setMimeData(owned.release());
    // A clipboard held by someone else does not take the data.
    const QMimeData* now = clipboard->mimeData();
    return now && now->hasFormat(QString::fromLatin1(kBmpMimeType));
}

// The byte array holds its own copy of the encoded bytes, so the vector may go away afterwards.
QByteArray ToByteArray(const std::vector<uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

// The order must match the ResultUi fields: chooseSaveFile, showMessage, placeOnClipboard.
ResultUi ResultUi::Standard() { return {RunSaveDialog, RunMessageBox, PlaceOnApplicationClipboard}; }

QString ExportTypeList(int backgroundMode) {
    return QString::fromLatin1(ExportKeepsAlpha(backgroundMode) ? result_texts::kPngTypes : result_texts::kAllTypes);
}

std::unique_ptr<QMimeData> MakeClipboardData(const Picture& picture) {
    // An empty picture gives no data, and so does a failure of either encoding below.
    if (picture.Empty()) return nullptr;
    const std::vector<uint8_t> bitmap = ClipboardBitmapFile(picture);
    std::vector<uint8_t> png;
    std::string error;
    ImageWriteOptions options;
    options.format = ImageFormat::Png;
    options.keepAlpha = true;
    // The bitmap is checked first, so when it is empty the PNG is never encoded.
    if (bitmap.empty() || !EncodeImage(picture, options, png, error)) return nullptr;

    // Straight alpha, bytes B, G, R, A: the layout of the toolkit's ARGB32 format.
    const QImage image(picture.Row(0), picture.Width(), picture.Height(), picture.Width() * 4, QImage::Format_ARGB32);
    auto data = std::make_unique<QMimeData>();
    // A QImage made over the picture's rows does not own them; copy() gives the mime data its own
    // pixels, which outlive the picture.
    data->setImageData(image.copy());
    data->setData(QString::fromLatin1(kPngMimeType), ToByteArray(png));
    data->setData(QString::fromLatin1(kBmpMimeType), ToByteArray(bitmap));
    return data;
}

bool SaveResultImage(QWidget* parent, const Screen& screen, const ResultUi& ui) {
    const int mode = screen.Document().backgroundMode;
    const std::optional<SaveChoice> choice =
        ui.chooseSaveFile(parent, QString::fromLatin1(result_texts::kSaveTitle), ExportTypeList(mode));
    if (!choice) return false;

    // The chosen type decides the format, whatever extension the name carries.
    ImageWriteOptions options;
    // Type indices that ImageFormatFromTypeIndex does not map fall back to PNG.
    options.format = ImageFormatFromTypeIndex(choice->typeIndex).value_or(ImageFormat::Png);
    // Alpha is kept only for PNG, and only when the background mode keeps it; JPEG, BMP and PNGs
    // of other modes are written without it.
    options.keepAlpha = ExportKeepsAlpha(mode) && options.format == ImageFormat::Png;

    Picture picture;
    std::string error;
    // A picture that cannot be built is reported in the same box as a write failure: the path
    // fills %1 and the error text fills %2.
    if (!screen.BuildExportPicture(picture))
        error = "not enough memory for the picture";
    else if (WriteImageFile(QFile::encodeName(choice->path).toStdString(), picture, options, error))
        return true;
    ui.showMessage(parent, QMessageBox::Critical, QString::fromLatin1(result_texts::kErrorCaption),
                   QString::fromLatin1(result_texts::kSaveFailed).arg(choice->path, QString::fromStdString(error)));
    return false;
}

bool CopyResultToClipboard(QWidget* parent, const Screen& screen, const ResultUi& ui) {
    Picture picture;
    // Failing to build or encode the picture returns false with no message; only a clipboard that
    // refuses the data is reported.
    if (!screen.BuildExportPicture(picture)) return false;
    std::unique_ptr<QMimeData> data = MakeClipboardData(picture);
    if (!data) return false;
    // Ownership passes to placeOnClipboard, as ResultUi requires of it.
    if (ui.placeOnClipboard(data.release())) return true;
    ui.showMessage(parent, QMessageBox::Warning, QString::fromLatin1(result_texts::kWarningCaption),
                   QString::fromLatin1(result_texts::kClipboardBusy));
    return false;
}

}  // namespace vellumo
