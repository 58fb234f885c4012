#pragma once
// Helpers of the preview widget tests: pictures made in the test, grabbed pixels, and a
// check of the scene lock from another thread (the lock is recursive, so the test's own
// thread could always take it again).

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <future>
#include <mutex>

#include "document/Picture.h"
#include "render/SceneLock.h"

namespace vellumo::testing {

inline QImage GrabPixels(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

// Channels of one grabbed pixel, as 0xRRGGBB.
inline uint32_t RgbAt(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

inline ::testing::AssertionResult RgbNear(uint32_t actual, uint32_t expected, int tolerance = 1) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

// A picture whose every pixel is (b, g, r, a).
inline Picture UniformPicture(int width, int height, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture.Row(y) + x * 4;
            p[0] = b;
            p[1] = g;
            p[2] = r;
            p[3] = a;
        }
    return picture;
}

// A picture whose pixels all differ: blue = x, green = y, red = 40, alpha from a pattern.
inline Picture PatternPicture(int width, int height) {
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture.Row(y) + x * 4;
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y * 11);
            p[2] = 40;
            p[3] = static_cast<uint8_t>((x + y) % 3 == 0 ? 255 : (x + y) % 3 == 1 ? 128 : 0);
        }
    return picture;
}

// Whether another thread can take the scene lock right now.
inline bool SceneLockFreeElsewhere() {
    return std::async(std::launch::async, [] {
               const bool free = SceneLock().try_lock();
               if (free) SceneLock().unlock();
               return free;
           }).get();
}

}  // namespace vellumo::testing
