/*
 * Binds three fields to the width, height and depth of the document's current shape instance when
 * it is a ShapeBoxInstance. CreatePanel builds the fields and connects each text change to Write.
 * UpdateFromShape copies the instance's values into the fields. Write reads all three back, stores
 * them, rebuilds the box and flags it modified and changed, but only when some value differs.
 */
#include "pages/ShapeSettingsBox.h"

#include "controls/wcSliderButton.h"
#include "document/CoverDocument.h"
#include "pages/DialogUnits.h"
#include "pages/FieldBinding.h"
#include "shapes/ShapeBox.h"

namespace vellumo {

ShapeSettingsBox::ShapeSettingsBox(BasePage* page, CoverDocument& document)
    : IShapeSettingsWindow(page), document_(document) {}

void ShapeSettingsBox::CreatePanel() {
    resize(DluToPixelsX(122), DluToPixelsY(50));
    // Each field accepts 1..300. The rows start 17 dialog units apart, so each 14-unit field
    // leaves a 3-unit gap.
    width_ = MakeField(this, {DluRect(0, 0, 102, 14), QStringLiteral("Width:"), 1, 300});
    height_ = MakeField(this, {DluRect(0, 17, 102, 14), QStringLiteral("Height:"), 1, 300});
    depth_ = MakeField(this, {DluRect(0, 34, 102, 14), QStringLiteral("Depth:"), 1, 300});
    for (wcSliderButton* field : {width_, height_, depth_})
        connect(field, &QLineEdit::textChanged, this, &ShapeSettingsBox::Write);
}

ShapeBoxInstance* ShapeSettingsBox::Instance() const {
    // Null when there is no current instance or it is of another shape type; each caller returns
    // early on null.
    return dynamic_cast<ShapeBoxInstance*>(document_.shapeInstance.get());
}

void ShapeSettingsBox::UpdateFromShape() {
    const ShapeBoxInstance* box = Instance();
    // width_ stays null until CreatePanel has run, so a refresh before that does nothing.
    if (!box || !width_) return;
    RefreshScope scope(*this);
    ShowDocumentValue(*width_, box->width);
    ShowDocumentValue(*height_, box->height);
    ShowDocumentValue(*depth_, box->depth);
}

void ShapeSettingsBox::Write() {
    ShapeBoxInstance* box = Instance();
    if (IsRefreshing() || !isVisible() || !box) return;
    const int width = ValueToWrite(*width_, box->width);
    const int height = ValueToWrite(*height_, box->height);
    const int depth = ValueToWrite(*depth_, box->depth);
    // All three are compared before any is assigned, so an edit that leaves every value as it was
    // neither rebuilds the box nor flags the document.
    if (width == box->width && height == box->height && depth == box->depth) return;
    box->width = width;
    box->height = height;
    box->depth = depth;
    // Rebuild comes after all three assignments so it sees the complete new size.
    box->Rebuild();
    box->modified = true;
    box->changed = true;
}

}  // namespace vellumo
