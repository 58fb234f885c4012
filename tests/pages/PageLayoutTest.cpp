/*
 * Checks the layout of all seven settings pages. Each page is created over a shared document,
 * sized to the base page size in dialog units and refreshed. The first test then checks each
 * page's font, that each visible text fits the width its layout gives it, and that the page's
 * direct child controls stay inside it without overlapping. The second test applies the same
 * checks to each shape panel the Cover page's gallery can show, and checks that no panel covers
 * the gallery.
 */
#include "pages/Background.h"
#include "pages/Camera.h"
#include "pages/Cover.h"
#include "pages/Environment.h"
#include "pages/Images.h"
#include "pages/LightingShadows.h"
#include "pages/Render.h"

#include "controls/Checkbox.h"
#include "controls/Edit.h"
#include "controls/IconList.h"
#include "controls/Static.h"
#include "controls/wcSliderButton.h"
#include "pages/DialogUnits.h"
#include "pages/IShapeSettingsWindow.h"
#include "preview/Screen.h"
#include "render/LightSampler.h"
#include "render/World.h"

#include "PageTestSupport.h"

#include <memory>
#include <vector>

namespace vellumo {
namespace {

// Every text shown on a page fits the room the layout gives it, and no two controls of a
// page or a panel overlap; all of them lie inside the page.
class PageLayoutTest : public test::DocumentTest {
protected:
    PageLayoutTest() {
        // Cover is pushed first, so the second test can take pages.front() as a Cover.
        pages.push_back(std::make_unique<Cover>(nullptr, document));
        pages.push_back(std::make_unique<Images>(world, nullptr, document));
        pages.push_back(std::make_unique<Camera>(nullptr, document));
        pages.push_back(std::make_unique<LightingShadows>(nullptr, document));
        pages.push_back(std::make_unique<Environment>(world, nullptr, document));
        pages.push_back(std::make_unique<Background>(world, nullptr, document));
        pages.push_back(std::make_unique<Render>(screen, nullptr));
        for (auto& page : pages) {
            // Each page gets the full page size, so the checks measure each page at the size it is
            // given in the dialog.
            page->resize(DluToPixelsX(BasePage::kWidthDlu), DluToPixelsY(BasePage::kHeightDlu));
            page->UpdateFromDocument();
        }
    }

    // Checks only direct children. Each text is measured with its own control's font and compared
    // with the area its layout gives it: the text area for a checkbox, the label area for a slider
    // or edit, and the whole width for a static label.
    static void ExpectTextsFit(const QWidget& parent) {
        for (const QObject* child : parent.children()) {
            if (const auto* box = qobject_cast<const Checkbox*>(child)) {
                EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), box->ComputeLayout().text.width())
                    << box->text().toStdString();
            } else if (const auto* field = qobject_cast<const wcSliderButton*>(child)) {
                EXPECT_LE(field->fontMetrics().horizontalAdvance(field->Label()), field->ComputeLayout().label.width())
                    << field->Label().toStdString();
            } else if (const auto* edit = qobject_cast<const Edit*>(child)) {
                EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->Label()), edit->ComputeLayout().label.width())
                    << edit->Label().toStdString();
            } else if (const auto* label = qobject_cast<const Static*>(child)) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                    << label->text().toStdString();
            }
        }
    }

    // Collects the visible direct children that are not windows. Each one must lie inside the
    // bounds, and each pair is checked once for overlap; rectangles that only touch do not
    // intersect.
    static void ExpectNoOverlap(const QWidget& parent, const QRect& bounds) {
        std::vector<const QWidget*> controls;
        for (const QObject* child : parent.children())
            if (const auto* widget = qobject_cast<const QWidget*>(child); widget && !widget->isWindow() &&
                                                                          !widget->isHidden())
                controls.push_back(widget);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            EXPECT_TRUE(bounds.contains(controls[i]->geometry())) << controls[i]->metaObject()->className();
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                    << controls[i]->metaObject()->className() << " and " << controls[j]->metaObject()->className();
        }
    }

    LightSampler sampler;
    World world{document, sampler};
    Screen screen{true, document};
    std::vector<std::unique_ptr<BasePage>> pages;
};

TEST_F(PageLayoutTest, TextsFitAndControlsDoNotOverlap) {
    for (const auto& page : pages) {
        SCOPED_TRACE(page->metaObject()->className());
        EXPECT_EQ(page->font().pixelSize(), DialogFont().pixelSize());
        ExpectTextsFit(*page);
        ExpectNoOverlap(*page, page->rect());
    }
}

TEST_F(PageLayoutTest, EveryShapePanelFitsItsPlace) {
    auto& cover = static_cast<Cover&>(*pages.front());
    cover.show();
    for (int position = 0; position < cover.Gallery().Count(); ++position) {
        SCOPED_TRACE(position);
        // Emits the gallery's selection signal so the page shows the panel for this position,
        // which must exist before it is measured.
        emit cover.Gallery().itemSelected(position);
        ASSERT_NE(cover.Panel(), nullptr);
        ExpectTextsFit(*cover.Panel());
        ExpectNoOverlap(*cover.Panel(), cover.Panel()->rect());
        EXPECT_FALSE(cover.Panel()->geometry().intersects(cover.Gallery().geometry()));
    }
}

}  // namespace
}  // namespace vellumo
