// The first, straightforward composition, kept as the yardstick that the fast one in
// preview/Compose.cpp must match byte for byte: per pixel, two-pass tent filtering in
// floating point, source-over with a division per channel.

#include "preview/core/ComposeReference.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace vellumo::reference {

namespace {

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

void Fill(Picture& picture, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t* p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, p += 4) {
            p[0] = b;
            p[1] = g;
            p[2] = r;
            p[3] = a;
        }
    }
}

// 16 x 16 tile from the top-left corner: light grey squares top-left and bottom-right.
void FillChecker(Picture& picture) {
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t* p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, p += 4) {
            const bool grey = ((x >> 3) & 1) == ((y >> 3) & 1);
            const uint8_t v = grey ? 0xCC : 0xFF;
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
}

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
    int first = 0;  // first destination pixel covered
    std::vector<int> start;  // offset into index/weight per destination pixel, plus an end
    std::vector<int> index;
    std::vector<float> weight;
};

AxisTaps MakeAxisTaps(int destinationFirst, int destinationEnd, int rectOrigin, int rectSize, int sourceSize) {
    AxisTaps taps;
    taps.first = destinationFirst;
    const double scale = static_cast<double>(sourceSize) / rectSize;
    const double radius = std::max(1.0, scale);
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
    }
    taps.start.push_back(static_cast<int>(taps.index.size()));
    return taps;
}

// Alpha-weighted colour of one pixel, on the 0..255 scale; a is 0..1.
struct Premultiplied {
    float b, g, r, a;
};

// Horizontally filtered source rows, kept while the destination rows still need them.
class FilteredRows {
public:
    FilteredRows(const Picture& source, const AxisTaps& columns, std::size_t slots)
        : source_(source), columns_(columns), width_(columns.start.size() - 1),
          tags_(slots, -1), rows_(slots * width_) {}

    const Premultiplied* Row(int sourceRow) {
        const std::size_t slot = static_cast<std::size_t>(sourceRow) % tags_.size();
        Premultiplied* row = rows_.data() + slot * width_;
        if (tags_[slot] != sourceRow) {
            Filter(sourceRow, row);
            tags_[slot] = sourceRow;
        }
        return row;
    }

private:
    void Filter(int sourceRow, Premultiplied* out) const {
        const uint8_t* in = source_.Row(sourceRow);
        for (std::size_t x = 0; x < width_; ++x) {
            Premultiplied sum{0, 0, 0, 0};
            for (int k = columns_.start[x]; k < columns_.start[x + 1]; ++k) {
                const uint8_t* p = in + static_cast<std::size_t>(columns_.index[k]) * 4;
                const float wa = columns_.weight[k] * (p[3] * (1.0f / 255.0f));
                sum.b += wa * p[0];
                sum.g += wa * p[1];
                sum.r += wa * p[2];
                sum.a += wa;
            }
            out[x] = sum;
        }
    }

    const Picture& source_;
    const AxisTaps& columns_;
    std::size_t width_;
    std::vector<int> tags_;
    std::vector<Premultiplied> rows_;
};

// Source-over of a premultiplied source on a straight-alpha destination pixel.
inline void BlendOver(const Premultiplied& s, uint8_t* d) {
    const float keep = 1.0f - s.a;
    const float da = d[3] * (1.0f / 255.0f) * keep;
    const float outA = s.a + da;
    if (!(outA > 0)) {
        d[0] = d[1] = d[2] = d[3] = 0;
        return;
    }
    d[0] = RoundToByte((s.b + d[0] * da) / outA);
    d[1] = RoundToByte((s.g + d[1] * da) / outA);
    d[2] = RoundToByte((s.r + d[2] * da) / outA);
    d[3] = RoundToByte(outA * 255.0f);
}

// Same size, same place: no filtering, every source pixel lands on its own pixel.
void DrawUnscaledOver(const Picture& source, Picture& destination) {
    for (int y = 0; y < destination.Height(); ++y) {
        const uint8_t* s = source.Row(y);
        uint8_t* d = destination.Row(y);
        for (int x = 0; x < destination.Width(); ++x, s += 4, d += 4) {
            if (s[3] == 255) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                d[3] = 255;
            } else if (s[3] != 0) {
                const float a = s[3] * (1.0f / 255.0f);
                BlendOver({s[0] * a, s[1] * a, s[2] * a, a}, d);
            }
        }
    }
}

