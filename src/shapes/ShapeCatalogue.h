#pragma once
// The sixteen shapes the user chooses from, in gallery order. Everything refers to an
// entry by its position; compatibility between entries decides what a shape switch keeps.

#include <cstddef>
#include <memory>
#include <vector>

#include "shapes/IShape.h"

namespace vellumo {

class ShapeCatalogue {
public:
    // The built-in catalogue, loading every model from the embedded resources.
    ShapeCatalogue();
    // A catalogue of the given entries (tests use small hand-made shapes).
    explicit ShapeCatalogue(std::vector<std::unique_ptr<IShape>> entries);
    ~ShapeCatalogue();

    std::size_t Size() const { return entries_.size(); }
    const IShape& At(std::size_t position) const { return *entries_[position]; }

    // Two type numbers fall into the same group: boxes {0..3}, DVD and CD boxes {4..6},
    // books {8..11}; every other number forms a group of its own.
    static bool Compatible(int typeA, int typeB);

private:
    std::vector<std::unique_ptr<IShape>> entries_;
};

// The process-wide catalogue, built on first use.
const ShapeCatalogue& Catalogue();

}  // namespace vellumo
