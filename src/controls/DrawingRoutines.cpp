/*
 * Shared painting helpers for the controls: colour conversion, fixed gradient palettes chosen by
 * button state, vertical and two-band gradient fills, the glossy and flat frames, small arrows,
 * label text with an ellipsis, path shortening, and loading pictures from the embedded resources.
 * DrawGlossyFrame builds on DrawTwoBandGradient, which builds on UpperBandHeight and
 * FillVerticalGradient. DrawLabelText uses WindowTextColour. LoadPictureListImage chains
 * LoadResourceImage and MagentaToTransparent.
 */
#include "controls/DrawingRoutines.h"

#include "resources/Resources.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPalette>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace vellumo {

QColor ColorFromRef(std::uint32_t ref) {
    // Red comes from the low byte: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF. The high
    // byte is ignored, so kDefaultColour would give black; ColorPicker tests for it before
    // converting.
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

std::uint32_t RefFromColor(const QColor& colour) {
    // The inverse of ColorFromRef; the alpha is dropped and the high byte stays zero.
    return std::uint32_t(colour.red()) | (std::uint32_t(colour.green()) << 8) |
           (std::uint32_t(colour.blue()) << 16);
}

namespace palettes {

// Silver always has the grey outline, while Gold and Orange take their outline as an argument.
GlossyPalette Silver() {
    return {QColor(0xDB, 0xDF, 0xE4), QColor(0xDF, 0xE2, 0xE8), QColor(0xB4, 0xB9, 0xC2),
            QColor(0xCD, 0xD2, 0xD8), kGreyBorder};
}

GlossyPalette Gold(QColor border) {
    return {QColor(0xFF, 0xFB, 0xD6), QColor(0xFF, 0xE8, 0x97), QColor(0xFF, 0xD5, 0x49),
            QColor(0xFF, 0xE6, 0x95), border};
}

GlossyPalette Orange(QColor border) {
    return {QColor(0xE6, 0xBD, 0x8C), QColor(0xF7, 0xBF, 0x58), QColor(0xF9, 0xB2, 0x47),
            QColor(0xFF, 0xD2, 0x3D), border};
}

GlossyPalette Amber() {
    return {QColor(0xFB, 0xDB, 0xB5), QColor(0xFE, 0xC7, 0x78), QColor(0xFE, 0xB4, 0x56),
            QColor(0xFD, 0xEB, 0x9F), QColor(0xE4, 0xC2, 0x56)};
}

GlossyPalette Pale() {
    return {QColor(0xF0, 0xF3, 0xF6), QColor(0xF0, 0xF3, 0xF6), QColor(0xE0, 0xE4, 0xE8),
            QColor(0xE8, 0xEB, 0xEF), QColor(0xC5, 0xD1, 0xDE)};
}

}  // namespace palettes

GlossyPalette TextButtonPalette(ButtonState state) {
    switch (state) {
    case ButtonState::Hot: return palettes::Gold();
    case ButtonState::Pressed: return palettes::Orange();
    case ButtonState::Disabled: return palettes::Pale();
    case ButtonState::Normal: break;
    }
    // Normal, and any value not listed in the switch, gives Silver.
    return palettes::Silver();
}

int UpperBandHeight(int height, double split) {
    // lround rounds halves away from zero, so 101 × 0.5 = 50.5 gives 51.
    return int(std::lround(double(height) * split));
}

void FillVerticalGradient(QPainter& painter, const QRect& rect, const QColor& top, const QColor& bottom) {
    // An empty rectangle draws nothing. A single row takes the top colour alone, because both
    // gradient anchors would fall on the same row.
    if (rect.isEmpty()) return;
    if (rect.height() == 1) {
        painter.fillRect(rect, top);
        return;
    }
    // Anchored on the centres of the first and last rows, so that those rows carry
    // exactly the end colours and bands stacked on each other meet without a seam.
    QLinearGradient gradient(0.0, rect.top() + 0.5, 0.0, rect.bottom() + 0.5);
    gradient.setColorAt(0.0, top);
    gradient.setColorAt(1.0, bottom);
    painter.fillRect(rect, gradient);
}

void DrawTwoBandGradient(QPainter& painter, const QRect& rect, double split, const QColor& c1,
                         const QColor& c2, const QColor& c3, const QColor& c4) {
    const int upper = UpperBandHeight(rect.height(), split);
    // A 20-pixel rectangle split at 0.5 gives rows 0 to 9 from c1 to c2 and rows 10 to 19 from c3
    // to c4.
    FillVerticalGradient(painter, QRect(rect.left(), rect.top(), rect.width(), upper), c1, c2);
    FillVerticalGradient(painter, QRect(rect.left(), rect.top() + upper, rect.width(), rect.height() - upper),
                         c3, c4);
}

void DrawGlossyFrame(QPainter& painter, const QRect& rect, const GlossyPalette& palette) {
    // Frames narrower or shorter than 3 pixels are not drawn at all.
    if (rect.width() < 3 || rect.height() < 3) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);

    // Lines run through pixel centres so that straight edges stay one pixel wide.
    const double x0 = rect.left() + 0.5, x1 = rect.right() + 0.5;
    const double y0 = rect.top() + 0.5, y1 = rect.bottom() + 0.5;
    painter.setPen(QPen(palette.innerLine, 1.0));
    // The inner line is one pixel inside the outline on every side.
    painter.drawRect(QRectF(x0 + 1.0, y0 + 1.0, x1 - x0 - 2.0, y1 - y0 - 2.0));

    const double c = palette.cornerCut;
    const QPolygonF outline({{x0 + c, y0}, {x1 - c, y0}, {x1, y0 + c}, {x1, y1 - c},
                             {x1 - c, y1}, {x0 + c, y1}, {x0, y1 - c}, {x0, y0 + c}});
    painter.setPen(QPen(palette.border, 1.0));
    painter.drawPolygon(outline);

    // Antialiasing is switched off for the fills, which cover whole-pixel rectangles.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The gradient is inset 2 pixels, inside both the outline and the inner line.
    DrawTwoBandGradient(painter, rect.adjusted(2, 2, -2, -2), palette.split, palette.upperTop,
                        palette.upperBottom, palette.lowerTop, palette.lowerBottom);
    // restore undoes the render hint, pen and brush changes made above.
    painter.restore();
}

