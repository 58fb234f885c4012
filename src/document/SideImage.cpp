/*
 * Sets a side's picture file and decodes it while a SceneChange is held, and converts between the
 * float colour and a packed 24-bit value. Paths starting with "%ROOT%\" are resolved against
 * ExecutableFolder, which returns the override if one is set and otherwise reads /proc/self/exe.
 * Both setters mark the side as modified and changed.
 */
#include "document/SideImage.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <unistd.h>

#include "document/CoverDocument.h"
#include "render/SceneLock.h"

namespace vellumo {
namespace {

// One folder shared by the whole process; it stays empty until it is overridden.
std::string& ExecutableFolderOverride() {
    static std::string folder;
    return folder;
}

constexpr std::string_view kRootPrefix = "%ROOT%\\";

// "%ROOT%\Images\BoxFront.png" names a file beside the program; the rest of such a
// path is written with "\" and becomes a native path here.
bool ResolveRootPath(std::string& path) {
    // A path without the prefix, including "", passes through unchanged.
    if (path.compare(0, kRootPrefix.size(), kRootPrefix) != 0) return true;
    std::string folder = ExecutableFolder();
    // SetFile then returns early and leaves the file, the picture and the flags untouched.
    if (folder.empty()) return false;
    std::string rest = path.substr(kRootPrefix.size());
    std::replace(rest.begin(), rest.end(), '\\', '/');
    // With folder "/opt/app", "%ROOT%\Images\BoxFront.png" becomes "/opt/app/Images/BoxFront.png".
    path = folder + "/" + rest;
    return true;
}

}  // namespace

std::string ExecutableFolder() {
    if (!ExecutableFolderOverride().empty()) return ExecutableFolderOverride();
    char buffer[PATH_MAX];
    // readlink does not add a terminator, so only the n bytes it returned are used.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string path(buffer, static_cast<std::size_t>(n));
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash);
}

void OverrideExecutableFolder(const std::string& folder) { ExecutableFolderOverride() = folder; }

void SideImage::SetFile(const std::string& path) {
    std::string resolved = path;
    if (!ResolveRootPath(resolved)) return;
    file = resolved;

    // sceneChange lives until SetFile returns, so clearing, decoding and notifying the shape all
    // happen inside its scope.
    SceneChange sceneChange;
    // Clearing first means an empty path leaves the side with no picture.
    picture.Clear();
    if (!file.empty()) DecodePictureFile(file, picture);
    // owner is null until the document assigns it, and then no shape is told.
    if (owner && owner->shapeInstance) owner->shapeInstance->OnSidesChanged();
    modified = true;
    changed = true;
}

uint32_t SideImage::GetColorValue() const {
    // Values are clamped and then truncated: 0.5 becomes 127.
    auto byte = [](float c) { return static_cast<uint32_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f); };
    // Red 1, green 0.5 and blue 0 give 0x00007FFF.
    return (byte(color.b) << 16) | (byte(color.g) << 8) | byte(color.r);
}

void SideImage::SetColorValue(uint32_t value) {
    color.b = static_cast<float>((value >> 16) & 0xFF) / 255.0f;
    color.g = static_cast<float>((value >> 8) & 0xFF) / 255.0f;
    color.r = static_cast<float>(value & 0xFF) / 255.0f;
    // The packed value has no alpha, so the colour becomes fully opaque.
    color.a = 1.0f;
    modified = true;
    changed = true;
}

}  // namespace vellumo
