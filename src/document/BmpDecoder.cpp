#include "document/BmpDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace vellumo {

// Layout read here (all little-endian):
//
//   offset  size  field                       notes
//   0       2     "BM"
//   10      4     offset of the pixel data
//   14      4     info header size            12 (OS/2 core), 40, 52, 56, 108 or 124
//   core header (12):  width u16, height u16, planes u16, bits per pixel u16;
//                      palette entries of 3 bytes B, G, R
//   info header (>= 40): width i32, height i32 (negative: rows from the top), planes u16,
//                      bits per pixel u16, compression u32 (0 none, 1 RLE8, 2 RLE4,
//                      3 bit fields, 6 bit fields with alpha), image size u32,
//                      resolution 2 x i32, colours used u32, colours important u32,
//                      then (52+) red, green, blue masks and (56+) alpha mask;
//                      a 40-byte header with compression 3 or 6 is followed by 3 or 4 masks;
//                      palette entries of 4 bytes B, G, R, unused
//   pixel data: rows from the bottom unless the height is negative, each row padded to a
//   multiple of 4 bytes; bit fields for 16 and 32 bits per pixel (16 bits default to 5-5-5).

namespace {

enum Compression : uint32_t { kNone = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

constexpr std::size_t kFileHeaderSize = 14;

uint16_t U16(std::span<const uint8_t> b, std::size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
uint32_t U32(std::span<const uint8_t> b, std::size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
int32_t I32(std::span<const uint8_t> b, std::size_t at) { return static_cast<int32_t>(U32(b, at)); }

struct Header {
    long long width = 0;
    long long height = 0;  // always positive here
    bool topDown = false;
    int bitsPerPixel = 0;
    uint32_t compression = kNone;
    uint32_t coloursUsed = 0;
    std::size_t paletteOffset = 0;
    std::size_t paletteEntrySize = 4;
    std::size_t dataOffset = 0;
    bool hasMasks = false;
    uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
};

bool ReadHeader(std::span<const uint8_t> b, Header& h) {
    if (b.size() < kFileHeaderSize + 4) return false;
    h.dataOffset = U32(b, 10);
    const uint32_t infoSize = U32(b, 14);
    if (infoSize > b.size() - kFileHeaderSize) return false;
    if (infoSize == 12) {
        h.width = U16(b, 18);
        h.height = U16(b, 20);
        h.bitsPerPixel = U16(b, 24);
        h.paletteEntrySize = 3;
        h.paletteOffset = kFileHeaderSize + 12;
        return true;
    }
    if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124) return false;
    h.width = I32(b, 18);
    const long long height = I32(b, 22);
    h.topDown = height < 0;
    h.height = height < 0 ? -height : height;
    h.bitsPerPixel = U16(b, 28);
    h.compression = U32(b, 30);
    h.coloursUsed = U32(b, 46);
    std::size_t maskAt = kFileHeaderSize + 40;
    std::size_t maskCount = infoSize >= 56 ? 4 : infoSize >= 52 ? 3 : 0;
    h.paletteOffset = kFileHeaderSize + infoSize;
    if (infoSize == 40 && (h.compression == kBitFields || h.compression == kAlphaBitFields)) {
        maskCount = h.compression == kBitFields ? 3 : 4;
        h.paletteOffset += maskCount * 4;
    }
    if (maskAt + maskCount * 4 > b.size()) return false;
    for (std::size_t i = 0; i < maskCount; ++i, maskAt += 4) h.masks[i] = U32(b, maskAt);
    h.hasMasks = h.compression == kBitFields || h.compression == kAlphaBitFields;
    return true;
}

bool SupportedLayout(const Header& h) {
    switch (h.compression) {
        case kNone:
            return h.bitsPerPixel == 1 || h.bitsPerPixel == 4 || h.bitsPerPixel == 8 || h.bitsPerPixel == 16 ||
                   h.bitsPerPixel == 24 || h.bitsPerPixel == 32;
        case kRle8: return h.bitsPerPixel == 8 && !h.topDown;
        case kRle4: return h.bitsPerPixel == 4 && !h.topDown;
        case kBitFields:
        case kAlphaBitFields: return h.bitsPerPixel == 16 || h.bitsPerPixel == 32;
        default: return false;
    }
}

using Palette = std::array<std::array<uint8_t, 4>, 256>;  // B, G, R, A

// Entries beyond those stored stay opaque black, so any index reads something defined.
bool ReadPalette(std::span<const uint8_t> b, const Header& h, Palette& palette, int& count) {
    for (auto& entry : palette) entry = {0, 0, 0, 255};
    count = 0;
    if (h.bitsPerPixel > 8) return true;
    const std::size_t maxEntries = std::size_t{1} << h.bitsPerPixel;
    std::size_t entries = h.coloursUsed == 0 || h.coloursUsed > maxEntries ? maxEntries : h.coloursUsed;
    // Some writers leave the count at its maximum but store fewer entries before the pixels.
    if (h.dataOffset > h.paletteOffset) {
        const std::size_t room = (h.dataOffset - h.paletteOffset) / h.paletteEntrySize;
        if (room < entries) entries = room;
    }
    if (entries == 0 || h.paletteOffset + entries * h.paletteEntrySize > b.size()) return false;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = h.paletteOffset + i * h.paletteEntrySize;
        palette[i] = {b[at], b[at + 1], b[at + 2], 255};
    }
    count = static_cast<int>(entries);
    return true;
}

// One channel of a bit-field pixel scaled to 0..255; a missing mask reads as `absent`.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    uint8_t absent = 0;

