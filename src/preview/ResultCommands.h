#pragma once
// The two commands on a finished render, "Save Image..." and "Copy to Clipboard". Each
// builds its own export picture from the render dialog's Screen (the render at full size
// over the document's background, as the file will show it) and hands it to the image
// writer or to the clipboard. The save dialog, message boxes and the clipboard are reached
// through ResultUi, so that they can be replaced where no one is there to answer them.

#include <QMessageBox>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;
class QWidget;

namespace vellumo {

class Picture;
class Screen;

namespace result_texts {
inline const char* const kSaveTitle = "Save Result Image";
inline const char* const kPngTypes = "PNG Images (*.png)";
inline const char* const kAllTypes = "PNG Images (*.png)|JPEG Images (*.jpg)|BMP Images (*.bmp)";
inline const char* const kWarningCaption = "Warning";
inline const char* const kClipboardBusy = "Unable to open clibpoard.\nPlease try again later.";
inline const char* const kErrorCaption = "Error";
inline const char* const kSaveFailed = "Error saving image\n%1\n%2";
}  // namespace result_texts

// Clipboard formats besides the toolkit's own image: a PNG with alpha and the version-5
// bitmap with its rows from the bottom, as a BMP file.
inline const char* const kPngMimeType = "image/png";
inline const char* const kBmpMimeType = "image/bmp";

// What the user chose in the save dialog: a path and the 1-based file type.
struct SaveChoice {
    QString path;
    int typeIndex = 1;
};

struct ResultUi {
    // Shows the save dialog; nothing when it is cancelled.
    std::function<std::optional<SaveChoice>(QWidget* parent, const QString& title, const QString& typeList)>
        chooseSaveFile;
    std::function<void(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text)>
        showMessage;
    // Takes ownership of the data; false when the clipboard could not be taken.
    std::function<bool(QMimeData* data)> placeOnClipboard;

    // The real dialog, message boxes and the application's clipboard.
    static ResultUi Standard();
};

// The file types offered for a background mode: PNG alone keeps a transparent
// background's alpha; the other modes offer PNG, JPEG and BMP.
QString ExportTypeList(int backgroundMode);

// The clipboard data of an export picture: the toolkit's image, a PNG with alpha and the
// bottom-up version-5 bitmap as "image/bmp". Null when the picture is empty or cannot
// be encoded.
std::unique_ptr<QMimeData> MakeClipboardData(const Picture& picture);

// "Save Image...": asks for a file and writes the export picture in the chosen type's
// format. Returns whether a file was written; failures are shown to the user.
bool SaveResultImage(QWidget* parent, const Screen& screen, const ResultUi& ui);

// "Copy to Clipboard": places the export picture on the clipboard, or warns when the
// clipboard cannot be taken. Returns whether it was placed.
bool CopyResultToClipboard(QWidget* parent, const Screen& screen, const ResultUi& ui);

}  // namespace vellumo
