/*
 * Maps between the shape type names used in project files and catalogue positions, using one table
 * searched front to back in both directions.
 */
#include "shapes/ShapeTypeNames.h"

#include <array>
#include <utility>

namespace vellumo {
namespace {

// Boxes 0 to 3 also accept bare digit names. Each digit comes after its word name, so writing
// picks the word. The numbers are table numbers and are not always catalogue positions.
constexpr std::array<std::pair<const char*, int>, 22> kTypeNames{{
    {"simple-box", 0}, {"0", 0}, {"beveled-box", 1}, {"1", 1}, {"chamfer-box", 2}, {"2", 2},
    {"vista-box", 3}, {"3", 3}, {"tagged-box", 16}, {"dvd-box", 4}, {"dvd-box-sep", 5},
    {"cd-box", 6}, {"cd", 7}, {"screenshot", 15}, {"hard-book", 8}, {"hard-book-sep", 9},
    {"hard-book-opened", 14}, {"book-stack", 12}, {"soft-book", 10}, {"soft-book-sep", 11},
    {"soft-book-stack", 13}, {"sphere", 17},
}};

}  // namespace

int ShapeTypeNumber(const std::string& name) {
    for (const auto& [n, number] : kTypeNames)
        if (name == n) return number;
    // Unknown names give 0.
    return 0;
}

unsigned ShapePositionFromTypeName(const std::string& name, std::size_t catalogueSize) {
    int number = ShapeTypeNumber(name);
    // Numbers at or past the catalogue size fall back to 0. With sixteen entries, tagged-box (16)
    // and sphere (17) both give 0.
    if (static_cast<std::size_t>(number) >= catalogueSize) return 0;
    return static_cast<unsigned>(number);
}

std::string ShapeTypeName(unsigned position) {
    for (const auto& [n, number] : kTypeNames)
        if (static_cast<unsigned>(number) == position) return n;
    // Reached only for positions that no table entry carries.
    return "0";
}

}  // namespace vellumo
