#pragma once
// A decoded side or background picture: 8-bit blue, green, red, alpha per pixel, rows
// stored from the top. Pictures without alpha get 255. The renderer samples it with the
// bicubic read below, which counts rows from the bottom.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vellumo {

class Picture {
public:
    Picture() = default;
    Picture(int width, int height);  // opaque black

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    void Clear();

    // Makes the picture width x height, opaque black. A size that is not positive or
    // whose pixels would exceed kMaxPictureBytes, or memory running out, leaves the
    // picture empty and returns false; nothing is allocated for a refused size.
    bool Reset(int width, int height);

    // Row y counted from the top; 4 bytes B, G, R, A per pixel.
    uint8_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_ * 4; }
    const uint8_t* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_ * 4; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }

    // Bicubic read at (x, y) in pixel units, y counted from the bottom row upwards, with
    // the cubic convolution kernel of parameter -1 over the 4 x 4 neighbourhood of
    // pixel (integer part of x, integer part of y) (truncation toward zero); coordinates outside the picture wrap around. Each
    // channel of the weighted sum is clamped to 0..255 and truncated.
    void SampleBicubic(float x, float y, uint8_t& b, uint8_t& g, uint8_t& r) const;
    // Starts loading the pixels SampleBicubic(x, y) will read, so that a caller with other
    // work to do first finds them in the cache: a side picture is larger than the cache,
    // and the read would otherwise wait on four rows of it.
    void PrefetchBicubic(float x, float y) const;

    // Whether width x height pixels of 4 bytes stay within kMaxPictureBytes (and are
    // positive). Decoders ask this before allocating anything for a declared size.
    static bool SizeAllowed(long long width, long long height);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

// Pictures whose pixels would take more than this are refused as unreadable.
inline constexpr std::size_t kMaxPictureBytes = std::size_t{512} << 20;

// Decodes a JPEG, PNG or BMP picture recognised by its content (not its name). On any
// failure (missing or unreadable file, damaged data, unknown format, too large) returns
// false and leaves `out` empty.
bool DecodePictureFile(const std::string& path, Picture& out);
bool DecodePictureBytes(std::span<const uint8_t> bytes, Picture& out);

}  // namespace vellumo
