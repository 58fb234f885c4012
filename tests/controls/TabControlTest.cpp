/*
 * Checks the tab strip widget: where its tabs stand and how wide they are, how selection moves by
 * keys and clicks, that only the selected page is shown and gets focus, that a click on the
 * selected tab repaints nothing, and the colours it paints. The fixture fills a 694 by 140 strip
 * with eight tabs whose pages each hold a line edit, then selects the first tab. Tests that depend
 * on visibility, painting or focus show the window first.
 */
#include "controls/TabControl.h"

#include "PixelSupport.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace vellumo {
namespace {

using test::ColourNear;
using test::PixelAt;

// Titles of different widths exercise both the 50-pixel minimum and widths driven by the text.
const char* const kTitles[] = {"File", "Shapes", "Images", "Camera", "Lighting & Shadows", "Environment",
                               "Background", "Final Render"};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // Returning false lets every event, paints included, still reach the watched widget.
        return false;
    }
};

class TabControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        strip = std::make_unique<TabControl>();
        strip->resize(694, 140);
        for (const char* title : kTitles) {
            // Each page is a child of the strip and so is owned by it through Qt's parent-child
            // ownership; its line edit gives it something that can take focus.
            auto* page = new QWidget(strip.get());
            new QLineEdit(page);
            strip->AddTab(page, QString::fromUtf8(title));
        }
        strip->SelectTab(0);
    }

    std::unique_ptr<TabControl> strip;
};

TEST_F(TabControlTest, TabsStartAtTenAndStandTwoPixelsApart) {
    ASSERT_EQ(strip->Count(), 8);
    // Tabs begin 10 pixels in, at the top, and are 20 high.
    EXPECT_EQ(strip->TabAt(0).rect, QRect(10, 0, 50, 20)) << "\"File\" is narrower than 40 pixels";
    for (int i = 1; i < strip->Count(); ++i) {
        const QRect previous = strip->TabAt(i - 1).rect;
        const QRect tab = strip->TabAt(i).rect;
        // Each tab starts two pixels after the previous tab's right edge.
        EXPECT_EQ(tab.left(), previous.left() + previous.width() + 2) << kTitles[i];
        EXPECT_EQ(tab.top(), 0);
        EXPECT_EQ(tab.height(), 20);
        const int textWidth = strip->fontMetrics().horizontalAdvance(QString::fromUtf8(kTitles[i]));
        EXPECT_EQ(tab.width(), TabControl::TabWidth(textWidth)) << kTitles[i];
    }
}

TEST(TabControlWidth, FiftyPixelsOrTextPlusTen) {
    // Text up to 40 pixels wide gives a 50-pixel tab; wider text gives text plus 10, so 41 gives
    // 51 and 120 gives 130.
    EXPECT_EQ(TabControl::TabWidth(0), 50);
    EXPECT_EQ(TabControl::TabWidth(39), 50);
    EXPECT_EQ(TabControl::TabWidth(40), 50);
    EXPECT_EQ(TabControl::TabWidth(41), 51);
    EXPECT_EQ(TabControl::TabWidth(120), 130);
}

TEST_F(TabControlTest, ArrowKeysMoveBetweenTabsAndStopAtTheEnds) {
    QSignalSpy changes(strip.get(), &TabControl::currentChanged);
    // Left at tab 0, like Right at tab 7 later, changes nothing and emits nothing.
    QTest::keyClick(strip.get(), Qt::Key_Left);
    EXPECT_EQ(strip->Selected(), 0);
    EXPECT_EQ(changes.count(), 0);
    for (int i = 1; i < 8; ++i) {
        QTest::keyClick(strip.get(), Qt::Key_Right);
        EXPECT_EQ(strip->Selected(), i);
    }
    EXPECT_EQ(changes.count(), 7);
    QTest::keyClick(strip.get(), Qt::Key_Right);
    EXPECT_EQ(strip->Selected(), 7) << "nothing after the last tab";
    EXPECT_EQ(changes.count(), 7);
    QTest::keyClick(strip.get(), Qt::Key_Left);
    EXPECT_EQ(strip->Selected(), 6);
}

