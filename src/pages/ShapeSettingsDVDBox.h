#pragma once
// The DVD and CD boxes' panel on the Shapes tab: whether the box stands ("Vertical box")
// or lies on its back.

#include "pages/IShapeSettingsWindow.h"

namespace vellumo {

class Checkbox;
class CoverDocument;
class ShapeDVDBoxInstance;

class ShapeSettingsDVDBox : public IShapeSettingsWindow {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 144;

    ShapeSettingsDVDBox(BasePage* page, CoverDocument& document);

    void CreatePanel() override;
    void UpdateFromShape() override;

    Checkbox& VerticalBox() const { return *vertical_; }

private:
    ShapeDVDBoxInstance* Instance() const;
    void Write();

    CoverDocument& document_;
    Checkbox* vertical_ = nullptr;  // 1124
};

}  // namespace vellumo
