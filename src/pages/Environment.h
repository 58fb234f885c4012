#pragma once
// The "Environment" tab: the floor reflection (switch, start level, visible distance) and
// the light around the object (sky light switch and level, ambient level), all in percent.

#include "document/CoverDocument.h"
#include "pages/BasePage.h"

namespace vellumo {

class Checkbox;
class World;
class wcSliderButton;

class Environment : public BasePage {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 131;

    Environment(World& world, QWidget* parent, CoverDocument& document = vellumo::Document());

    void UpdateFromDocument() override;

    Checkbox& ReflectionBox() const { return *reflection_; }
    Checkbox& SkylightBox() const { return *skylight_; }
    wcSliderButton& StartLevel() const { return *start_; }
    wcSliderButton& DistanceVisible() const { return *distance_; }
    wcSliderButton& SkylightLevel() const { return *skylightLevel_; }
    wcSliderButton& AmbientLevel() const { return *ambient_; }

protected:
    void ApplyEnablingRules() override;

private:
    void WriteReflection();
    void WriteLight();

    World& world_;
    CoverDocument& document_;
    Checkbox* reflection_;          // 1035
    wcSliderButton* start_;         // 1112
    wcSliderButton* distance_;      // 1113
    Checkbox* skylight_;            // 1036
    wcSliderButton* skylightLevel_; // 1114
    wcSliderButton* ambient_;       // 1115
};

}  // namespace vellumo
