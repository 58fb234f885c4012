/*
 * Builds the Background tab's controls at fixed dialog-unit positions and ties them to the
 * document. The gallery, the colour picker and the image buttons each call one document setter.
 * UpdateFromDocument pushes document values into the controls under a RefreshScope, which makes
 * those handlers skip their writes. After a mode choice or a refresh, the enabling rules follow
 * the document's mode. The read-only path field changes after an image is chosen, after a refresh,
 * or when remove clears it.
 */
#include "pages/Background.h"

#include "controls/ColorPicker.h"
#include "controls/EditRO.h"
#include "controls/IconList.h"
#include "controls/Static.h"
#include "controls/TextButton.h"
#include "pages/DialogUnits.h"

namespace vellumo {

namespace {
// Gallery order is the order of the document's background modes.
struct ModeItem {
    const char* icon;
    const char* caption;
};
// Each entry's index is the mode value handed to the document, so entries 1 and 2 must stay in
// line with kSolidColour and kImage below, and index 0 is transparent.
constexpr ModeItem kModes[] = {{"transparent", "Transparent"}, {"color", "Solid Color"}, {"image", "Image"}};
constexpr int kSolidColour = 1;
constexpr int kImage = 2;
}  // namespace

Background::Background(World& world, QWidget* parent, CoverDocument& document)
    : BasePage(kTemplateId, parent), world_(world), document_(document) {
    gallery_ = new IconList(this);
    gallery_->setGeometry(DluRect(6, 6, 173, 50));
    gallery_->SetImageList(&icons_);
    for (const ModeItem& mode : kModes)
        gallery_->AddItem(icons_.AddResource("backgrounds", mode.icon), QString::fromLatin1(mode.caption));

    colourLabel_ = new Static(QStringLiteral("Color:"), this);
    colourLabel_->setAlignment(Qt::AlignRight);
    colourLabel_->setGeometry(DluRect(187, 7, 35, 14));
    colour_ = new ColorPicker(this);
    colour_->setGeometry(DluRect(228, 7, 66, 14));
    colour_->SetDefaultColor(kDefaultPickerColour);
    colour_->SetDefaultText(QStringLiteral("Default"));

    imageLabel_ = new Static(QStringLiteral("Image:"), this);
    imageLabel_->setAlignment(Qt::AlignRight);
    imageLabel_->setGeometry(DluRect(187, 25, 35, 14));
    path_ = new EditRO(this);
    path_->setGeometry(DluRect(228, 25, 156, 14));
    browse_ = new TextButton(QStringLiteral("..."), this);
    browse_->setGeometry(DluRect(385, 25, 29, 14));
    remove_ = new TextButton(QStringLiteral("X"), this);
    remove_->setGeometry(DluRect(415, 25, 29, 14));

    connect(gallery_, &IconList::itemSelected, this, &Background::ModeChosen);
    connect(colour_, &ColorPicker::colorChosen, this, &Background::ColourChosen);
    connect(browse_, &QAbstractButton::clicked, this, &Background::ChooseImage);
    connect(remove_, &QAbstractButton::clicked, this, &Background::RemoveImage);
}

void Background::ModeChosen(int mode) {
    // A selection made during a refresh only mirrors the document, so it is not written back, but
    // the enabling rules still run.
    if (!IsRefreshing()) document_.SetBackgroundMode(mode);
    ApplyEnablingRules();
}

void Background::ColourChosen(std::uint32_t colour) {
    if (IsRefreshing()) return;
    // A picker value equal to kDefaultColour is replaced by kDefaultPickerColour (0xFFFFFF) before
    // it is stored.
    document_.SetBackgroundColor(colour == kDefaultColour ? kDefaultPickerColour : colour);
}

void Background::ChooseImage() {
    // The chooser starts from the current image; an empty result leaves both the document and the
    // path field unchanged.
    const QString chosen = chooser_(this, QString::fromStdString(document_.GetBackgroundImage()));
    if (chosen.isEmpty()) return;
    document_.SetBackgroundImage(chosen.toStdString());
    ShowImagePath();
}

void Background::RemoveImage() {
    path_->clear();
    document_.SetBackgroundImage(std::string());
}

void Background::ShowImagePath() {
    path_->setText(QString::fromStdString(document_.GetBackgroundImage()));
}

void Background::ApplyEnablingRules() {
    const int mode = document_.backgroundMode;
    // Image mode also enables the colour controls, because the colour tints the image; transparent
    // (0) or any unknown mode disables every dependent control.
    const bool colour = mode == kSolidColour || mode == kImage;
    const bool image = mode == kImage;
    colourLabel_->setEnabled(colour);
    colour_->setEnabled(colour);
    for (QWidget* control : {static_cast<QWidget*>(imageLabel_), static_cast<QWidget*>(path_),
                             static_cast<QWidget*>(browse_), static_cast<QWidget*>(remove_)})
        control->setEnabled(image);
}

void Background::UpdateFromDocument() {
    {
        RefreshScope scope(*this);
        const int mode = document_.backgroundMode;
        // A mode outside the gallery clears the selection instead of selecting a wrong item; for
        // example, mode 5 with three items gives -1.
        gallery_->SetSelection(mode >= 0 && mode < gallery_->Count() ? mode : -1);
        colour_->SetColor(document_.backgroundColor);
        ShowImagePath();
    }
    ApplyEnablingRules();
}

}  // namespace vellumo
