/*
 * Tests the Render page, which edits the document's output width, height, quality and safe-border
 * flag and shows the size against a list of preset sizes. A fixture builds a Screen over the reset
 * document and a Render page tied to it, refreshes the page and clears both document flags, so
 * each test sees only the effects of its own edits. Tests act as a user would: text plus focus-out
 * for the size fields, the list's selection signal, and clicks on the border box and start button.
 * They then read the document fields, its Modified and Changed flags and the screen's output
 * frame, expecting render settings to mark the document modified but not changed.
 */
#include "pages/Render.h"

#include "controls/BigButton.h"
#include "controls/Checkbox.h"
#include "controls/Edit.h"
#include "controls/Listbox.h"
#include "controls/wcSliderButton.h"
#include "pages/DialogUnits.h"
#include "preview/Screen.h"

#include "PageTestSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QSignalSpy>

namespace vellumo {
namespace {

using test::Type;

class RenderPageTest : public test::DocumentTest {
protected:
    // Sizes the screen and shows the reset document on the page, then clears the flags last, so
    // any flag a test sees set comes from that test's own edit.
    RenderPageTest() {
        screen.resize(694, 520);
        page.UpdateFromDocument();
        Settle();
    }

    // The user types into a size field and leaves it.
    void TypeSize(Edit& field, const QString& text) {
        // setText swaps the whole text at once, and the focus-out sent next is what makes the page
        // commit; the tests expect clamping and preset matching only after it.
        field.setText(text);
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&field, &leave);
    }

