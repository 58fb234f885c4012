/*
 * Tests ColorPicker together with its popup CColourPopupXP: the 40 named palette colours, stored
 * with red in the low byte, how a colour maps to a cell or to the default or custom entry, and
 * keyboard and mouse navigation. It also checks the order of the signals on choosing or
 * cancelling, the More Colors path through a replaceable dialog runner, and custom colours kept in
 * QSettings. The fixture shows a real window with one picker whose default colour is white, and
 * each test opens the popup with a click and reaches it through picker->Popup(). TearDown puts
 * back a runner that calls QColorDialog, so a fake runner installed by one test cannot reach later
 * ones.
 */
#include "controls/CColourPopupXP.h"
#include "controls/ColorPicker.h"

#include "PixelSupport.h"

#include <QColorDialog>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace vellumo {
namespace {

// White reads the same in either byte order.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0x0000FF;    // #FF0000, red in the low byte
constexpr std::uint32_t kGold = 0x00D7FF;   // #FFD700
// Not in the palette, so it maps to the custom entry.
constexpr std::uint32_t kOffPalette = 0x123456;

class ColorPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(300, 200);
        picker = new ColorPicker(window.get());
        // The height of 30 asked for here does not hold; the next check shows the picker sizes
        // itself from its font.
        picker->setGeometry(20, 20, 99, 30);
        picker->SetDefaultColor(kWhite);
        picker->SetDefaultText(QStringLiteral("Default"));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_EQ(picker->height(), picker->fontMetrics().height() + 8) << "the font decides the height";
    }
    void TearDown() override {
        CColourPopupXP::SetColourDialogRunner([](const QColor& initial, QWidget* parent) -> std::optional<QColor> {
            const QColor colour = QColorDialog::getColor(initial, parent);
            if (!colour.isValid()) return std::nullopt;
            return colour;
        });
        if (picker->Popup()) picker->Popup()->close();
        window.reset();
    }
    // Clicks the middle of the picker and returns the popup, which is null if none opened.
    CColourPopupXP* Open() {
        QTest::mouseClick(picker, Qt::LeftButton, {}, picker->rect().center());
        return picker->Popup();
    }

    std::unique_ptr<QWidget> window;
    ColorPicker* picker = nullptr;
};

TEST(ColorPickerDefaults, StartsOnTheDefaultEntry) {
    ColorPicker picker;
    // A fresh picker holds 0xFF000000, the value the default entry stands for; ResolvedColor turns
    // it into the colour set by SetDefaultColor and returns any other colour unchanged.
    EXPECT_EQ(picker.Color(), 0xFF000000u);
    EXPECT_EQ(picker.DefaultText(), QStringLiteral("Automatic"));
    EXPECT_EQ(picker.CustomText(), QStringLiteral("More Colors..."));
    EXPECT_EQ(picker.height(), picker.fontMetrics().height() + 8);
    picker.SetDefaultColor(kWhite);
    EXPECT_EQ(picker.ResolvedColor(), kWhite);
    picker.SetColor(kRed);
    EXPECT_EQ(picker.ResolvedColor(), kRed);
}

TEST(ColourPalette, FortyNamedColoursInDisplayOrder) {
    const auto& palette = CColourPopupXP::Palette();
    ASSERT_EQ(palette.size(), 40u);
    EXPECT_STREQ(palette[0].name, "Black");
    // Stored with the bytes reversed: #A52A00 becomes 0x002AA5.
    EXPECT_EQ(palette[1].colour, 0x002AA5u) << "Brown #A52A00";
    EXPECT_STREQ(palette[7].name, "Dark grey");
    EXPECT_STREQ(palette[16].name, "Red");
    EXPECT_EQ(palette[16].colour, kRed);
    EXPECT_STREQ(palette[35].name, "Pale green ") << "the name ends with a space";
    EXPECT_EQ(palette[35].colour, 0x98FB98u);
    EXPECT_STREQ(palette[39].name, "White");
    EXPECT_EQ(palette[39].colour, kWhite);
    EXPECT_EQ(CColourPopupXP::EntryOfColour(kGold), 25);
    EXPECT_EQ(CColourPopupXP::EntryOfColour(0xFF000000u), CColourPopupXP::kDefaultEntry);
    EXPECT_EQ(CColourPopupXP::EntryOfColour(kOffPalette), CColourPopupXP::kCustomEntry);
}

