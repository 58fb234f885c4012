/*
 * Tests the environment and background pages over a shared cover document. For the environment
 * page, it checks that four sliders write the reflection and light parameters and their derived
 * factors, that two checkboxes switch their groups and enable their fields, and that a refresh
 * writes nothing. For the background page, it checks that a three-mode gallery chooses which
 * controls are enabled, and that a colour picker, a picture chooser hook and a remove button write
 * the colour and image. A counting listener is registered on the document, so the tests can check
 * how many background notifications each action sends. Both fixtures build a LightSampler and a
 * World before the page because the page takes the world.
 */
#include "pages/Background.h"
#include "pages/Environment.h"

#include "controls/Checkbox.h"
#include "controls/ColorPicker.h"
#include "controls/EditRO.h"
#include "controls/IconList.h"
#include "controls/Static.h"
#include "controls/TextButton.h"
#include "controls/wcSliderButton.h"
#include "pages/DialogUnits.h"
#include "render/LightSampler.h"
#include "render/World.h"

#include "PageTestSupport.h"

#include <functional>

namespace vellumo {
namespace {

using test::Type;

// Clicks the centre of the tick square from the box's own layout, so the click lands on the box
// and not on its text.
void Click(Checkbox& box) {
    QTest::mouseClick(&box, Qt::LeftButton, {}, box.ComputeLayout().box.center());
}

class EnvironmentTest : public test::DocumentTest {
protected:
    // Refresh, then settle, so the tests start from an unchanged document showing its reset
    // values.
    EnvironmentTest() {
        page.UpdateFromDocument();
        Settle();
    }
    // Members are built in declaration order: the sampler before the world that takes it, and the
    // world before the page that takes it.
    LightSampler sampler;
    World world{document, sampler};
    Environment page{world, nullptr, document};
};

TEST_F(EnvironmentTest, FieldsWriteTheReflectionAndLightGroups) {
    struct Case {
        const char* name;
        std::function<wcSliderButton&(Environment&)> field;
        int CoverDocument::*parameter;
        int typed;
    };
    const Case cases[] = {
        {"start", &Environment::StartLevel, &CoverDocument::reflectionStart, 65},
        {"distance", &Environment::DistanceVisible, &CoverDocument::reflectionDistance, 90},
        {"skylight", &Environment::SkylightLevel, &CoverDocument::skylightLevel, 15},
        {"ambient", &Environment::AmbientLevel, &CoverDocument::ambientLevel, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settle before each field so that the modified and changed flags come from this field's
        // typing alone.
        Settle();
        Type(c.field(page), QString::number(c.typed));
        EXPECT_EQ(document.*c.parameter, c.typed);
        EXPECT_TRUE(document.modified);
        EXPECT_TRUE(document.changed);
    }
    // Percent values become factors: 65 gives 0.65 and 90 gives 0.9.
    EXPECT_FLOAT_EQ(document.reflectionStartFactor, 0.65f);
    EXPECT_FLOAT_EQ(document.reflectionDistanceFactor, 0.9f);
    // Ambient 0 is floored at 0.001 in the weights.
    EXPECT_FLOAT_EQ(document.ambientWeight, 0.001f / (0.001f + 0.5f + 0.15f));
}

TEST_F(EnvironmentTest, SwitchesWriteAndEnableTheirFields) {
    // The sky light starts switched on, so this first click turns it off, and its weight drops to
    // zero.
    Click(page.SkylightBox());
    EXPECT_FALSE(document.skylightEnabled);
    EXPECT_FLOAT_EQ(document.skylightWeight, 0.0f);
    EXPECT_FALSE(page.SkylightLevel().isEnabled());
    EXPECT_TRUE(page.AmbientLevel().isEnabled()) << "ambient light does not depend on the sky light";
    EXPECT_TRUE(page.StartLevel().isEnabled());

    Click(page.ReflectionBox());
    EXPECT_FALSE(document.reflectionEnabled);
    EXPECT_FALSE(page.StartLevel().isEnabled());
    EXPECT_FALSE(page.DistanceVisible().isEnabled());
    EXPECT_TRUE(page.AmbientLevel().isEnabled());

    Click(page.ReflectionBox());
    EXPECT_TRUE(document.reflectionEnabled);
    EXPECT_TRUE(page.StartLevel().isEnabled());
}

TEST_F(EnvironmentTest, RefreshWritesNothingAndAppliesTheRules) {
    // SetReflection takes enabled, start and distance; SetSkylight takes enabled, sky light level
    // and ambient level, as the values checked below show.
    document.SetReflection(false, 11, 22);
    document.SetSkylight(false, 33, 44);
    Settle();
    page.UpdateFromDocument();
    EXPECT_FALSE(document.HasChanged());
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(page.ReflectionBox().isChecked());
    EXPECT_FALSE(page.SkylightBox().isChecked());
    EXPECT_EQ(page.StartLevel().Value(), 11);
    EXPECT_EQ(page.DistanceVisible().Value(), 22);
    EXPECT_EQ(page.SkylightLevel().Value(), 33);
    EXPECT_EQ(page.AmbientLevel().Value(), 44);
    EXPECT_FALSE(page.StartLevel().isEnabled());
    EXPECT_FALSE(page.SkylightLevel().isEnabled());
    EXPECT_TRUE(page.AmbientLevel().isEnabled());

    // 101 is outside the start field's range, so the field keeps 11 even though reflection is
    // switched back on.
    document.SetReflection(true, 101, 22);
    page.UpdateFromDocument();
    EXPECT_EQ(page.StartLevel().Value(), 11);
}

TEST_F(EnvironmentTest, ControlsStandWhereTheLayoutPutsThem) {
    EXPECT_EQ(page.ReflectionBox().geometry(), DluRect(6, 6, 86, 10));
    EXPECT_EQ(page.StartLevel().geometry(), DluRect(6, 18, 138, 14));
    EXPECT_EQ(page.DistanceVisible().geometry(), DluRect(6, 36, 138, 14));
    EXPECT_EQ(page.SkylightBox().geometry(), DluRect(168, 6, 65, 10));
    EXPECT_EQ(page.SkylightLevel().geometry(), DluRect(168, 18, 126, 14));
    EXPECT_EQ(page.AmbientLevel().geometry(), DluRect(168, 36, 126, 14));
    EXPECT_EQ(page.DistanceVisible().Label(), QStringLiteral("Distance visible:"));
}

// Counts background notifications so the tests can tell whether an action notified listeners, and
// how many times.
struct BackgroundCounter : IBackgroundNotify {
    void OnBackgroundChanged() override { ++calls; }
    int calls = 0;
};

class BackgroundTest : public test::DocumentTest {
protected:
    BackgroundTest() {
        // The listener is removed again in the destructor. It is a member, so it is destroyed
        // before the base fixture's document, which would otherwise keep its pointer.
        document.AddBackgroundListener(&listener);
        // Replaces the file dialog: it records the path it was offered and returns whatever
        // `answer` holds, where an empty answer acts as a cancelled dialog.
        page.SetPictureChooser([this](QWidget*, const QString& current) {
            offered.push_back(current);
            return answer;
        });
        page.UpdateFromDocument();
        Settle();
    }
    ~BackgroundTest() override { document.RemoveBackgroundListener(&listener); }

    LightSampler sampler;
    World world{document, sampler};
    Background page{world, nullptr, document};
    BackgroundCounter listener;
    QString answer;
    std::vector<QString> offered;
};

TEST_F(BackgroundTest, GalleryHasTheThreeModes) {
    ASSERT_EQ(page.ModeGallery().Count(), 3);
    EXPECT_EQ(page.Icons().Count(), 3);
    // A fresh document starts in mode 2, the mode in which both the colour and the image controls
    // are enabled.
    EXPECT_EQ(page.ModeGallery().Selection(), 2);
    EXPECT_FALSE(page.Icons().At(0).isNull()) << "the transparent icon is a built-in picture";
    EXPECT_EQ(page.ModeGallery().geometry(), DluRect(6, 6, 173, 50));
    EXPECT_EQ(page.ColourPicker().DefaultColor(), 0xFFFFFFu);
    EXPECT_EQ(page.ColourPicker().DefaultText(), QStringLiteral("Default"));
    EXPECT_EQ(page.BrowseButton().text(), QStringLiteral("..."));
    EXPECT_EQ(page.RemoveButton().text(), QStringLiteral("X"));
    EXPECT_EQ(page.ImagePath().geometry(), DluRect(228, 25, 156, 14));
}

TEST_F(BackgroundTest, ModeSelectsWhatIsEnabled) {
    struct Case {
        int mode;
        bool colour, image;
    };
    // Mode 0 enables neither group, 1 enables only the colour, and 2 enables both; the final 0
    // checks that leaving mode 2 disables the image controls again.
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, true}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The gallery starts at 2, so the first case changes the mode. A case whose mode is
        // already selected sends no signal and expects no notification.
        if (page.ModeGallery().Selection() != c.mode) {
            const int calls = listener.calls;
            // Emits the signal the gallery would send, then sets the selection it would show; each
            // real change must notify the listener exactly once.
            emit page.ModeGallery().itemSelected(c.mode);
            page.ModeGallery().SetSelection(c.mode);
            EXPECT_EQ(listener.calls, calls + 1);
        }
        EXPECT_EQ(document.backgroundMode, c.mode);
        EXPECT_EQ(page.ColourLabel().isEnabled(), c.colour);
        EXPECT_EQ(page.ColourPicker().isEnabled(), c.colour);
        for (QWidget* control : std::initializer_list<QWidget*>{&page.ImageLabel(), &page.ImagePath(),
                                                                &page.BrowseButton(), &page.RemoveButton()})
            EXPECT_EQ(control->isEnabled(), c.image) << control->metaObject()->className();
    }
    EXPECT_TRUE(document.HasChanged());
    EXPECT_TRUE(document.IsModified());
}

TEST_F(BackgroundTest, ClickingAModeTileWritesIt) {
    const IconList::Layout layout = page.ModeGallery().ComputeLayout();
    // Clicks the centre of cell 1 as the gallery's own layout places it, and expects the image
    // controls to become disabled.
    QTest::mouseClick(&page.ModeGallery(), Qt::LeftButton, {}, page.ModeGallery().CellRect(layout, 1).center());
    EXPECT_EQ(document.backgroundMode, 1);
    EXPECT_FALSE(page.BrowseButton().isEnabled());
}

TEST_F(BackgroundTest, ColourChosenWritesTheColourAndDefaultMeansWhite) {
    emit page.ColourPicker().colorChosen(0x3366CC);
    EXPECT_EQ(document.backgroundColor, 0x3366CCu);
    // The low byte 0xCC of the chosen colour becomes the red component of the colour vector.
    EXPECT_FLOAT_EQ(document.backgroundColorVector.r, 0xCC / 255.0f);
    EXPECT_EQ(listener.calls, 1);
    // The picker's default colour is stored as white, and it still sends one notification.
    emit page.ColourPicker().colorChosen(kDefaultColour);
    EXPECT_EQ(document.backgroundColor, 0xFFFFFFu);
    EXPECT_EQ(listener.calls, 2);
}

TEST_F(BackgroundTest, ChoosingAPictureStoresItOnceIgnoringCase) {
    answer = QStringLiteral("/pictures/Sky.JPG");
    QTest::mouseClick(&page.BrowseButton(), Qt::LeftButton);
    ASSERT_EQ(offered.size(), 1u);
    // No picture is set yet, so the dialog is offered an empty path.
    EXPECT_EQ(offered[0], QString());
    EXPECT_EQ(document.backgroundImage, "/pictures/Sky.JPG");
    EXPECT_EQ(page.ImagePath().text(), QStringLiteral("/pictures/Sky.JPG"));
    EXPECT_EQ(listener.calls, 1);

    Settle();
    // This path differs only in letter case, so it counts as the same picture: nothing is written,
    // nothing is notified, and the stored text keeps its first spelling.
    answer = QStringLiteral("/PICTURES/sky.jpg");
    page.ChooseImage();
    EXPECT_EQ(offered.back(), QStringLiteral("/pictures/Sky.JPG")) << "the dialog starts at the current picture";
    EXPECT_FALSE(document.HasChanged());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.backgroundImage, "/pictures/Sky.JPG");
    EXPECT_EQ(page.ImagePath().text(), QStringLiteral("/pictures/Sky.JPG"));
    EXPECT_EQ(listener.calls, 1);

