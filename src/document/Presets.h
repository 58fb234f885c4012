#pragma once
// The twelve built-in presets: XML resources "preset01" .. "preset12" of type
// "preset-box" in the older project layout, applied over the current document.

#include <span>

#include "document/FileResult.h"

namespace vellumo {

class CoverDocument;

inline constexpr int kPresetCount = 12;
inline constexpr const char* kPresetLoadFailure = "Unable to load preset";

// Applies preset `index` + 1 (index 0..11). The document is not reset first: what the
// preset does not carry keeps its value (specular, light level, render settings,
// background colour and picture), every side starts empty, and both `modified` and
// `changed` are left set. Failure texts: "Unable to load preset" when the resource is
// missing or not well-formed (document unchanged), "Error: 0x%08X" for an engine failure.
FileResult LoadPreset(CoverDocument& document, int index);

// The reading half of LoadPreset for a preset text already in memory; the same failures.
FileResult ApplyPresetText(CoverDocument& document, std::span<const unsigned char> text);

}  // namespace vellumo