TEST_F(TabControlTest, OnlyTheSelectedPageIsShownInThePageArea) {
    strip->show();
    QTest::mouseClick(strip.get(), Qt::LeftButton, {}, strip->TabAt(3).rect.center());
    EXPECT_EQ(strip->Selected(), 3);
    for (int i = 0; i < strip->Count(); ++i) EXPECT_EQ(strip->TabAt(i).page->isVisible(), i == 3) << i;
    // The page area is the 694 by 140 widget less a 1-pixel frame on each side and the 20-pixel
    // tab row: x 1, y 21, width 692, height 118.
    EXPECT_EQ(strip->PageArea(), QRect(1, 21, 692, 118));
    EXPECT_EQ(strip->TabAt(3).page->geometry(), strip->PageArea());
    // x 5 lies left of the first tab, which starts at 10, so the click selects nothing.
    QTest::mouseClick(strip.get(), Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(strip->Selected(), 3) << "left of the first tab";
}

TEST_F(TabControlTest, ClickingTheSelectedTabRepaintsNothing) {
    strip->show();
    // Waiting for exposure and processing events lets pending paints finish before the counter is
    // installed, so only paints caused by the clicks are counted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
    strip->setFocus();
    QCoreApplication::processEvents();
    PaintCounter counter;
    strip->installEventFilter(&counter);
    QSignalSpy changes(strip.get(), &TabControl::currentChanged);
    QTest::mouseClick(strip.get(), Qt::LeftButton, {}, strip->TabAt(0).rect.center());
    QCoreApplication::processEvents();
    // Tab 0 was already selected, so the click must emit nothing and trigger no paint.
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(changes.count(), 0);
    QTest::mouseClick(strip.get(), Qt::LeftButton, {}, strip->TabAt(1).rect.center());
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
    strip->removeEventFilter(&counter);
}

TEST_F(TabControlTest, TabKeyGivesTheFocusToTheSelectedPage) {
    strip->show();
    strip->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(strip.get()));
    strip->SelectTab(2);
    strip->setFocus();
    // The Tab key moves focus from the strip into the selected page's line edit.
    QTest::keyClick(strip.get(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(strip->TabAt(2).page->isAncestorOf(focus));
}

TEST_F(TabControlTest, StripPaintsTheSelectedGradientAndTheDarkBackground) {
    const QImage image = test::Grab(*strip);
    const QRect file = strip->TabAt(0).rect;
    // x 3 lies left of the first tab, where the strip background shows.
    EXPECT_TRUE(ColourNear(PixelAt(image, 3, 5), TabControl::kStripColour));
    EXPECT_TRUE(ColourNear(PixelAt(image, file.left() + 10, 1), TabControl::kSelectedTop));
    EXPECT_EQ(PixelAt(image, file.left(), 10), QColor(Qt::white)) << "white edge line of the selected tab";
    EXPECT_TRUE(ColourNear(PixelAt(image, strip->TabAt(1).rect.left() + 3, 5), TabControl::kStripColour))
        << "tabs that are neither selected nor hot are not filled";
    // The page frame's top-left corner is rounded, so pixel (0, 19) keeps the strip colour while
    // its neighbour at x 1 is on the frame's white line.
    EXPECT_EQ(PixelAt(image, 0, 19), TabControl::kStripColour) << "rounded corner of the page frame";
    EXPECT_EQ(PixelAt(image, 1, 19), QColor(Qt::white));
}

TEST_F(TabControlTest, HotTabFollowsTheMouse) {
    strip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
    QTest::mouseMove(strip.get(), strip->TabAt(4).rect.center());
    EXPECT_EQ(strip->Hot(), 4);
    const QImage image = test::Grab(*strip);
    EXPECT_TRUE(ColourNear(PixelAt(image, strip->TabAt(4).rect.left() + 3, 1), TabControl::kHotTop, 3));
    // Near the right edge there is no tab, so no tab is hot.
    QTest::mouseMove(strip.get(), QPoint(strip->width() - 2, 10));
    EXPECT_EQ(strip->Hot(), -1);
}

}  // namespace
}  // namespace vellumo