    // A cancelled dialog changes nothing.
    answer.clear();
    page.ChooseImage();
    EXPECT_EQ(document.backgroundImage, "/pictures/Sky.JPG");
    EXPECT_FALSE(document.HasChanged());
}

TEST_F(BackgroundTest, RemoveEmptiesThePathAndDoesNothingWithoutOne) {
    // With no picture set, Remove neither changes the document nor notifies.
    QTest::mouseClick(&page.RemoveButton(), Qt::LeftButton);
    EXPECT_FALSE(document.HasChanged());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(listener.calls, 0);

    document.SetBackgroundImage("/pictures/wall.png");
    page.UpdateFromDocument();
    EXPECT_EQ(page.ImagePath().text(), QStringLiteral("/pictures/wall.png"));
    Settle();
    QTest::mouseClick(&page.RemoveButton(), Qt::LeftButton);
    EXPECT_EQ(document.backgroundImage, "");
    EXPECT_EQ(page.ImagePath().text(), QString());
    EXPECT_TRUE(document.HasChanged());
}

TEST_F(BackgroundTest, RefreshShowsTheDocumentAndWritesNothing) {
    document.SetBackgroundMode(1);
    document.SetBackgroundColor(0x102030);
    document.SetBackgroundImage("/a/b.bmp");
    Settle();
    // Notifications caused by the setters above are already counted, so only those sent by the
    // refresh would show.
    const int calls = listener.calls;
    page.UpdateFromDocument();
    EXPECT_EQ(page.ModeGallery().Selection(), 1);
    EXPECT_EQ(page.ColourPicker().Color(), 0x102030u);
    EXPECT_EQ(page.ImagePath().text(), QStringLiteral("/a/b.bmp"));
    EXPECT_FALSE(page.BrowseButton().isEnabled());
    EXPECT_TRUE(page.ColourPicker().isEnabled());
    EXPECT_FALSE(document.HasChanged());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(listener.calls, calls);
}

}  // namespace
}  // namespace vellumo
