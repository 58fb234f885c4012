#include "preview/Compose.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <vector>

namespace vellumo {

FrameRect ComputeOutputFrame(int clientWidth, int clientHeight, int outputWidth, int outputHeight) {
    if (clientWidth <= 0 || clientHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return {};
    const float cw = static_cast<float>(clientWidth), ch = static_cast<float>(clientHeight);
    const float w = static_cast<float>(outputWidth), h = static_cast<float>(outputHeight);
    const float scale = cw / ch < w / h ? w / cw : h / ch;
    const int frameWidth = static_cast<int>(w / scale + 0.5f);
    const int frameHeight = static_cast<int>(h / scale + 0.5f);
    const int left = (clientWidth - frameWidth) / 2;
    const int top = (clientHeight - frameHeight) / 2;
    return {left, top, left + frameWidth, top + frameHeight};
}

// How the composition is made fast without changing a byte of it:
// - every pixel goes through the same single-precision operations in the same order as the
//   plain per-pixel formulation (tent taps accumulated in tap order, source-over with its
//   division), only four pixels at a time in vector lanes, each lane plain IEEE arithmetic;
// - work whose result is known exactly is skipped: terms that add an exact zero (fully
//   transparent source rows and columns), the alpha arithmetic over opaque pixels, where
//   255 x (1/255) is exactly 1 and a + (1 - a) is exactly 1 for every a in (0, 1];
// - each destination row is finished (background, tinted image, render, dimmed bars) while
//   it is in the cache, and rows can be recomposed on their own.
namespace {

constexpr float kByteToUnit = 1.0f / 255.0f;
static_assert(255.0f * kByteToUnit == 1.0f, "the opaque fast path needs 255 x (1/255) = 1");
// Pixels are read and written as 32-bit words with blue in the low byte.
static_assert(std::endian::native == std::endian::little, "pixel words assume little-endian memory");

// Four lanes of floats or 32-bit integers; the compiler maps them onto SSE2 or NEON.
typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Int4 __attribute__((vector_size(16)));
typedef uint32_t Word4 __attribute__((vector_size(16)));

inline uint8_t RoundToByte(float value) {
    if (!(value > 0)) return 0;
    if (value >= 255) return 255;
    return static_cast<uint8_t>(value + 0.5f);
}

// Colour components become bytes by truncation: 1.0 gives 255, 0.5 gives 127.
inline uint8_t TruncateToByte(float component) {
    const float v = component * 255.0f;
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint8_t>(v);
}

// RoundToByte in every lane: NaN and values not above 0 give 0, 255 and above give 255.
inline Word4 RoundToBytes(Float4 v) {
    const Float4 zero = {0, 0, 0, 0}, top = {255, 255, 255, 255}, half = {0.5f, 0.5f, 0.5f, 0.5f};
    v = v > zero ? v : zero;
    v = v < top ? v : top;
    return reinterpret_cast<Word4>(__builtin_convertvector(v + half, Int4));
}

inline Float4 Channel(Word4 pixels, int shift) {
    return __builtin_convertvector(reinterpret_cast<Int4>((pixels >> shift) & 0xFFu), Float4);
}

inline Word4 Pack(Word4 b, Word4 g, Word4 r, Word4 a) { return b | (g << 8) | (r << 16) | (a << 24); }

inline Word4 Load4(const uint8_t* p) {
    Word4 w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

inline void Store4(uint8_t* p, Word4 w) { std::memcpy(p, &w, sizeof w); }

inline bool AllOpaque(const uint8_t* p) {
    uint64_t lo, hi;
    std::memcpy(&lo, p, 8);
    std::memcpy(&hi, p + 8, 8);
    constexpr uint64_t alphas = 0xFF000000FF000000ull;
    return (lo & hi & alphas) == alphas;
}

inline bool AllLanes(Int4 mask) {
    uint64_t lo, hi;
    std::memcpy(&lo, &mask, 8);
    std::memcpy(&hi, reinterpret_cast<const uint8_t*>(&mask) + 8, 8);
    return (lo & hi) == ~uint64_t{0};
}

inline bool AnyLane(Int4 mask) {
    uint64_t lo, hi;
    std::memcpy(&lo, &mask, 8);
    std::memcpy(&hi, reinterpret_cast<const uint8_t*>(&mask) + 8, 8);
    return (lo | hi) != 0;
}

// Source-over of four premultiplied source pixels (colour on the 0..255 scale, alpha 0..1)
// onto four straight-alpha destination pixels. Lanes where `draw` is clear keep their pixel.
inline void BlendOver4(Float4 sb, Float4 sg, Float4 sr, Float4 sa, Int4 draw, uint8_t* d) {
    const Word4 old = Load4(d);
    const Float4 db = Channel(old, 0), dg = Channel(old, 8), dr = Channel(old, 16);
    const Float4 keep = 1.0f - sa;
    Word4 out;
    if (AllOpaque(d)) {
        // The destination's share is keep itself and the result's alpha exactly 1, so the
        // division by it changes nothing.
        const Word4 opaque = {255, 255, 255, 255};
        out = Pack(RoundToBytes(sb + db * keep), RoundToBytes(sg + dg * keep), RoundToBytes(sr + dr * keep), opaque);
    } else {
        const Float4 da = Channel(old, 24) * kByteToUnit * keep;
        const Float4 outA = sa + da;
        out = Pack(RoundToBytes((sb + db * da) / outA), RoundToBytes((sg + dg * da) / outA),
                   RoundToBytes((sr + dr * da) / outA), RoundToBytes(outA * 255.0f));
        const Float4 zero = {0, 0, 0, 0};
        const Word4 none = {0, 0, 0, 0};
        out = outA > zero ? out : none;
    }
    Store4(d, draw ? out : old);
}

// Up to four pixels at `d`: whole groups in place, the rest through a small buffer.
template <typename Kernel>
inline void OnGroup(uint8_t* d, int count, Kernel&& kernel) {
    if (count == 4) {
        kernel(d);
        return;
    }
    // Opaque white beyond the row keeps the opaque fast path open; those lanes are not drawn.
    uint8_t buffer[16];
    std::memset(buffer, 0xFF, sizeof buffer);
    std::memcpy(buffer, d, static_cast<std::size_t>(count) * 4);
    kernel(buffer);
    std::memcpy(d, buffer, static_cast<std::size_t>(count) * 4);
}

// ---- background rows ------------------------------------------------------------------

uint32_t PixelWord(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    const uint8_t bytes[4] = {b, g, r, a};
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// The background by mode, one row at a time: the checkerboard (16 x 16 tile from the
// top-left corner, light grey squares top-left and bottom-right) on screen for a
// transparent background, clear in export mode, else the opaque background colour.
class BackgroundRows {
public:
    BackgroundRows(const ComposeBackground& background, bool screen, int width)
        : width_(static_cast<std::size_t>(width)) {
        if (background.mode == kBackgroundTransparent && screen) {
            const uint32_t grey = PixelWord(0xCC, 0xCC, 0xCC, 255), white = PixelWord(0xFF, 0xFF, 0xFF, 255);
            // Rows whose tile row starts grey, then rows that start white.
            patterns_.resize(2 * width_);
            for (std::size_t x = 0; x < width_; ++x) {
                const bool greyColumn = ((x >> 3) & 1) == 0;
                patterns_[x] = greyColumn ? grey : white;
                patterns_[width_ + x] = greyColumn ? white : grey;
            }
            checker_ = true;
            return;
        }
        const uint32_t plain = background.mode == kBackgroundTransparent
                                   ? 0
                                   : PixelWord(TruncateToByte(background.color.b), TruncateToByte(background.color.g),
                                               TruncateToByte(background.color.r), 255);
        patterns_.assign(width_, plain);
    }

    void Fill(uint8_t* row, int y) const {
        const std::size_t pattern = checker_ && ((y >> 3) & 1) != 0 ? width_ : 0;
        std::memcpy(row, patterns_.data() + pattern, width_ * 4);
    }

private:
    std::size_t width_;
    bool checker_ = false;
    std::vector<uint32_t> patterns_;
};

// ---- stretching -------------------------------------------------------------------------

// Index into 0..size-1 as a tiling that flips at each edge: -1 reads 0, size reads size-1.
inline int MirrorIndex(int i, int size) {
    const int period = 2 * size;
    i %= period;
    if (i < 0) i += period;
    return i < size ? i : period - 1 - i;
}

// Source taps and weights for each destination pixel along one axis. Pixel centres sit
// at half-integers on both sides; the tent filter is the bilinear one when enlarging and
// widens to the source footprint when shrinking, so that no source pixel is skipped.
struct AxisTaps {
    std::vector<int> start;  // offset into index/weight per destination pixel, plus an end
    std::vector<int> index;
    std::vector<float> weight;
    int widest = 0;  // most taps of one destination pixel
};

AxisTaps MakeAxisTaps(int destinationFirst, int destinationEnd, int rectOrigin, int rectSize, int sourceSize) {
    AxisTaps taps;
    const double scale = static_cast<double>(sourceSize) / rectSize;
    const double radius = std::max(1.0, scale);
    const std::size_t count = static_cast<std::size_t>(std::max(destinationEnd - destinationFirst, 0));
    taps.start.reserve(count + 1);
    taps.index.reserve(count * static_cast<std::size_t>(2 * radius + 2));
    taps.weight.reserve(taps.index.capacity());
    for (int d = destinationFirst; d < destinationEnd; ++d) {
        taps.start.push_back(static_cast<int>(taps.index.size()));
        const double centre = (d + 0.5 - rectOrigin) * scale - 0.5;
        const int lo = static_cast<int>(std::ceil(centre - radius));
        const int hi = static_cast<int>(std::floor(centre + radius));
        const std::size_t begin = taps.weight.size();
        double total = 0;
        for (int i = lo; i <= hi; ++i) {
            const double w = 1.0 - std::fabs(i - centre) / radius;
            if (w <= 0) continue;
            taps.index.push_back(MirrorIndex(i, sourceSize));
            taps.weight.push_back(static_cast<float>(w));
            total += w;
        }
        for (std::size_t k = begin; k < taps.weight.size(); ++k)
            taps.weight[k] = static_cast<float>(taps.weight[k] / total);
        taps.widest = std::max(taps.widest, static_cast<int>(taps.weight.size() - begin));
    }
    taps.start.push_back(static_cast<int>(taps.index.size()));
    return taps;
}

// Four neighbouring destination pixels, alpha-weighted colour (0..255 scale) and alpha
// (0..1), channel by channel.
struct Quad {
    Float4 b, g, r, a;
};

// A horizontally filtered source row. Quads outside [first, end) are all zero; with
// first == end the whole row is transparent and its quads are not even filled in.
struct FilteredRow {
    const Quad* quads = nullptr;
    int first = 0, end = 0;
};

// Horizontally filtered source rows, kept while the destination rows still need them.
class FilteredRows {
public:
    FilteredRows(const Picture& source, const AxisTaps& columns, std::size_t slots)
        : source_(source), columns_(columns), width_(static_cast<int>(columns.start.size()) - 1),
          quadsPerRow_((width_ + 3) / 4), slots_(static_cast<unsigned>(slots)), tags_(slots, -1), rows_(slots),
          quads_(slots * static_cast<std::size_t>(quadsPerRow_)),
          colours_(static_cast<std::size_t>(source.Width() + 3) & ~std::size_t{3}),
          alphas_(colours_.size()) {}

    FilteredRow Row(int sourceRow) {
        const std::size_t slot = static_cast<std::size_t>(static_cast<unsigned>(sourceRow) % slots_);
        if (tags_[slot] != sourceRow) {
            rows_[slot] = Filter(sourceRow, quads_.data() + slot * static_cast<std::size_t>(quadsPerRow_));
            tags_[slot] = sourceRow;
        }
        return rows_[slot];
    }

private:
    FilteredRow Filter(int sourceRow, Quad* out) {
        FilteredRow row{out, 0, 0};
        // 1. The source row as floats, (b, g, r, 1) and alpha / 255 apart; a row with no
        //    visible pixel adds nothing anywhere.
        const uint8_t* in = source_.Row(sourceRow);
        const std::size_t width = static_cast<std::size_t>(source_.Width());
        Word4 visible = {0, 0, 0, 0};
        const Float4 one = {1, 1, 1, 1};
        for (std::size_t x = 0; x < width; x += 4, in += 16) {
            // Four pixels at a time, channel by channel, then turned back into (b, g, r, 1).
            Word4 words;
            if (x + 4 <= width) {
                words = Load4(in);
            } else {
                uint8_t pixels[16] = {};
                std::memcpy(pixels, in, (width - x) * 4);
                words = Load4(pixels);
            }
            const Float4 b = Channel(words, 0), g = Channel(words, 8), r = Channel(words, 16);
            const Float4 bg0 = __builtin_shufflevector(b, g, 0, 4, 1, 5), r10 = __builtin_shufflevector(r, one, 0, 4, 1, 5);
            const Float4 bg2 = __builtin_shufflevector(b, g, 2, 6, 3, 7), r12 = __builtin_shufflevector(r, one, 2, 6, 3, 7);
            Float4* colour = colours_.data() + x;
            colour[0] = __builtin_shufflevector(bg0, r10, 0, 1, 4, 5);
            colour[1] = __builtin_shufflevector(bg0, r10, 2, 3, 6, 7);
            colour[2] = __builtin_shufflevector(bg2, r12, 0, 1, 4, 5);
            colour[3] = __builtin_shufflevector(bg2, r12, 2, 3, 6, 7);
            const Float4 alpha = Channel(words, 24) * kByteToUnit;
            std::memcpy(alphas_.data() + x, &alpha, sizeof alpha);
            visible |= words >> 24;
        }
        if (!AnyLane(reinterpret_cast<Int4>(visible))) return row;
        // 2. Each destination column: the alpha-weighted taps in order. The alpha lane
        //    gathers wa x 1 = wa, the weight itself.
        const int* start = columns_.start.data();
        const int* index = columns_.index.data();
        const float* weight = columns_.weight.data();
        int first = quadsPerRow_, last = -1;
        out[quadsPerRow_ - 1] = Quad{};
        for (int x = 0; x < width_; ++x) {
            Float4 sum = {0, 0, 0, 0};
            for (int k = start[x]; k < start[x + 1]; ++k) {
                const float wa = weight[k] * alphas_[static_cast<std::size_t>(index[k])];
                sum += wa * colours_[static_cast<std::size_t>(index[k])];
            }
            Quad& quad = out[x >> 2];
            const int lane = x & 3;
            quad.b[lane] = sum[0];
            quad.g[lane] = sum[1];
            quad.r[lane] = sum[2];
            quad.a[lane] = sum[3];
            if (sum[3] != 0) {
                first = std::min(first, x >> 2);
                last = x >> 2;
            }
        }
        if (last >= 0) {
            row.first = first;
            row.end = last + 1;
        }
        return row;
    }

    const Picture& source_;
    const AxisTaps& columns_;
    int width_;
    int quadsPerRow_;
    unsigned slots_;
    std::vector<int> tags_;
    std::vector<FilteredRow> rows_;
    std::vector<Quad> quads_;
    std::vector<Float4> colours_;
    std::vector<float> alphas_;
};

// One picture drawn source-over, stretched into a rectangle of the destination (clipped to
// it) with the tent filter, row by row. A picture that exactly covers a destination of its
// own size is drawn pixel for pixel, without filtering.
class StretchedLayer {
public:
    StretchedLayer(const StretchedLayer&) = delete;
    StretchedLayer& operator=(const StretchedLayer&) = delete;

    // Prepared for destination rows [firstRow, endRow) of a destination width x height.
    StretchedLayer(const Picture& source, const FrameRect& rect, int width, int height, int firstRow, int endRow)
        : source_(source) {
        if (source.Empty() || rect.Empty()) return;
        if (rect.left == 0 && rect.top == 0 && rect.Width() == source.Width() && rect.Height() == source.Height() &&
            width == source.Width() && height == source.Height()) {
            unscaled_ = true;
            x0_ = 0;
            x1_ = width;
            y0_ = std::max(firstRow, 0);
            y1_ = std::min(endRow, height);
            return;
        }
        x0_ = std::max(rect.left, 0);
        x1_ = std::min(rect.right, width);
        y0_ = std::max({rect.top, 0, firstRow});
        y1_ = std::min({rect.bottom, height, endRow});
        if (x0_ >= x1_ || y0_ >= y1_) {
            y0_ = y1_ = 0;  // nothing of the picture lands on these rows
            return;
        }
        columns_ = MakeAxisTaps(x0_, x1_, rect.left, rect.Width(), source.Width());
        rows_ = MakeAxisTaps(y0_, y1_, rect.top, rect.Height(), source.Height());
        // Enough slots for every row one destination row reads, plus rows shared with the next.
        filtered_.emplace(source, columns_, static_cast<std::size_t>(rows_.widest) + 2);
        taps_.resize(static_cast<std::size_t>(rows_.widest));
    }

    void DrawRow(int y, uint8_t* row) {
        if (y < y0_ || y >= y1_) return;
        if (unscaled_)
            DrawUnscaledRow(source_.Row(y), row, x1_);
        else
            DrawFilteredRow(y, row + static_cast<std::size_t>(x0_) * 4);
    }

private:
    struct Tap {
        float weight;
        FilteredRow row;
    };

    // The row's taps that add anything, in tap order, and the quads any of them reaches.
    int GatherTaps(int y, int& first, int& end) {
        const std::size_t i = static_cast<std::size_t>(y - y0_);
        int count = 0;
        first = std::numeric_limits<int>::max();
        end = 0;
        for (int k = rows_.start[i]; k < rows_.start[i + 1]; ++k) {
            // Every row of one destination row stays in its own slot while it is used.
            const FilteredRow row = filtered_->Row(rows_.index[static_cast<std::size_t>(k)]);
            if (row.first == row.end) continue;
            taps_[static_cast<std::size_t>(count++)] = {rows_.weight[static_cast<std::size_t>(k)], row};
            first = std::min(first, row.first);
            end = std::max(end, row.end);
        }
        return count;
    }

    void DrawFilteredRow(int y, uint8_t* d) {
        int first = 0, end = 0;
        const int count = GatherTaps(y, first, end);
        const int width = x1_ - x0_;
        for (int q = first; q < end && count > 0; ++q) {
            // Vertical taps in order; the first one starts the sum as 0 + w x v would.
            const Quad& s0 = taps_[0].row.quads[q];
            const float w0 = taps_[0].weight;
            Float4 b = w0 * s0.b, g = w0 * s0.g, r = w0 * s0.r, a = w0 * s0.a;
            for (int k = 1; k < count; ++k) {
                const Quad& s = taps_[static_cast<std::size_t>(k)].row.quads[q];
                const float w = taps_[static_cast<std::size_t>(k)].weight;
                b += w * s.b;
                g += w * s.g;
                r += w * s.r;
                a += w * s.a;
            }
            const Float4 zero = {0, 0, 0, 0}, one = {1, 1, 1, 1};
            a = a < zero ? zero : (one < a ? one : a);
            const Int4 draw = a > zero;
            if (!AnyLane(draw)) continue;
            if (AllLanes(a == one) && 4 * q + 4 <= width) {
                // Alpha 1 everywhere: what lies below gets a share of exactly 0.
                const Word4 opaque = {255, 255, 255, 255};
                Store4(d + static_cast<std::size_t>(q) * 16,
                       Pack(RoundToBytes(b), RoundToBytes(g), RoundToBytes(r), opaque));
                continue;
            }
            OnGroup(d + static_cast<std::size_t>(q) * 16, std::min(4, width - 4 * q),
                    [&](uint8_t* p) { BlendOver4(b, g, r, a, draw, p); });
        }
    }

    static void DrawUnscaledRow(const uint8_t* s, uint8_t* d, int width) {
        for (int x = 0; x < width; x += 4, s += 16, d += 16) {
            const int count = std::min(4, width - x);
            uint8_t source[16] = {};
            std::memcpy(source, s, static_cast<std::size_t>(count) * 4);
            const Word4 pixels = Load4(source);
            const Int4 draw = reinterpret_cast<Int4>(pixels >> 24) != 0;
            if (!AnyLane(draw)) continue;
            if (count == 4 && AllOpaque(source)) {
                // Alpha 255 is exactly 1: the pixel itself.
                std::memcpy(d, source, 16);
                continue;
            }
            const Float4 a = Channel(pixels, 24) * kByteToUnit;
            const Float4 b = Channel(pixels, 0) * a, g = Channel(pixels, 8) * a, r = Channel(pixels, 16) * a;
            OnGroup(d, count, [&](uint8_t* p) { BlendOver4(b, g, r, a, draw, p); });
        }
    }

    const Picture& source_;
    bool unscaled_ = false;
    int x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0;
    AxisTaps columns_, rows_;
    std::optional<FilteredRows> filtered_;
    std::vector<Tap> taps_;
};

// ---- dimmed bars ----------------------------------------------------------------------

// Black at alpha 128 over a pixel of alpha a keeps 127/255 of it.
inline void DimPixel(uint8_t* p) {
    const unsigned a = p[3];
    const unsigned outA = 128 + (a * 127 + 127) / 255;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * a * 127 / 255 + outA / 2) / outA);
    p[3] = static_cast<uint8_t>(outA);
}

// DimPixel of an opaque pixel, channel by channel (its alpha stays 255).
const std::array<uint8_t, 256> kDimmedOpaque = [] {
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
        uint8_t p[4] = {static_cast<uint8_t>(v), 0, 0, 255};
        DimPixel(p);
        table[static_cast<std::size_t>(v)] = p[0];
    }
    return table;
}();

// The two bars outside the frame: both take the left margin (or, when that is 0, the top
// margin), the first from the near edge and the second from the far one.
class DimBars {
public:
    DimBars(const FrameRect& frame, int width, int height) {
        if (frame.left != 0) {
            bars_[0] = Clip(0, 0, frame.left, height, width, height);
            bars_[1] = Clip(width - frame.left, 0, frame.left, height, width, height);
        } else {
            bars_[0] = Clip(0, 0, width, frame.top, width, height);
            bars_[1] = Clip(0, height - frame.top, width, frame.top, width, height);
        }
    }

    void DimRow(uint8_t* row, int y) const {
        for (const FrameRect& bar : bars_) {
            if (y < bar.top || y >= bar.bottom) continue;
            uint8_t* p = row + static_cast<std::size_t>(bar.left) * 4;
            for (int x = bar.left; x < bar.right; ++x, p += 4) {
                if (p[3] == 255) {
                    p[0] = kDimmedOpaque[p[0]];
                    p[1] = kDimmedOpaque[p[1]];
                    p[2] = kDimmedOpaque[p[2]];
                } else {
                    DimPixel(p);
                }
            }
        }
    }

private:
    static FrameRect Clip(int left, int top, int w, int h, int width, int height) {
        return {std::max(left, 0), std::max(top, 0), std::min(left + w, width), std::min(top + h, height)};
    }

    FrameRect bars_[2];
};

// ---- rows of a composition ------------------------------------------------------------

// Composes rows [firstRow, endRow) of `destination`, which already has the composition's
// size. `layer`, when given, is the background with the tinted image already drawn, at the
// destination's size. Throws std::bad_alloc when memory runs out.
void ComposeBand(const Picture& render, const ComposeBackground& background, const ComposeOptions& options,
                 int firstRow, int endRow, const Picture* layer, Picture& destination) {
    const int width = destination.Width(), height = destination.Height();
    firstRow = std::max(firstRow, 0);
    endRow = std::min(endRow, height);
    if (firstRow >= endRow) return;
    const bool screen = options.target == ComposeTarget::Screen;
    const FrameRect whole{0, 0, width, height};

    const BackgroundRows fill(background, screen, width);
    std::optional<StretchedLayer> tint;
    if (!layer && background.mode == kBackgroundImage && background.tintedImage && !background.tintedImage->Empty())
        tint.emplace(*background.tintedImage, screen ? options.frame : whole, width, height, firstRow, endRow);
    StretchedLayer picture(render, whole, width, height, firstRow, endRow);
    std::optional<DimBars> bars;
    if (screen && options.dimOutsideFrame) bars.emplace(options.frame, width, height);

    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = firstRow; y < endRow; ++y) {
        uint8_t* row = destination.Row(y);
        // 1. The background.
        if (layer) {
            std::memcpy(row, layer->Row(y), rowBytes);
        } else {
            fill.Fill(row, y);
            if (tint) tint->DrawRow(y, row);
        }
        // 2. The render over the whole destination, whatever its own size.
        picture.DrawRow(y, row);
        // 3. On screen, the region outside the final picture's frame.
        if (bars) bars->DimRow(row, y);
    }
}

// The destination at width x height; its pixels are all rewritten by the composition, so
// one that already has the size is kept as it is.
bool SizeDestination(Picture& destination, int width, int height) {
    if (destination.Width() == width && destination.Height() == height && !destination.Empty()) return true;
    return destination.Reset(width, height);
}

}  // namespace

