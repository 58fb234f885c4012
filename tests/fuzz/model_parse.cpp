// Feeds arbitrary bytes to the model reader, the way LoadModel hands it a resource.
// Every object it keeps must be complete, so the mesh code can index it blindly.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "shapes/ModelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    vellumo::Model model;
    vellumo::Parse(data, size, model);
    for (const auto& object : model.objects) {
        if (object->triangles.size() != object->triangleCount || object->positions.size() != object->vertexCount)
            std::abort();
    }
    return 0;
}
