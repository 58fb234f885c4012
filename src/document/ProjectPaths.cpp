/*
 * Converts picture paths between the document's native "/"-separated form and the form stored in a
 * project file. SplitSegments breaks a path at either separator, ResolveDots removes "." and "..",
 * and Join puts the pieces back together; NormalisePath chains these three. RelativeProjectPath
 * makes both paths absolute before comparing segments and writes its result with "\", while
 * ResolveProjectPath joins a stored relative path to the base folder. Drive and UNC paths skip
 * both conversions.
 */
#include "document/ProjectPaths.h"

#include <cctype>
#include <climits>
#include <unistd.h>
#include <vector>

namespace vellumo {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool HasDrive(const std::string& path) {
    // Only the first two characters are checked, so "C:art" counts as a drive path as well.
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// Only a path rooted at "/" can be resolved on this system; drive and UNC paths come from
// project files made elsewhere and are kept exactly as they were written.
bool IsForeignAbsolute(const std::string& path) {
    return HasDrive(path) || (path.size() >= 2 && path[0] == '\\' && path[1] == '\\');
}

// Empty pieces are dropped, so "a//b" and "/a/b/" both give {"a", "b"}; callers track a leading
// separator themselves.
std::vector<std::string> SplitSegments(const std::string& path) {
    std::vector<std::string> segments;
    std::string current;
    for (char c : path) {
        if (IsSeparator(c)) {
            if (!current.empty()) segments.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) segments.push_back(std::move(current));
    return segments;
}

// Resolves "." and ".." inside the segment list.
std::vector<std::string> ResolveDots(const std::vector<std::string>& segments, bool absolute) {
    std::vector<std::string> out;
    for (const std::string& s : segments) {
        if (s == ".") continue;
        if (s == "..") {
            // In a relative path a ".." with nothing left to remove is kept ("../../x" stays). In
            // an absolute path it is dropped ("/../x" gives "/x").
            if (!out.empty() && out.back() != "..") out.pop_back();
            else if (!absolute) out.push_back(s);
            continue;
        }
        out.push_back(s);
    }
    return out;
}

std::string Join(const std::vector<std::string>& segments, std::size_t from, char separator) {
    std::string out;
    for (std::size_t i = from; i < segments.size(); ++i) {
        if (i > from) out += separator;
        out += segments[i];
    }
    return out;
}

std::string CurrentFolder() {
    char buffer[PATH_MAX];
    // Returns "" when getcwd fails.
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

}  // namespace

std::string ProjectBaseFolder(const std::string& projectPath) {
    // The separator is kept: "/p/cover.vlmx" gives "/p/".
    std::size_t last = projectPath.find_last_of("/\\");
    return last == std::string::npos ? std::string() : projectPath.substr(0, last + 1);
}

bool IsAbsolutePath(const std::string& path) {
    // A leading "\" or a drive letter also counts, so stored Windows-style paths are not joined to
    // the base folder.
    return (!path.empty() && IsSeparator(path[0])) || HasDrive(path);
}

std::string NormalisePath(const std::string& path) {
    bool absolute = !path.empty() && IsSeparator(path[0]);
    std::string joined = Join(ResolveDots(SplitSegments(path), absolute), 0, '/');
    // Examples: "/a/./b/../c" gives "/a/c", "a\\..\\..\\x" gives "../x", and "" gives "".
    return absolute ? "/" + joined : joined;
}

std::string MakeAbsolutePath(const std::string& path) {
    // An empty path stays empty.
    if (path.empty() || IsForeignAbsolute(path)) return path;
    if (IsAbsolutePath(path)) return NormalisePath(path);
    return NormalisePath(CurrentFolder() + "/" + path);
}

std::string RelativeProjectPath(const std::string& baseFolder, const std::string& path) {
    if (path.empty() || baseFolder.empty()) return path;
    if (IsForeignAbsolute(path) || IsForeignAbsolute(baseFolder)) return path;

    // Both are taken from the same root, so a relative path always exists between them.
    std::vector<std::string> base = SplitSegments(MakeAbsolutePath(baseFolder));
    std::vector<std::string> target = SplitSegments(MakeAbsolutePath(path));
    // A target with no segments, such as "/", is returned unchanged.
    if (target.empty()) return path;

    // The last segment of the target is the file itself and is never shared with the folder.
    std::size_t common = 0;
    while (common < base.size() && common + 1 < target.size() && base[common] == target[common]) ++common;

    std::string relative;
    // Example: base "/p/" and "/p/art/front.png" share one segment, which is the whole base, so
    // the result is ".\art\front.png". Base "/a/b/" and "/a/c/x" share one segment, leaving one
    // "..", which gives "..\c\x".
    if (common == base.size()) {
        relative = ".";
    } else {
        for (std::size_t i = common; i < base.size(); ++i) relative += i == common ? ".." : "\\..";
    }
    // The file's part is joined with "\" to match the project file's form, never with the native
    // "/".
    return relative + "\\" + Join(target, common, '\\');
}

// A drive or rooted path is returned as stored, without normalising.
std::string ResolveProjectPath(const std::string& baseFolder, const std::string& stored) {
    if (stored.empty() || IsAbsolutePath(stored)) return stored;
    // Without a base folder only "." and ".." are resolved: ".\front.png" gives "front.png".
    if (baseFolder.empty()) return NormalisePath(stored);
    // Base "/p/" plus "/" gives a double separator; it is harmless because empty segments are
    // dropped. ".\art\front.png" gives "/p/art/front.png".
    return NormalisePath(baseFolder + "/" + stored);
}

}  // namespace vellumo
