#pragma once
// The "Background" tab: what the picture is composed over. A gallery chooses the mode
// (transparent, solid colour, image), a colour picker the colour (which also tints the
// image), and a path field with "..." and "X" the image file. Controls that the mode does
// not use are disabled.

#include "controls/ImageList.h"
#include "document/CoverDocument.h"
#include "pages/BasePage.h"
#include "pages/PictureFileDialog.h"

#include <cstdint>

namespace vellumo {

class ColorPicker;
class EditRO;
class IconList;
class Static;
class TextButton;
class World;

class Background : public BasePage {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 141;
    static constexpr std::uint32_t kDefaultPickerColour = 0xFFFFFF;

    Background(World& world, QWidget* parent, CoverDocument& document = vellumo::Document());

    void UpdateFromDocument() override;

    // Replaces the file dialog (tests answer it themselves).
    void SetPictureChooser(PictureChooser chooser) { chooser_ = std::move(chooser); }

    // The "..." and "X" commands.
    void ChooseImage();
    void RemoveImage();

    IconList& ModeGallery() const { return *gallery_; }
    ColorPicker& ColourPicker() const { return *colour_; }
    Static& ColourLabel() const { return *colourLabel_; }
    Static& ImageLabel() const { return *imageLabel_; }
    EditRO& ImagePath() const { return *path_; }
    TextButton& BrowseButton() const { return *browse_; }
    TextButton& RemoveButton() const { return *remove_; }
    const ImageList& Icons() const { return icons_; }

protected:
    void ApplyEnablingRules() override;

private:
    void ModeChosen(int mode);
    void ColourChosen(std::uint32_t colour);
    void ShowImagePath();

    World& world_;
    CoverDocument& document_;
    ImageList icons_;
    PictureChooser chooser_ = StandardPictureChooser();
    IconList* gallery_;      // 1121
    Static* colourLabel_;
    ColorPicker* colour_;    // 1032
    Static* imageLabel_;     // 1083
    EditRO* path_;           // 1105
    TextButton* browse_;     // 1103
    TextButton* remove_;     // 1104
};

}  // namespace vellumo
