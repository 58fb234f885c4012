#pragma once
// The "File" page of the ribbon: New, Open with its recent files, Save, Save As, Presets,
// Homepage and About. It holds the current project's path (empty for a new project) and
// the unsaved-changes prompt the main window also uses before closing. Everything it asks
// the user goes through the main window's ShellUi.

#include <QString>

#include "app/RecentList.h"
#include "pages/BasePage.h"

namespace vellumo {

class BigButton;
class ComboButton;
class CoverDocument;
class VellumoDlg;
class World;

class Files : public BasePage {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 142;
    static constexpr int kHeightDlu = 74;

    static constexpr const char* kUnsavedTitle = "Unsaved data";
    static constexpr const char* kUnsavedText = "Do you want to save your changes?";
    static constexpr const char* kOpenErrorTitle = "Vellumo Error";

    Files(World& world, VellumoDlg& owner, QWidget* parent);

    // The project's path; empty for a new project.
    const QString& CurrentPath() const { return currentPath_; }
    RecentList& Recent() { return recent_; }

    // The unsaved-changes prompt: true to go on (saved, or changes thrown away), false
    // to stop.
    bool AskSave();
    // Loads a project; on failure shows why and leaves a new, reset document.
    bool OpenPath(const QString& path);
    // Offers unsaved changes for saving, then loads the project (the start-up project,
    // a project dropped on the window). False when stopped or the load failed.
    bool OpenProject(const QString& path);
    // Saves to `path`, asking for a name first when it is empty (the chosen name is
    // written back into `path` even when saving then fails).
    bool SaveTo(QString& path);

    // The page's commands.
    void New();
    void Open();
    void OpenRecent(int index);
    void Save();
    void SaveAs();
    void Presets();
    void Homepage();
    void About();

    void UpdateFromDocument() override;

    BigButton& NewButton() const { return *newButton_; }
    ComboButton& OpenButton() const { return *openButton_; }
    BigButton& SaveButton() const { return *saveButton_; }
    BigButton& SaveAsButton() const { return *saveAsButton_; }
    BigButton& PresetsButton() const { return *presetsButton_; }
    BigButton& HomepageButton() const { return *homepageButton_; }
    BigButton& AboutButton() const { return *aboutButton_; }

private:
    void BuildButtons();
    // The document's unsaved changes are settled: saved, thrown away, or none.
    bool MayDiscardChanges();
    void AfterDocumentReplaced();

    World& world_;
    VellumoDlg& owner_;
    CoverDocument& document_;
    QString currentPath_;
    // The file dialogs start with the name last chosen in them.
    QString lastOpenName_;
    QString lastSaveName_;
    RecentList recent_;

    BigButton* newButton_ = nullptr;
    ComboButton* openButton_ = nullptr;
    BigButton* saveButton_ = nullptr;
    BigButton* saveAsButton_ = nullptr;
    BigButton* presetsButton_ = nullptr;
    BigButton* homepageButton_ = nullptr;
    BigButton* aboutButton_ = nullptr;
};

}  // namespace vellumo
