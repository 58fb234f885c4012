/*
 * Binds one checkbox to the standing flag of the current instance when it is a
 * ShapeDVDBoxInstance. UpdateFromShape sets the check state from the flag. A click calls Write,
 * which copies the state back, rebuilds the box and flags it modified and changed.
 */
#include "pages/ShapeSettingsDVDBox.h"

#include "controls/Checkbox.h"
#include "document/CoverDocument.h"
#include "pages/DialogUnits.h"
#include "shapes/ShapeDVDBox.h"

namespace vellumo {

ShapeSettingsDVDBox::ShapeSettingsDVDBox(BasePage* page, CoverDocument& document)
    : IShapeSettingsWindow(page), document_(document) {}

void ShapeSettingsDVDBox::CreatePanel() {
    resize(DluToPixelsX(122), DluToPixelsY(50));
    vertical_ = new Checkbox(QStringLiteral("Vertical box"), this);
    vertical_->setGeometry(DluRect(0, 0, 102, 10));
    // Connected to clicked rather than toggled: setChecked in UpdateFromShape does not emit
    // clicked, so a refresh never reaches Write.
    connect(vertical_, &QAbstractButton::clicked, this, &ShapeSettingsDVDBox::Write);
}

ShapeDVDBoxInstance* ShapeSettingsDVDBox::Instance() const {
    return dynamic_cast<ShapeDVDBoxInstance*>(document_.shapeInstance.get());
}

void ShapeSettingsDVDBox::UpdateFromShape() {
    const ShapeDVDBoxInstance* box = Instance();
    if (!box || !vertical_) return;
    vertical_->setChecked(box->standing);
}

void ShapeSettingsDVDBox::Write() {
    ShapeDVDBoxInstance* box = Instance();
    if (IsRefreshing() || !isVisible() || !box) return;
    const bool standing = vertical_->isChecked();
    // An unchanged state returns before Rebuild and leaves the document's flags alone.
    if (standing == box->standing) return;
    box->standing = standing;
    box->Rebuild();
    box->modified = true;
    box->changed = true;
}

}  // namespace vellumo
