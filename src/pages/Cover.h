#pragma once
// The "Shapes" tab: a gallery of the catalogue's shapes, in catalogue order with their
// 52 x 52 icons, and to its right the settings panel of the chosen shape's family. The
// page is a cover listener: whenever the shape is replaced it selects the shape's icon and
// replaces the panel.

#include <memory>
#include <optional>

#include "controls/ImageList.h"
#include "document/CoverListeners.h"
#include "document/CoverDocument.h"
#include "pages/BasePage.h"
#include "shapes/IShape.h"

namespace vellumo {

class IconList;
class IShapeSettingsWindow;

class Cover : public BasePage, public ICoverNotify {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 133;

    explicit Cover(QWidget* parent, CoverDocument& document = vellumo::Document());
    ~Cover() override;

    void UpdateFromDocument() override;
    void OnCoverChanged() override;

    // Where the settings panel is placed, in page pixels.
    static QRect PanelArea();

    IconList& Gallery() const { return *gallery_; }
    const ImageList& Icons() const { return icons_; }
    // The current panel; none before the first cover change.
    IShapeSettingsWindow* Panel() const { return panel_.get(); }

private:
    void ShapeChosen(int index);
    void SelectCurrentShape();
    void ReplacePanel();
    const IShape* CurrentShape() const;

    CoverDocument& document_;
    ImageList icons_;
    IconList* gallery_;  // 1116
    std::unique_ptr<IShapeSettingsWindow> panel_;
    std::optional<ShapeFamily> panelFamily_;
};

}  // namespace vellumo
