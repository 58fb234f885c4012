/*
 * Tests the Cover page (shape gallery and settings panel) and the Images page (side list, picture
 * path, colour picker, browse, remove and drops) over one document, so a shape switch is seen from
 * both pages. The fixture builds a LightSampler and World for the Images page and replaces its
 * picture dialog with a lambda. It resets the document once more, refreshes both pages, shows the
 * Cover page and clears the flags. Tests check which sides keep the user's settings across a
 * switch, which take the new shape's sample pictures, and how the document flags and
 * RestartRequest respond.
 */
#include "pages/Cover.h"
#include "pages/Images.h"
#include "pages/ShapeSettingsBook.h"
#include "pages/ShapeSettingsBox.h"
#include "pages/ShapeSettingsCD.h"
#include "pages/ShapeSettingsDVDBox.h"
#include "pages/ShapeSettingsScaleOnly.h"
#include "pages/ShapeSettingsScreenshot.h"

#include "controls/Checkbox.h"
#include "controls/ColorPicker.h"
#include "controls/EditRO.h"
#include "controls/IconList.h"
#include "controls/Listbox.h"
#include "controls/TextButton.h"
#include "controls/wcSliderButton.h"
#include "document/SideImage.h"
#include "pages/DialogUnits.h"
#include "render/LightSampler.h"
#include "render/SceneLock.h"
#include "render/World.h"
#include "shapes/ShapeBook.h"
#include "shapes/ShapeBox.h"
#include "shapes/ShapeCD.h"
#include "shapes/ShapeDVDBox.h"
#include "shapes/ShapeScaleOnly.h"
#include "shapes/ShapeScreenshot.h"

#include "PageTestSupport.h"

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

namespace vellumo {
namespace {

using test::Type;

// Catalogue positions used below.
constexpr int kSimpleBox = 0;
constexpr int kChamferBox = 2;
constexpr int kVistaBox = 3;
constexpr int kDvdBox = 4;
constexpr int kCd = 7;
constexpr int kHardCover = 8;
constexpr int kOpenedBook = 12;
constexpr int kScreenshot = 15;

class ShapesPagesTest : public test::DocumentTest {
protected:
    // The chooser lambda records the path each dialog would start at in offered and returns
    // answer; an empty answer acts as a cancel.
    ShapesPagesTest() {
        cover.resize(DluToPixelsX(452), DluToPixelsY(62));
        images.resize(DluToPixelsX(452), DluToPixelsY(62));
        images.SetPictureChooser([this](QWidget*, const QString& current) {
            offered.push_back(current);
            return answer;
        });
        // As the main window does after its start-up reset: every page shows the document.
        document.Reset();
        cover.UpdateFromDocument();
        images.UpdateFromDocument();
        cover.show();
        Settle();
    }

    // What a click on a gallery tile reports.
    void ChooseShape(int index) { emit cover.Gallery().itemSelected(index); }

    template <class Instance>
    Instance& CurrentInstance() {
        auto* instance = dynamic_cast<Instance*>(document.shapeInstance.get());
        EXPECT_NE(instance, nullptr);
        return *instance;
    }

    template <class Panel>
    Panel& CurrentPanel() {
        auto* panel = dynamic_cast<Panel*>(cover.Panel());
        EXPECT_NE(panel, nullptr);
        return *panel;
    }

