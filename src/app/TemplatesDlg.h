#pragma once
// The presets gallery: the pictures of the twelve built-in presets in an icon view;
// "Load" (enabled while one picture is selected) ends the dialog with that preset chosen,
// "Cancel" without. A preset whose picture is missing is not offered.

#include <QDialog>

class QLabel;
class QListWidget;

namespace vellumo {

class TextButton;

class TemplatesDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 136;
    static constexpr int kPictureSize = 128;
    static constexpr const char* kCaption = "Presets";
    static constexpr const char* kPrompt =
        "Select preset from the gallery and press \"Load\" button to make your virtual cover looks the same";

    explicit TemplatesDlg(QWidget* parent = nullptr);

    // The chosen preset (0..11) once "Load" was pressed; -1 before.
    int SelectedPreset() const { return selectedPreset_; }

    QListWidget& Gallery() const { return *gallery_; }
    TextButton& LoadButton() const { return *loadButton_; }
    TextButton& CancelButton() const { return *cancelButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillGallery();
    void UpdateLoadButton();
    void Load();

    QLabel* prompt_ = nullptr;
    QListWidget* gallery_ = nullptr;
    TextButton* loadButton_ = nullptr;
    TextButton* cancelButton_ = nullptr;
    int selectedPreset_ = -1;
};

}  // namespace vellumo