void DrawFlatFieldFrame(QPainter& painter, const QRect& rect, bool enabled) {
    if (rect.isEmpty()) return;
    // The field is filled white and then four one-pixel edges are painted on the rectangle's own
    // outer pixels.
    painter.fillRect(rect, Qt::white);
    const QColor border = enabled ? kFieldBorderEnabled : kFieldBorderDisabled;
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), border);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), border);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), border);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), border);
}

void DrawArrow(QPainter& painter, const QRect& rect, const QColor& colour, ArrowDirection direction) {
    const int cx = rect.left() + rect.width() / 2;
    // With a rect 13 high at y 0, the rows are 5, 6 and 7; pointing down, they are 5, 3 and 1
    // pixels wide.
    const int top = rect.top() + (rect.height() - 3) / 2;
    for (int row = 0; row < 3; ++row) {
        const int half = direction == ArrowDirection::Down ? 2 - row : row;
        painter.fillRect(QRect(cx - half, top + row, 2 * half + 1, 1), colour);
    }
}

QColor WindowTextColour(const QPalette& palette) {
    // Always the Active group, so label text does not change colour when the window loses focus.
    return palette.color(QPalette::Active, QPalette::WindowText);
}

void DrawLabelText(QPainter& painter, const QRect& rect, const QString& text, bool enabled,
                   const QPalette& palette, Qt::Alignment alignment) {
    if (text.isEmpty() || rect.isEmpty()) return;
    painter.save();
    // The clip is intersected with any existing clip, so the text never spills past rect.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setPen(enabled ? WindowTextColour(palette) : kGreyText);
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    // Text that does not fit ends in an ellipsis rather than in half a letter.
    const QFontMetrics metrics = painter.fontMetrics();
    const QString shown = metrics.horizontalAdvance(text) <= rect.width()
                              ? text
                              : metrics.elidedText(text, Qt::ElideRight, rect.width());
    // Without a horizontal flag the text is left-aligned.
    painter.drawText(rect, int(horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                     shown);
    painter.restore();
}

QString ElidePath(const QString& path, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width) return path;
    static const QString kEllipsis = QStringLiteral("...");
    // The later of the last backslash and the last slash; lastIndexOf gives -1 when the path has
    // neither.
    const int cut = int(std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/'))));
    // The file name keeps its separator: a path ending in "\pic.png" gives "\pic.png".
    const QString fileName = cut >= 0 ? path.mid(cut) : QString();
    // Keep as much of the beginning as fits in front of the ellipsis and the file name.
    for (int keep = cut; keep > 0; --keep) {
        const QString candidate = path.left(keep) + kEllipsis + fileName;
        if (metrics.horizontalAdvance(candidate) <= width) return candidate;
    }
    // If no prefix fits, the ellipsis and the file name alone are tried.
    if (!fileName.isEmpty() && metrics.horizontalAdvance(kEllipsis + fileName) <= width) return kEllipsis + fileName;
    // The last resort is Qt's middle elision of the whole path.
    return metrics.elidedText(path, Qt::ElideMiddle, width);
}

QImage LoadResourceImage(std::string_view type, std::string_view name) {
    const auto bytes = resources::Find(type, name);
    // A missing resource returns a null image without trying to decode.
    if (bytes.empty()) return {};
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()));
}

QImage MagentaToTransparent(const QImage& image) {
    if (image.isNull()) return {};
    // Converted to ARGB32 so that every pixel has an alpha channel to clear.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if ((row[x] & 0x00FFFFFFu) == 0x00FF00FFu) row[x] = 0;
    }
    return result;
}

QImage LoadPictureListImage(std::string_view type, std::string_view name) {
    return MagentaToTransparent(LoadResourceImage(type, name));
}

}  // namespace vellumo
