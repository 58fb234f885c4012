#pragma once
// A tiny file system for tests of writes that fail: a child process gets a private mount
// namespace with a tmpfs of a few kilobytes on a scratch folder, which it can fill up or
// turn read-only, so that even the superuser meets "No space left on device" or
// "Read-only file system". The parent is untouched and the mount vanishes with the child.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

namespace vellumo::testing {

// Exit status of a child that could not set up its file system (no privilege for it).
inline constexpr int kSmallDiskUnavailable = 77;

// Runs `body` in a child with a tmpfs of `kilobytes` mounted on `folder` and returns the
// child's exit status: `body`'s result, kSmallDiskUnavailable, or -1 when it died. The
// body runs without the test framework: it reports through its result.
inline int RunOnSmallDisk(const std::string& folder, int kilobytes, const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
            _exit(kSmallDiskUnavailable);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Inside the body: makes the small disk read-only.
inline bool MakeReadOnly(const std::string& folder) {
    return mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Inside the body: fills the small disk to the last byte with one more file.
inline bool FillUp(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    static const char block[1024] = {};
    for (std::size_t size = sizeof block; size > 0; size /= 2)
        while (write(fd, block, size) == static_cast<ssize_t>(size)) {
        }
    const int error = errno;
    close(fd);
    return error == ENOSPC;
}

}  // namespace vellumo::testing
