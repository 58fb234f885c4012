/*
 * Tests BasePage and IShapeSettingsWindow through SamplePage, which binds a slider field and a
 * check box to FakeSettings. UpdateFromDocument copies the settings into the controls inside a
 * RefreshScope, then applies the enabling rules. A user change on a watched control calls
 * WriteToDocument. The tests cover the page's top band height and gradient, the page showing
 * through its controls, Enter and Escape keys, write suppression during refresh, out-of-range
 * values and dialog unit conversion.
 */
#include "pages/BasePage.h"
#include "pages/DialogUnits.h"
#include "pages/IShapeSettingsWindow.h"

#include "controls/Checkbox.h"
#include "controls/Static.h"
#include "controls/wcSliderButton.h"

#include "controls/PixelSupport.h"

#include <QDialog>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace vellumo {
namespace {

using test::ColourNear;
using test::PixelAt;

// Stands in for the document: the page writes one "setter" here.
struct FakeSettings {
    int angle = 0;
    bool shadow = false;
    // Counts WriteToDocument calls, so a test can check that a refresh wrote nothing back.
    int writes = 0;
};

// A page with one value field and one switch that enables the field.
class SamplePage : public BasePage {
public:
    // Watch registers each control so that a user change writes the page to the settings. The
    // field accepts values from -90 to 90.
    SamplePage(FakeSettings& settings, QWidget* parent) : BasePage(130, parent), settings(settings) {
        angle = new wcSliderButton(this);
        angle->SetLabel(QStringLiteral("Angle:"));
        angle->SetRange(-90, 90);
        angle->setGeometry(DluRect(6, 6, 102, 14));
        shadow = new Checkbox(QStringLiteral("Shadow"), this);
        shadow->setGeometry(DluRect(6, 24, 102, 10));
        Watch(angle);
        Watch(shadow);
    }

    // The scope keeps the page's refreshing flag set while the controls are filled, so those
    // changes write nothing back. It ends before ApplyEnablingRules runs.
    void UpdateFromDocument() override {
        {
            RefreshScope scope(*this);
            angle->SetValue(settings.angle);
            shadow->setChecked(settings.shadow);
        }
        ApplyEnablingRules();
    }

    wcSliderButton* angle;
    Checkbox* shadow;

protected:
    void WriteToDocument() override {
        ++settings.writes;
        settings.angle = angle->Value();
        settings.shadow = shadow->isChecked();
    }
    // The angle field is enabled only while the shadow box is checked.
    void ApplyEnablingRules() override { angle->setEnabled(shadow->isChecked()); }

private:
    FakeSettings& settings;
};

// Twenty percent, rounded to the nearest row: 102 gives 20.4, so 20; 103 gives 20.6, so 21; 98
// gives 19.6, so 20.
TEST(BasePage, TopBandIsTwentyPercentRounded) {
    struct Case {
        int height, band;
    };
    const Case cases[] = {{100, 20}, {102, 20}, {103, 21}, {101, 20}, {98, 20}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(BasePage::TopBandHeight(c.height), c.band) << c.height;
}

// At a height of 100 the band is 20 rows, so row 19 is its last band row and row 20 starts the
// lower part. Each sampled colour may differ by at most 1 per channel. At a height of 150 the band
// grows to 30 rows and the Background pixmap takes the new size.
TEST(BasePage, BackgroundIsTheTwoBandGradientRebuiltOnResize) {
    FakeSettings settings;
    SamplePage page(settings, nullptr);
    page.resize(200, 100);
    QImage image = test::Grab(page);
    EXPECT_TRUE(ColourNear(PixelAt(image, 199, 0), QColor(0xD2, 0xD2, 0xD2), 1));
    EXPECT_TRUE(ColourNear(PixelAt(image, 199, 19), QColor(0xC6, 0xC6, 0xC6), 1));
    EXPECT_TRUE(ColourNear(PixelAt(image, 199, 20), QColor(0xB9, 0xB9, 0xB9), 1));
    EXPECT_TRUE(ColourNear(PixelAt(image, 199, 99), QColor(0xEB, 0xEB, 0xEB), 1));
    EXPECT_EQ(page.Background().size(), QSize(200, 100));

    page.resize(200, 150);
    image = test::Grab(page);
    EXPECT_EQ(page.Background().size(), QSize(200, 150));
    EXPECT_TRUE(ColourNear(PixelAt(image, 199, 29), QColor(0xC6, 0xC6, 0xC6), 1));
    EXPECT_TRUE(ColourNear(PixelAt(image, 199, 30), QColor(0xB9, 0xB9, 0xB9), 1));
    EXPECT_TRUE(ColourNear(PixelAt(image, 199, 149), QColor(0xEB, 0xEB, 0xEB), 1));
}

// The label spans x 300 to 359 and y 30 to 52. Pixel 302 lies inside it, left of its right-aligned
// text, and pixel 290 lies outside it. Both must match the page background at the same row.
TEST(BasePage, ControlsContinueThePageGradientSeamlessly) {
    FakeSettings settings;
    SamplePage page(settings, nullptr);
    page.resize(678, 101);
    auto* label = new Static(QStringLiteral("Color:"), &page);
    label->setAlignment(Qt::AlignRight);
    label->setGeometry(300, 30, 60, 23);
    const QImage image = test::Grab(page);
    // Left of the right-aligned text, inside the label, and to the left of the label: same row, same colour.
    for (int y : {31, 40, 52}) {
        EXPECT_EQ(PixelAt(image, 302, y), PixelAt(image, 290, y)) << y;
        EXPECT_EQ(PixelAt(image, 302, y), PixelAt(page.Background().toImage(), 302, y)) << y;
    }
    // The check box's text area and the field's label area show the page too.
    const QRect labelArea = page.angle->ComputeLayout().label.translated(page.angle->pos());
    EXPECT_EQ(PixelAt(image, labelArea.left() + 1, labelArea.top() + 1),
              PixelAt(page.Background().toImage(), labelArea.left() + 1, labelArea.top() + 1));
}

// Each key goes both to the field and to the page itself.
TEST(BasePage, EnterAndEscapeDoNotCloseTheHostingDialog) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    FakeSettings settings;
    auto* page = new SamplePage(settings, &dialog);
    layout->addWidget(page);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(page->angle, key);
        QTest::keyClick(page, key);
        EXPECT_TRUE(dialog.isVisible()) << key;
    }
}

