#pragma once
// The last eight project files opened or saved, most recent first. The GUI keeps the
// list in its settings store ("Recent File List", File1..File8) and builds the Open
// button's drop-down from Entries(); this class holds only the rules.

#include <ctime>
#include <string>
#include <vector>

namespace vellumo {

struct RecentFileEntry {
    std::string displayName;
    std::string path;
    std::time_t lastAccess = 0;  // the GUI formats it as the user's date and time
};

class RecentFileList {
public:
    static constexpr std::size_t kMaxEntries = 8;
    static constexpr std::size_t kMaxDisplayLength = 30;

    // The stored list, most recent first; empty texts are skipped, at most eight kept.
    void SetPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& Paths() const { return paths_; }

    // The path, made absolute, goes to the top; an entry naming the same file (compared
    // ignoring letter case) is removed first, and a ninth entry falls off the end.
    void Add(const std::string& path);

    // One entry per stored path whose file still exists, in list order. Missing files are
    // left out here but stay in the stored list.
    std::vector<RecentFileEntry> Entries(const std::string& currentFolder) const;

private:
    std::vector<std::string> paths_;
};

// The label of a recent file: its name when it lies in `currentFolder`, otherwise the
// full path shortened to at most `maxLength` characters by keeping the root with the
// first folder, "/...", and as many trailing elements as fit; just the file name when
// even that does not fit.
std::string RecentDisplayName(const std::string& path, const std::string& currentFolder,
                              std::size_t maxLength = RecentFileList::kMaxDisplayLength);

}  // namespace vellumo
