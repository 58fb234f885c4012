#pragma once
// The clipboard form of a composed picture: a version-5 device-independent bitmap
// (CF_DIBV5), 32 bits per pixel with alpha, rows from the bottom.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/Picture.h"

namespace vellumo {

inline constexpr std::size_t kBitmapV5HeaderSize = 124;
inline constexpr std::size_t kBitmapFileHeaderSize = 14;

// The 124-byte header followed by the picture's rows, last row first, each width x 4
// bytes B, G, R, A as the picture holds them. Empty for an empty picture (or when
// memory runs out).
std::vector<uint8_t> ClipboardBitmap(const Picture& picture);

// The same bitmap behind a 14-byte "BM" file header, for clipboards that carry
// image/bmp files rather than bare bitmaps.
std::vector<uint8_t> ClipboardBitmapFile(const Picture& picture);

}  // namespace vellumo
