/*
 * Maps each ShapeFamily to its settings panel. The panel is only constructed with the page and
 * document; the caller still has to call CreatePanel before the panel shows fields or writes
 * anything.
 */
#include "pages/ShapeSettingsFactory.h"

#include "pages/ShapeSettingsBook.h"
#include "pages/ShapeSettingsBox.h"
#include "pages/ShapeSettingsCD.h"
#include "pages/ShapeSettingsDVDBox.h"
#include "pages/ShapeSettingsScaleOnly.h"
#include "pages/ShapeSettingsScreenshot.h"

namespace vellumo {

std::unique_ptr<IShapeSettingsWindow> CreateSettingsWindow(ShapeFamily family, BasePage* page,
                                                           CoverDocument& document) {
    switch (family) {
    case ShapeFamily::Box: return std::make_unique<ShapeSettingsBox>(page, document);
    case ShapeFamily::Book: return std::make_unique<ShapeSettingsBook>(page, document);
    case ShapeFamily::DVDBox: return std::make_unique<ShapeSettingsDVDBox>(page, document);
    case ShapeFamily::ScaleOnly: return std::make_unique<ShapeSettingsScaleOnly>(page, document);
    case ShapeFamily::CD: return std::make_unique<ShapeSettingsCD>(page, document);
    case ShapeFamily::Screenshot: return std::make_unique<ShapeSettingsScreenshot>(page, document);
    }
    // Reached only for a value outside the listed enumerators; the caller then gets nullptr and
    // must check for it.
    return nullptr;
}

}  // namespace vellumo
