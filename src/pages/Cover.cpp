/*
 * Fills the shape gallery from the document's catalogue and keeps the gallery and the family
 * settings panel in step with the document's current shape. A gallery click selects the shape in
 * the document while holding a SceneChange. The document then notifies this page as a cover
 * listener, which reselects the icon and rebuilds the panel. UpdateFromDocument rebuilds the panel
 * only when none exists or the family changed; otherwise it just refreshes the panel.
 */
#include "pages/Cover.h"

#include <mutex>

#include "controls/IconList.h"
#include "pages/DialogUnits.h"
#include "pages/IShapeSettingsWindow.h"
#include "pages/ShapeSettingsFactory.h"
#include "render/SceneLock.h"
#include "shapes/ShapeCatalogue.h"

namespace vellumo {

Cover::Cover(QWidget* parent, CoverDocument& document) : BasePage(kTemplateId, parent), document_(document) {
    gallery_ = new IconList(this);
    gallery_->setGeometry(DluRect(6, 6, 255, 50));
    gallery_->SetImageList(&icons_);
    if (const ShapeCatalogue* catalogue = document_.Catalogue()) {
        for (std::size_t i = 0; i < catalogue->Size(); ++i) {
            const IShape& shape = catalogue->At(i);
            const int icon = icons_.AddResource("shape-img", shape.GetResourceName());
            gallery_->AddItem(icon, QString::fromStdString(shape.displayName));
        }
    }
    connect(gallery_, &IconList::itemSelected, this, &Cover::ShapeChosen);
    setFocusProxy(gallery_);
    gallery_->setFocus();
    document_.AddCoverListener(this);
}

Cover::~Cover() {
    document_.RemoveCoverListener(this);
}

QRect Cover::PanelArea() {
    return DluRect(294, 6, 151, 50);
}

const IShape* Cover::CurrentShape() const {
    const ShapeCatalogue* catalogue = document_.Catalogue();
    // Having no catalogue, or an index past its end, counts as no current shape: the gallery
    // selection is left as it was and ReplacePanel leaves no panel.
    if (!catalogue || document_.shapeIndex >= catalogue->Size()) return nullptr;
    return &catalogue->At(document_.shapeIndex);
}

void Cover::ShapeChosen(int index) {
    // Negative indices and the shape already current are ignored, so reselecting the current icon
    // does not select the shape again.
    if (index < 0 || unsigned(index) == document_.shapeIndex) return;
    // The preview renderer may be tracing the shape that is about to be replaced.
    SceneChange sceneChange;
    document_.SelectShape(unsigned(index), true, false);
}

void Cover::SelectCurrentShape() {
    if (CurrentShape()) gallery_->SetSelection(int(document_.shapeIndex));
}

void Cover::ReplacePanel() {
    if (panel_) {
        panel_->hide();
        // The old panel and its family are cleared before a new one is created, so a failed
        // creation leaves no panel and forces a rebuild on the next update.
        panel_.reset();
        panelFamily_.reset();
    }
    const IShape* shape = CurrentShape();
    if (!shape) return;
    panel_ = CreateSettingsWindow(shape->Family(), this, document_);
    if (!panel_) return;
    panelFamily_ = shape->Family();
    panel_->CreatePanel();
    panel_->setGeometry(PanelArea());
    panel_->show();
    panel_->UpdateFromShape();
}

void Cover::OnCoverChanged() {
    SelectCurrentShape();
    ReplacePanel();
    update();
}

void Cover::UpdateFromDocument() {
    SelectCurrentShape();
    const IShape* shape = CurrentShape();
    if (!panel_ || !shape || panelFamily_ != shape->Family())
        ReplacePanel();
    else
        panel_->UpdateFromShape();
}

}  // namespace vellumo
