/*
 * Grab paints a widget into a 32-bit ARGB image, and PixelAt reads one pixel back as a colour
 * including alpha. ColourNear compares only red, green and blue within a tolerance and fails with
 * both colour names.
 */
#pragma once
// Small helpers for widget tests that compare painted pixels.

#include <QColor>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace vellumo::test {

inline QImage Grab(QWidget& widget) {
    // Converting to one fixed format keeps pixel() results comparable whatever format grab
    // produces.
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

inline ::testing::AssertionResult ColourNear(const QColor& actual, const QColor& expected, int tolerance = 2) {
    const bool near = std::abs(actual.red() - expected.red()) <= tolerance &&
                      std::abs(actual.green() - expected.green()) <= tolerance &&
                      std::abs(actual.blue() - expected.blue()) <= tolerance;
    if (near) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.name().toStdString() << " is not near "
                                         << expected.name().toStdString();
}

inline QColor PixelAt(const QImage& image, int x, int y) {
    return QColor::fromRgba(image.pixel(x, y));
}

}  // namespace vellumo::test
