#pragma once
// The "Images" tab: the current shape's sides in a list, and for the selected side its
// tint colour and its picture file ("..." chooses one, "X" removes it). A picture file
// dropped on the page or on the preview becomes the selected side's picture. The page is
// a cover listener: a new shape refills the list, and a shape whose sides are all blank
// starts with the shape's sample pictures and colours.

#include <QStringList>

#include <cstdint>

#include "document/CoverListeners.h"
#include "document/CoverDocument.h"
#include "pages/BasePage.h"
#include "pages/PictureFileDialog.h"

namespace vellumo {

class ColorPicker;
class EditRO;
class Listbox;
class SideImage;
class Static;
class TextButton;
class World;

class Images : public BasePage, public ICoverNotify {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 134;
    static constexpr std::uint32_t kDefaultPickerColour = 0xFFFFFF;

    Images(World& world, QWidget* parent, CoverDocument& document = vellumo::Document());
    ~Images() override;

    void UpdateFromDocument() override;
    void OnCoverChanged() override;

    // Replaces the file dialog (tests answer it themselves).
    void SetPictureChooser(PictureChooser chooser) { chooser_ = std::move(chooser); }

    // The "..." and "X" commands on the selected side.
    void ChoosePicture();
    void RemovePicture();
    // The first picture file among `paths` becomes the selected side's picture, as if
    // chosen with "..."; false when there is none or no side is selected.
    bool TakeDroppedFiles(const QStringList& paths);

    // The side of the list's current item, or none.
    SideImage* SelectedSide() const;

    Listbox& SideList() const { return *sides_; }
    ColorPicker& ColourPicker() const { return *colour_; }
    EditRO& PicturePath() const { return *path_; }
    TextButton& BrowseButton() const { return *browse_; }
    TextButton& RemoveButton() const { return *remove_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FillSideList();
    void ShowSelectedSide();
    void ColourChosen(std::uint32_t colour);
    void SetSelectedPicture(const QString& path);

    World& world_;
    CoverDocument& document_;
    PictureChooser chooser_ = StandardPictureChooser();
    Listbox* sides_;        // 1106
    Static* colourLabel_;
    ColorPicker* colour_;   // 1095
    Static* imageLabel_;    // 1083
    EditRO* path_;          // 1092
    TextButton* browse_;    // 1093
    TextButton* remove_;    // 1094
};

}  // namespace vellumo