    // A picture file of width x height in the test's own folder.
    QString WritePicture(const QString& name, int width, int height) {
        // A solid-colour RGB32 picture is saved into the temporary folder, which QTemporaryDir
        // removes with its files when the fixture is destroyed; EXPECT_TRUE reports a failed save.
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 40));
        const QString path = folder.filePath(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    // Declaration order matters: world takes sampler and images takes world, so both come first;
    // document is built by the base class before any of them.
    LightSampler sampler;
    World world{document, sampler};
    Cover cover{nullptr, document};
    Images images{world, nullptr, document};
    QTemporaryDir folder;
    QString answer;
    std::vector<QString> offered;
};

// The gallery and the icon list each hold one entry per catalogue shape, and the gallery takes the
// focus either directly or as the page's focus proxy.
TEST_F(ShapesPagesTest, GalleryListsTheCatalogueInOrder) {
    const ShapeCatalogue& catalogue = *document.Catalogue();
    ASSERT_EQ(cover.Gallery().Count(), int(catalogue.Size()));
    EXPECT_EQ(cover.Icons().Count(), int(catalogue.Size()));
    EXPECT_EQ(cover.Gallery().Selection(), 0);
    EXPECT_EQ(cover.Gallery().geometry(), DluRect(6, 6, 255, 50));
    EXPECT_EQ(cover.Icons().IconSize(), QSize(52, 52));
    EXPECT_EQ(cover.Gallery().hasFocus() || cover.focusProxy() == &cover.Gallery(), true);
}

// The box panel fills PanelArea with the box defaults 100 x 120 x 40, and the Images page lists
// five sides with Front selected, showing its sample picture.
TEST_F(ShapesPagesTest, StartsWithTheBoxPanelOverThePlaceholder) {
    auto& panel = CurrentPanel<ShapeSettingsBox>();
    EXPECT_EQ(panel.geometry(), Cover::PanelArea());
    EXPECT_EQ(Cover::PanelArea(), DluRect(294, 6, 151, 50));
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.WidthField().Value(), 100);
    EXPECT_EQ(panel.HeightField().Value(), 120);
    EXPECT_EQ(panel.DepthField().Value(), 40);
    // The first side is selected and shows its sample picture.
    EXPECT_EQ(images.SideList().Count(), 5);
    EXPECT_EQ(images.SideList().Selection(), 0);
    EXPECT_EQ(images.SideList().Item(0), QStringLiteral("Front"));
    EXPECT_TRUE(images.PicturePath().text().endsWith(QStringLiteral("Images/BoxFront.png")));
}

// For each family the old panel must be destroyed, and a panel of the expected type placed in
// PanelArea as a child of the page; the side list must match document.sides and go back to its
// first side.
TEST_F(ShapesPagesTest, EveryFamilyGetsItsPanel) {
    struct Case {
        int position;
        std::function<bool(IShapeSettingsWindow*)> isExpected;
        QSize templateSize;
    };
    const Case cases[] = {
        {kHardCover, [](IShapeSettingsWindow* p) { return dynamic_cast<ShapeSettingsBook*>(p); }, {122, 50}},
        {kDvdBox, [](IShapeSettingsWindow* p) { return dynamic_cast<ShapeSettingsDVDBox*>(p); }, {122, 50}},
        {kOpenedBook, [](IShapeSettingsWindow* p) { return dynamic_cast<ShapeSettingsScaleOnly*>(p); }, {110, 20}},
        {kCd, [](IShapeSettingsWindow* p) { return dynamic_cast<ShapeSettingsCD*>(p); }, {110, 38}},
        {kScreenshot, [](IShapeSettingsWindow* p) { return dynamic_cast<ShapeSettingsScreenshot*>(p); }, {110, 20}},
        {kVistaBox, [](IShapeSettingsWindow* p) { return dynamic_cast<ShapeSettingsBox*>(p); }, {122, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        QPointer<IShapeSettingsWindow> previous = cover.Panel();
        ChooseShape(c.position);
        EXPECT_EQ(document.shapeIndex, unsigned(c.position));
        EXPECT_EQ(cover.Gallery().Selection(), c.position);
        EXPECT_TRUE(previous.isNull()) << "the old panel is destroyed";
        ASSERT_NE(cover.Panel(), nullptr);
        EXPECT_TRUE(c.isExpected(cover.Panel()));
        EXPECT_EQ(cover.Panel()->geometry(), Cover::PanelArea());
        EXPECT_EQ(cover.Panel()->parentWidget(), &cover);
        EXPECT_EQ(images.SideList().Count(), int(document.sides.size()));
        EXPECT_EQ(images.SideList().Selection(), 0);
    }
}

// RestartRequest is cleared first because earlier code may have set it; clicking tile 0, the
// current shape, must keep the same panel object and raise no flag.
TEST_F(ShapesPagesTest, ChoosingTheCurrentShapeDoesNothing) {
    QPointer<IShapeSettingsWindow> panel = cover.Panel();
    RestartRequest().store(false);
    QTest::mouseClick(&cover.Gallery(), Qt::LeftButton, {},
                      cover.Gallery().CellRect(cover.Gallery().ComputeLayout(), 0).center());
    EXPECT_EQ(panel.data(), cover.Panel());
    EXPECT_FALSE(document.HasChanged());
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(RestartRequest().load());
}

// Tile 1 is a different shape, so shapeIndex becomes 1 and all three flags are raised.
TEST_F(ShapesPagesTest, SwitchingRaisesTheRestartRequestAndMarksTheDocument) {
    RestartRequest().store(false);
    QTest::mouseClick(&cover.Gallery(), Qt::LeftButton, {},
                      cover.Gallery().CellRect(cover.Gallery().ComputeLayout(), 1).center());
    EXPECT_EQ(document.shapeIndex, 1u);
    EXPECT_TRUE(RestartRequest().load());
    EXPECT_TRUE(document.HasChanged());
    EXPECT_TRUE(document.IsModified());
}

// The hard cover has two sides: the first takes the BookCover.png sample, the second has no file
// and a fixed leaf colour.
TEST_F(ShapesPagesTest, UntouchedShapesGetTheNewShapesSamples) {
    ChooseShape(kHardCover);
    ASSERT_EQ(document.sides.size(), 2u);
    EXPECT_TRUE(QString::fromStdString(document.sides[0]->file).endsWith(QStringLiteral("Images/BookCover.png")));
    EXPECT_EQ(document.sides[1]->file, "");
    EXPECT_EQ(document.sides[1]->GetColorValue(), 0xE6FFFFu) << "the leaves are ivory";
    EXPECT_TRUE(images.PicturePath().text().endsWith(QStringLiteral("BookCover.png")));
}

// Selecting and emitting the signal together stand in for a user's click. The chamfer box has the
// same five sides, so side 3 keeps the blue and side 0 its picture while the selection returns to
// 0; the Vista box's four sides start blank and take the samples, and its side 2 has none.
TEST_F(ShapesPagesTest, SidesTheUserSetSurviveACompatibleSwitch) {
    // The user gives the back a colour of their own.
    images.SideList().SetSelection(3);
    emit images.SideList().selectionChanged(3);
    emit images.ColourPicker().colorChosen(0x0000FF);
    const std::string front = document.sides[0]->file;

    ChooseShape(kChamferBox);
    ASSERT_EQ(document.sides.size(), 5u);
    EXPECT_EQ(document.sides[3]->GetColorValue(), 0x0000FFu);
    EXPECT_EQ(document.sides[0]->file, front);
    EXPECT_EQ(images.SideList().Selection(), 0);

    // A box with another side list starts blank, and blank sides take the samples.
    ChooseShape(kVistaBox);
    ASSERT_EQ(document.sides.size(), 4u);
    EXPECT_TRUE(QString::fromStdString(document.sides[0]->file).endsWith(QStringLiteral("BoxFront.png")));
    EXPECT_EQ(document.sides[2]->file, "") << "\"Right && Top\" has no sample";
}

// ChoosePicture loads the user's file into side 0. After the switch that side keeps it, and side 1
// keeps the BoxSide.png sample it took over by name.
TEST_F(ShapesPagesTest, AShapeWithUserArtworkKeepsItsSidesUnchanged) {
    const QString picture = WritePicture(QStringLiteral("mine.png"), 2, 2);
    answer = picture;
    images.ChoosePicture();
    ChooseShape(kChamferBox);
    // Only the user's side keeps its picture; the others stay as they were (the samples
    // taken over by name), nothing is replaced by samples again.
    EXPECT_EQ(QString::fromStdString(document.sides[0]->file), picture);
    EXPECT_TRUE(QString::fromStdString(document.sides[1]->file).endsWith(QStringLiteral("BoxSide.png")));
}

// A colour written straight to the side appears once the page hears of the selection, and
// SelectedSide returns the document's own side object.
TEST_F(ShapesPagesTest, SideListShowsTheSelectedSidesFileAndColour) {
    document.sides[2]->SetColorValue(0x00FF00);
    images.SideList().SetSelection(2);
    emit images.SideList().selectionChanged(2);
    EXPECT_TRUE(images.PicturePath().text().endsWith(QStringLiteral("BoxTop.png")));
    EXPECT_EQ(images.ColourPicker().Color(), 0x00FF00u);
    EXPECT_EQ(images.SelectedSide(), document.sides[2].get());
}

// Browse opens the chooser once, starting from the side's current file, loads the 2 x 3 picture
// and marks the side. A second call with an empty answer is a cancel: the file stays and
// HasChanged remains clear.
TEST_F(ShapesPagesTest, BrowseLoadsThePictureOfTheSelectedSide) {
    const QString picture = WritePicture(QStringLiteral("front.png"), 2, 3);
    answer = picture;
    QTest::mouseClick(&images.BrowseButton(), Qt::LeftButton);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_TRUE(offered[0].endsWith(QStringLiteral("BoxFront.png"))) << "the dialog starts at the side's file";
    EXPECT_EQ(QString::fromStdString(document.sides[0]->file), picture);
    EXPECT_EQ(document.sides[0]->picture.Width(), 2);
    EXPECT_EQ(document.sides[0]->picture.Height(), 3);
    EXPECT_TRUE(document.sides[0]->modified);
    EXPECT_EQ(images.PicturePath().text(), picture);

    // Cancelled: nothing changes.
    Settle();
    answer.clear();
    images.ChoosePicture();
    EXPECT_EQ(QString::fromStdString(document.sides[0]->file), picture);
    EXPECT_FALSE(document.HasChanged());
}

// Remove clears the file, the picture and the shown path; a second remove on a side already empty
// still marks the side modified and changed after Settle.
TEST_F(ShapesPagesTest, RemoveLeavesTheSideWithoutPictureAndMarksIt) {
    QTest::mouseClick(&images.RemoveButton(), Qt::LeftButton);
    EXPECT_EQ(document.sides[0]->file, "");
    EXPECT_TRUE(document.sides[0]->picture.Empty());
    EXPECT_EQ(images.PicturePath().text(), QString());
    Settle();
    images.RemovePicture();
    EXPECT_EQ(document.sides[0]->file, "");
    EXPECT_TRUE(document.sides[0]->modified);
    EXPECT_TRUE(document.sides[0]->changed);
}

// kDefaultColour is stored on the side as white, 0xFFFFFF, and still marks the document.
TEST_F(ShapesPagesTest, ColourChosenTintsTheSideAndDefaultMeansWhite) {
    emit images.ColourPicker().colorChosen(0x123456);
    EXPECT_EQ(document.sides[0]->GetColorValue(), 0x123456u);
    Settle();
    emit images.ColourPicker().colorChosen(kDefaultColour);
    EXPECT_EQ(document.sides[0]->GetColorValue(), 0xFFFFFFu);
    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(document.HasChanged());
}

// TakeDroppedFiles returns false when the list holds no picture and takes the picture from a mixed
// list. Then a drag-enter and a drop sent to the side list, with side 1 selected, must load the
// file into side 1 and show its path.
TEST_F(ShapesPagesTest, DroppedPictureBecomesTheSelectedSidesPicture) {
    const QString picture = WritePicture(QStringLiteral("dropped.png"), 4, 2);
    EXPECT_FALSE(images.TakeDroppedFiles({folder.filePath(QStringLiteral("notes.txt"))}));
    EXPECT_TRUE(images.TakeDroppedFiles({folder.filePath(QStringLiteral("notes.txt")), picture}));
    EXPECT_EQ(QString::fromStdString(document.sides[0]->file), picture);

    // Through the window system: a drop on the side list reaches the page.
    images.SideList().SetSelection(1);
    emit images.SideList().selectionChanged(1);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(picture)});
    images.show();
    const QPointF onList = images.SideList().geometry().center();
    QDragEnterEvent enter(onList.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&images.SideList(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&images.SideList(), &drop);
    EXPECT_EQ(QString::fromStdString(document.sides[1]->file), picture);
    EXPECT_EQ(images.PicturePath().text(), picture);
    EXPECT_EQ(document.sides[1]->picture.Width(), 4);
}

// The screenshot scale is a percentage field up to 100 that starts at 50%. At that scale a 4 x 2
// picture gives a panel 2.0 wide, and typing 25 halves the width to 1.0.
TEST_F(ShapesPagesTest, ScreenshotPanelFollowsItsPictureAndItsScale) {
    ChooseShape(kScreenshot);
    auto& panel = CurrentPanel<ShapeSettingsScreenshot>();
    EXPECT_EQ(panel.ScaleField().text(), QStringLiteral("50%"));
    EXPECT_TRUE(panel.ScaleField().Percent());
    EXPECT_EQ(panel.ScaleField().Maximum(), 100);
    answer = WritePicture(QStringLiteral("wide.png"), 4, 2);
    images.ChoosePicture();
    EXPECT_FLOAT_EQ(CurrentInstance<ShapeScreenshotInstance>().Panel().Width(), 2.0f);
    Type(panel.ScaleField(), QStringLiteral("25"));
    EXPECT_EQ(CurrentInstance<ShapeScreenshotInstance>().Size(), 25);
    EXPECT_FLOAT_EQ(CurrentInstance<ShapeScreenshotInstance>().Panel().Width(), 1.0f);
}

}  // namespace
}  // namespace vellumo