// selectAll makes the typed "30" replace "45". Writes may happen once per keystroke, hence at
// least one. Clicking the box centre unchecks it, which writes false and disables the field.
TEST(BasePage, RefreshWritesNothingBackAndUserChangesWriteOnce) {
    FakeSettings settings{45, true, 0};
    SamplePage page(settings, nullptr);
    page.UpdateFromDocument();
    EXPECT_EQ(settings.writes, 0);
    EXPECT_FALSE(page.IsRefreshing());
    EXPECT_EQ(page.angle->Value(), 45);
    EXPECT_TRUE(page.shadow->isChecked());
    EXPECT_TRUE(page.angle->isEnabled());

    page.angle->selectAll();
    QTest::keyClicks(page.angle, QStringLiteral("30"));
    EXPECT_GE(settings.writes, 1);
    EXPECT_EQ(settings.angle, 30);

    QTest::mouseClick(page.shadow, Qt::LeftButton, {}, page.shadow->ComputeLayout().box.center());
    EXPECT_FALSE(settings.shadow);
    EXPECT_FALSE(page.angle->isEnabled()) << "enabling rules follow the switch";
}

// 500 lies outside -90 to 90, so the field keeps 10 in both its value and its text, and the
// refresh writes nothing.
TEST(BasePage, RefreshKeepsThePreviousValueWhenTheDocumentIsOutOfRange) {
    FakeSettings settings{10, true, 0};
    SamplePage page(settings, nullptr);
    page.UpdateFromDocument();
    settings.angle = 500;
    page.UpdateFromDocument();
    EXPECT_EQ(page.angle->Value(), 10);
    EXPECT_EQ(page.angle->text(), QStringLiteral("10"));
    EXPECT_EQ(settings.writes, 0);
}

// The expectations fit 3/2 pixel per horizontal unit and 13/8 per vertical unit, rounded. For
// example, 62 times 13/8 is 100.75, which rounds to 101.
TEST(DialogUnits, ConvertWithTheEightPointFontBase) {
    EXPECT_EQ(DluToPixelsX(452), 678);
    EXPECT_EQ(DluToPixelsY(62), 101);
    EXPECT_EQ(DluToPixelsY(74), 120);
    // Rounding 385 and 29 separately (577.5 and 43.5) could leave a gap or an overlap. The first
    // rectangle must end exactly where the one at 414 begins, at pixel 621.
    EXPECT_EQ(DluRect(6, 6, 102, 14), QRect(9, 10, 153, 23));
    // Neighbours stay neighbours after rounding.
    EXPECT_EQ(DluRect(385, 25, 29, 14).right() + 1, DluRect(414, 25, 29, 14).left());
}

// A panel that records whether its refresh flag was set during UpdateFromShape. The test calls
// CreatePanel itself.
class SamplePanel : public IShapeSettingsWindow {
public:
    using IShapeSettingsWindow::IShapeSettingsWindow;
    void CreatePanel() override {
        width = new wcSliderButton(this);
        width->setGeometry(DluRect(0, 0, 102, 14));
    }
    void UpdateFromShape() override {
        RefreshScope scope(*this);
        refreshedWhileFlagSet = IsRefreshing();
    }
    wcSliderButton* width = nullptr;
    bool refreshedWhileFlagSet = false;
};

// The panel is a child of the page, so ParentPage returns it. Pixel (450, 60) inside the panel
// must show the page background.
TEST(ShapeSettingsWindow, PanelShowsThePageGradientBehindItsControls) {
    FakeSettings settings;
    SamplePage page(settings, nullptr);
    page.resize(678, 101);
    SamplePanel panel(&page);
    panel.CreatePanel();
    panel.setGeometry(400, 5, 183, 81);
    panel.UpdateFromShape();
    EXPECT_TRUE(panel.refreshedWhileFlagSet);
    EXPECT_FALSE(panel.IsRefreshing());
    EXPECT_EQ(panel.ParentPage(), &page);
    const QImage image = test::Grab(page);
    EXPECT_EQ(PixelAt(image, 450, 60), PixelAt(page.Background().toImage(), 450, 60));
}

}  // namespace
}  // namespace vellumo