    Channel() = default;
    Channel(uint32_t m, uint8_t missing) : mask(m), absent(missing) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        max = m >> shift;
    }
    uint8_t Read(uint32_t value) const {
        if (mask == 0) return absent;
        const uint64_t v = (value & mask) >> shift;
        return static_cast<uint8_t>((v * 255 + max / 2) / max);
    }
};

struct Channels {
    Channel r, g, b, a;
};

Channels MakeChannels(const Header& h) {
    if (h.hasMasks) return {{h.masks[0], 0}, {h.masks[1], 0}, {h.masks[2], 0}, {h.masks[3], 255}};
    if (h.bitsPerPixel == 16) return {{0x7C00, 0}, {0x03E0, 0}, {0x001F, 0}, {0, 255}};
    // 32 bits without bit fields: the fourth byte is reserved, except where a version-4
    // or version-5 header says it carries alpha.
    const uint32_t alphaMask = h.masks[3] == 0xFF000000u ? 0xFF000000u : 0;
    return {{0x00FF0000, 0}, {0x0000FF00, 0}, {0x000000FF, 0}, {alphaMask, 255}};
}

void ConvertRow(const uint8_t* in, const Header& h, const Palette& palette, const Channels& channels,
                uint8_t* out) {
    const long long width = h.width;
    for (long long x = 0; x < width; ++x, out += 4) {
        switch (h.bitsPerPixel) {
            case 1:
            case 4:
            case 8: {
                const int bits = h.bitsPerPixel;
                const long long bit = x * bits;
                const int shift = 8 - bits - static_cast<int>(bit % 8);
                const int index = (in[bit / 8] >> shift) & ((1 << bits) - 1);
                const auto& c = palette[index];
                out[0] = c[0];
                out[1] = c[1];
                out[2] = c[2];
                out[3] = 255;
                break;
            }
            case 24: {
                const uint8_t* p = in + x * 3;
                out[0] = p[0];
                out[1] = p[1];
                out[2] = p[2];
                out[3] = 255;
                break;
            }
            default: {
                uint32_t v;
                if (h.bitsPerPixel == 16) {
                    v = static_cast<uint32_t>(in[x * 2] | in[x * 2 + 1] << 8);
                } else {
                    const uint8_t* p = in + x * 4;
                    v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                        static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
                }
                out[0] = channels.b.Read(v);
                out[1] = channels.g.Read(v);
                out[2] = channels.r.Read(v);
                out[3] = channels.a.Read(v);
                break;
            }
        }
    }
}

bool DecodeUncompressed(std::span<const uint8_t> b, const Header& h, const Palette& palette, Picture& out) {
    const unsigned long long stride = (static_cast<unsigned long long>(h.width) * h.bitsPerPixel + 31) / 32 * 4;
    const unsigned long long usedBytes = (static_cast<unsigned long long>(h.width) * h.bitsPerPixel + 7) / 8;
    // The last row may lack its padding; everything else must be there.
    const unsigned long long needed = stride * static_cast<unsigned long long>(h.height - 1) + usedBytes;
    if (h.dataOffset > b.size() || needed > b.size() - h.dataOffset) return false;
    if (!out.Reset(static_cast<int>(h.width), static_cast<int>(h.height))) return false;
    const Channels channels = MakeChannels(h);
    for (long long row = 0; row < h.height; ++row) {
        const uint8_t* in = b.data() + h.dataOffset + row * stride;
        const long long y = h.topDown ? row : h.height - 1 - row;
        ConvertRow(in, h, palette, channels, out.Row(static_cast<int>(y)));
    }
    return true;
}

