/*
 * Checks the presets gallery, the about box and the hyperlink label by building each widget on its
 * own and driving it with simulated clicks and events. PresetPictureNumbers asks the resource
 * table which preset pictures exist, so the gallery checks follow whatever pictures are present
 * instead of a fixed count, and tests that need pictures skip when there are too few. The
 * hyperlink fixture swaps the link's opener for a recorder, so clicks are counted instead of
 * opening anything, and hover is simulated by sending enter and leave events straight to the link.
 */
#include "app/AboutDlg.h"
#include "app/CMyHyperLink.h"
#include "app/TemplatesDlg.h"

#include <QEnterEvent>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ProductInfo.h"
#include "controls/TextButton.h"
#include "resources/Resources.h"

namespace vellumo {
namespace {

// The preset pictures the program carries, by preset number.
std::vector<int> PresetPictureNumbers() {
    std::vector<int> numbers;
    // Numbers 1 to 12 are tried, each padded to two digits, so 3 looks up "image03" and 12 looks
    // up "image12"; a number is kept only when the lookup returns something, so a gap in the set
    // is skipped and the scan goes on.
    for (int n = 1; n <= 12; ++n)
        if (!resources::Find("preset-img", QStringLiteral("image%1").arg(n, 2, 10, QLatin1Char('0')).toStdString()).empty())
            numbers.push_back(n);
    return numbers;
}

TEST(TemplatesDlgTest, ShowsOnePictureForEveryPresetPicture) {
    TemplatesDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Presets"));
    const std::vector<int> numbers = PresetPictureNumbers();
    // One gallery item per found picture, in rising order, each labelled with its number unpadded,
    // so image03 shows as "3".
    ASSERT_EQ(dialog.Gallery().count(), int(numbers.size()));
    for (int i = 0; i < dialog.Gallery().count(); ++i)
        EXPECT_EQ(dialog.Gallery().item(i)->text(), QString::number(numbers[std::size_t(i)]));
    // With no pictures there is no row to select, so the selection and Load checks only apply when
    // at least one picture exists.
    if (!numbers.empty()) {
        EXPECT_EQ(dialog.Gallery().currentRow(), 0) << "the first picture starts selected";
        EXPECT_TRUE(dialog.LoadButton().isEnabled());
    }
}

TEST(TemplatesDlgTest, LoadIsEnabledExactlyWhileAPictureIsSelected) {
    TemplatesDlg dialog;
    if (dialog.Gallery().count() == 0) GTEST_SKIP() << "no preset pictures";
    // Clearing the selection must disable Load; selecting the last item rather than the first
    // shows that any selected row enables it again.
    dialog.Gallery().clearSelection();
    EXPECT_FALSE(dialog.LoadButton().isEnabled());
    dialog.Gallery().item(dialog.Gallery().count() - 1)->setSelected(true);
    EXPECT_TRUE(dialog.LoadButton().isEnabled());
}

TEST(TemplatesDlgTest, LoadReportsThePresetOfTheChosenPicture) {
    const std::vector<int> numbers = PresetPictureNumbers();
    if (numbers.size() < 2) GTEST_SKIP() << "too few preset pictures";
    TemplatesDlg dialog;
    // Before any choice the dialog reports -1, the same value that Cancel leaves.
    EXPECT_EQ(dialog.SelectedPreset(), -1);
    dialog.Gallery().setCurrentRow(1);
    QTest::mouseClick(&dialog.LoadButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The reported preset is zero-based while picture names start at one: if the second picture is
    // image03, the dialog reports 2.
    EXPECT_EQ(dialog.SelectedPreset(), numbers[1] - 1);
}

TEST(TemplatesDlgTest, CancelEndsWithoutAPreset) {
    TemplatesDlg dialog;
    // Shown first so that isVisible afterwards proves the Cancel click hid it.
    dialog.show();
    QTest::mouseClick(&dialog.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.SelectedPreset(), -1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(AboutDlgTest, ShowsVersionAndBothLinks) {
    AboutDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Vellumo"));
    EXPECT_TRUE(dialog.VersionText().text().contains(QStringLiteral("Vellumo ver.2.6")));
    EXPECT_EQ(dialog.SiteLink().Address(), QString::fromLatin1(product::kHomepage));
    // The mail link's address is the support address with "mailto:" put in front, while the site
    // link carries the homepage constant unchanged.
    EXPECT_EQ(dialog.MailLink().Address(), QStringLiteral("mailto:") + QString::fromLatin1(product::kSupportAddress));
    EXPECT_FALSE(dialog.Logo().pixmap().isNull()) << "the logo is one of the program's pictures";
    dialog.show();
    QTest::mouseClick(&dialog.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

class HyperLinkTest : public ::testing::Test {
protected:
    // The opener records each URL in opened, so a test sees what a click would open; the link is
    // sized and shown so that clicks land inside it and grab has something to draw.
    void SetUp() override {
        link.SetAddress(QStringLiteral("https://example.org/x"));
        link.SetOpener([this](const QUrl& url) { opened.push_back(url); });
        link.resize(200, 20);
        link.show();
    }
    void Hover(bool inside) {
        if (inside) {
            // The same point serves as local, window and screen position; only the event's type
            // matters here.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(&link, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(&link, &leave);
        }
    }

    CMyHyperLink link{QStringLiteral("the site")};
    std::vector<QUrl> opened;
};

// Unvisited and idle is blue, hover turns it red, and after a click the visited colour stays even
// while the pointer is over it.
TEST_F(HyperLinkTest, ColoursFollowHoverAndVisit) {
    EXPECT_EQ(link.CurrentColour(), QColor(0, 0, 255)) << "a new link is blue";
    Hover(true);
    EXPECT_EQ(link.CurrentColour(), QColor(255, 0, 0));
    Hover(false);
    EXPECT_EQ(link.CurrentColour(), QColor(0, 0, 255));
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_TRUE(link.IsVisited());
    EXPECT_EQ(link.CurrentColour(), QColor(5, 34, 143));
    Hover(true);
    EXPECT_EQ(link.CurrentColour(), QColor(5, 34, 143)) << "visited wins over hover";
}

// Without notify-parent a click goes to the opener; once it is set, a click emits linkClicked with
// the link itself as sender and the opener is not called, so opened keeps its single entry.
TEST_F(HyperLinkTest, ClickOpensTheAddressOrTellsTheParent) {
    QTest::mouseClick(&link, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.org/x")));

    int told = 0;
    QObject::connect(&link, &CMyHyperLink::linkClicked, [&](CMyHyperLink* sender) {
        EXPECT_EQ(sender, &link);
        ++told;
    });
    link.SetNotifyParent(true);
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(opened.size(), 1u) << "told instead of opened";
}

TEST_F(HyperLinkTest, LooksLikeALink) {
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link.toolTip(), QStringLiteral("https://example.org/x"));
    // Drawn in the state's colour.
    const QImage drawn = link.grab().toImage();
    // The label counts as drawn in blue when any pixel has blue above 200 with red and green below
    // 60; both loops stop at the first such pixel.
    bool blue = false;
    for (int y = 0; y < drawn.height() && !blue; ++y)
        for (int x = 0; x < drawn.width() && !blue; ++x) {
            const QColor c(drawn.pixel(x, y));
            blue = c.blue() > 200 && c.red() < 60 && c.green() < 60;
        }
    EXPECT_TRUE(blue);
}

}  // namespace
}  // namespace vellumo
