#pragma once
// The books' panel on the Shapes tab: width and height relative to the model's own size
// (1..300) and whether the book stands ("Vertical book") or lies on its back.

#include "pages/IShapeSettingsWindow.h"

namespace vellumo {

class Checkbox;
class CoverDocument;
class ShapeBookInstance;
class wcSliderButton;

class ShapeSettingsBook : public IShapeSettingsWindow {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 143;

    ShapeSettingsBook(BasePage* page, CoverDocument& document);

    void CreatePanel() override;
    void UpdateFromShape() override;

    wcSliderButton& WidthField() const { return *width_; }
    wcSliderButton& HeightField() const { return *height_; }
    Checkbox& VerticalBox() const { return *vertical_; }

private:
    ShapeBookInstance* Instance() const;
    void Write();

    CoverDocument& document_;
    wcSliderButton* width_ = nullptr;   // 1056
    wcSliderButton* height_ = nullptr;  // 1058
    Checkbox* vertical_ = nullptr;      // 1124
};

}  // namespace vellumo
