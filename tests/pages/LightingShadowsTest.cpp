/*
 * Tests the lighting and shadows page over a shared cover document. It checks that six fields
 * write the light, specular and shadow parameters and their derived values. It checks that
 * switching off the direct light disables every control but its own box and switches shadow and
 * specular off in the document. It also checks that the shadow and specular boxes switch only
 * their own fields, that a refresh writes nothing, that elevation accepts only 10 to 90, and where
 * the controls are placed. The constructor switches specular on so that every field starts
 * enabled.
 */
#include "pages/LightingShadows.h"

#include "controls/Checkbox.h"
#include "controls/wcSliderButton.h"
#include "pages/DialogUnits.h"

#include "PageTestSupport.h"

#include <functional>

namespace vellumo {
namespace {

using test::Type;

// Types a value whose leading digits alone may lie below the field's minimum: the
// first digit is typed over the field's own first digit, the rest over the others.
void TypeValue(wcSliderButton& field, int value) {
    // Example: elevation shows 50 and 90 is wanted. Selecting the "5" and typing "9" gives "90",
    // which is in range. Typing "9" alone into an empty field would be refused, because 9 is below
    // the minimum of 10.
    const QString text = QString::number(value);
    field.setFocus();
    field.setSelection(0, 1);
    QTest::keyClicks(&field, text.left(1));
    // Selects from the second character to the end, so the remaining digits replace the rest of
    // the old value.
    field.setSelection(1, field.text().size() - 1);
    QTest::keyClicks(&field, text.mid(1));
}

class LightingShadowsTest : public test::DocumentTest {
protected:
    LightingShadowsTest() {
        // Everything on, so that every field is enabled to begin with.
        document.SetSpecular(true, 50, 50);
        page.UpdateFromDocument();
        Settle();
    }

    void Click(Checkbox& box) { QTest::mouseClick(&box, Qt::LeftButton, {}, box.ComputeLayout().box.center()); }