TEST_F(ColorPickerTest, OpeningHighlightsTheEntryOfTheColour) {
    struct Case {
        std::uint32_t colour;
        int entry;
    };
    // A palette colour highlights its cell, the default value highlights the default entry, and
    // any other colour highlights the custom entry.
    const Case cases[] = {{kRed, 16}, {0xFF000000u, CColourPopupXP::kDefaultEntry}, {kOffPalette, CColourPopupXP::kCustomEntry}};
    for (const Case& c : cases) {
        picker->SetColor(c.colour);
        QSignalSpy opened(picker, &ColorPicker::popupOpened);
        CColourPopupXP* popup = Open();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->Highlighted(), c.entry);
        ASSERT_EQ(opened.count(), 1);
        EXPECT_EQ(opened.first().at(0).value<std::uint32_t>(), c.colour);
        EXPECT_EQ(popup->pos(), picker->mapToGlobal(QPoint(0, picker->height()))) << "under the button, left edges aligned";
        QTest::keyClick(popup, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
}

TEST_F(ColorPickerTest, EscapeAfterMovingTheHighlightLeavesTheColour) {
    picker->SetColor(kGold);
    QSignalSpy closed(picker, &ColorPicker::popupClosed);
    QSignalSpy chosen(picker, &ColorPicker::colorChosen);
    QSignalSpy cancelled(picker, &ColorPicker::choiceCancelled);
    CColourPopupXP* popup = Open();
    ASSERT_NE(popup, nullptr);
    // The palette has 8 columns, so from Gold at 25 two steps right reach 27, down adds 8 to reach
    // 35, and left reaches 34.
    for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left}) QTest::keyClick(popup, Qt::Key(key));
    EXPECT_EQ(popup->Highlighted(), 25 + 2 + 8 - 1);
    QTest::keyClick(popup, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(picker->Color(), kGold);
    EXPECT_FALSE(picker->IsPopupOpen());
    EXPECT_EQ(chosen.count(), 0);
    ASSERT_EQ(closed.count(), 1);
    ASSERT_EQ(cancelled.count(), 1);
    EXPECT_EQ(cancelled.first().at(0).value<std::uint32_t>(), kGold);
}

TEST_F(ColorPickerTest, TrackSelectionShowsTheHighlightAndCancelRestores) {
    picker->SetColor(kRed);
    // With track selection every move of the highlight changes Color at once: Right from Red at 16
    // gives entry 17, and Escape brings red back.
    picker->SetTrackSelection(true);
    CColourPopupXP* popup = Open();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_Right);
    EXPECT_EQ(picker->Color(), CColourPopupXP::Palette()[17].colour);
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_EQ(picker->Color(), kRed);
}

TEST_F(ColorPickerTest, DefaultEntryAnswersTheDefaultValue) {
    picker->SetColor(kRed);
    QSignalSpy chosen(picker, &ColorPicker::colorChosen);
    QSignalSpy changed(picker, &ColorPicker::selectionChanged);
    CColourPopupXP* popup = Open();
    ASSERT_NE(popup, nullptr);
    QTest::mouseMove(popup, popup->DefaultRect().center());
    EXPECT_EQ(popup->Highlighted(), CColourPopupXP::kDefaultEntry);
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->DefaultRect().center());
    QCoreApplication::processEvents();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first().at(0).value<std::uint32_t>(), 0xFF000000u);
    EXPECT_EQ(picker->Color(), 0xFF000000u);
    EXPECT_EQ(picker->ResolvedColor(), kWhite) << "the page's default colour";
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).value<std::uint32_t>(), 0xFF000000u);
}

TEST_F(ColorPickerTest, ChoosingACellReportsClosedChosenAndChangedInOrder) {
    picker->SetColor(kRed);
    std::vector<std::string> order;
    QObject::connect(picker, &ColorPicker::popupClosed, [&](std::uint32_t) { order.push_back("closed"); });
    QObject::connect(picker, &ColorPicker::colorChosen, [&](std::uint32_t) { order.push_back("chosen"); });
    QObject::connect(picker, &ColorPicker::selectionChanged, [&](std::uint32_t) { order.push_back("changed"); });
    CColourPopupXP* popup = Open();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_Up);  // from "Red" one row up to "Dark red"
    // One row up from Red at 16 is 16 - 8 = 8.
    const std::uint32_t target = CColourPopupXP::Palette()[8].colour;
    order.clear();
    QTest::keyClick(popup, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(picker->Color(), target);
    // The popup closes first, then the choice is reported, then the change.
    EXPECT_EQ(order, (std::vector<std::string>{"closed", "chosen", "changed"}));
}

TEST_F(ColorPickerTest, KeysWrapAroundThroughTheRows) {
    picker->SetColor(kWhite);
    CColourPopupXP* popup = Open();
    ASSERT_NE(popup, nullptr);
    // White is the last cell, 39; Right from there goes to the custom entry and wraps to the
    // default one, and Down does the same from the custom entry.
    EXPECT_EQ(popup->Highlighted(), 39);
    QTest::keyClick(popup, Qt::Key_Right);
    EXPECT_EQ(popup->Highlighted(), CColourPopupXP::kCustomEntry);
    QTest::keyClick(popup, Qt::Key_Right);
    EXPECT_EQ(popup->Highlighted(), CColourPopupXP::kDefaultEntry);
    QTest::keyClick(popup, Qt::Key_Left);
    EXPECT_EQ(popup->Highlighted(), CColourPopupXP::kCustomEntry);
    QTest::keyClick(popup, Qt::Key_Down);
    EXPECT_EQ(popup->Highlighted(), CColourPopupXP::kDefaultEntry);
    QTest::keyClick(popup, Qt::Key_Down);
    EXPECT_EQ(popup->Highlighted(), 7) << "back into the column last visited";
    // Up from the top row goes to the default entry, then to the custom entry, then to the last
    // cell, 39.
    QTest::keyClick(popup, Qt::Key_Up);
    QTest::keyClick(popup, Qt::Key_Up);
    EXPECT_EQ(popup->Highlighted(), CColourPopupXP::kCustomEntry);
    QTest::keyClick(popup, Qt::Key_Up);
    EXPECT_EQ(popup->Highlighted(), 39);
}

