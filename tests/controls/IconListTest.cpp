/*
 * Drives the icon gallery widget with simulated mouse, key and wheel input, then checks its
 * layout, scroll and selection queries and pixels grabbed from its painting. The fixture fills the
 * gallery with sixteen items that share one solid 52-pixel icon. It sizes the gallery so that
 * exactly one row of four cells is visible, which lets each test reason about rows zero to three.
 * A separate test uses a smaller gallery with two items to cover clicks on an empty cell.
 */
#include "controls/IconList.h"
#include "controls/ImageList.h"

#include "PixelSupport.h"

#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <memory>

namespace vellumo {
namespace {

using test::ColourNear;
using test::PixelAt;

class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        gallery = std::make_unique<IconList>();
        // A square item area four times as wide as it is high: four cells per row.
        const int scrollWidth = gallery->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, gallery.get());
        // The scroll bar extent leaves room for the up and down buttons beside four 79-pixel
        // cells. With the extra 2 pixels and the 81-pixel height, the expected item area is 79
        // high, exactly one cell.
        gallery->resize(4 * 79 + scrollWidth + 2, 81);
        QImage icon(52, 52, QImage::Format_RGB32);
        icon.fill(QColor(0x30, 0x60, 0x90));
        images.Add(icon);
        gallery->SetImageList(&images);
        for (int i = 0; i < 16; ++i) gallery->AddItem(0, QStringLiteral("Shape %1").arg(i));
    }

    // It is declared before gallery, so it is destroyed after the gallery that was given its
    // address in SetUp.
    ImageList images;
    std::unique_ptr<IconList> gallery;
};

TEST_F(GalleryTest, SixteenShapesInFourCellsMakeRowsZeroToThree) {
    const IconList::Layout layout = gallery->ComputeLayout();
    EXPECT_EQ(layout.cellsPerRow, 4);
    EXPECT_EQ(layout.itemArea.height(), 79);
    EXPECT_EQ(layout.cellWidth, 79);
    // Sixteen items at four per row fill rows 0 to 3, so the last row index is 16 / 4 - 1 = 3.
    EXPECT_EQ(gallery->LastRow(), 3);
    // The two scroll buttons stand directly right of the item area and share its 79-pixel height
    // between them.
    EXPECT_EQ(layout.upButton.left(), layout.itemArea.right() + 1);
    EXPECT_EQ(layout.upButton.height() + layout.downButton.height(), 79);
}

TEST_F(GalleryTest, NextRowButtonIsDisabledOnTheLastRow) {
    const IconList::Layout layout = gallery->ComputeLayout();
    EXPECT_FALSE(gallery->CanScrollUp());
    EXPECT_TRUE(gallery->CanScrollDown());
    // With one row visible, each click on the down button advances FirstRow by one until it equals
    // LastRow.
    for (int row = 1; row <= 3; ++row) {
        QTest::mouseClick(gallery.get(), Qt::LeftButton, {}, layout.downButton.center());
        EXPECT_EQ(gallery->FirstRow(), row);
    }
    EXPECT_FALSE(gallery->CanScrollDown());
    QTest::mouseClick(gallery.get(), Qt::LeftButton, {}, layout.downButton.center());
    EXPECT_EQ(gallery->FirstRow(), 3);

    // Disabled buttons are drawn pale, enabled ones silver.
    const QImage image = test::Grab(*gallery);
    // Each sample is two pixels below a button's top edge, inside its face rather than on its
    // border.
    const QPoint down(layout.downButton.center().x(), layout.downButton.top() + 2);
    const QPoint up(layout.upButton.center().x(), layout.upButton.top() + 2);
    EXPECT_TRUE(ColourNear(PixelAt(image, down.x(), down.y()), QColor(0xF0, 0xF3, 0xF6)));
    EXPECT_TRUE(ColourNear(PixelAt(image, up.x(), up.y()), QColor(0xDB, 0xDF, 0xE4)));
    EXPECT_EQ(PixelAt(image, 0, 40), QColor(0x80, 0x80, 0x80)) << "grey outline";
}

