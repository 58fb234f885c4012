/*
 * Keeps the recent project paths, capped at kMaxEntries, and builds labelled entries from them.
 * SetPaths takes a stored list as it is. Add makes a path absolute, removes entries that differ
 * from it only in letter case, and puts it first. Entries keeps only paths that are regular files
 * at the time of the call. It labels each one through RecentDisplayName, which shortens long paths
 * around "/...".
 */
#include "document/RecentFileList.h"

#include <algorithm>
#include <strings.h>
#include <sys/stat.h>

#include "document/ProjectPaths.h"

namespace vellumo {
namespace {

constexpr const char* kEllipsis = "/...";

// strcasecmp treats "/P/A.vlmx" and "/p/a.vlmx" as the same entry.
bool SameFile(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// "/p/a.vlmx" gives "/p", "/a.vlmx" gives "/", and "a.vlmx" gives "".
std::string FolderWithoutSeparator(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// "/p//" gives "/p", and the root "/" is kept as it is.
std::string StripTrailingSeparators(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

void RecentFileList::SetPaths(const std::vector<std::string>& paths) {
    paths_.clear();
    for (const std::string& p : paths) {
        if (p.empty()) continue;
        // Stored paths are neither made absolute nor deduplicated here; only the first eight
        // non-empty ones are kept.
        if (paths_.size() == kMaxEntries) break;
        paths_.push_back(p);
    }
}

void RecentFileList::Add(const std::string& path) {
    if (path.empty()) return;
    // The path is made absolute before comparing, so a relative path and its absolute form count
    // as one file.
    const std::string absolute = MakeAbsolutePath(path);
    paths_.erase(std::remove_if(paths_.begin(), paths_.end(), [&](const std::string& p) { return SameFile(p, absolute); }),
                 paths_.end());
    paths_.insert(paths_.begin(), absolute);
    // A new, non-duplicate path added to a full list makes nine entries, and the oldest one is
    // dropped.
    if (paths_.size() > kMaxEntries) paths_.resize(kMaxEntries);
}

std::vector<RecentFileEntry> RecentFileList::Entries(const std::string& currentFolder) const {
    std::vector<RecentFileEntry> entries;
    for (const std::string& path : paths_) {
        struct stat info {};
        // stat follows links, so a link to an existing project is listed; folders and missing
        // paths are skipped.
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        entries.push_back({RecentDisplayName(path, currentFolder), path, info.st_atime});
    }
    return entries;
}

std::string RecentDisplayName(const std::string& path, const std::string& currentFolder, std::size_t maxLength) {
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A file in the current folder is labelled by its bare name, however long that name is.
    if (!currentFolder.empty() && FolderWithoutSeparator(path) == StripTrailingSeparators(currentFolder)) return name;
    if (path.size() <= maxLength) return path;

    // 1. The kept head: the root with the first folder ("/home"), or nothing for a file
    //    that lies directly in the root.
    std::size_t headEnd = 0;
    // Example with maxLength 30: "/home/user/projects/covers/box.vlmx" (35 characters) keeps the
    // head "/home".
    const std::size_t firstFolderEnd = path.find('/', 1);
    if (path[0] == '/' && firstFolderEnd != std::string::npos) headEnd = firstFolderEnd;
    const std::string head = path.substr(0, headEnd);
    const std::size_t ellipsis = std::char_traits<char>::length(kEllipsis);

    // 2. Not even head, ellipsis and name fit: the name alone.
    if (head.size() + ellipsis + 1 + name.size() > maxLength) return name;

    // 3. Drop leading elements of the tail until the whole fits.
    std::size_t tail = path.find('/', headEnd + 1);
    while (head.size() + ellipsis + (path.size() - tail) > maxLength) tail = path.find('/', tail + 1);
    // Continuing the example: dropping "/user" leaves 34 characters and dropping "/projects"
    // leaves 25, so the label is "/home/.../covers/box.vlmx".
    return head + kEllipsis + path.substr(tail);
}

}  // namespace vellumo