// Draws `source` stretched into `rect` of the destination (clipped to it), source-over.
bool DrawStretchedOver(const Picture& source, const FrameRect& rect, Picture& destination) {
    if (source.Empty() || rect.Empty()) return true;
    if (rect.left == 0 && rect.top == 0 && rect.Width() == source.Width() && rect.Height() == source.Height() &&
        destination.Width() == source.Width() && destination.Height() == source.Height()) {
        DrawUnscaledOver(source, destination);
        return true;
    }
    const int x0 = std::max(rect.left, 0), x1 = std::min(rect.right, destination.Width());
    const int y0 = std::max(rect.top, 0), y1 = std::min(rect.bottom, destination.Height());
    if (x0 >= x1 || y0 >= y1) return true;
    try {
        const AxisTaps columns = MakeAxisTaps(x0, x1, rect.left, rect.Width(), source.Width());
        const AxisTaps rows = MakeAxisTaps(y0, y1, rect.top, rect.Height(), source.Height());
        // Enough slots for every row one destination row reads, plus rows shared with the next.
        int widest = 0;
        for (std::size_t i = 0; i + 1 < rows.start.size(); ++i)
            widest = std::max(widest, rows.start[i + 1] - rows.start[i]);
        FilteredRows filtered(source, columns, static_cast<std::size_t>(widest) + 2);
        std::vector<Premultiplied> line(static_cast<std::size_t>(x1 - x0));
        for (int y = y0; y < y1; ++y) {
            const std::size_t row = static_cast<std::size_t>(y - y0);
            uint8_t* d = destination.Row(y) + static_cast<std::size_t>(x0) * 4;
            std::fill(line.begin(), line.end(), Premultiplied{0, 0, 0, 0});
            for (int k = rows.start[row]; k < rows.start[row + 1]; ++k) {
                // Used before the next fetch, which may reuse its slot.
                const Premultiplied* src = filtered.Row(rows.index[k]);
                const float w = rows.weight[k];
                for (std::size_t x = 0; x < line.size(); ++x) {
                    line[x].b += w * src[x].b;
                    line[x].g += w * src[x].g;
                    line[x].r += w * src[x].r;
                    line[x].a += w * src[x].a;
                }
            }
            for (std::size_t x = 0; x < line.size(); ++x, d += 4) {
                Premultiplied s = line[x];
                s.a = std::clamp(s.a, 0.0f, 1.0f);
                if (s.a > 0) BlendOver(s, d);
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void DimRect(Picture& picture, int left, int top, int width, int height) {
    const int x0 = std::max(left, 0), x1 = std::min(left + width, picture.Width());
    const int y0 = std::max(top, 0), y1 = std::min(top + height, picture.Height());
    for (int y = y0; y < y1; ++y) {
        uint8_t* p = picture.Row(y) + static_cast<std::size_t>(x0) * 4;
        for (int x = x0; x < x1; ++x, p += 4) {
            // Black at alpha 128 over the pixel keeps 127/255 of it.
            const unsigned a = p[3];
            const unsigned outA = 128 + (a * 127 + 127) / 255;
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * a * 127 / 255 + outA / 2) / outA);
            p[3] = static_cast<uint8_t>(outA);
        }
    }
}

}  // namespace

void DimOutsideFrame(Picture& screen, const FrameRect& frame) {
    const int width = screen.Width(), height = screen.Height();
    if (frame.left != 0) {
        DimRect(screen, 0, 0, frame.left, height);
        DimRect(screen, width - frame.left, 0, frame.left, height);
    } else {
        DimRect(screen, 0, 0, width, frame.top);
        DimRect(screen, 0, height - frame.top, width, frame.top);
    }
}

bool Compose(const Picture& render, const ComposeBackground& background, const ComposeOptions& options, int width,
             int height, Picture& destination) {
    if (!destination.Reset(width, height)) return false;
    const bool screen = options.target == ComposeTarget::Screen;

    // 1. The background.
    if (background.mode == kBackgroundTransparent) {
        if (screen)
            FillChecker(destination);
        else
            Fill(destination, 0, 0, 0, 0);
    } else {
        Fill(destination, TruncateToByte(background.color.b), TruncateToByte(background.color.g),
             TruncateToByte(background.color.r), 255);
        if (background.mode == kBackgroundImage && background.tintedImage && !background.tintedImage->Empty()) {
            const FrameRect whole{0, 0, width, height};
            if (!DrawStretchedOver(*background.tintedImage, screen ? options.frame : whole, destination)) {
                destination.Clear();
                return false;
            }
        }
    }

    // 2. The render over the whole destination, whatever its own size.
    if (!DrawStretchedOver(render, {0, 0, width, height}, destination)) {
        destination.Clear();
        return false;
    }

    // 3. On screen, the region outside the final picture's frame.
    if (screen && options.dimOutsideFrame) reference::DimOutsideFrame(destination, options.frame);
    return true;
}

}  // namespace vellumo::reference
