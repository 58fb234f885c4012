#pragma once
// The panel of the opened book and the book stacks on the Shapes tab: one uniform scale
// in hundredths of the model's own size (1..300).

#include "pages/IShapeSettingsWindow.h"

namespace vellumo {

class CoverDocument;
class ShapeScaleOnlyInstance;
class wcSliderButton;

class ShapeSettingsScaleOnly : public IShapeSettingsWindow {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 145;

    ShapeSettingsScaleOnly(BasePage* page, CoverDocument& document);

    void CreatePanel() override;
    void UpdateFromShape() override;

    wcSliderButton& ScaleField() const { return *scale_; }

private:
    ShapeScaleOnlyInstance* Instance() const;
    void Write();

    CoverDocument& document_;
    wcSliderButton* scale_ = nullptr;  // 1125
};

}  // namespace vellumo