TEST_F(GalleryTest, SelectingANewItemTellsThePageOnce) {
    QSignalSpy selected(gallery.get(), &IconList::itemSelected);
    const IconList::Layout layout = gallery->ComputeLayout();
    // CellRect takes the index of a visible cell; here that is the third cell of row 0, which
    // holds item 2.
    const QPoint third = gallery->CellRect(layout, 2).center();
    QTest::mouseClick(gallery.get(), Qt::LeftButton, {}, third);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.first().at(0).toInt(), 2);
    // A second click on the already selected item, and Return on it, must not emit again.
    QTest::mouseClick(gallery.get(), Qt::LeftButton, {}, third);
    EXPECT_EQ(selected.count(), 1) << "the selected item again sends nothing";
    QTest::keyClick(gallery.get(), Qt::Key_Return);
    EXPECT_EQ(selected.count(), 1);
    // The click left the focus on item 2. Two steps right reach item 4, the first cell of row 1,
    // so the view scrolls down one row.
    QTest::keyClick(gallery.get(), Qt::Key_Right);
    QTest::keyClick(gallery.get(), Qt::Key_Right);
    EXPECT_EQ(gallery->Focused(), 4);
    EXPECT_EQ(gallery->FirstRow(), 1) << "the view follows the focused item";
    QTest::keyClick(gallery.get(), Qt::Key_Space);
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.last().at(0).toInt(), 4);
    EXPECT_EQ(gallery->Selection(), 4);
}

TEST_F(GalleryTest, SetSelectionShowsTheRowWithoutTellingThePage) {
    QSignalSpy selected(gallery.get(), &IconList::itemSelected);
    gallery->SetSelection(13);
    EXPECT_EQ(gallery->Selection(), 13);
    EXPECT_EQ(gallery->Focused(), 13);
    // Item 13 lies in row 13 / 4 = 3, which becomes the first visible row without any signal.
    EXPECT_EQ(gallery->FirstRow(), 3);
    EXPECT_EQ(selected.count(), 0);
    const QImage image = test::Grab(*gallery);
    // On row 3, item 13 sits in visible cell 13 - 12 = 1.
    const QRect cell = gallery->CellRect(gallery->ComputeLayout(), 1);
    EXPECT_TRUE(ColourNear(PixelAt(image, cell.center().x(), cell.top() + 1), QColor(0x9F, 0x75, 0x59)))
        << "orange tile frame of the selected item";
    // 26 is half of the 52-pixel icon, so this y lands on the icon's middle row below the cell's
    // top offsets.
    EXPECT_EQ(PixelAt(image, cell.center().x(), cell.top() + 4 + 2 + 26), QColor(0x30, 0x60, 0x90)) << "its icon";
}

TEST_F(GalleryTest, KeysAndWheelScrollOneRow) {
    QTest::keyClick(gallery.get(), Qt::Key_Down);
    EXPECT_EQ(gallery->FirstRow(), 1);
    QTest::keyClick(gallery.get(), Qt::Key_Up);
    QTest::keyClick(gallery.get(), Qt::Key_Up);
    EXPECT_EQ(gallery->FirstRow(), 0);
    // A vertical angle delta of -120 is one wheel notch toward the user, which scrolls down one
    // row.
    QWheelEvent down(QPointF(10, 10), gallery->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(gallery.get(), &down);
    EXPECT_EQ(gallery->FirstRow(), 1);
}

TEST(GalleryItems, ClickOnAnEmptyCellChoosesNothing) {
    IconList gallery;
    // At 260 pixels wide only three cells fit per row, so both items sit in row 0 and cell 2 stays
    // empty.
    gallery.resize(260, 81);
    for (int i = 0; i < 2; ++i) gallery.AddItem(i, QStringLiteral("Mode %1").arg(i));
    const IconList::Layout layout = gallery.ComputeLayout();
    ASSERT_EQ(layout.cellsPerRow, 3);
    EXPECT_EQ(gallery.LastRow(), 0);
    EXPECT_FALSE(gallery.CanScrollDown());
    QSignalSpy selected(&gallery, &IconList::itemSelected);
    // Cell 2 has no item, so the click must neither emit nor set a selection; the selection stays
    // at -1.
    QTest::mouseClick(&gallery, Qt::LeftButton, {}, gallery.CellRect(layout, 2).center());
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(gallery.Selection(), -1);
}

}  // namespace
}  // namespace vellumo
