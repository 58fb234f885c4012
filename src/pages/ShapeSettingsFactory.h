#pragma once
// Which settings panel a shape family shows on the Shapes tab. The shapes themselves know
// nothing of windows, so the page chooses the panel from the family of the catalogue entry.

#include <memory>

#include "shapes/IShape.h"

namespace vellumo {

class BasePage;
class CoverDocument;
class IShapeSettingsWindow;

// A new, not yet created panel for `family` as a child of `page`, editing the current
// shape instance of `document`.
std::unique_ptr<IShapeSettingsWindow> CreateSettingsWindow(ShapeFamily family, BasePage* page,
                                                           CoverDocument& document);

}  // namespace vellumo
