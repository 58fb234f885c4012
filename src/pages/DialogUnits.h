#pragma once
// Page layouts are given in dialog units of an 8-point interface font:
// x pixels = x units * 1.5, y pixels = y units * 1.625, rounded to the nearest pixel.

#include <QFont>
#include <QRect>

#include <cmath>

namespace vellumo {

inline int DluToPixelsX(int units) { return int(std::lround(units * 1.5)); }
inline int DluToPixelsY(int units) { return int(std::lround(units * 1.625)); }

// A rectangle given as x, y, width, height in dialog units; its edges are converted, so
// that neighbouring controls stay neighbours.
inline QRect DluRect(int x, int y, int width, int height) {
    const int left = DluToPixelsX(x), top = DluToPixelsY(y);
    return QRect(left, top, DluToPixelsX(x + width) - left, DluToPixelsY(y + height) - top);
}

// The font the layouts were made for: a condensed sans serif of 11 pixels, whose average
// letter is about 6 pixels wide and whose line is 13 pixels high, the base units above.
inline QFont DialogFont() {
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

}  // namespace vellumo
