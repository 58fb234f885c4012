/*
 * Builds a widget-based save dialog from a "|"-separated list of file-type descriptions. It keeps
 * the name box's extension and a 1-based type index in step with the chosen filter. ParseFileTypes
 * turns the list into entries. InitialExportFileType and InitialExportFileName pick the starting
 * filter and name. On each filterSelected signal, OnTypeChanged rewrites the name through
 * ExtensionOfTypeEntry and RewriteExtension. NameBox finds the name box by object name, so every
 * use of it allows for null.
 */
#include "preview/CFileExportDialog.h"

#include <QLineEdit>
#include <QStringList>

namespace vellumo {

std::vector<FileTypeEntry> ParseFileTypes(const QString& descriptionList) {
    std::vector<FileTypeEntry> types;
    const QStringList entries = descriptionList.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        // Entries past kMaxFileTypes (20) are dropped. Empty pieces from "||" or a trailing "|"
        // are already gone through SkipEmptyParts.
        if (static_cast<int>(types.size()) == kMaxFileTypes) break;
        FileTypeEntry type;
        type.description = entry;
        const qsizetype open = entry.indexOf(QLatin1Char('('));
        // For "Bitmap (*.bmp)", open is 7 and close is 13, so the pattern is "*.bmp" and the
        // extension ".bmp". Without parentheses, both stay empty.
        const qsizetype close = open < 0 ? -1 : entry.indexOf(QLatin1Char(')'), open + 1);
        if (open >= 0 && close > open) type.pattern = entry.mid(open + 1, close - open - 1);
        type.extension = type.pattern.startsWith(QLatin1Char('*')) ? type.pattern.mid(1) : type.pattern;
        types.push_back(type);
    }
    return types;
}

QString ExtensionOfTypeEntry(const QString& entryText) {
    const qsizetype star = entryText.indexOf(QLatin1Char('*'));
    if (star < 0) return {};
    const qsizetype close = entryText.indexOf(QLatin1Char(')'), star + 1);
    // Without a ")" after the "*", the rest of the text is taken.
    return close < 0 ? entryText.mid(star + 1) : entryText.mid(star + 1, close - star - 1);
}

QString RewriteExtension(const QString& name, const QString& extension) {
    if (name.isEmpty()) return QStringLiteral("*") + extension;
    // Dots in folder names are not extensions: only the file name itself is cut.
    const qsizetype nameStart = name.lastIndexOf(QLatin1Char('/')) + 1;
    // The first dot of the file name cuts, so "a/b.c/x.y.png" with ".jpg" gives "a/b.c/x.jpg".
    const qsizetype dot = name.indexOf(QLatin1Char('.'), nameStart);
    return (dot < 0 ? name : name.left(dot)) + extension;
}

QString InitialExportFileName(const QString& defaultName, const std::vector<FileTypeEntry>& types) {
    if (!defaultName.isEmpty()) return defaultName;
    return QStringLiteral("*") + (types.empty() ? QString() : types.front().extension);
}

int InitialExportFileType(const QString& defaultName, const std::vector<FileTypeEntry>& types) {
    const qsizetype dot = defaultName.indexOf(QLatin1Char('.'));
    // A name without a dot starts on the first type.
    if (dot < 0) return 1;
    const QString extension = defaultName.mid(dot);
    for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i].extension == extension) return static_cast<int>(i) + 1;
    return 1;
}

CFileExportDialog::CFileExportDialog(const QString& title, const QString& descriptionList,
                                     const QString& defaultName, QWidget* parent)
    : QFileDialog(parent, title), types_(ParseFileTypes(descriptionList)) {
    // NameBox searches this dialog's child widgets, which the native dialog would not provide.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // Overwriting asks first (the toolkit's default); nothing appends an extension.
    setOption(QFileDialog::DontConfirmOverwrite, false);
    setDefaultSuffix(QString());

    QStringList filters;
    for (const FileTypeEntry& type : types_) filters << type.description;
    setNameFilters(filters);
    selectedType_ = InitialExportFileType(defaultName, types_);
    // selectedType_ is at least 1; with no types, filters is empty and no filter is selected.
    if (selectedType_ - 1 < filters.size()) selectNameFilter(filters.value(selectedType_ - 1));
    const QString initialName = InitialExportFileName(defaultName, types_);
    selectFile(initialName);
    if (QLineEdit* box = NameBox()) box->setText(initialName);

    connect(this, &QFileDialog::filterSelected, this, &CFileExportDialog::OnTypeChanged);
}

QLineEdit* CFileExportDialog::NameBox() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

QString CFileExportDialog::FileNameText() const {
    if (QLineEdit* box = NameBox()) return box->text();
    return {};
}

QString CFileExportDialog::ChosenPath() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

void CFileExportDialog::OnTypeChanged(const QString& entryText) {
    if (QLineEdit* box = NameBox()) box->setText(RewriteExtension(box->text(), ExtensionOfTypeEntry(entryText)));
    const QStringList filters = nameFilters();
    // A text not among the filters gives -1, so the index becomes 0 and is lifted to 1 below.
    selectedType_ = static_cast<int>(filters.indexOf(entryText)) + 1;
    if (selectedType_ < 1) selectedType_ = 1;
}

}  // namespace vellumo
