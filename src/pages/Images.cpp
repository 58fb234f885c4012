/*
 * Shows the sides of the document's current shape and edits the selected side's picture file and
 * tint colour. The list's selection picks the SideImage through SelectedSide, and the colour
 * picker, path field, "..." and "X" buttons and drops all act on that side. When a side is shown,
 * the fields are set from the side as stored. The page registers as a cover listener when built
 * and removes itself when destroyed. A cover change refills the list, applies the shape's defaults
 * to blank sides, and shows the first side.
 */
#include "pages/Images.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "controls/ColorPicker.h"
#include "controls/EditRO.h"
#include "controls/Listbox.h"
#include "controls/Static.h"
#include "controls/TextButton.h"
#include "document/SideImage.h"
#include "pages/DialogUnits.h"
#include "shapes/ShapeCatalogue.h"

namespace vellumo {

namespace {

// Collects the local paths among a drag's URLs; null data or data without URLs gives an empty
// list, and non-local URLs are skipped.
QStringList LocalFiles(const QMimeData* mime) {
    QStringList paths;
    if (!mime || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

}  // namespace

Images::Images(World& world, QWidget* parent, CoverDocument& document)
    : BasePage(kTemplateId, parent), world_(world), document_(document) {
    sides_ = new Listbox(this);
    sides_->setGeometry(DluRect(6, 6, 96, 50));

    colourLabel_ = new Static(QStringLiteral("Color:"), this);
    colourLabel_->setAlignment(Qt::AlignRight);
    colourLabel_->setGeometry(DluRect(108, 6, 28, 14));
    colour_ = new ColorPicker(this);
    colour_->setGeometry(DluRect(138, 6, 66, 14));
    colour_->SetDefaultColor(kDefaultPickerColour);
    colour_->SetDefaultText(QStringLiteral("Default"));

    imageLabel_ = new Static(QStringLiteral("Image:"), this);
    imageLabel_->setAlignment(Qt::AlignRight);
    imageLabel_->setGeometry(DluRect(108, 24, 28, 14));
    path_ = new EditRO(this);
    path_->setGeometry(DluRect(138, 24, 252, 14));
    browse_ = new TextButton(QStringLiteral("..."), this);
    browse_->setGeometry(DluRect(390, 24, 29, 14));
    remove_ = new TextButton(QStringLiteral("X"), this);
    remove_->setGeometry(DluRect(420, 24, 29, 14));

    connect(sides_, &Listbox::selectionChanged, this, &Images::ShowSelectedSide);
    connect(colour_, &ColorPicker::colorChosen, this, &Images::ColourChosen);
    connect(browse_, &QAbstractButton::clicked, this, &Images::ChoosePicture);
    connect(remove_, &QAbstractButton::clicked, this, &Images::RemovePicture);
    setAcceptDrops(true);
    // Paired with RemoveCoverListener in the destructor.
    document_.AddCoverListener(this);
}

Images::~Images() {
    document_.RemoveCoverListener(this);
}

SideImage* Images::SelectedSide() const {
    const int index = sides_->Selection();
    // A selection of -1 (nothing selected) or an index past document_.sides gives null, and every
    // side command then does nothing.
    if (index < 0 || std::size_t(index) >= document_.sides.size()) return nullptr;
    return document_.sides[std::size_t(index)].get();
}

void Images::FillSideList() {
    // Repainting is paused while items are removed and added one at a time, and resumed at the
    // end.
    sides_->setUpdatesEnabled(false);
    while (sides_->Count() > 0) sides_->RemoveFirstItem();
    const ShapeCatalogue* catalogue = document_.Catalogue();
    // With no catalogue or a shape index past its end, the list stays empty.
    if (catalogue && document_.shapeIndex < catalogue->Size()) {
        const IShape& shape = catalogue->At(document_.shapeIndex);
        for (int i = 0; i < shape.GetSideCount(); ++i) sides_->AddItem(QString::fromStdString(shape.GetSideName(i)));
    }
    // Selects the first side and scrolls back to the top; scrolling up by the item count reaches
    // the top from any line.
    if (sides_->Count() > 0 && sides_->Selection() != 0) {
        sides_->SetSelection(0);
        sides_->ScrollLines(-sides_->Count());
    }
    sides_->setUpdatesEnabled(true);
}

void Images::OnCoverChanged() {
    FillSideList();
    // A new shape without any artwork of the user's starts with its sample pictures and
    // colours; a shape on which the user set any side keeps all its sides.
    document_.ApplyDefaultSidesIfBlank();
    // Runs after the defaults are applied, so the fields show the sample picture and colour, not
    // the blank side.
    ShowSelectedSide();
}

void Images::ShowSelectedSide() {
    const SideImage* side = SelectedSide();
    path_->setText(side ? QString::fromStdString(side->file) : QString());
    // With no side, the picker falls back to kDefaultPickerColour.
    colour_->SetColor(side ? side->GetColorValue() : kDefaultPickerColour);
}

void Images::UpdateFromDocument() {
    // A document replaced without telling its cover listeners may have other sides.
    if (std::size_t(sides_->Count()) != document_.sides.size()) FillSideList();
    ShowSelectedSide();
}

void Images::SetSelectedPicture(const QString& path) {
    SideImage* side = SelectedSide();
    if (!side) return;
    side->SetFile(path.toStdString());
    // Reads the side back, so the path field shows what SetFile stored.
    ShowSelectedSide();
}

void Images::ChoosePicture() {
    const SideImage* side = SelectedSide();
    if (!side) return;
    // The chooser starts at the side's current file; an empty answer (a cancelled dialog) leaves
    // the side unchanged.
    const QString chosen = chooser_(this, QString::fromStdString(side->file));
    if (!chosen.isEmpty()) SetSelectedPicture(chosen);
}

void Images::RemovePicture() {
    // An empty path clears the picture through the same route as choosing one.
    SetSelectedPicture(QString());
}

bool Images::TakeDroppedFiles(const QStringList& paths) {
    const QString picture = FirstPictureFile(paths);
    // False leaves the drop unaccepted in dropEvent.
    if (picture.isEmpty() || !SelectedSide()) return false;
    SetSelectedPicture(picture);
    return true;
}

void Images::ColourChosen(std::uint32_t colour) {
    SideImage* side = SelectedSide();
    if (!side) return;
    // The picker's kDefaultColour choice is stored as kDefaultPickerColour; any other colour is
    // stored as given.
    side->SetColorValue(colour == kDefaultColour ? kDefaultPickerColour : colour);
}

void Images::dragEnterEvent(QDragEnterEvent* event) {
    // Accepts the drag only when dropEvent would take it: a picture among the local files and a
    // selected side.
    if (!FirstPictureFile(LocalFiles(event->mimeData())).isEmpty() && SelectedSide()) event->acceptProposedAction();
}

void Images::dropEvent(QDropEvent* event) {
    if (TakeDroppedFiles(LocalFiles(event->mimeData()))) event->acceptProposedAction();
}

}  // namespace vellumo
