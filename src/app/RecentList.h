#pragma once
// The recent files of the Open button's drop-down: the stored list of the last eight
// project paths, kept in the per-user settings (group "Recent File List", values
// File1..File8), and the entries shown for those that still exist, each with the file
// icon, its display name in bold and the date and time of the file's last access.

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <ctime>
#include <vector>

#include "controls/IComboItems.h"
#include "document/RecentFileList.h"

namespace vellumo {

class RecentList : public IComboItems {
public:
    static constexpr const char* kSettingsGroup = "Recent File List";
    static constexpr const char* kTitle = "Recent Files";
    inline static const QColor kDarkShadow{0x69, 0x69, 0x69};

    // Reads the stored list.
    RecentList();

    // The stored paths, most recent first.
    QStringList StoredPaths() const;
    // Puts `path`, made absolute, at the top of the stored list and writes the list back.
    void Add(const QString& path);
    // Rebuilds the entries from the stored list; files that no longer exist are left out.
    void Refresh();

    QString EntryPath(int index) const;
    QString EntryDate(int index) const;

    int Count() const override;
    QString EntryLabel(int index) const override;
    void DrawEntry(QPainter& painter, int index, bool selected, const QRect& rect) const override;
    int EntryHeight() const override;
    QString Title() const override;

    // Last-access date and time as the user's locale writes them: date, a space, time.
    static QString FormatDate(std::time_t time);

private:
    struct Entry {
        QString displayName;
        QString path;
        QString date;
    };

    void Load();
    void Store() const;

    RecentFileList list_;
    std::vector<Entry> entries_;
    QImage icon_;
    QFont normalFont_;
    QFont boldFont_;
};

}  // namespace vellumo
