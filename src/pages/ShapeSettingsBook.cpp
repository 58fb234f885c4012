/*
 * Edits the current shape instance when it is a book: its width, height and standing. CreatePanel
 * must run first; until then the fields are null and UpdateFromShape returns. Any change to a
 * field or the box calls Write, which copies all three values into the instance only when one of
 * them differs. It then rebuilds the book and flags it modified and changed.
 */
#include "pages/ShapeSettingsBook.h"

#include "controls/Checkbox.h"
#include "controls/wcSliderButton.h"
#include "document/CoverDocument.h"
#include "pages/DialogUnits.h"
#include "pages/FieldBinding.h"
#include "shapes/ShapeBook.h"

namespace vellumo {

ShapeSettingsBook::ShapeSettingsBook(BasePage* page, CoverDocument& document)
    : IShapeSettingsWindow(page), document_(document) {}

void ShapeSettingsBook::CreatePanel() {
    resize(DluToPixelsX(122), DluToPixelsY(50));
    width_ = MakeField(this, {DluRect(0, 0, 102, 14), QStringLiteral("Width:"), 1, 300});
    height_ = MakeField(this, {DluRect(0, 17, 102, 14), QStringLiteral("Height:"), 1, 300});
    vertical_ = new Checkbox(QStringLiteral("Vertical book"), this);
    vertical_->setGeometry(DluRect(0, 36, 102, 10));
    for (wcSliderButton* field : {width_, height_})
        connect(field, &QLineEdit::textChanged, this, &ShapeSettingsBook::Write);
    connect(vertical_, &QAbstractButton::clicked, this, &ShapeSettingsBook::Write);
}

ShapeBookInstance* ShapeSettingsBook::Instance() const {
    // Null when the document has no shape instance or the instance is not a book.
    return dynamic_cast<ShapeBookInstance*>(document_.shapeInstance.get());
}

void ShapeSettingsBook::UpdateFromShape() {
    const ShapeBookInstance* book = Instance();
    // The field check covers a call made before CreatePanel.
    if (!book || !width_) return;
    {
        RefreshScope scope(*this);
        ShowDocumentValue(*width_, book->width);
        ShowDocumentValue(*height_, book->height);
    }
    // Set outside the scope; setChecked does not emit clicked, so Write is not reached this way.
    vertical_->setChecked(book->standing);
}

void ShapeSettingsBook::Write() {
    ShapeBookInstance* book = Instance();
    // A refresh, a hidden panel or a non-book instance writes nothing.
    if (IsRefreshing() || !isVisible() || !book) return;
    const int width = ValueToWrite(*width_, book->width);
    const int height = ValueToWrite(*height_, book->height);
    const bool standing = vertical_->isChecked();
    // Without any difference, there is no rebuild and no flag, for example when a refresh shows
    // the same numbers again.
    if (width == book->width && height == book->height && standing == book->standing) return;
    book->width = width;
    book->height = height;
    book->standing = standing;
    // Rebuilds only after all three values are stored, then flags the book.
    book->Rebuild();
    book->modified = true;
    book->changed = true;
}

}  // namespace vellumo
