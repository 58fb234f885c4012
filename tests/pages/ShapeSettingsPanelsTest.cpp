/*
 * Tests the per-shape settings panels the Cover page shows for the chosen catalogue shape. The
 * fixture sizes and shows the page; ChooseShape emits the gallery's itemSelected and then clears
 * the document flags, so each test starts from the new shape with nothing marked. CurrentPanel and
 * CurrentInstance downcast the page's panel and the document's shape instance to the type a test
 * expects and record a failure when the shape family differs. Tests type into slider fields or
 * click checkboxes, then check the instance's fields, the extents of its rebuilt mesh, and the
 * instance's and the document's flags.
 */
#include "pages/Cover.h"
#include "pages/ShapeSettingsBook.h"
#include "pages/ShapeSettingsBox.h"
#include "pages/ShapeSettingsCD.h"
#include "pages/ShapeSettingsDVDBox.h"
#include "pages/ShapeSettingsScaleOnly.h"
#include "pages/ShapeSettingsScreenshot.h"

#include "controls/Checkbox.h"
#include "controls/IconList.h"
#include "controls/wcSliderButton.h"
#include "pages/DialogUnits.h"
#include "shapes/MeshNode.h"
#include "shapes/ShapeBook.h"
#include "shapes/ShapeBox.h"
#include "shapes/ShapeCD.h"
#include "shapes/ShapeDVDBox.h"
#include "shapes/ShapeScaleOnly.h"

#include "PageTestSupport.h"

#include <QPointer>

namespace vellumo {
namespace {

using test::Type;

// Positions in the built-in catalogue; the tests rely on its order.
constexpr int kSimpleBox = 0;
constexpr int kCdBox = 6;
constexpr int kCd = 7;
constexpr int kHardCover = 8;
constexpr int kStackHard = 13;

// Depth of the mesh's root bounding box along z, which tells a standing book from one lying down;
// ExtentX below gives the extent along x.
float ExtentZ(const woMesh& mesh) {
    return mesh.Root().boxMax.z - mesh.Root().boxMin.z;
}
float ExtentX(const woMesh& mesh) {
    return mesh.Root().boxMax.x - mesh.Root().boxMin.x;
}

// The panels are tested where they live: on the Shapes page, shown.
class PanelTest : public test::DocumentTest {
protected:
    // Panels write only while shown, as AHiddenPanelWritesNothing checks, so the page is shown
    // here.
    PanelTest() {
        cover.resize(DluToPixelsX(452), DluToPixelsY(62));
        cover.UpdateFromDocument();
        cover.show();
    }

    void ChooseShape(int index) {
        emit cover.Gallery().itemSelected(index);
        Settle();
    }

