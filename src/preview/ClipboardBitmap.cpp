#include "preview/ClipboardBitmap.h"

#include <cstring>
#include <new>

namespace vellumo {

// BITMAPV5HEADER, little-endian:
//   offset  size  field                value here
//   0       4     header size          124
//   4       4     width                picture width
//   8       4     height               picture height, positive: rows from the bottom
//   12      2     planes               1
//   14      2     bits per pixel       32
//   16      4     compression          0 (uncompressed)
//   20      4     image size           width x height x 4
//   24      8     resolution x, y      0
//   32      8     colours used, important 0
//   40      16    masks red, green, blue, alpha  0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000
//   56      4     colour space type    0x57696E20 ("Win ", the system's default space)
//   60      36    end points           0
//   96      12    gammas               0
//   108     4     intent               4 (images)
//   112     12    profile data, profile size, reserved  0

namespace {

void Put16(uint8_t* at, uint32_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
}

void FillHeaderAndRows(const Picture& picture, uint8_t* out) {
    const uint32_t width = static_cast<uint32_t>(picture.Width());
    const uint32_t height = static_cast<uint32_t>(picture.Height());
    Put32(out + 0, kBitmapV5HeaderSize);
    Put32(out + 4, width);
    Put32(out + 8, height);
    Put16(out + 12, 1);
    Put16(out + 14, 32);
    Put32(out + 16, 0);
    Put32(out + 20, width * height * 4);
    Put32(out + 40, 0x00FF0000);
    Put32(out + 44, 0x0000FF00);
    Put32(out + 48, 0x000000FF);
    Put32(out + 52, 0xFF000000);
    Put32(out + 56, 0x57696E20);
    Put32(out + 108, 4);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    uint8_t* row = out + kBitmapV5HeaderSize;
    for (int y = picture.Height() - 1; y >= 0; --y, row += rowBytes) std::memcpy(row, picture.Row(y), rowBytes);
}

std::size_t PixelBytes(const Picture& picture) {
    return static_cast<std::size_t>(picture.Width()) * static_cast<std::size_t>(picture.Height()) * 4;
}

}  // namespace

std::vector<uint8_t> ClipboardBitmap(const Picture& picture) {
    if (picture.Empty()) return {};
    std::vector<uint8_t> bytes;
    try {
        bytes.assign(kBitmapV5HeaderSize + PixelBytes(picture), 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    FillHeaderAndRows(picture, bytes.data());
    return bytes;
}

std::vector<uint8_t> ClipboardBitmapFile(const Picture& picture) {
    if (picture.Empty()) return {};
    const std::size_t total = kBitmapFileHeaderSize + kBitmapV5HeaderSize + PixelBytes(picture);
    std::vector<uint8_t> bytes;
    try {
        bytes.assign(total, 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes.data() + 2, static_cast<uint32_t>(total));
    Put32(bytes.data() + 10, kBitmapFileHeaderSize + kBitmapV5HeaderSize);
    FillHeaderAndRows(picture, bytes.data() + kBitmapFileHeaderSize);
    return bytes;
}

}  // namespace vellumo
