#pragma once
// The "Camera" tab: horizontal and vertical camera angle, distance, perspective and the
// two-component target offset. The page is the document's camera listener, so mouse drags
// and the wheel on the preview show here at once; those refreshes write nothing back.
// Angles in degrees, the others in percent (offsets -100..100).

#include "document/CoverListeners.h"
#include "document/CoverDocument.h"
#include "pages/BasePage.h"

namespace vellumo {

class wcSliderButton;

class Camera : public BasePage, public IParamNotify {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 130;

    explicit Camera(QWidget* parent, CoverDocument& document = vellumo::Document());
    ~Camera() override;

    void UpdateFromDocument() override;
    void OnParamChanged() override;

    wcSliderButton& Horizontal() const { return *horizontal_; }
    wcSliderButton& Vertical() const { return *vertical_; }
    wcSliderButton& Distance() const { return *distance_; }
    wcSliderButton& Perspective() const { return *perspective_; }
    wcSliderButton& OffsetH() const { return *offsetH_; }
    wcSliderButton& OffsetV() const { return *offsetV_; }

protected:
    void WriteToDocument() override;

private:
    void ShowDocument();

    CoverDocument& document_;
    wcSliderButton* horizontal_;   // 1113
    wcSliderButton* vertical_;     // 1114
    wcSliderButton* distance_;     // 1115
    wcSliderButton* perspective_;  // 1116
    wcSliderButton* offsetH_;      // 1112
    wcSliderButton* offsetV_;      // 1111
};

}  // namespace vellumo