    template <class Panel>
    Panel& CurrentPanel() {
        auto* panel = dynamic_cast<Panel*>(cover.Panel());
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    template <class Instance>
    Instance& CurrentInstance() {
        auto* instance = dynamic_cast<Instance*>(document.shapeInstance.get());
        EXPECT_NE(instance, nullptr);
        return *instance;
    }

    // Clicks the centre of the box rectangle that ComputeLayout reports, the same point the Render
    // tests click.
    void Click(Checkbox& box) { QTest::mouseClick(&box, Qt::LeftButton, {}, box.ComputeLayout().box.center()); }

    Cover cover{nullptr, document};
};

// Each row names a shape position, a getter that reaches the field through a downcast to that
// panel type, and the expected label, range, percent display and top edge in dialog units; the
// fields stack 17 units apart, each 102 wide and 14 high.
TEST_F(PanelTest, FieldsHaveTheirLabelsRangesAndPlaces) {
    struct Field {
        int position;
        std::function<wcSliderButton&(IShapeSettingsWindow*)> field;
        QString label;
        int minimum, maximum;
        bool percent;
        int y;
    };
    // box, book and cd each turn a pointer to a member getter into a function over the generic
    // panel pointer, so a single table can mix panel types.
    auto box = [](auto member) {
        return [member](IShapeSettingsWindow* p) -> wcSliderButton& {
            return (dynamic_cast<ShapeSettingsBox&>(*p).*member)();
        };
    };
    auto book = [](auto member) {
        return [member](IShapeSettingsWindow* p) -> wcSliderButton& {
            return (dynamic_cast<ShapeSettingsBook&>(*p).*member)();
        };
    };
    auto cd = [](auto member) {
        return [member](IShapeSettingsWindow* p) -> wcSliderButton& {
            return (dynamic_cast<ShapeSettingsCD&>(*p).*member)();
        };
    };
    const Field fields[] = {
        {kSimpleBox, box(&ShapeSettingsBox::WidthField), QStringLiteral("Width:"), 1, 300, false, 0},
        {kSimpleBox, box(&ShapeSettingsBox::HeightField), QStringLiteral("Height:"), 1, 300, false, 17},
        {kSimpleBox, box(&ShapeSettingsBox::DepthField), QStringLiteral("Depth:"), 1, 300, false, 34},
        {kHardCover, book(&ShapeSettingsBook::WidthField), QStringLiteral("Width:"), 1, 300, false, 0},
        {kHardCover, book(&ShapeSettingsBook::HeightField), QStringLiteral("Height:"), 1, 300, false, 17},
        {kStackHard,
         [](IShapeSettingsWindow* p) -> wcSliderButton& { return dynamic_cast<ShapeSettingsScaleOnly&>(*p).ScaleField(); },
         QStringLiteral("Scale:"), 1, 300, false, 0},
        {kCd, cd(&ShapeSettingsCD::RadiusField), QStringLiteral("CD radius:"), 0, 100, false, 0},
        {kCd, cd(&ShapeSettingsCD::HoleField), QStringLiteral("Hole part:"), 0, 100, true, 17},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.label.toStdString() + " of " + std::to_string(f.position));
        ChooseShape(f.position);
        wcSliderButton& field = f.field(cover.Panel());
        EXPECT_EQ(field.Label(), f.label);
        EXPECT_EQ(field.Minimum(), f.minimum);
        EXPECT_EQ(field.Maximum(), f.maximum);
        EXPECT_EQ(field.Percent(), f.percent);
        EXPECT_EQ(field.geometry(), DluRect(0, f.y, 102, 14));
    }
    // On the book panel the vertical box sits at 36, below its two fields; the CD box at kCdBox
    // uses the DVD box panel, where the box is the first control at 0.
    ChooseShape(kHardCover);
    EXPECT_EQ(CurrentPanel<ShapeSettingsBook>().VerticalBox().geometry(), DluRect(0, 36, 102, 10));
    EXPECT_EQ(CurrentPanel<ShapeSettingsBook>().VerticalBox().text(), QStringLiteral("Vertical book"));
    ChooseShape(kCdBox);
    EXPECT_EQ(CurrentPanel<ShapeSettingsDVDBox>().VerticalBox().geometry(), DluRect(0, 0, 102, 10));
    EXPECT_EQ(CurrentPanel<ShapeSettingsDVDBox>().VerticalBox().text(), QStringLiteral("Vertical box"));
    ChooseShape(kCd);
    // The hole field shows its value as a percentage, so 15 reads "15%".
    EXPECT_EQ(CurrentPanel<ShapeSettingsCD>().HoleField().text(), QStringLiteral("15%"));
}

// The default width 100 gives an x extent of 1.0, and 250 gives 2.5, so mesh units are the width
// divided by 100; height 60 gives a z extent of 0.6, so height runs along z.
TEST_F(PanelTest, BoxSizesRebuildTheBox) {
    ChooseShape(kSimpleBox);
    auto& panel = CurrentPanel<ShapeSettingsBox>();
    auto& box = CurrentInstance<ShapeBoxInstance>();
    EXPECT_NEAR(ExtentX(box.Mesh()), 1.0f, 0.01f);

    Type(panel.WidthField(), QStringLiteral("250"));
    EXPECT_EQ(box.width, 250);
    EXPECT_NEAR(ExtentX(box.Mesh()), 2.5f, 0.01f);
    EXPECT_TRUE(box.modified);
    EXPECT_TRUE(box.changed);
    EXPECT_TRUE(document.IsModified());

    Type(panel.HeightField(), QStringLiteral("60"));
    Type(panel.DepthField(), QStringLiteral("10"));
    EXPECT_EQ(box.height, 60);
    EXPECT_EQ(box.depth, 10);
    EXPECT_NEAR(ExtentZ(box.Mesh()), 0.6f, 0.01f);
}

// A leading zero makes the text "0100" while the value stays 100, so the panel must compare values
// rather than text before it writes; none of the four flags may rise.
TEST_F(PanelTest, TypingTheSameWidthAgainRebuildsNothing) {
    ChooseShape(kSimpleBox);
    auto& panel = CurrentPanel<ShapeSettingsBox>();
    auto& box = CurrentInstance<ShapeBoxInstance>();
    Settle();
    // Settle clears only the document's flags, so the instance's own modified and changed flags
    // are cleared here by hand.
    box.modified = box.changed = false;
    // "0100" is a new text of the same width.
    panel.WidthField().setFocus();
    panel.WidthField().setCursorPosition(0);
    QTest::keyClick(&panel.WidthField(), Qt::Key_0);
    EXPECT_EQ(panel.WidthField().text(), QStringLiteral("0100"));
    EXPECT_EQ(box.width, 100);
    EXPECT_FALSE(box.modified);
    EXPECT_FALSE(box.changed);
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(document.HasChanged());
}

// The hard cover starts standing, with the box ticked. Lying down, its z extent must drop below a
// third of the standing height, and a later height edit must rebuild the book still lying down.
TEST_F(PanelTest, UntickingVerticalBookLaysTheBookDown) {
    ChooseShape(kHardCover);
    auto& panel = CurrentPanel<ShapeSettingsBook>();
    EXPECT_TRUE(panel.VerticalBox().isChecked());
    auto& book = CurrentInstance<ShapeBookInstance>();
    const float standingHeight = ExtentZ(book.Mesh());
    Click(panel.VerticalBox());
    EXPECT_FALSE(book.standing);
    EXPECT_LT(ExtentZ(book.Mesh()), standingHeight / 3) << "lying on its back, only its thickness stands up";
    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(document.HasChanged());

    Settle();
    Type(panel.HeightField(), QStringLiteral("200"));
    EXPECT_EQ(book.height, 200);
    EXPECT_FALSE(book.standing);
    EXPECT_TRUE(document.HasChanged());
}

// Two clicks turn standing off and back on; the Settle in between shows that the second toggle
// marks the document by itself.
TEST_F(PanelTest, VerticalBoxStandsTheDvdBoxUpAgain) {
    ChooseShape(kCdBox);
    auto& panel = CurrentPanel<ShapeSettingsDVDBox>();
    auto& box = CurrentInstance<ShapeDVDBoxInstance>();
    Click(panel.VerticalBox());
    EXPECT_FALSE(box.standing);
    EXPECT_TRUE(document.HasChanged());
    Settle();
    Click(panel.VerticalBox());
    EXPECT_TRUE(box.standing);
    EXPECT_TRUE(document.IsModified());
}

// The stacked shape uses the scale-only panel; the CD panel opens with a radius of 25.
TEST_F(PanelTest, ScaleOnlyAndDiscWriteTheirInstances) {
    ChooseShape(kStackHard);
    Type(CurrentPanel<ShapeSettingsScaleOnly>().ScaleField(), QStringLiteral("150"));
    EXPECT_EQ(CurrentInstance<ShapeScaleOnlyInstance>().scale, 150);
    EXPECT_TRUE(document.HasChanged());

    ChooseShape(kCd);
    auto& panel = CurrentPanel<ShapeSettingsCD>();
    EXPECT_EQ(panel.RadiusField().Value(), 25);
    Type(panel.RadiusField(), QStringLiteral("40"));
    Type(panel.HoleField(), QStringLiteral("20"));
    const auto& disc = CurrentInstance<ShapeCDInstance>();
    EXPECT_EQ(disc.Radius(), 40);
    EXPECT_EQ(disc.Hole(), 20);
    EXPECT_TRUE(document.HasChanged());
}

// The instance is written directly and then the page refreshes: width 77 fits 1..300 and is shown,
// while height 400 does not, so that field keeps the 120 it had. A depth edit afterwards writes
// only the depth and leaves 400 in place.
TEST_F(PanelTest, RefreshShowsTheInstanceWithoutWriting) {
    ChooseShape(kSimpleBox);
    auto& box = CurrentInstance<ShapeBoxInstance>();
    box.width = 77;
    box.height = 400;  // outside the panel's range: the field keeps its number
    cover.UpdateFromDocument();
    auto& panel = CurrentPanel<ShapeSettingsBox>();
    EXPECT_EQ(panel.WidthField().Value(), 77);
    EXPECT_EQ(panel.HeightField().Value(), 120);
    EXPECT_FALSE(document.IsModified());
    // Changing the depth leaves the height the panel could not show.
    Type(panel.DepthField(), QStringLiteral("50"));
    EXPECT_EQ(box.depth, 50);
    EXPECT_EQ(box.height, 400);
}

// With the page hidden, changing the field's text leaves the default width 100 and sets no flag.
TEST_F(PanelTest, AHiddenPanelWritesNothing) {
    ChooseShape(kSimpleBox);
    auto& panel = CurrentPanel<ShapeSettingsBox>();
    cover.hide();
    panel.WidthField().setText(QStringLiteral("42"));
    EXPECT_EQ(CurrentInstance<ShapeBoxInstance>().width, 100);
    EXPECT_FALSE(document.IsModified());
}

// The QPointer turns null once the box panel is destroyed on the switch; the new book takes its
// shape's defaultWidth, not the box's value, and its panel shows that width.
TEST_F(PanelTest, SwitchingShapesDropsTheOldPanelsValues) {
    ChooseShape(kSimpleBox);
    QPointer<wcSliderButton> oldWidth = &CurrentPanel<ShapeSettingsBox>().WidthField();
    ChooseShape(kHardCover);
    EXPECT_TRUE(oldWidth.isNull());
    auto& book = CurrentInstance<ShapeBookInstance>();
    EXPECT_EQ(book.width, static_cast<const ShapeBook&>(book.shape).defaultWidth);
    EXPECT_EQ(CurrentPanel<ShapeSettingsBook>().WidthField().Value(), book.width);
}

}  // namespace
}  // namespace vellumo
