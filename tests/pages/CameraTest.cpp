/*
 * Tests the camera page against a shared cover document. It checks each of the six sliders' label,
 * range and place, and that typing into a field writes only its own parameter. It also checks that
 * a refresh writes nothing, that out-of-range values on either side are refused, and that orbit
 * and pan moves made on the document show in the fields. The fixture builds the page over the base
 * fixture's document and refreshes it once, so every test starts with the page showing the reset
 * document (horizontal 130, vertical 30, distance 20, perspective 20, offsets 0).
 */
#include "pages/Camera.h"

#include "controls/wcSliderButton.h"
#include "pages/DialogUnits.h"

#include "PageTestSupport.h"

#include <functional>

namespace vellumo {
namespace {

using test::Type;

class CameraPageTest : public test::DocumentTest {
protected:
    CameraPageTest() { page.UpdateFromDocument(); }

    // Ties a field accessor to the CoverDocument int member it writes, with a value to type that
    // lies inside that field's range (245 in 0..359, 72 in 0..85, -37 in -100..100).
    struct Binding {
        const char* name;
        std::function<wcSliderButton&(Camera&)> field;
        int CoverDocument::*parameter;
        int typed;
    };
    static std::vector<Binding> Bindings() {
        return {{"horizontal", &Camera::Horizontal, &CoverDocument::cameraHorizontal, 245},
                {"vertical", &Camera::Vertical, &CoverDocument::cameraVertical, 72},
                {"distance", &Camera::Distance, &CoverDocument::cameraDistance, 63},
                {"perspective", &Camera::Perspective, &CoverDocument::cameraPerspective, 88},
                {"offset h", &Camera::OffsetH, &CoverDocument::cameraOffsetH, -37},
                {"offset v", &Camera::OffsetV, &CoverDocument::cameraOffsetV, 54}};
    }