TEST_F(ColorPickerTest, CellsCarryTheirNamesAsToolTips) {
    CColourPopupXP* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->ToolTipAt(popup->CellRect(35).center()), QStringLiteral("Pale green "));
    EXPECT_EQ(popup->ToolTipAt(popup->CellRect(0).center()), QStringLiteral("Black"));
    EXPECT_EQ(popup->ToolTipAt(popup->DefaultRect().center()), QString());
    EXPECT_EQ(popup->CellRect(9).size(), QSize(18, 18));
    // Cell 9 is one row down and one column right of cell 0 because rows hold 8 cells.
    EXPECT_EQ(popup->CellRect(9).topLeft() - popup->CellRect(0).topLeft(), QPoint(18, 18));
    EXPECT_LT(popup->DefaultRect().bottom(), popup->CellRect(0).top());
    EXPECT_GT(popup->CustomRect().top(), popup->CellRect(39).bottom());
    const QImage image = test::Grab(*popup);
    // Red, stored as 0x0000FF, is painted as the screen colour #FF0000.
    EXPECT_EQ(test::PixelAt(image, popup->CellRect(16).center().x(), popup->CellRect(16).center().y()), QColor(0xFF, 0, 0));
}

TEST_F(ColorPickerTest, MoreColorsAsksTheColourDialog) {
    picker->SetColor(kOffPalette);
    QColor offered;
    // The fake records the colour it is offered and answers #102030, which is stored with red in
    // the low byte as 0x302010.
    CColourPopupXP::SetColourDialogRunner([&](const QColor& initial, QWidget*) -> std::optional<QColor> {
        offered = initial;
        return QColor(0x10, 0x20, 0x30);
    });
    QSignalSpy chosen(picker, &ColorPicker::colorChosen);
    CColourPopupXP* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Highlighted(), CColourPopupXP::kCustomEntry);
    // Space activates the highlighted custom entry.
    QTest::keyClick(popup, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(offered, ColorFromRef(kOffPalette));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(picker->Color(), 0x302010u);

    // A dialog answer of nullopt counts as cancelling: choiceCancelled is emitted and the colour
    // stays as it was.
    CColourPopupXP::SetColourDialogRunner([](const QColor&, QWidget*) -> std::optional<QColor> { return std::nullopt; });
    QSignalSpy cancelled(picker, &ColorPicker::choiceCancelled);
    popup = Open();
    ASSERT_NE(popup, nullptr);
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->CustomRect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(picker->Color(), 0x302010u);
}

TEST(ColourDialogCustomColours, KeptInTheSettingsSectionOnly) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Points user settings at the temporary folder, so the test never touches real settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    // Colours never saved load as white, with or without a section name.
    for (std::uint32_t colour : CColourPopupXP::LoadCustomColours(QString())) EXPECT_EQ(colour, 0xFFFFFFu);
    for (std::uint32_t colour : CColourPopupXP::LoadCustomColours(QStringLiteral("Colours"))) EXPECT_EQ(colour, 0xFFFFFFu);
    std::array<std::uint32_t, 16> saved;
    // Entry i is i*0x010203, so entry 2 is 0x020406, stored under Colours/CUSTOM_COLOR_2.
    for (int i = 0; i < 16; ++i) saved[size_t(i)] = std::uint32_t(i * 0x010203);
    CColourPopupXP::SaveCustomColours(QStringLiteral("Colours"), saved);
    EXPECT_EQ(CColourPopupXP::LoadCustomColours(QStringLiteral("Colours")), saved);
    QSettings settings(QStringLiteral("Vellumo"), QStringLiteral("Vellumo"));
    EXPECT_EQ(settings.value(QStringLiteral("Colours/CUSTOM_COLOR_2")).toUInt(), 0x020406u);
    // Saving with an empty section name gives nothing back when loading with an empty name, so
    // every entry still loads as white.
    CColourPopupXP::SaveCustomColours(QString(), saved);
    for (std::uint32_t colour : CColourPopupXP::LoadCustomColours(QString())) EXPECT_EQ(colour, 0xFFFFFFu);
}

}  // namespace
}  // namespace vellumo
