#pragma once
// The disc's panel on the Shapes tab: the radius in fiftieths of a model unit and the
// centre hole in percent of the radius (both 0..100).

#include "pages/IShapeSettingsWindow.h"

namespace vellumo {

class CoverDocument;
class ShapeCDInstance;
class wcSliderButton;

class ShapeSettingsCD : public IShapeSettingsWindow {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 139;

    ShapeSettingsCD(BasePage* page, CoverDocument& document);

    void CreatePanel() override;
    void UpdateFromShape() override;

    wcSliderButton& RadiusField() const { return *radius_; }
    wcSliderButton& HoleField() const { return *hole_; }

private:
    ShapeCDInstance* Instance() const;
    void Write();

    CoverDocument& document_;
    wcSliderButton* radius_ = nullptr;  // 1113
    wcSliderButton* hole_ = nullptr;    // 1114
};

}  // namespace vellumo
