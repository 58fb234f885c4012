#pragma once
// Writes a composed picture (8-bit B, G, R, A, rows from the top) as a PNG, JPEG or BMP
// file carrying the product name as its "software used" item. The format is always the
// one asked for, whatever the file name says.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/Picture.h"

namespace vellumo {

enum class ImageFormat { Png, Jpeg, Bmp };

// Written into every file: PNG tEXt "Software", JPEG EXIF tag 0x0131 (Software).
inline constexpr const char* kSoftwareName = "Vellumo";
inline constexpr int kDefaultJpegQuality = 75;

struct ImageWriteOptions {
    ImageFormat format = ImageFormat::Png;
    // PNG only: 32-bit RGBA with the picture's straight alpha (transparent background).
    // Otherwise the picture is written as opaque RGB and its alpha is ignored.
    bool keepAlpha = false;
    int jpegQuality = kDefaultJpegQuality;  // 1..100
};

// The save dialog's 1-based file-type index: 1 PNG, 2 JPEG, 3 BMP; anything else: none.
std::optional<ImageFormat> ImageFormatFromTypeIndex(int typeIndex);
// "image/png", "image/jpeg" or "image/bmp".
const char* ImageMimeType(ImageFormat format);

// Encodes the picture in memory. On failure returns false with a message in `error`.
bool EncodeImage(const Picture& picture, const ImageWriteOptions& options, std::vector<uint8_t>& bytes,
                 std::string& error);

// Encodes and writes the file. An existing file is replaced only by a complete new one:
// the data goes to a temporary file in the same folder, is flushed to disk and then
// renamed over the old name. On any failure the temporary file is removed, an old file
// stays as it was, and `error` says why (with the system's reason where there is one).
bool WriteImageFile(const std::string& path, const Picture& picture, const ImageWriteOptions& options,
                    std::string& error);

}  // namespace vellumo
