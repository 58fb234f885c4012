#pragma once
// Replaces a file only by a complete new one: the bytes go to a temporary file in the
// same folder, are flushed to disk, and the temporary file is then renamed over the old
// name. Whatever fails or is interrupted, the old file stays as it was.

#include <string>
#include <string_view>

namespace vellumo {

// Returns 0 on success, otherwise the errno of the step that failed (the temporary file
// is removed again). A symbolic link at `path` is followed, so the link stays a link.
// Anything but a regular file at `path` (a folder, a device, a pipe) is left alone: EISDIR
// for a folder, EINVAL otherwise.
int ReplaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace vellumo