// Run-length data, rows from the bottom:
//   n > 0, c       n pixels of index c (RLE4: the two nibbles of c alternate)
//   0, 0           end of row            0, 1     end of picture
//   0, 2, dx, dy   move right dx, up dy  0, n>=3  n literal indices, padded to 2 bytes
// Pixels that a move skips keep the first palette colour; writes outside the picture
// are dropped. Each step consumes input, so the loop ends with the data.
//
// The walk writes into `out` when it is given and returns whether the data describe a
// whole picture. A first walk without `out` refuses damaged data before anything is
// allocated: a few bytes can declare a picture of hundreds of megabytes.
bool WalkRunLength(std::span<const uint8_t> b, const Header& h, const Palette& palette, Picture* out) {
    const bool rle4 = h.compression == kRle4;
    long long x = 0, y = 0;
    auto put = [&](long long count, auto indexAt) {
        const long long visible = out && y < h.height && x < h.width ? std::min(count, h.width - x) : 0;
        if (visible > 0) {
            uint8_t* p = out->Row(static_cast<int>(h.height - 1 - y)) + x * 4;
            for (long long n = 0; n < visible; ++n, p += 4) {
                const auto& c = palette[indexAt(n)];
                p[0] = c[0];
                p[1] = c[1];
                p[2] = c[2];
            }
        }
        x += count;
    };

    std::size_t at = h.dataOffset;
    const std::size_t end = b.size();
    while (end - at >= 2) {
        const int count = b[at];
        const int value = b[at + 1];
        at += 2;
        if (count > 0) {
            put(count, [&](long long n) { return rle4 ? (n % 2 == 0 ? value >> 4 : value & 15) : value; });
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (end - at < 2) return false;
            x += b[at];
            y += b[at + 1];
            at += 2;
        } else {
            const std::size_t bytes = rle4 ? (static_cast<std::size_t>(value) + 1) / 2 : value;
            const std::size_t padded = (bytes + 1) & ~std::size_t{1};
            if (end - at < bytes) return false;
            const std::size_t start = at;
            put(value, [&](long long n) {
                return rle4 ? (n % 2 == 0 ? b[start + n / 2] >> 4 : b[start + n / 2] & 15) : b[start + n];
            });
            at += std::min(padded, end - at);
        }
    }
    // Without an end marker the picture counts as complete only if every row was ended.
    return y >= h.height;
}

// Every pixel of `out` set to the palette's first colour: the first row by doubling
// copies, then copied onto the others.
void FillWithFirstColour(Picture& out, const Palette& palette) {
    const std::size_t rowBytes = static_cast<std::size_t>(out.Width()) * 4;
    uint8_t* first = out.Row(0);
    const uint8_t pixel[4] = {palette[0][0], palette[0][1], palette[0][2], 255};
    std::memcpy(first, pixel, sizeof pixel);
    for (std::size_t done = 4; done < rowBytes; done *= 2)
        std::memcpy(first + done, first, std::min(done, rowBytes - done));
    for (int y = 1; y < out.Height(); ++y) std::memcpy(out.Row(y), first, rowBytes);
}

bool DecodeRunLength(std::span<const uint8_t> b, const Header& h, const Palette& palette, Picture& out) {
    if (h.dataOffset >= b.size() || !WalkRunLength(b, h, palette, nullptr)) return false;
    if (!out.Reset(static_cast<int>(h.width), static_cast<int>(h.height))) return false;
    FillWithFirstColour(out, palette);
    return WalkRunLength(b, h, palette, &out);
}

}  // namespace

bool DecodeBmp(std::span<const uint8_t> bytes, Picture& out) {
    Header header;
    if (!ReadHeader(bytes, header) || !SupportedLayout(header)) return false;
    if (!Picture::SizeAllowed(header.width, header.height)) return false;
    Palette palette;
    int paletteCount = 0;
    if (!ReadPalette(bytes, header, palette, paletteCount)) return false;
    if (header.compression == kRle8 || header.compression == kRle4)
        return DecodeRunLength(bytes, header, palette, out);
    return DecodeUncompressed(bytes, header, palette, out);
}

}  // namespace vellumo
