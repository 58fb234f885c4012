/*
 * Builds the File page's buttons at fixed dialog-unit places and runs its commands. New, Open and
 * the recent entries first settle unsaved changes through MayDiscardChanges, AskSave and SaveTo.
 * Each replacement of the document runs while a SceneChange object exists and ends with the
 * owner's RefreshPages, and any error is shown only after that scope has closed. currentPath_ is
 * empty for a new project, which makes SaveTo ask for a name, and the recent list feeds the Open
 * button's drop-down and gains each path opened or saved successfully.
 */
#include "app/Files.h"

#include <QUrl>

#include "app/ProductInfo.h"
#include "app/ShellUi.h"
#include "app/VellumoDlg.h"
#include "controls/BigButton.h"
#include "controls/ComboButton.h"
#include "document/CoverDocument.h"
#include "document/Presets.h"
#include "document/ProjectFile.h"
#include "pages/DialogUnits.h"
#include "render/SceneLock.h"

namespace vellumo {

namespace {

// Button places in dialog units: 48 or 50 wide, 48 high, 6 from the top. The project
// commands sit together at the left, Homepage and About at the right edge.
constexpr int kButtonTop = 6;
constexpr int kButtonHeight = 48;
constexpr int kButtonWidth = 48;
constexpr int kComboWidth = 50;

struct ButtonPlace {
    int left;
    int width;
};
// Gaps of 2 keep the project commands together (New 6-54, Open 56-106, Save 108-156, Save As
// 158-206); Presets stands 8 further off, and About ends at 446.
constexpr ButtonPlace kNewPlace{6, kButtonWidth};
constexpr ButtonPlace kOpenPlace{56, kComboWidth};
constexpr ButtonPlace kSavePlace{108, kButtonWidth};
constexpr ButtonPlace kSaveAsPlace{158, kButtonWidth};
constexpr ButtonPlace kPresetsPlace{214, kButtonWidth};
constexpr ButtonPlace kHomepagePlace{348, kButtonWidth};
constexpr ButtonPlace kAboutPlace{398, kButtonWidth};

QRect PlaceOf(ButtonPlace place) { return DluRect(place.left, kButtonTop, place.width, kButtonHeight); }

}  // namespace

Files::Files(World& world, VellumoDlg& owner, QWidget* parent)
    : BasePage(kTemplateId, parent), world_(world), owner_(owner), document_(owner.Document()) {
    BuildButtons();
    recent_.Refresh();
}

void Files::BuildButtons() {
    newButton_ = new BigButton(QStringLiteral("New"), QStringLiteral("new"), this);
    openButton_ = new ComboButton(QStringLiteral("Open"), QStringLiteral("open"), this);
    saveButton_ = new BigButton(QStringLiteral("Save"), QStringLiteral("save"), this);
    saveAsButton_ = new BigButton(QStringLiteral("Save As"), QStringLiteral("saveas"), this);
    presetsButton_ = new BigButton(QStringLiteral("Presets"), QStringLiteral("presets"), this);
    homepageButton_ = new BigButton(QStringLiteral("Homepage"), QStringLiteral("www"), this);
    aboutButton_ = new BigButton(QStringLiteral("About"), QStringLiteral("about"), this);

    newButton_->setGeometry(PlaceOf(kNewPlace));
    openButton_->setGeometry(PlaceOf(kOpenPlace));
    saveButton_->setGeometry(PlaceOf(kSavePlace));
    saveAsButton_->setGeometry(PlaceOf(kSaveAsPlace));
    presetsButton_->setGeometry(PlaceOf(kPresetsPlace));
    homepageButton_->setGeometry(PlaceOf(kHomepagePlace));
    aboutButton_->setGeometry(PlaceOf(kAboutPlace));

    // The drop-down lists the recent entries; choosing one sends its index to OpenRecent.
    openButton_->SetItems(&recent_);

    connect(newButton_, &BigButton::clicked, this, &Files::New);
    connect(openButton_, &ComboButton::clicked, this, &Files::Open);
    connect(openButton_, &ComboButton::itemChosen, this, &Files::OpenRecent);
    connect(saveButton_, &BigButton::clicked, this, &Files::Save);
    connect(saveAsButton_, &BigButton::clicked, this, &Files::SaveAs);
    connect(presetsButton_, &BigButton::clicked, this, &Files::Presets);
    connect(homepageButton_, &BigButton::clicked, this, &Files::Homepage);
    connect(aboutButton_, &BigButton::clicked, this, &Files::About);
}

// Nothing on this page shows the document.
void Files::UpdateFromDocument() {}

// No goes on without saving, Yes goes on only if the save succeeds, and any other answer stops.
bool Files::AskSave() {
    const QMessageBox::StandardButton answer =
        owner_.Ui().askYesNoCancel(this, QString::fromLatin1(kUnsavedTitle), QString::fromLatin1(kUnsavedText));
    if (answer == QMessageBox::No) return true;
    // SaveTo writes a newly chosen name into currentPath_, so after Yes on a new project the
    // project keeps that name.
    if (answer == QMessageBox::Yes) return SaveTo(currentPath_);
    return false;
}

// The prompt appears only when the document is modified.
bool Files::MayDiscardChanges() { return !document_.IsModified() || AskSave(); }

bool Files::SaveTo(QString& path) {
    if (path.isEmpty()) {
        const QString chosen = owner_.Ui().chooseSaveFile(this, lastSaveName_);
        // Cancelling the file dialog returns false and leaves both path and the remembered name
        // unchanged.
        if (chosen.isEmpty()) return false;
        lastSaveName_ = chosen;
        path = chosen;
    }
    const FileResult result = SaveProject(document_, path.toStdString());
    if (result)
        recent_.Add(path);
    else
        owner_.Ui().showError(this, QString::fromLatin1(product::kName), QString::fromStdString(result.message));
    recent_.Refresh();
    return result.ok;
}

void Files::New() {
    if (!MayDiscardChanges()) return;
    // The SceneChange object lives to the end of New, so the reset and the pages' refresh both
    // happen while it exists.
    SceneChange change;
    document_.Reset();
    currentPath_.clear();
    AfterDocumentReplaced();
}

void Files::Open() {
    if (!MayDiscardChanges()) return;
    const QString chosen = owner_.Ui().chooseOpenFile(this, lastOpenName_);
    if (chosen.isEmpty()) return;
    lastOpenName_ = chosen;
    OpenPath(chosen);
}

void Files::OpenRecent(int index) {
    // The path is looked up before the prompt, so an index with no entry returns without asking
    // anything.
    const QString path = recent_.EntryPath(index);
    if (path.isEmpty()) return;
    if (!MayDiscardChanges()) return;
    OpenPath(path);
}

bool Files::OpenProject(const QString& path) {
    if (!MayDiscardChanges()) return false;
    return OpenPath(path);
}

bool Files::OpenPath(const QString& path) {
    FileResult result;
    {
        SceneChange change;
        result = LoadProject(document_, path.toStdString());
        if (result) {
            currentPath_ = path;
            recent_.Add(path);
            recent_.Refresh();
        } else {
            // The load has reset the document: from here on it is a new project, so
            // that a later Save cannot write the empty document over the previous file.
            currentPath_.clear();
        }
        AfterDocumentReplaced();
    }
    // The error box opens only after the SceneChange scope has ended and the pages show the reset
    // document.
    if (!result)
        owner_.Ui().showError(this, QString::fromLatin1(kOpenErrorTitle), QString::fromStdString(result.message));
    return result.ok;
}

void Files::Save() {
    // The caption is updated whether or not the save succeeded.
    SaveTo(currentPath_);
    owner_.UpdateCaption(currentPath_);
}

void Files::SaveAs() {
    // A local path keeps currentPath_ unchanged when the dialog is cancelled or the save fails.
    QString path;
    if (SaveTo(path)) currentPath_ = path;
    owner_.UpdateCaption(currentPath_);
}

void Files::Presets() {
    const int index = owner_.Ui().choosePreset(this);
    // A negative index means no preset was chosen.
    if (index < 0) return;
    FileResult result;
    {
        SceneChange change;
        result = LoadPreset(document_, index);
        AfterDocumentReplaced();
    }
    if (!result) owner_.Ui().showError(this, QString::fromLatin1(product::kName), QString::fromStdString(result.message));
}

void Files::Homepage() { owner_.Ui().openUrl(QUrl(QString::fromLatin1(product::kHomepage))); }

void Files::About() { owner_.Ui().runAbout(this); }

void Files::AfterDocumentReplaced() { owner_.RefreshPages(); }

}  // namespace vellumo
