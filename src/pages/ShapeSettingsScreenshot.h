#pragma once
// The screenshot panel's settings on the Shapes tab: the size of its shorter edge in
// fiftieths of a model unit (0..100, shown with "%").

#include "pages/IShapeSettingsWindow.h"

namespace vellumo {

class CoverDocument;
class ShapeScreenshotInstance;
class wcSliderButton;

class ShapeSettingsScreenshot : public IShapeSettingsWindow {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 140;

    ShapeSettingsScreenshot(BasePage* page, CoverDocument& document);

    void CreatePanel() override;
    void UpdateFromShape() override;

    wcSliderButton& ScaleField() const { return *scale_; }

private:
    ShapeScreenshotInstance* Instance() const;
    void Write();

    CoverDocument& document_;
    wcSliderButton* scale_ = nullptr;  // 1114
};

}  // namespace vellumo