void DimOutsideFrame(Picture& screen, const FrameRect& frame) {
    const DimBars bars(frame, screen.Width(), screen.Height());
    for (int y = 0; y < screen.Height(); ++y) bars.DimRow(screen.Row(y), y);
}

bool Compose(const Picture& render, const ComposeBackground& background, const ComposeOptions& options, int width,
             int height, Picture& destination) {
    if (!SizeDestination(destination, width, height)) return false;
    try {
        ComposeBand(render, background, options, 0, height, nullptr, destination);
    } catch (const std::bad_alloc&) {
        destination.Clear();
        return false;
    }
    return true;
}

bool ComposeRows(const Picture& render, const ComposeBackground& background, const ComposeOptions& options,
                 int firstRow, int endRow, Picture& destination) {
    if (destination.Empty()) return false;
    try {
        ComposeBand(render, background, options, firstRow, endRow, nullptr, destination);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

RowRange ComposedRowsReached(int renderHeight, int height, int firstRenderRow, int endRenderRow) {
    firstRenderRow = std::max(firstRenderRow, 0);
    endRenderRow = std::min(endRenderRow, renderHeight);
    if (height <= 0 || firstRenderRow >= endRenderRow) return {};
    // The rows whose taps read any of the changed render rows.
    const AxisTaps rows = MakeAxisTaps(0, height, 0, height, renderHeight);
    RowRange reached{height, 0};
    for (int y = 0; y < height; ++y) {
        const std::size_t i = static_cast<std::size_t>(y);
        for (int k = rows.start[i]; k < rows.start[i + 1]; ++k) {
            const int source = rows.index[static_cast<std::size_t>(k)];
            if (source >= firstRenderRow && source < endRenderRow) {
                reached.first = std::min(reached.first, y);
                reached.end = y + 1;
                break;
            }
        }
    }
    return reached.Empty() ? RowRange{} : reached;
}

// ---- composer ---------------------------------------------------------------------------

const Picture* Composer::Layer(const ComposeBackground& background, const ComposeOptions& options, int width,
                               int height) {
    const Picture* tinted = background.tintedImage;
    if (background.mode != kBackgroundImage || !tinted || tinted->Empty()) return nullptr;
    const bool screen = options.target == ComposeTarget::Screen;
    const LayerKey key{background.mode,  background.color,  tinted, background.tintedVersion, tinted->Width(),
                       tinted->Height(), screen ? options.frame : FrameRect{0, 0, width, height}, width, height};
    if (layerValid_ && key == layerKey_) return &layer_;
    // The colour with the tinted image stretched into place, nothing drawn over it.
    layerValid_ = false;
    ComposeOptions layerOptions = options;
    layerOptions.dimOutsideFrame = false;
    try {
        if (!SizeDestination(layer_, width, height)) return nullptr;
        ComposeBand(Picture(), background, layerOptions, 0, height, nullptr, layer_);
    } catch (const std::bad_alloc&) {
        layer_.Clear();
        return nullptr;
    }
    layerKey_ = key;
    layerValid_ = true;
    return &layer_;
}

bool Composer::Compose(const Picture& render, const ComposeBackground& background, const ComposeOptions& options,
                       int width, int height, Picture& destination) {
    if (!SizeDestination(destination, width, height)) return false;
    try {
        ComposeBand(render, background, options, 0, height, Layer(background, options, width, height), destination);
    } catch (const std::bad_alloc&) {
        destination.Clear();
        return false;
    }
    return true;
}

bool Composer::ComposeRows(const Picture& render, const ComposeBackground& background, const ComposeOptions& options,
                           int firstRow, int endRow, Picture& destination) {
    if (destination.Empty()) return false;
    try {
        ComposeBand(render, background, options, firstRow, endRow,
                    Layer(background, options, destination.Width(), destination.Height()), destination);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void Composer::Forget() {
    layer_.Clear();
    layerValid_ = false;
}

bool BuildExportPicture(const Picture& render, const ComposeBackground& background, Picture& destination) {
    ComposeOptions options;
    options.target = ComposeTarget::Export;
    return Compose(render, background, options, render.Width(), render.Height(), destination);
}

// ---- tinted background ----------------------------------------------------------------

namespace {

bool SamePathIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        const unsigned char lx = x >= 'A' && x <= 'Z' ? x + 32 : x;
        const unsigned char ly = y >= 'A' && y <= 'Z' ? y + 32 : y;
        if (lx != ly) return false;
    }
    return true;
}

}  // namespace

void TintedBackground::Update(int mode, const Color4& color, const std::string& imagePath) {
    if (!(color == color_)) {
        color_ = color;
        DropTinted();
    }
    if (mode != kBackgroundImage) {
        path_.clear();
        image_.Clear();
        DropTinted();
        return;
    }
    if (!SamePathIgnoringCase(imagePath, path_)) {
        image_.Clear();
        DropTinted();
        path_ = imagePath;
        if (!path_.empty()) DecodePictureFile(path_, image_);
    }
    if (!image_.Empty() && tinted_.Empty()) Retint();
}

void TintedBackground::DropTinted() {
    if (tinted_.Empty()) return;
    tinted_.Clear();
    ++version_;
}

// The colour matrix with (red, green, blue) of the background colour on its diagonal:
// each channel is scaled by its component; the image's own alpha is dropped.
void TintedBackground::Retint() {
    uint8_t table[3][256];
    const float factor[3] = {std::clamp(color_.b, 0.0f, 1.0f), std::clamp(color_.g, 0.0f, 1.0f),
                             std::clamp(color_.r, 0.0f, 1.0f)};
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) table[c][v] = RoundToByte(static_cast<float>(v) * factor[c]);
    ++version_;
    if (!tinted_.Reset(image_.Width(), image_.Height())) return;
    for (int y = 0; y < image_.Height(); ++y) {
        const uint8_t* in = image_.Row(y);
        uint8_t* out = tinted_.Row(y);
        for (int x = 0; x < image_.Width(); ++x, in += 4, out += 4) {
            out[0] = table[0][in[0]];
            out[1] = table[1][in[1]];
            out[2] = table[2][in[2]];
            out[3] = 255;
        }
    }
}

}  // namespace vellumo
