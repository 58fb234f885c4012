#pragma once
// Shared helpers of the Qt picture generators under tools/qt: start-up without a display,
// fonts, reproducible randomness, soft shadows and writing PNG files into resources/.
// Header-only because every .cpp in this folder becomes its own executable.
//
// Every generator takes one optional argument, the resources folder to write into; without
// it the resources folder of the checkout the generator was compiled from is used.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace art {

// The generators draw without a window system.
inline void UseOffscreenPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The folder that receives the pictures: argv[1], or resources/ next to tools/ in the
// checkout this file was compiled from.
inline QString ResourceRoot(int argc, char** argv) {
    if (argc > 1) return QString::fromLocal8Bit(argv[1]);
    QDir toolsQt = QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir();
    return QDir::cleanPath(toolsQt.absoluteFilePath(QStringLiteral("../../resources")));
}

// Pictures must look the same on every machine, so only the DejaVu faces that the setup
// script installs are used; a missing face is an error rather than a silent substitute.
inline bool FontsAvailable() {
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"}) {
        QFont f(QString::fromLatin1(family));
        if (QFontInfo(f).family() != QString::fromLatin1(family)) {
            std::fprintf(stderr, "font '%s' is missing (install fonts-dejavu-core)\n", family);
            return false;
        }
    }
    return true;
}

inline QFont Font(qreal pixelSize, int weight = QFont::Normal, qreal letterSpacingPx = 0,
                  const char* family = "DejaVu Sans") {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    if (letterSpacingPx != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacingPx);
    return f;
}

inline QFont SerifFont(qreal pixelSize, int weight = QFont::Normal, bool italic = false) {
    QFont f = Font(pixelSize, weight, 0, "DejaVu Serif");
    f.setItalic(italic);
    return f;
}

inline QColor Rgb(unsigned rgb, int alpha = 255) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha);
}

inline QColor Mix(const QColor& a, const QColor& b, qreal t) {
    auto lerp = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

// A small deterministic generator so that scattered details land in the same places on
// every run.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    qreal Next() {  // 0 <= x < 1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return (state_ & 0xFFFFFF) / qreal(0x1000000);
    }
    qreal Range(qreal lo, qreal hi) { return lo + (hi - lo) * Next(); }

private:
    std::uint32_t state_;
};

inline QImage NewCanvas(int width, int height, const QColor& fill = Qt::transparent) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

inline void Antialias(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

// Three box-blur passes approximate a Gaussian; used for soft shadows and glows.
inline void Blur(QImage& image, int radius) {
    if (radius <= 0) return;
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    std::vector<std::uint32_t> line(std::max(w, h));
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w, inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto px = [&](int i) -> std::uint32_t& {
                int x = horizontal ? i : o, y = horizontal ? o : i;
                return reinterpret_cast<std::uint32_t*>(image.scanLine(y))[x];
            };
            for (int i = 0; i < inner; ++i) line[i] = px(i);
            int sum[4] = {0, 0, 0, 0};
            auto add = [&](std::uint32_t c, int sign) {
                for (int k = 0; k < 4; ++k) sum[k] += sign * int((c >> (8 * k)) & 0xFF);
            };
            auto at = [&](int i) { return line[std::clamp(i, 0, inner - 1)]; };
            for (int i = -radius; i <= radius; ++i) add(at(i), 1);
            const int n = 2 * radius + 1;
            for (int i = 0; i < inner; ++i) {
                std::uint32_t c = 0;
                for (int k = 0; k < 4; ++k) c |= std::uint32_t(sum[k] / n) << (8 * k);
                px(i) = c;
                add(at(i - radius), -1);
                add(at(i + radius + 1), 1);
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
}

// Paints a blurred, tinted copy of a shape under it: the callback draws the shape in the
// painter's current coordinates into a layer the size of the target; `offset` is in
// device pixels.
template <typename DrawShape>
void SoftShadow(QPainter& p, QPointF offset, int radius, const QColor& colour, DrawShape drawShape) {
    QImage layer = NewCanvas(p.device()->width(), p.device()->height());
    {
        QPainter lp(&layer);
        Antialias(lp);
        lp.setTransform(p.transform() * QTransform::fromTranslate(offset.x(), offset.y()));
        drawShape(lp);
        lp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        lp.resetTransform();
        lp.fillRect(layer.rect(), colour);
    }
    Blur(layer, radius);
    p.save();
    p.resetTransform();
    p.drawImage(0, 0, layer);
    p.restore();
}

// Rounds every channel to an even level. The smooth gradients of the artwork then form
// runs that PNG compresses about a fifth better, and half a level is invisible.
inline QImage DropLowestBit(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            auto even = [](int v) { return std::min(254, (v + 1) & ~1); };
            const QRgb c = line[x];
            line[x] = qRgba(even(qRed(c)), even(qGreen(c)), even(qBlue(c)), qAlpha(c));
        }
    }
    return out;
}

// Writes the picture as PNG, through a temporary file in the same folder so that an
// existing picture is only ever replaced by a complete new one.
inline bool SavePng(const QImage& image, const QString& path, bool keepAlpha) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage out = keepAlpha ? image.convertToFormat(QImage::Format_ARGB32)
                           : image.convertToFormat(QImage::Format_RGB888);
    const QString temp = path + QStringLiteral(".part");
    if (!out.save(temp, "PNG", 0)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(temp));
        QFile::remove(temp);
        return false;
    }
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        std::fprintf(stderr, "cannot rename %s\n", qPrintable(temp));
        return false;
    }
    std::printf("%s  %dx%d  %lld bytes\n", qPrintable(path), out.width(), out.height(),
                static_cast<long long>(QFileInfo(path).size()));
    return true;
}

// A rounded rectangle whose corners follow a superellipse, the shape of modern app icons.
inline QPainterPath Squircle(const QRectF& r, qreal exponent = 5.0) {
    QPainterPath path;
    const QPointF c = r.center();
    const qreal a = r.width() / 2, b = r.height() / 2;
    const int steps = 180;
    for (int i = 0; i <= steps; ++i) {
        qreal t = 2 * M_PI * i / steps;
        qreal ct = std::cos(t), st = std::sin(t);
        qreal x = a * std::copysign(std::pow(std::abs(ct), 2 / exponent), ct);
        qreal y = b * std::copysign(std::pow(std::abs(st), 2 / exponent), st);
        if (i == 0) path.moveTo(c.x() + x, c.y() + y);
        else path.lineTo(c.x() + x, c.y() + y);
    }
    path.closeSubpath();
    return path;
}

}  // namespace art
