#pragma once
// The boxes' panel on the Shapes tab: width, height and depth in hundredths of a model
// unit (1..300), written straight into the current box instance.

#include "pages/IShapeSettingsWindow.h"

namespace vellumo {

class CoverDocument;
class ShapeBoxInstance;
class wcSliderButton;

class ShapeSettingsBox : public IShapeSettingsWindow {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 137;

    ShapeSettingsBox(BasePage* page, CoverDocument& document);

    void CreatePanel() override;
    void UpdateFromShape() override;

    wcSliderButton& WidthField() const { return *width_; }
    wcSliderButton& HeightField() const { return *height_; }
    wcSliderButton& DepthField() const { return *depth_; }

private:
    ShapeBoxInstance* Instance() const;
    void Write();

    CoverDocument& document_;
    wcSliderButton* width_ = nullptr;   // 1056
    wcSliderButton* height_ = nullptr;  // 1058
    wcSliderButton* depth_ = nullptr;   // 1060
};

}  // namespace vellumo
