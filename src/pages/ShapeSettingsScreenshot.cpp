/*
 * Binds one field, 0..100, to Size() of the current instance when it is a ShapeScreenshotInstance.
 * Unlike the box panels, Write stores nothing itself: it passes the value to RebuildPanel.
 */
#include "pages/ShapeSettingsScreenshot.h"

#include "controls/wcSliderButton.h"
#include "document/CoverDocument.h"
#include "pages/DialogUnits.h"
#include "pages/FieldBinding.h"
#include "shapes/ShapeScreenshot.h"

namespace vellumo {

ShapeSettingsScreenshot::ShapeSettingsScreenshot(BasePage* page, CoverDocument& document)
    : IShapeSettingsWindow(page), document_(document) {}

void ShapeSettingsScreenshot::CreatePanel() {
    resize(DluToPixelsX(110), DluToPixelsY(20));
    // Unlike the 1..300 scale-only field, this one runs 0..100 and passes true to MakeField, as
    // the disc's hole field does.
    scale_ = MakeField(this, {DluRect(0, 0, 102, 14), QStringLiteral("Scale:"), 0, 100, true});
    connect(scale_, &QLineEdit::textChanged, this, &ShapeSettingsScreenshot::Write);
}

ShapeScreenshotInstance* ShapeSettingsScreenshot::Instance() const {
    return dynamic_cast<ShapeScreenshotInstance*>(document_.shapeInstance.get());
}

void ShapeSettingsScreenshot::UpdateFromShape() {
    const ShapeScreenshotInstance* panel = Instance();
    if (!panel || !scale_) return;
    RefreshScope scope(*this);
    ShowDocumentValue(*scale_, panel->Size());
}

void ShapeSettingsScreenshot::Write() {
    ShapeScreenshotInstance* panel = Instance();
    if (IsRefreshing() || !isVisible() || !panel) return;
    // The panel object is rebuilt, under the scene lock, only when the size differs.
    panel->RebuildPanel(ValueToWrite(*scale_, panel->Size()));
}

}  // namespace vellumo
