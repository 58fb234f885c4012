#pragma once
// The "Lighting & Shadows" tab: the direct light (switch, rotation, elevation, level),
// the drop shadow's blur and the specular highlight's glossiness and level. Shadow and
// specular exist only while the direct light is on: the document receives the combined
// switches, and their controls are enabled only while the light is on.

#include "document/CoverDocument.h"
#include "pages/BasePage.h"

namespace vellumo {

class Checkbox;
class wcSliderButton;

class LightingShadows : public BasePage {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 129;

    explicit LightingShadows(QWidget* parent, CoverDocument& document = vellumo::Document());

    void UpdateFromDocument() override;

    Checkbox& DirectLightBox() const { return *directLight_; }
    Checkbox& SpecularBox() const { return *specular_; }
    Checkbox& ShadowBox() const { return *shadow_; }
    wcSliderButton& Rotation() const { return *rotation_; }
    wcSliderButton& Elevation() const { return *elevation_; }
    wcSliderButton& LightLevel() const { return *lightLevel_; }
    wcSliderButton& Glossiness() const { return *glossiness_; }
    wcSliderButton& SpecularLevel() const { return *specularLevel_; }
    wcSliderButton& Blur() const { return *blur_; }

protected:
    void ApplyEnablingRules() override;

private:
    void WriteLight();
    void WriteShadow();
    void WriteSpecular();
    void SwitchClicked();

    CoverDocument& document_;
    Checkbox* directLight_;         // 1008
    Checkbox* specular_;            // 1022
    Checkbox* shadow_;              // 1021
    wcSliderButton* rotation_;      // 1110
    wcSliderButton* elevation_;     // 1111
    wcSliderButton* lightLevel_;    // 1113
    wcSliderButton* glossiness_;    // 1118
    wcSliderButton* specularLevel_; // 1115
    wcSliderButton* blur_;          // 1114
};

}  // namespace vellumo