    // The document belongs to the base fixture, so it is built before this member and outlives it.
    Camera page{nullptr, document};
};

TEST_F(CameraPageTest, FieldsHaveTheirLabelsRangesAndPlaces) {
    struct Case {
        wcSliderButton& field;
        QString label;
        int minimum, maximum;
        QRect rect;
    };
    const Case cases[] = {
        {page.Horizontal(), QStringLiteral("Camera angle:"), 0, 359, DluRect(6, 6, 114, 14)},
        {page.Vertical(), QString(), 0, 85, DluRect(126, 6, 36, 14)},
        {page.Distance(), QStringLiteral("Distance:"), 0, 100, DluRect(228, 6, 114, 14)},
        {page.Perspective(), QStringLiteral("Perspective:"), 0, 100, DluRect(228, 23, 114, 14)},
        {page.OffsetH(), QStringLiteral("Target offset:"), -100, 100, DluRect(6, 23, 114, 14)},
        {page.OffsetV(), QString(), -100, 100, DluRect(126, 23, 36, 14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        EXPECT_EQ(c.field.Label(), c.label);
        EXPECT_EQ(c.field.Minimum(), c.minimum);
        EXPECT_EQ(c.field.Maximum(), c.maximum);
        EXPECT_EQ(c.field.geometry(), c.rect);
        // Unlabelled fields have no label area at all.
        EXPECT_EQ(c.field.ComputeLayout().label.width() == 0, c.label.isEmpty());
    }
    // The unlabelled field continues the labelled one to its left.
    EXPECT_GT(page.Vertical().x(), page.Horizontal().geometry().right());
    // The text shows the reset document's values, 130 and 30, which come from the refresh in the
    // constructor.
    EXPECT_EQ(page.Horizontal().text(), QStringLiteral("130"));
    EXPECT_EQ(page.Vertical().text(), QStringLiteral("30"));
}

TEST_F(CameraPageTest, EachFieldWritesItsParameterAndLeavesTheOthers) {
    for (const Binding& b : Bindings()) {
        SCOPED_TRACE(b.name);
        // Reset and refresh for each binding, so the value typed for the previous binding does not
        // show up as a change to another parameter.
        document.Reset();
        page.UpdateFromDocument();
        // A settled document reports no change (see RefreshWritesNothing), so the flags checked
        // below come only from the typing.
        Settle();
        Type(b.field(page), QString::number(b.typed));
        EXPECT_EQ(document.*b.parameter, b.typed);
        EXPECT_TRUE(document.modified);
        EXPECT_TRUE(document.changed);
        for (const Binding& other : Bindings()) {
            if (other.parameter == b.parameter) continue;
            // A freshly reset document with the same catalogue gives the reference value of every
            // parameter the typed field must leave alone.
            CoverDocument fresh(&Catalogue());
            fresh.Reset();
            EXPECT_EQ(document.*other.parameter, fresh.*other.parameter) << other.name;
        }
    }
}

TEST_F(CameraPageTest, RefreshWritesNothing) {
    // The arguments are horizontal, vertical, perspective, distance, offset h, offset v, as the
    // field checks below show.
    document.SetCamera(10, 20, 30, 40, 50, 60);
    Settle();
    page.UpdateFromDocument();
    EXPECT_FALSE(document.HasChanged());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(page.Perspective().Value(), 30);
    EXPECT_EQ(page.Distance().Value(), 40);
    EXPECT_EQ(page.OffsetV().Value(), 60);
}

TEST_F(CameraPageTest, RangesRefuseWhatLiesOutside) {
    // The keys are typed one at a time: "3" and "36" fit 0..359, but "360" does not, so the
    // document keeps 36 from the second key.
    Type(page.Horizontal(), QStringLiteral("360"));
    EXPECT_EQ(document.cameraHorizontal, 36) << "the third key is refused";
    Type(page.OffsetH(), QStringLiteral("-100"));
    EXPECT_EQ(document.cameraOffsetH, -100);
    // "-10" is accepted and the final "1" is refused, so -10 stays; likewise "86" below stops at 8
    // because 86 exceeds 85.
    Type(page.OffsetH(), QStringLiteral("-101"));
    EXPECT_EQ(document.cameraOffsetH, -10);
    Type(page.Vertical(), QStringLiteral("86"));
    EXPECT_EQ(document.cameraVertical, 8);
}

TEST_F(CameraPageTest, PageIsTheCameraListenerWhileItLives) {
    EXPECT_EQ(document.paramListener, &page);
    {
        Camera second(nullptr, document);
        EXPECT_EQ(document.paramListener, &second);
    }
    // Destroying the second page clears the listener to null rather than giving it back to the
    // first page.
    EXPECT_EQ(document.paramListener, nullptr);
}

TEST_F(CameraPageTest, MouseMovesOnThePreviewShowWithoutBeingWrittenBack) {
    Settle();
    // Vertical 30 + 20 gives 50 and distance 20 + 15 gives 35.
    document.OrbitCamera(250, 20, 15);  // 130 + 250 wraps to 20
    EXPECT_EQ(page.Horizontal().Value(), 20);
    EXPECT_EQ(page.Vertical().Value(), 50);
    EXPECT_EQ(page.Distance().Value(), 35);
    document.PanCamera(-30, 12);
    EXPECT_EQ(page.OffsetH().Value(), -30);
    EXPECT_EQ(page.OffsetV().Value(), 12);

    // Beyond the page's 85 degrees the field keeps its number, and nothing is written.
    document.OrbitCamera(0, 39, 0);
    // 50 + 39 gives 89, which lies above the field's maximum of 85.
    EXPECT_EQ(document.cameraVertical, 89);
    EXPECT_EQ(page.Vertical().Value(), 50);
    EXPECT_EQ(document.cameraVertical, 89);

    // Typing another parameter keeps the elevation the mouse reached.
    Type(page.Distance(), QStringLiteral("70"));
    EXPECT_EQ(document.cameraDistance, 70);
    EXPECT_EQ(document.cameraVertical, 89);

    // Back inside the range, the field follows again.
    document.OrbitCamera(0, -9, 0);
    // 89 - 9 gives 80, which is inside 0..85, so the field shows it again.
    EXPECT_EQ(page.Vertical().Value(), 80);
}

TEST_F(CameraPageTest, OutOfRangeDocumentValuesLeaveThePreviousValue) {
    // Every value lies outside its field's range, so each field keeps the value the constructor's
    // refresh gave it.
    document.SetCamera(400, 95, 150, -3, 120, -130);
    page.UpdateFromDocument();
    EXPECT_EQ(page.Horizontal().Value(), 130);
    EXPECT_EQ(page.Vertical().Value(), 30);
    EXPECT_EQ(page.Perspective().Value(), 20);
    EXPECT_EQ(page.Distance().Value(), 20);
    EXPECT_EQ(page.OffsetH().Value(), 0);
    EXPECT_EQ(page.OffsetV().Value(), 0);
    // The user's own change of a field that could not show its value takes over.
    Type(page.Vertical(), QStringLiteral("40"));
    EXPECT_EQ(document.cameraVertical, 40);
    // Typing vertical writes only that parameter, so the horizontal value 400 that the page could
    // not show stays in the document.
    EXPECT_EQ(document.cameraHorizontal, 400);
}

}  // namespace
}  // namespace vellumo
