#pragma once
// The names project files use for the shape type. Reading is exact and case-sensitive,
// first match in table order, unknown names give 0. Writing takes the first name whose
// number equals the catalogue position, which is why the three scale-only shapes are
// written under each other's names ("book-stack" is the Opened Book) and read back to
// the same positions.

#include <string>

namespace vellumo {

// The number of a type name; numbers without a catalogue entry ("tagged-box" 16,
// "sphere" 17) and unknown names give 0, the Simple Box.
unsigned ShapePositionFromTypeName(const std::string& name, std::size_t catalogueSize);

// The raw table number of a name (0 when unknown).
int ShapeTypeNumber(const std::string& name);

// The name written for a catalogue position ("0" when none matches).
std::string ShapeTypeName(unsigned position);

}  // namespace vellumo
