// Applies arbitrary bytes as a preset text, through the same reader LoadPreset uses.
// The document is not reset between inputs, as presets are applied one over another.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "document/CoverDocument.h"
#include "document/Presets.h"
#include "shapes/ShapeCatalogue.h"

namespace {

vellumo::CoverDocument& Document() {
    static std::unique_ptr<vellumo::CoverDocument> document = [] {
        auto d = std::make_unique<vellumo::CoverDocument>(&vellumo::Catalogue());
        d->Reset();
        d->Reset();
        return d;
    }();
    return *document;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    vellumo::CoverDocument& document = Document();
    vellumo::ApplyPresetText(document, std::span<const unsigned char>(data, size));
    if (document.shapeIndex >= vellumo::Catalogue().Size()) std::abort();
    return 0;
}
