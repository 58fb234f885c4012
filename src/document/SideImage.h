#pragma once
// One side of the current shape: its picture file, the colour that tints it, and the
// decoded picture the renderer samples.

#include <cstdint>
#include <string>

#include "document/Picture.h"
#include "render/Color4.h"

namespace vellumo {

class CoverDocument;

class SideImage {
public:
    explicit SideImage(std::string name) : name(std::move(name)) {}

    // Sets the picture file and decodes it under the scene lock. A path that starts with
    // "%ROOT%\" is resolved against the folder of the program's executable.
    void SetFile(const std::string& path);

    // 24-bit colour value with red in the low byte, as colour buttons produce it.
    uint32_t GetColorValue() const;
    void SetColorValue(uint32_t value);

    std::string name;
    std::string file;
    Color4 color{1, 1, 1, 1};
    bool modified = false;
    bool changed = false;
    Picture picture;
    // The document whose shape is told when the picture changes; set by the document.
    CoverDocument* owner = nullptr;
};

// Folder of the running executable without a trailing separator ("" if unknown).
// Tests and tools may point it elsewhere (an empty folder restores the real one).
std::string ExecutableFolder();
void OverrideExecutableFolder(const std::string& folder);

}  // namespace vellumo
