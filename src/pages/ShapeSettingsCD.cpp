/*
 * Binds two fields, the disc's radius and its hole, to the current instance when it is a
 * ShapeCDInstance. UpdateFromShape shows Radius() and Hole() in the fields. Each text change calls
 * Write, which hands both values to RebuildDisc; the instance owns the rebuild.
 */
#include "pages/ShapeSettingsCD.h"

#include "controls/wcSliderButton.h"
#include "document/CoverDocument.h"
#include "pages/DialogUnits.h"
#include "pages/FieldBinding.h"
#include "shapes/ShapeCD.h"

namespace vellumo {

ShapeSettingsCD::ShapeSettingsCD(BasePage* page, CoverDocument& document)
    : IShapeSettingsWindow(page), document_(document) {}

void ShapeSettingsCD::CreatePanel() {
    resize(DluToPixelsX(110), DluToPixelsY(38));
    radius_ = MakeField(this, {DluRect(0, 0, 102, 14), QStringLiteral("CD radius:"), 0, 100});
    // Like the radius, the hole ranges 0..100; only this field passes the extra true to MakeField.
    hole_ = MakeField(this, {DluRect(0, 17, 102, 14), QStringLiteral("Hole part:"), 0, 100, true});
    for (wcSliderButton* field : {radius_, hole_})
        connect(field, &QLineEdit::textChanged, this, &ShapeSettingsCD::Write);
}

ShapeCDInstance* ShapeSettingsCD::Instance() const {
    return dynamic_cast<ShapeCDInstance*>(document_.shapeInstance.get());
}

void ShapeSettingsCD::UpdateFromShape() {
    const ShapeCDInstance* disc = Instance();
    // Both fields are made together in CreatePanel, so checking radius_ alone tells whether the
    // panel exists.
    if (!disc || !radius_) return;
    RefreshScope scope(*this);
    ShowDocumentValue(*radius_, disc->Radius());
    ShowDocumentValue(*hole_, disc->Hole());
}

void ShapeSettingsCD::Write() {
    ShapeCDInstance* disc = Instance();
    // RebuildDisc takes the hole first and the radius second, the reverse of the fields' order on
    // the panel.
    if (IsRefreshing() || !isVisible() || !disc) return;
    // The disc is replaced, under the scene lock, only when a value differs.
    disc->RebuildDisc(ValueToWrite(*hole_, disc->Hole()), ValueToWrite(*radius_, disc->Radius()));
}

}  // namespace vellumo
