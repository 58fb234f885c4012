// Writes the bytes to a project file and opens it with LoadProject, as the Open command
// and the command line do. Side pictures named by the project are looked up beside it.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/CoverDocument.h"
#include "document/ProjectFile.h"
#include "shapes/ShapeCatalogue.h"

namespace {

// A 2 x 2 picture, 24 bits per pixel, that the seed projects name as a side beside them.
void WriteSidePicture(const std::string& path) {
    static const uint8_t bytes[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0,
                                    0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                    0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(bytes, 1, sizeof bytes, file);
    std::fclose(file);
}

const std::string& ProjectPath() {
    static const std::string path = [] {
        char folder[] = "/tmp/vellumo-fuzz-project-XXXXXX";
        if (!::mkdtemp(folder)) std::abort();
        WriteSidePicture(std::string(folder) + "/side.bmp");
        return std::string(folder) + "/fuzz.vlmx";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static vellumo::CoverDocument document(&vellumo::Catalogue());
    const std::string& path = ProjectPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    vellumo::LoadProject(document, path);
    // Whatever was read, the sides must match the shape for the renderer to index them.
    if (document.shapeIndex >= vellumo::Catalogue().Size()) std::abort();
    return 0;
}
