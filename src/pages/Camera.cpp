/*
 * Lays out six slider fields for the camera parameters and binds them in both directions. Any
 * field edit writes all six values in one SetCamera call. As the document's paramListener, the
 * page redisplays the values whenever the document reports a parameter change. The redisplay runs
 * under a RefreshScope, so it never echoes back as a write.
 */
#include "pages/Camera.h"

#include "controls/wcSliderButton.h"
#include "pages/DialogUnits.h"
#include "pages/FieldBinding.h"

namespace vellumo {

Camera::Camera(QWidget* parent, CoverDocument& document) : BasePage(kTemplateId, parent), document_(document) {
    // The two unlabelled fields sit right of a labelled one: each label heads a pair.
    horizontal_ = MakeField(this, {DluRect(6, 6, 114, 14), QStringLiteral("Camera angle:"), 0, 359});
    vertical_ = MakeField(this, {DluRect(126, 6, 36, 14), {}, 0, 85});
    distance_ = MakeField(this, {DluRect(228, 6, 114, 14), QStringLiteral("Distance:"), 0, 100});
    perspective_ = MakeField(this, {DluRect(228, 23, 114, 14), QStringLiteral("Perspective:"), 0, 100});
    offsetH_ = MakeField(this, {DluRect(6, 23, 114, 14), QStringLiteral("Target offset:"), -100, 100});
    offsetV_ = MakeField(this, {DluRect(126, 23, 36, 14), {}, -100, 100});
    for (wcSliderButton* field : {horizontal_, vertical_, distance_, perspective_, offsetH_, offsetV_}) Watch(field);
    // Registering replaces any previous listener; the destructor clears it only if it is still
    // this page, so a later page's registration is not undone.
    document_.paramListener = this;
}

Camera::~Camera() {
    if (document_.paramListener == this) document_.paramListener = nullptr;
}

void Camera::WriteToDocument() {
    const CoverDocument& d = document_;
    // ValueToWrite keeps the document's value for any field that shows a stale, out-of-range
    // value, so an edit to one field does not overwrite the others.
    document_.SetCamera(ValueToWrite(*horizontal_, d.cameraHorizontal), ValueToWrite(*vertical_, d.cameraVertical),
                        ValueToWrite(*perspective_, d.cameraPerspective),
                        ValueToWrite(*distance_, d.cameraDistance), ValueToWrite(*offsetH_, d.cameraOffsetH),
                        ValueToWrite(*offsetV_, d.cameraOffsetV));
}

void Camera::ShowDocument() {
    RefreshScope scope(*this);
    ShowDocumentValue(*horizontal_, document_.cameraHorizontal);
    ShowDocumentValue(*vertical_, document_.cameraVertical);
    ShowDocumentValue(*distance_, document_.cameraDistance);
    ShowDocumentValue(*perspective_, document_.cameraPerspective);
    ShowDocumentValue(*offsetH_, document_.cameraOffsetH);
    ShowDocumentValue(*offsetV_, document_.cameraOffsetV);
}

void Camera::UpdateFromDocument() {
    ShowDocument();
    ApplyEnablingRules();
}

void Camera::OnParamChanged() {
    ShowDocument();
}

}  // namespace vellumo
