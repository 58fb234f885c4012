/*
 * Tests RecentList, the store of up to eight recently used project paths kept in QSettings inside
 * the fixture's own settings folder, and the drop-down entries built from it. Add puts a path
 * first, drops an earlier entry for the same file and trims to eight, with the result already in
 * the settings afterwards; StoredPaths gives that stored order. Count, EntryPath, EntryLabel and
 * EntryDate describe only the entries built by the last Refresh, which leaves out files that no
 * longer exist, and DrawEntry paints one such entry into a given rectangle.
 */
#include "app/RecentList.h"

#include "AppTestSupport.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QImage>
#include <QPainter>
#include <QSettings>

#include "app/ProductInfo.h"
#include "controls/DrawingRoutines.h"

namespace vellumo {
namespace {

class RecentListTest : public test::ShellFixture {
protected:
    // An existing file in the test's folder.
    QString File(const QString& name) {
        // The file must really exist, because Refresh drops entries whose file is missing; its
        // content does not matter here.
        const QString path = PathIn(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<cover/>");
        return path;
    }

    static QStringList StoredInSettings() {
        // Reads the store past RecentList, with the same organisation, application and group; keys
        // run File1 to File8 and empty values are skipped, so unused slots do not show up as
        // paths.
        QSettings settings(product::kSettingsOrganisation, product::kSettingsApplication);
        settings.beginGroup(RecentList::kSettingsGroup);
        QStringList paths;
        for (int i = 1; i <= 8; ++i) {
            const QString value = settings.value(QStringLiteral("File%1").arg(i)).toString();
            if (!value.isEmpty()) paths << value;
        }
        return paths;
    }
};

TEST_F(RecentListTest, EmptyStoreGivesOnlyTheTitle) {
    RecentList list;
    list.Refresh();
    // With nothing stored only the title is left, and EntryPath for a row that does not exist
    // gives an empty string.
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Title(), QStringLiteral("Recent Files"));
    EXPECT_TRUE(list.EntryPath(0).isEmpty());
}

TEST_F(RecentListTest, KeepsTheEightMostRecentFirstInTheSettings) {
    RecentList list;
    QStringList added;
    for (int i = 1; i <= 9; ++i) {
        added << File(QStringLiteral("p%1.vlmx").arg(i));
        list.Add(added.back());
    }
    QStringList expected;
    // Newest first: p9 down to p2, eight paths, so p1, the first added, is the one pushed out.
    for (int i = 9; i >= 2; --i) expected << added[i - 1];
    EXPECT_EQ(list.StoredPaths(), expected) << "the ninth project pushes the oldest out";
    EXPECT_EQ(StoredInSettings(), expected);

    // Another list, as at the next start, reads the same.
    RecentList next;
    EXPECT_EQ(next.StoredPaths(), expected);
}

TEST_F(RecentListTest, SavingAListedProjectMovesItToTheTopOnce) {
    RecentList list;
    const QString a = File(QStringLiteral("a.vlmx")), b = File(QStringLiteral("b.vlmx")), c = File(QStringLiteral("c.vlmx"));
    list.Add(a);
    list.Add(b);
    list.Add(c);
    // Adding a again moves it to the front and keeps one copy, giving a, c, b.
    list.Add(a);
    EXPECT_EQ(list.StoredPaths(), (QStringList{a, c, b}));
    // The same file named with other letter case is the same entry.
    list.Add(b.toUpper());
    EXPECT_EQ(list.StoredPaths().size(), 3);
    EXPECT_EQ(list.StoredPaths().front(), b.toUpper());
}

TEST_F(RecentListTest, RelativePathsAreStoredInFull) {
    RecentList list;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    File(QStringLiteral("here.vlmx"));
    // The relative name is resolved against the folder current at Add; the folder is restored
    // before the check, so the stored value must already be the full path.
    list.Add(QStringLiteral("here.vlmx"));
    QDir::setCurrent(previous);
    EXPECT_EQ(list.StoredPaths().value(0), PathIn(QStringLiteral("here.vlmx")));
}

TEST_F(RecentListTest, DeletedFilesLeaveTheDropDownButStayStored) {
    RecentList list;
    const QString kept = File(QStringLiteral("kept.vlmx"));
    const QString gone = File(QStringLiteral("gone.vlmx"));
    list.Add(kept);
    list.Add(gone);
    list.Refresh();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.EntryPath(0), gone);

    // Deleting gone.vlmx changes nothing until Refresh; afterwards only kept is shown, while
    // StoredPaths still lists both in their order.
    QFile::remove(gone);
    EXPECT_EQ(list.Count(), 2) << "only a refresh looks at the files again";
    list.Refresh();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.EntryPath(0), kept);
    EXPECT_EQ(list.StoredPaths(), (QStringList{gone, kept}));
}

TEST_F(RecentListTest, EntriesCarryNameAndAccessDate) {
    RecentList list;
    const QString path = File(QStringLiteral("named.vlmx"));
    list.Add(path);
    const QString previous = QDir::currentPath();
    // The working folder is switched around Refresh so the label shows the bare name; the entry
    // height checked below is the file icon's height plus 8.
    QDir::setCurrent(folder.path());
    list.Refresh();
    QDir::setCurrent(previous);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.EntryLabel(0), QStringLiteral("named.vlmx")) << "a file in the working folder shows its name";
    EXPECT_EQ(list.EntryDate(0), RecentList::FormatDate(QFileInfo(path).lastRead().toSecsSinceEpoch()));
    EXPECT_EQ(list.EntryHeight(), LoadResourceImage("icons", "file").height() + 8);
}

TEST_F(RecentListTest, FormatsDateThenTime) {
    // 86400 * 400 is 400 days after the epoch; the expected text is that moment in local time, as
    // the system locale's short date, a space and its short time.
    const QString text = RecentList::FormatDate(86400 * 400);
    const QDateTime local = QDateTime::fromSecsSinceEpoch(86400 * 400);
    EXPECT_EQ(text, QLocale::system().toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                        QLocale::system().toString(local.time(), QLocale::ShortFormat));
}

TEST_F(RecentListTest, SelectedEntryIsDrawnOnTheAmberFrame) {
    RecentList list;
    list.Add(File(QStringLiteral("drawn.vlmx")));
    list.Refresh();
    ASSERT_EQ(list.Count(), 1);
    const QRect rect(0, 0, 200, list.EntryHeight());
    auto draw = [&](bool selected) {
        QImage image(rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        list.DrawEntry(painter, 0, selected, rect);
        return image;
    };
    const QImage plain = draw(false);
    const QImage chosen = draw(true);
    // Right of the text, in the middle of the upper band.
    const QPoint probe(196, 4);
    EXPECT_EQ(QColor(plain.pixel(probe)), QApplication::palette().color(QPalette::Base));
    const QColor amber(chosen.pixel(probe));
    EXPECT_GT(amber.red(), amber.blue() + 40) << "warm, not the window colour";
    EXPECT_EQ(QColor(plain.pixel(0, rect.height() - 1)), QColor(Qt::black)) << "the last row is left alone";
}

}  // namespace
}  // namespace vellumo
