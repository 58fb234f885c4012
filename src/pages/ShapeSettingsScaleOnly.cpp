/*
 * Binds one field, 1..300, to the scale of the current instance when it is a
 * ShapeScaleOnlyInstance. UpdateFromShape shows the scale. Each text change calls Write, which
 * stores a differing value, rebuilds the shape and flags it modified and changed.
 */
#include "pages/ShapeSettingsScaleOnly.h"

#include "controls/wcSliderButton.h"
#include "document/CoverDocument.h"
#include "pages/DialogUnits.h"
#include "pages/FieldBinding.h"
#include "shapes/ShapeScaleOnly.h"

namespace vellumo {

ShapeSettingsScaleOnly::ShapeSettingsScaleOnly(BasePage* page, CoverDocument& document)
    : IShapeSettingsWindow(page), document_(document) {}

void ShapeSettingsScaleOnly::CreatePanel() {
    resize(DluToPixelsX(110), DluToPixelsY(20));
    scale_ = MakeField(this, {DluRect(0, 0, 102, 14), QStringLiteral("Scale:"), 1, 300});
    connect(scale_, &QLineEdit::textChanged, this, &ShapeSettingsScaleOnly::Write);
}

ShapeScaleOnlyInstance* ShapeSettingsScaleOnly::Instance() const {
    return dynamic_cast<ShapeScaleOnlyInstance*>(document_.shapeInstance.get());
}

void ShapeSettingsScaleOnly::UpdateFromShape() {
    const ShapeScaleOnlyInstance* shape = Instance();
    // scale_ is null until CreatePanel has run, so an early refresh does nothing.
    if (!shape || !scale_) return;
    RefreshScope scope(*this);
    ShowDocumentValue(*scale_, shape->scale);
}

void ShapeSettingsScaleOnly::Write() {
    ShapeScaleOnlyInstance* shape = Instance();
    if (IsRefreshing() || !isVisible() || !shape) return;
    const int scale = ValueToWrite(*scale_, shape->scale);
    // An unchanged scale returns before Rebuild, so the document is not flagged.
    if (scale == shape->scale) return;
    shape->scale = scale;
    shape->Rebuild();
    shape->modified = true;
    shape->changed = true;
}

}  // namespace vellumo
