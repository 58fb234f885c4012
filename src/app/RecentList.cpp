/*
 * Wraps a RecentFileList with storage in the per-user QSettings and with the drawing the Open
 * drop-down needs. The constructor loads the stored paths, and Add changes the list and writes it
 * back at once. Refresh turns the list's entries into display name, path and formatted date, and
 * Count, EntryLabel, EntryPath, EntryDate and DrawEntry read those by index. A path added after
 * the last Refresh is in StoredPaths but not among the shown entries until Refresh runs again.
 */
#include "app/RecentList.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QSettings>

#include "app/ProductInfo.h"
#include "controls/DrawingRoutines.h"

namespace vellumo {

namespace {

// Shape of the amber frame behind the selected entry; both values are set on a copy of the palette
// in DrawEntry.
constexpr double kSelectedBandSplit = 0.3;
constexpr int kSelectedCornerCut = 2;
constexpr int kTextGap = 4;
// Added under the icon's height to give each line its height.
constexpr int kEntryPadding = 8;

// Settings value names count from 1: number 3 gives "File3".
QString ValueName(std::size_t number) { return QStringLiteral("File%1").arg(number); }

}  // namespace

// boldFont_ starts as a copy of the application font and only its weight changes, so both fonts
// keep the same family and size.
RecentList::RecentList()
    : icon_(LoadResourceImage("icons", "file")), normalFont_(QApplication::font()), boldFont_(QApplication::font()) {
    boldFont_.setWeight(QFont::Bold);
    Load();
}

void RecentList::Load() {
    QSettings settings(product::kSettingsOrganisation, product::kSettingsApplication);
    settings.beginGroup(kSettingsGroup);
    std::vector<std::string> paths;
    // Every slot from 1 to kMaxEntries is read; a missing value comes back as an empty string and
    // is passed to SetPaths like the rest.
    for (std::size_t i = 1; i <= RecentFileList::kMaxEntries; ++i)
        paths.push_back(settings.value(ValueName(i)).toString().toStdString());
    list_.SetPaths(paths);
}

// Written at every change rather than at the end of the program, so that a program that
// ends abnormally still remembers its files.
void RecentList::Store() const {
    QSettings settings(product::kSettingsOrganisation, product::kSettingsApplication);
    settings.beginGroup(kSettingsGroup);
    const std::vector<std::string>& paths = list_.Paths();
    // Slots past the list's length are removed, so a list that shrank from five paths to three
    // leaves no File4 or File5 behind for the next Load to read.
    for (std::size_t i = 1; i <= RecentFileList::kMaxEntries; ++i) {
        if (i <= paths.size())
            settings.setValue(ValueName(i), QString::fromStdString(paths[i - 1]));
        else
            settings.remove(ValueName(i));
    }
}

QStringList RecentList::StoredPaths() const {
    QStringList result;
    for (const std::string& p : list_.Paths()) result << QString::fromStdString(p);
    return result;
}

void RecentList::Add(const QString& path) {
    list_.Add(path.toStdString());
    Store();
}

void RecentList::Refresh() {
    // Cleared first, so a second Refresh replaces the entries rather than appending to them.
    entries_.clear();
    const std::string folder = QDir::currentPath().toStdString();
    for (const RecentFileEntry& e : list_.Entries(folder))
        entries_.push_back({QString::fromStdString(e.displayName), QString::fromStdString(e.path), FormatDate(e.lastAccess)});
}

QString RecentList::FormatDate(std::time_t time) {
    // The time is taken as seconds since the epoch and converted to local time before the system
    // locale's short formats are applied.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(time));
    const QLocale locale = QLocale::system();
    return QStringLiteral("%1 %2").arg(locale.toString(local.date(), QLocale::ShortFormat),
                                       locale.toString(local.time(), QLocale::ShortFormat));
}

QString RecentList::EntryPath(int index) const {
    // Any index outside 0..Count()-1 gives an empty string instead of reaching into entries_.
    if (index < 0 || index >= Count()) return {};
    return entries_[std::size_t(index)].path;
}

QString RecentList::EntryDate(int index) const {
    if (index < 0 || index >= Count()) return {};
    return entries_[std::size_t(index)].date;
}

int RecentList::Count() const { return int(entries_.size()); }

QString RecentList::EntryLabel(int index) const {
    if (index < 0 || index >= Count()) return {};
    return entries_[std::size_t(index)].displayName;
}

// Without an icon a line still gets 32 pixels plus padding; a 32-pixel icon also gives 40.
int RecentList::EntryHeight() const { return (icon_.isNull() ? 32 : icon_.height()) + kEntryPadding; }

QString RecentList::Title() const { return QString::fromLatin1(kTitle); }

void RecentList::DrawEntry(QPainter& painter, int index, bool selected, const QRect& rect) const {
    // Out-of-range indices draw nothing.
    if (index < 0 || index >= Count()) return;
    const Entry& entry = entries_[std::size_t(index)];
    // The bottom pixel row of the given rectangle is not painted here.
    const QRect r = rect.adjusted(0, 0, 0, -1);
    const QPalette palette = QApplication::palette();

    // 1. Background: the amber frame for the chosen line, the window colour otherwise.
    if (selected) {
        GlossyPalette amber = palettes::Amber();
        amber.split = kSelectedBandSplit;
        amber.cornerCut = kSelectedCornerCut;
        DrawGlossyFrame(painter, r, amber);
    } else {
        painter.fillRect(r, palette.color(QPalette::Base));
    }

    // 2. The icon, centred in a square of the line's height.
    const QRect square(r.left(), r.top(), r.height(), r.height());
    // The icon is centred in the square: in a 39-pixel line a 32-pixel icon is offset by (39 - 32)
    // / 2 = 3.
    if (!icon_.isNull())
        painter.drawImage(square.left() + (square.width() - icon_.width()) / 2,
                          square.top() + (square.height() - icon_.height()) / 2, icon_);

    // 3. The name in bold over the date, each on one line in its half.
    const QRect text(square.right() + 1 + kTextGap, r.top(), r.right() - kTextGap - square.right() - kTextGap,
                     r.height());
    // The upper half gets the floor of the height and the lower the rest: a 39-pixel text area
    // splits into 19 and 20.
    const QRect upper(text.left(), text.top(), text.width(), text.height() / 2);
    const QRect lower(text.left(), upper.bottom() + 1, text.width(), text.height() - upper.height());
    // Saved and restored so the pen and font set below do not stay on the caller's painter.
    painter.save();
    painter.setPen(palette.color(QPalette::WindowText));
    painter.setFont(boldFont_);
    // The name is elided to the upper half's width, measured with the bold font just set.
    painter.drawText(upper, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     ElidePath(entry.displayName, painter.fontMetrics(), upper.width()));
    painter.setFont(normalFont_);
    // A selected line keeps the window-text pen for its date; other lines draw the date in dark
    // grey.
    if (!selected) painter.setPen(kDarkShadow);
    painter.drawText(lower, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, entry.date);
    painter.restore();
}

}  // namespace vellumo
