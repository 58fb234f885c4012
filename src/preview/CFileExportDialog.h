#pragma once
// The save dialog of rendered pictures. It is built from a list of file-type descriptions
// separated by "|" ("PNG Images (*.png)|JPEG Images (*.jpg)"), each carrying its pattern
// in parentheses, and keeps the file name's extension in step with the chosen type. The
// chosen type, not the typed extension, decides the format the caller writes.

#include <QFileDialog>
#include <QString>

#include <vector>

class QLineEdit;

namespace vellumo {

// One entry of the file-type list: "JPEG Images (*.jpg)", "*.jpg", ".jpg".
struct FileTypeEntry {
    QString description;
    QString pattern;
    QString extension;
};

inline constexpr int kMaxFileTypes = 20;

// Splits the description list at "|" (at most kMaxFileTypes entries); each pattern is the
// text between the first "(" and the following ")", its extension the pattern without
// the leading "*".
std::vector<FileTypeEntry> ParseFileTypes(const QString& descriptionList);

// The extension named by a file-type entry text: after its first "*" up to the
// following ")" (".jpg" for "JPEG Images (*.jpg)").
QString ExtensionOfTypeEntry(const QString& entryText);

// The name box after a type change: an empty name becomes "*" and the extension;
// otherwise the file name loses everything from its first "." and gets the extension
// ("my.file.png" -> "my.jpg", "box" -> "box.jpg"). Folders in front of the name are
// kept as they are.
QString RewriteExtension(const QString& name, const QString& extension);

// The first name shown: the default name, or "*" and the first extension without one.
QString InitialExportFileName(const QString& defaultName, const std::vector<FileTypeEntry>& types);

// The 1-based type first selected: the first entry whose extension equals the default
// name's text from its first "." (case-sensitive); 1 when none does.
int InitialExportFileType(const QString& defaultName, const std::vector<FileTypeEntry>& types);

class CFileExportDialog : public QFileDialog {
    Q_OBJECT
public:
    CFileExportDialog(const QString& title, const QString& descriptionList, const QString& defaultName,
                      QWidget* parent = nullptr);

    const std::vector<FileTypeEntry>& Types() const { return types_; }
    // 1-based index of the chosen file type.
    int SelectedType() const { return selectedType_; }
    // The text of the file-name box.
    QString FileNameText() const;
    // The path chosen when the dialog was confirmed.
    QString ChosenPath() const;

private:
    void OnTypeChanged(const QString& entryText);
    QLineEdit* NameBox() const;

    std::vector<FileTypeEntry> types_;
    int selectedType_ = 1;
};

}  // namespace vellumo
