#pragma once
// BMP decoding into a Picture (8-bit B, G, R, A, rows from the top).

#include <cstdint>
#include <span>

#include "document/Picture.h"

namespace vellumo {

// Decodes complete BMP data. Refuses, before allocating, sizes beyond kMaxPictureBytes.
// On failure returns false; `out` may then hold a partial picture the caller clears.
bool DecodeBmp(std::span<const uint8_t> bytes, Picture& out);

}  // namespace vellumo
