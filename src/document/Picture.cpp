#include "document/Picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

#include "document/BmpDecoder.h"
#include "document/JpegDecoder.h"
#include "document/PngDecoder.h"

namespace vellumo {

Picture::Picture(int width, int height) { Reset(width, height); }

void Picture::Clear() {
    width_ = 0;
    height_ = 0;
    std::vector<uint8_t>().swap(pixels_);
}

bool Picture::SizeAllowed(long long width, long long height) {
    if (width <= 0 || height <= 0) return false;
    // Divide rather than multiply so that absurd declared sizes cannot overflow.
    const unsigned long long maxPixels = kMaxPictureBytes / 4;
    return static_cast<unsigned long long>(width) <= maxPixels / static_cast<unsigned long long>(height);
}

bool Picture::Reset(int width, int height) {
    Clear();
    if (!SizeAllowed(width, height)) return false;
    const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    try {
        pixels_.resize(pixelCount * 4);
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    // Opaque black: one pixel, then the filled part copied onto the rest, doubling each time.
    const uint8_t opaqueBlack[4] = {0, 0, 0, 255};
    std::memcpy(pixels_.data(), opaqueBlack, sizeof opaqueBlack);
    for (std::size_t done = 4; done < pixels_.size(); done *= 2)
        std::memcpy(pixels_.data() + done, pixels_.data(), std::min(done, pixels_.size() - done));
    width_ = width;
    height_ = height;
    return true;
}

// ---- bicubic read -----------------------------------------------------------------

namespace {

// The two pieces of the cubic convolution kernel with parameter a = -1 (0 beyond |t| = 2).
inline double KernelInner(double t) { return 1 - 2 * t * t + t * t * t; }         // |t| <= 1
inline double KernelOuter(double t) { return 4 - 8 * t + 5 * t * t - t * t * t; }  // 1 <= |t| <= 2

// Beyond 2^30 a float has no fractional part and truncation to int could overflow;
// stepping back by whole periods of the picture selects the same pixels.
inline double ReduceCoordinate(float value, int period) {
    double v = value;
    if (std::fabs(v) < 1073741824.0) return v;
    if (!std::isfinite(v)) return 0;
    return std::fmod(v, static_cast<double>(period));
}

// The four wrapped indices i-1 .. i+2 around the coordinate, and their weights.
struct Taps {
    int index[4];
    double weight[4];
};

inline Taps MakeTaps(double coordinate, int period) {
    Taps taps;
    // The pixel at or left of the coordinate: the four taps then surround it and their
    // weights add up to 1 on both sides of zero (truncation toward zero would shift the
    // taps of negative coordinates and brighten the picture there).
    const int whole = static_cast<int>(std::floor(coordinate));
    const double frac = coordinate - whole;  // exact, 0 <= frac < 1
    // Distances 1 + t, t, 1 - t, 2 - t each fall in one piece of the kernel.
    taps.weight[0] = KernelOuter(1 + frac);
    taps.weight[1] = KernelInner(frac);
    taps.weight[2] = KernelInner(1 - frac);
    taps.weight[3] = KernelOuter(2 - frac);
    int base = whole;
    if (base < 0 || base >= period) {
        base %= period;
        if (base < 0) base += period;
    }
    if (base >= 1 && base + 2 < period) {
        for (int k = 0; k < 4; ++k) taps.index[k] = base + k - 1;
        return taps;
    }
    for (int k = 0; k < 4; ++k) {
        int index = base + k - 1;
        if (index < 0) index += period;
        while (index >= period) index -= period;  // at most twice, for 1-pixel pictures
        taps.index[k] = index;
    }
    return taps;
}

// The weights of a cubic convolution add up to one only up to rounding; without this
// margin a constant picture of value n could read back as n - 1 after truncation. It is
// far below anything the exact weighted sum can tell apart from the next integer.
constexpr double kTruncationMargin = 1e-7;

// Bytes as doubles by lookup, cheaper than converting each of the 48 reads.
constexpr auto kByteValue = [] {
    std::array<double, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = i;
    return table;
}();

inline uint8_t ClampToByte(double value) {
    value += kTruncationMargin;
    if (!(value > 0)) return 0;
    if (value >= 255) return 255;
    return static_cast<uint8_t>(value);
}

}  // namespace

void Picture::SampleBicubic(float x, float y, uint8_t& b, uint8_t& g, uint8_t& r) const {
    if (Empty()) {
        b = g = r = 0;
        return;
    }
    const Taps columns = MakeTaps(ReduceCoordinate(x, width_), width_);
    const Taps rows = MakeTaps(ReduceCoordinate(y, height_), height_);

    const std::size_t offset[4] = {
        static_cast<std::size_t>(columns.index[0]) * 4, static_cast<std::size_t>(columns.index[1]) * 4,
        static_cast<std::size_t>(columns.index[2]) * 4, static_cast<std::size_t>(columns.index[3]) * 4};
    double sumB = 0, sumG = 0, sumR = 0;
    for (int k = 0; k < 4; ++k) {
        const double wy = rows.weight[k];
        // Sampling rows count from the bottom; storage runs from the top.
        const uint8_t* row = pixels_.data() + static_cast<std::size_t>(height_ - 1 - rows.index[k]) * width_ * 4;
        double rowB = 0, rowG = 0, rowR = 0;
        for (int m = 0; m < 4; ++m) {
            const uint8_t* p = row + offset[m];
            const double wx = columns.weight[m];
            rowB += wx * kByteValue[p[0]];
            rowG += wx * kByteValue[p[1]];
            rowR += wx * kByteValue[p[2]];
        }
        sumB += wy * rowB;
        sumG += wy * rowG;
        sumR += wy * rowR;
    }
    b = ClampToByte(sumB);
    g = ClampToByte(sumG);
    r = ClampToByte(sumR);
}

void Picture::PrefetchBicubic(float x, float y) const {
    if (Empty()) return;
    const Taps columns = MakeTaps(ReduceCoordinate(x, width_), width_);
    const Taps rows = MakeTaps(ReduceCoordinate(y, height_), height_);
    for (int k = 0; k < 4; ++k) {
        const uint8_t* row = pixels_.data() + static_cast<std::size_t>(height_ - 1 - rows.index[k]) * width_ * 4;
        // The four columns span at most two cache lines unless they wrap around.
        __builtin_prefetch(row + static_cast<std::size_t>(columns.index[0]) * 4);
        __builtin_prefetch(row + static_cast<std::size_t>(columns.index[3]) * 4);
    }
}

// ---- decoding -----------------------------------------------------------------------

namespace {

// No picture within kMaxPictureBytes needs a file larger than this: even 16-bit RGBA
// PNG data of the largest accepted size stays below it.
constexpr std::size_t kMaxPictureFileBytes = 2 * kMaxPictureBytes + (std::size_t{16} << 20);

bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> magic) {
    if (bytes.size() < magic.size()) return false;
    std::size_t i = 0;
    for (uint8_t m : magic)
        if (bytes[i++] != m) return false;
    return true;
}

// Reads a whole regular file. FIFOs and devices are refused without blocking on them.
bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = false;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        static_cast<unsigned long long>(info.st_size) <= kMaxPictureFileBytes) {
        try {
            bytes.resize(static_cast<std::size_t>(info.st_size));
            std::size_t done = 0;
            while (done < bytes.size()) {
                const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;  // error, or the file shrank while we read it
                done += static_cast<std::size_t>(n);
            }
            bytes.resize(done);
            ok = done > 0;
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace

bool DecodePictureBytes(std::span<const uint8_t> bytes, Picture& out) {
    out.Clear();
    bool ok = false;
    if (StartsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
        ok = DecodePng(bytes, out);
    else if (StartsWith(bytes, {0xFF, 0xD8, 0xFF}))
        ok = DecodeJpeg(bytes, out);
    else if (StartsWith(bytes, {'B', 'M'}))
        ok = DecodeBmp(bytes, out);
    if (!ok) out.Clear();
    return ok;
}

bool DecodePictureFile(const std::string& path, Picture& out) {
    out.Clear();
    std::vector<uint8_t> bytes;
    if (!ReadRegularFile(path, bytes)) return false;
    return DecodePictureBytes(bytes, out);
}

}  // namespace vellumo
