// Decodes arbitrary bytes as a side picture, the entry SetFile's file decoding uses.
// A picture is either decoded whole or left empty.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "document/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    vellumo::Picture picture;
    const bool ok = vellumo::DecodePictureBytes(std::span<const uint8_t>(data, size), picture);
    if (ok == picture.Empty()) std::abort();
    if (ok && picture.Pixels().size() != static_cast<std::size_t>(picture.Width()) * picture.Height() * 4)
        std::abort();
    return 0;
}