    LightingShadows page{nullptr, document};
};

TEST_F(LightingShadowsTest, FieldsWriteTheirGroupsParameter) {
    struct Case {
        const char* name;
        std::function<wcSliderButton&(LightingShadows&)> field;
        int CoverDocument::*parameter;
        int typed;
    };
    const Case cases[] = {
        {"rotation", &LightingShadows::Rotation, &CoverDocument::lightHorizontal, 275},
        {"elevation", &LightingShadows::Elevation, &CoverDocument::lightVertical, 90},
        {"light level", &LightingShadows::LightLevel, &CoverDocument::lightLevel, 80},
        {"glossiness", &LightingShadows::Glossiness, &CoverDocument::glossiness, 100},
        {"specular level", &LightingShadows::SpecularLevel, &CoverDocument::specularLevel, 25},
        {"blur", &LightingShadows::Blur, &CoverDocument::shadowBlur, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settle();
        TypeValue(c.field(page), c.typed);
        EXPECT_EQ(document.*c.parameter, c.typed);
        EXPECT_TRUE(document.modified);
        EXPECT_TRUE(document.changed);
    }
    // The derived values follow the setters.
    EXPECT_FLOAT_EQ(document.specularExponent, 8.0f);
    EXPECT_FLOAT_EQ(document.specularFactor, 0.25f);
    EXPECT_FLOAT_EQ(document.shadowBlurFactor, 0.12f);
    EXPECT_FLOAT_EQ(document.lightWeight, 0.8f / (0.1f + 0.8f + 0.5f));
    EXPECT_TRUE(document.shadowEnabled);
    EXPECT_TRUE(document.specularEnabled);
}

TEST_F(LightingShadowsTest, LightOffDisablesEverythingAndSwitchesShadowAndSpecularOff) {
    // Switching the light off writes shadow and specular off in the document, but the page's boxes
    // keep their ticks until the next refresh.
    Click(page.DirectLightBox());
    EXPECT_FALSE(document.lightEnabled);
    EXPECT_FALSE(document.shadowEnabled);
    EXPECT_FALSE(document.specularEnabled);
    // The boxes still show their ticks, but they are disabled with everything else.
    EXPECT_TRUE(page.ShadowBox().isChecked());
    for (QWidget* control : std::initializer_list<QWidget*>{
             &page.Rotation(), &page.Elevation(), &page.LightLevel(), &page.Glossiness(), &page.SpecularLevel(),
             &page.Blur(), &page.SpecularBox(), &page.ShadowBox()})
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    EXPECT_TRUE(page.DirectLightBox().isEnabled());

    // What the document stores shows after a refresh: both boxes unticked.
    page.UpdateFromDocument();
    EXPECT_FALSE(page.ShadowBox().isChecked());
    EXPECT_FALSE(page.SpecularBox().isChecked());

    // Switching the light back on does not bring shadow or specular back, so blur and glossiness
    // stay disabled while the light fields are enabled again.
    Click(page.DirectLightBox());
    EXPECT_TRUE(document.lightEnabled);
    EXPECT_FALSE(document.shadowEnabled);
    EXPECT_TRUE(page.Rotation().isEnabled());
    EXPECT_TRUE(page.ShadowBox().isEnabled());
    EXPECT_FALSE(page.Blur().isEnabled());
    EXPECT_FALSE(page.Glossiness().isEnabled());
}

TEST_F(LightingShadowsTest, ShadowAndSpecularSwitchTheirOwnFields) {
    Click(page.ShadowBox());
    EXPECT_FALSE(document.shadowEnabled);
    EXPECT_FALSE(page.Blur().isEnabled());
    EXPECT_TRUE(page.Glossiness().isEnabled());
    Click(page.SpecularBox());
    EXPECT_FALSE(document.specularEnabled);
    EXPECT_FALSE(page.Glossiness().isEnabled());
    EXPECT_FALSE(page.SpecularLevel().isEnabled());
    EXPECT_TRUE(page.LightLevel().isEnabled());
    Click(page.ShadowBox());
    EXPECT_TRUE(document.shadowEnabled);
    EXPECT_TRUE(page.Blur().isEnabled());
}

TEST_F(LightingShadowsTest, RefreshWritesNothingAndSetsTheBoxes) {
    // SetLight takes enabled, rotation, elevation and level; SetShadow takes enabled and blur;
    // SetSpecular takes enabled, level and glossiness, as the values checked below show.
    document.SetLight(true, 10, 20, 30);
    document.SetShadow(false, 40);
    document.SetSpecular(true, 60, 70);
    Settle();
    page.UpdateFromDocument();
    EXPECT_FALSE(document.HasChanged());
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(page.ShadowBox().isChecked());
    EXPECT_TRUE(page.SpecularBox().isChecked());
    EXPECT_EQ(page.Rotation().Value(), 10);
    EXPECT_EQ(page.Elevation().Value(), 20);
    EXPECT_EQ(page.LightLevel().Value(), 30);
    EXPECT_EQ(page.Blur().Value(), 40);
    EXPECT_EQ(page.SpecularLevel().Value(), 60);
    EXPECT_EQ(page.Glossiness().Value(), 70);
    EXPECT_FALSE(page.Blur().isEnabled());
    EXPECT_TRUE(page.Glossiness().isEnabled());
}

TEST_F(LightingShadowsTest, ElevationTakesTenToNinetyOnly) {
    EXPECT_EQ(page.Elevation().Minimum(), 10);
    EXPECT_EQ(page.Elevation().Maximum(), 90);
    document.SetLight(true, 92, 5, 50);
    page.UpdateFromDocument();
    // 5 is below the minimum of 10, so the field keeps the 50 it showed before.
    EXPECT_EQ(page.Elevation().Value(), 50) << "5 cannot be shown";
    Type(page.Elevation(), QStringLiteral("9"));
    EXPECT_EQ(page.Elevation().Value(), 50) << "9 is refused";
}

TEST_F(LightingShadowsTest, LevelValueAreaStartsUnderTheRotationValueArea) {
    EXPECT_EQ(page.LightLevel().geometry(), DluRect(6, 36, 138, 14));
    EXPECT_EQ(page.Rotation().geometry(), DluRect(6, 18, 96, 14));
    EXPECT_EQ(page.LightLevel().ComputeLayout().frame.left(), page.Rotation().ComputeLayout().frame.left());
    // The level label is given half of the narrower rotation field's width, so both value areas
    // start at the same x.
    EXPECT_EQ(page.LightLevel().ComputeLayout().label.width(), page.Rotation().width() / 2);
    // Other labelled fields use half their width.
    EXPECT_EQ(page.Glossiness().ComputeLayout().label.width(), (page.Glossiness().width() + 1) / 2);
    EXPECT_EQ(page.DirectLightBox().text(), QStringLiteral("Enable direct light"));
    EXPECT_EQ(page.ShadowBox().geometry(), DluRect(318, 6, 77, 10));
}

}  // namespace
}  // namespace vellumo
