#include "document/ReplaceFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vellumo {
namespace {

// The path the new contents must finally carry: a symbolic link is resolved so that the
// rename replaces the file it points to, not the link.
std::string FinalTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file gets the permissions a plain create would give it; a replaced one keeps its own.
mode_t PermissionsFor(const std::string& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

int ReplaceFileContents(const std::string& path, std::string_view bytes) {
    if (path.empty()) return ENOENT;
    const std::string target = FinalTarget(path);
    // Only a regular file is ever replaced: renaming over a device or a pipe would swap
    // the special file itself for a plain one.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
    const std::string folder = FolderOf(target);
    const std::size_t slash = target.find_last_of('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    // 1. Create the temporary file beside the target, so the rename stays on one file system.
    std::string pattern = (folder == "/" ? std::string() : folder) + "/." + name + ".XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return errno;

    // 2. Write, set the permissions and flush everything before the old file is touched.
    int error = 0;
    if (!WriteAll(fd, bytes)) error = errno;
    if (error == 0 && ::fchmod(fd, PermissionsFor(target)) != 0) error = errno;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;

    // 3. Swap the complete new file in; the rename is atomic within the folder.
    if (error == 0 && ::rename(temporary.data(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.data());
        return error;
    }
    SyncFolder(folder);
    return 0;
}

}  // namespace vellumo