    // Members are built in declaration order, so screen must precede page, which takes a reference
    // to it; both refer to the document built by the base class.
    Screen screen{true, document};
    Render page{screen, nullptr};
};

// Index 0 is "Custom" and indexes 1..18 hold the presets, so the reset size 320 x 240 selects 8;
// geometries are checked in dialog units through DluRect.
TEST_F(RenderPageTest, PresetListHasCustomAndTheEighteenSizes) {
    const Listbox& list = page.PresetList();
    ASSERT_EQ(list.Count(), 19);
    EXPECT_EQ(list.Item(0), QStringLiteral("Custom"));
    EXPECT_EQ(list.Item(1), QStringLiteral("64 x 64"));
    EXPECT_EQ(list.Item(8), QStringLiteral("320 x 240"));
    EXPECT_EQ(list.Item(13), QStringLiteral("800 x 600"));
    EXPECT_EQ(list.Item(18), QStringLiteral("4000 x 4000"));
    EXPECT_EQ(list.Selection(), 8) << "the reset size 320 x 240 is a preset";
    EXPECT_EQ(page.WidthField().text(), QStringLiteral("320"));
    EXPECT_EQ(page.HeightField().text(), QStringLiteral("240"));
    EXPECT_EQ(page.QualityField().Value(), 50);
    EXPECT_EQ(page.QualityField().Label(), QStringLiteral("Quality:"));
    EXPECT_EQ(page.BorderBox().text(), QStringLiteral("Render safe border (smooth shadows cropping)"));
    EXPECT_EQ(page.WidthField().Label(), QStringLiteral("Width:"));
    EXPECT_EQ(page.HeightField().Label(), QStringLiteral("Height:"));
    EXPECT_EQ(page.StartButton().text(), QStringLiteral("Start Render"));
    EXPECT_EQ(page.PresetList().geometry(), DluRect(6, 6, 108, 50));
    EXPECT_EQ(page.StartButton().geometry(), DluRect(378, 6, 69, 50));
    EXPECT_EQ(page.QualityField().geometry(), DluRect(252, 6, 108, 14));
}

// Cases run in order on one page, each typing width then height. Example: "5000" clamps to 4000
// and "20" to 64, and 4000 x 64 is no preset, so the list shows Custom (0); 801 x 600 misses
// preset 13 by one and also gives 0, while empty text and a 23-digit number give 64 and 4000.
TEST_F(RenderPageTest, TypedSizesAreLimitedAndMatchPresets) {
    struct Case {
        QString width, height;
        int expectedWidth, expectedHeight, preset;
    };
    const Case cases[] = {
        {QStringLiteral("5000"), QStringLiteral("20"), 4000, 64, 0},
        {QStringLiteral("800"), QStringLiteral("600"), 800, 600, 13},
        {QStringLiteral("801"), QStringLiteral("600"), 801, 600, 0},
        {QStringLiteral("64"), QStringLiteral("64"), 64, 64, 1},
        {QStringLiteral(""), QStringLiteral("99999999999999999999999"), 64, 4000, 0},
        {QStringLiteral("4000"), QStringLiteral("4000"), 4000, 4000, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width.toStdString() + " x " + c.height.toStdString());
        TypeSize(page.WidthField(), c.width);
        TypeSize(page.HeightField(), c.height);
        EXPECT_EQ(document.renderWidth, c.expectedWidth);
        EXPECT_EQ(document.renderHeight, c.expectedHeight);
        EXPECT_EQ(page.WidthField().text(), QString::number(c.expectedWidth));
        EXPECT_EQ(page.HeightField().text(), QString::number(c.expectedHeight));
        EXPECT_EQ(page.PresetList().Selection(), c.preset);
        // With Custom selected the list is expected to scroll back so its first row is in view.
        if (c.preset == 0) EXPECT_EQ(page.PresetList().FirstVisible(), 0);
    }
    // Size edits mark the document for saving only; no preview re-render is requested.
    EXPECT_TRUE(document.IsModified());
    EXPECT_FALSE(document.HasChanged()) << "the size does not re-render the preview";
}

// The output frame is read straight after each commit with no refresh call; 240 x 320 is the
// portrait preset at index 6, so the frame turns taller than wide.
TEST_F(RenderPageTest, TheOutputFrameMovesAtOnce) {
    const FrameRect before = screen.OutputFrame();
    TypeSize(page.WidthField(), QStringLiteral("240"));
    TypeSize(page.HeightField(), QStringLiteral("320"));
    const FrameRect portrait = screen.OutputFrame();
    EXPECT_FALSE(portrait == before);
    EXPECT_GT(portrait.Height(), portrait.Width());
    EXPECT_EQ(page.PresetList().Selection(), 6);

    // A preset chosen in the list does the same, without a preview render.
    Settle();
    // Emitting the list's signal stands in for a user's choice; preset 16 is 2000 x 2000, so the
    // frame must come out square, and the Settle before it ties the flag checks to this choice
    // alone.
    emit page.PresetList().selectionChanged(16);
    EXPECT_EQ(document.renderWidth, 2000);
    EXPECT_EQ(document.renderHeight, 2000);
    EXPECT_EQ(page.WidthField().text(), QStringLiteral("2000"));
    EXPECT_EQ(screen.OutputFrame().Width(), screen.OutputFrame().Height());
    EXPECT_TRUE(document.IsModified());
    EXPECT_FALSE(document.HasChanged());
}

// Choosing Custom writes no size, so the typed 1234 and the reset height 240 both stay.
TEST_F(RenderPageTest, ChoosingCustomKeepsTheTypedSize) {
    TypeSize(page.WidthField(), QStringLiteral("1234"));
    emit page.PresetList().selectionChanged(0);
    EXPECT_EQ(document.renderWidth, 1234);
    EXPECT_EQ(document.renderHeight, 240);
}

// Quality is typed key by key, so the document follows the field's live text; the width keeps the
// reset 320.
TEST_F(RenderPageTest, QualityAloneMarksTheDocumentWithoutARender) {
    Type(page.QualityField(), QStringLiteral("90"));
    EXPECT_EQ(document.renderQuality, 90);
    EXPECT_EQ(document.renderWidth, 320);
    EXPECT_TRUE(document.IsModified());
    EXPECT_FALSE(document.HasChanged());
}

// The click targets the centre of the box rectangle from ComputeLayout, the part of the checkbox
// that toggles it.
TEST_F(RenderPageTest, SafeBorderWritesTheSettings) {
    QTest::mouseClick(&page.BorderBox(), Qt::LeftButton, {}, page.BorderBox().ComputeLayout().box.center());
    EXPECT_TRUE(document.renderBorder);
    EXPECT_TRUE(document.IsModified());
    EXPECT_FALSE(document.HasChanged());
}

// After SetRenderSettings and Settle, a refresh must leave IsModified clear; the frame's ratio
// must match 800/600, about 1.333, within 0.02 to allow for whole-pixel sizes.
TEST_F(RenderPageTest, RefreshWritesNothingAndFramesTheDocumentsSize) {
    document.SetRenderSettings(800, 600, 77, true);
    Settle();
    page.UpdateFromDocument();
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(page.PresetList().Selection(), 13);
    EXPECT_EQ(page.WidthField().text(), QStringLiteral("800"));
    EXPECT_EQ(page.QualityField().Value(), 77);
    EXPECT_TRUE(page.BorderBox().isChecked());
    const FrameRect frame = screen.OutputFrame();
    EXPECT_NEAR(double(frame.Width()) / frame.Height(), 800.0 / 600.0, 0.02);

    // A quality outside 1..100 is not shown, and a later size edit keeps it.
    document.SetRenderSettings(800, 600, 0, true);
    // Quality 0 lies outside 1..100, so the field keeps showing 77; the width commit that follows
    // writes 640 but must not write that shown 77 over the document's 0.
    page.UpdateFromDocument();
    EXPECT_EQ(page.QualityField().Value(), 77);
    TypeSize(page.WidthField(), QStringLiteral("640"));
    EXPECT_EQ(document.renderQuality, 0);
    EXPECT_EQ(document.renderWidth, 640);
}

// The start button only emits startRenderRequested, once per click, and writes nothing to the
// document.
TEST_F(RenderPageTest, StartRenderAsksTheMainWindow) {
    QSignalSpy spy(&page, &Render::startRenderRequested);
    QTest::mouseClick(&page.StartButton(), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(document.IsModified());
}

// The static helpers are checked without the page: empty text and "0" clamp to 64, "4001" and a
// 20-digit number to 4000. MatchingPreset depends on order, so 320 x 240 is preset 8 and 240 x 320
// is 6, and any size that is no preset, such as 321 x 240, gives 0.
TEST_F(RenderPageTest, SizeLimitsOfTypedText) {
    struct Case {
        const char* text;
        int size;
    };
    const Case cases[] = {{"", 64}, {"0", 64}, {"64", 64}, {"65", 65}, {"3999", 3999}, {"4001", 4000},
                          {"12345678901234567890", 4000}};
    for (const Case& c : cases) EXPECT_EQ(Render::ClampTypedSize(QString::fromLatin1(c.text)), c.size) << c.text;
    EXPECT_EQ(Render::MatchingPreset(320, 240), 8);
    EXPECT_EQ(Render::MatchingPreset(240, 320), 6);
    EXPECT_EQ(Render::MatchingPreset(321, 240), 0);
}

}  // namespace
}  // namespace vellumo
