// Draws the default side pictures of the shapes: the packaging of one made-up product,
// "Halcyon Studio 7", a photo-editing suite by the equally made-up Brightfield Software,
// as a software box, a guide book, an install DVD, its disc and a screenshot of it.
//
// Run by hand after changing the artwork, then commit the pictures:
//   QT_QPA_PLATFORM=offscreen build/tools/DrawSidePictures [resources-folder]
// It writes resources/Images/<name>.png.
//
// Sizes follow the faces the pictures cover, at 500 pixels per model unit for boxes and
// books (box 1.0 x 1.2 x 0.4, hard cover book 0.95 x 1.19 with a 0.2 spine in the wrap and
// 0.22 on its own side picture) and about 640 for the DVD case (0.83 x 1.19, 0.06 spine).
// Wrap-around covers hold back | spine | front from left to right; the separate front,
// back and side pictures are cut from the same artwork so that all of them match.

#include "ArtKit.h"

#include <array>
#include <cstring>

namespace {

using art::Rgb;

// ---- Brand palette ----------------------------------------------------------------

const QColor kNight = Rgb(0x0A0D29);
// Named colours shared by the helpers below; the spectrum gradient, the mark, the wordmark and the
// backdrops all read from them, so changing one value recolours every picture this tool writes.
const QColor kIndigo = Rgb(0x1C1354);
const QColor kViolet = Rgb(0x3D1B7C);
const QColor kTeal = Rgb(0x19E3C2);
const QColor kAzure = Rgb(0x2F8BFF);
const QColor kMagenta = Rgb(0xE541D0);
const QColor kAmber = Rgb(0xFFA53D);
const QColor kLavender = Rgb(0xBCB8EE);
const QColor kWhite = Rgb(0xFFFFFF);

// The spectrum that runs through the logo, the ribbons and the big "7".
QLinearGradient Spectrum(QPointF from, QPointF to, int alpha = 255) {
    // The line runs from `from` to `to`, so the colours follow whatever direction the caller
    // gives: horizontal for ribbons and bands, diagonal for the big seven and the publisher
    // square.
    QLinearGradient g(from, to);
    const std::array<QColor, 4> stops = {kTeal, kAzure, kMagenta, kAmber};
    // Stops are spread evenly over 0..1: with four colours i / 3 gives 0, 1/3, 2/3 and 1, so teal
    // sits at `from` and amber at `to`. Every stop takes the same alpha, which lets faint ribbons
    // reuse the gradient.
    for (std::size_t i = 0; i < stops.size(); ++i) {
        QColor c = stops[i];
        c.setAlpha(alpha);
        g.setColorAt(qreal(i) / (stops.size() - 1), c);
    }
    return g;
}

// Returns glyph outlines instead of drawing text, so callers can measure, move, shadow and fill
// one and the same shape. The point is where the baseline starts, so capitals extend upward from
// it into negative y.
QPainterPath TextPath(const QFont& font, const QString& text, QPointF baselineStart) {
    QPainterPath path;
    path.addText(baselineStart, font, text);
    return path;
}

qreal TextWidth(const QFont& font, const QString& text) {
    // Measures the inked outline, not the font's advance width, so side bearings and trailing
    // spaces do not count; layouts built on it line up on the visible letters.
    return TextPath(font, text, {0, 0}).boundingRect().width();
}

QPainterPath CentredTextPath(const QFont& font, const QString& text, QPointF baselineCentre) {
    QPainterPath path = TextPath(font, text, {0, 0});
    // The path is first built at the origin. It is then moved sideways by the gap between its ink
    // centre and the target x, and down by the target y alone, which puts the baseline on
    // baselineCentre.y(). Example: ink centre at x 40 and target (250, 100) give a shift of (210,
    // 100).
    path.translate(baselineCentre.x() - path.boundingRect().center().x(), baselineCentre.y());
    return path;
}

// Text drawn centred on a point of its baseline.
void DrawCentred(QPainter& p, const QFont& font, const QString& text, QPointF baselineCentre,
                 const QBrush& brush) {
    // Filled with a brush rather than stroked with a pen, so gradients such as Spectrum work on
    // text as well as plain colours.
    p.fillPath(CentredTextPath(font, text, baselineCentre), brush);
}

void DrawLeft(QPainter& p, const QFont& font, const QString& text, QPointF baselineStart,
              const QColor& colour) {
    // Font and pen are left set on the painter afterwards; later plain drawText calls inherit them
    // unless they set their own.
    p.setFont(font);
    p.setPen(colour);
    p.drawText(baselineStart, text);
}

// Fills a shape over a soft dark halo, so that text stays readable where it crosses the
// bright ribbons.
void FillWithHalo(QPainter& p, const QPainterPath& path, const QBrush& brush, qreal radius) {
    // The blur radius is truncated and kept at least 1, so 0.5 becomes 1 and 4.9 becomes 4. The
    // lambda paints the dark shape for SoftShadow; stroking it 0.8 × radius wide as well as
    // filling it makes the dark area reach past the glyph edges.
    art::SoftShadow(p, QPointF(0, 0), std::max(1, static_cast<int>(radius)), QColor(6, 4, 28, 210),
                    [&](QPainter& lp) {
                        lp.setPen(QPen(Qt::black, radius * 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                        lp.setBrush(Qt::black);
                        lp.drawPath(path);
                    });
    // The real fill goes on last, over the halo, so the halo only shows around the shape.
    p.fillPath(path, brush);
}

// Word-wrapped text; returns the bottom of what was drawn.
qreal DrawParagraph(QPainter& p, const QFont& font, const QString& text, const QRectF& box,
                    const QColor& colour, int flags = Qt::AlignLeft | Qt::AlignTop) {
    p.setFont(font);
    p.setPen(colour);
    QRectF used;
    // `used` receives the rectangle the wrapped text took up. Its bottom is returned so the caller
    // can start the next block below it, and a longer text pushes everything after it down.
    p.drawText(box, flags | Qt::TextWordWrap, text, &used);
    return used.bottom();
}

// ---- Brand elements ---------------------------------------------------------------

// The Halcyon mark: six overlapping blades of a camera iris, each in a hue of the
// spectrum, leaving a hexagonal opening in the middle.
void PaintMark(QPainter& p, QPointF c, qreal radius, bool glow = true) {
    // save/restore brackets the whole mark, so its clip, pen and brush changes never reach the
    // caller, and a clip the caller had (the disc label's) comes back afterwards.
    p.save();
    if (glow) {
        // The halo reaches 1.6 × radius and fades to full transparency at its edge, so it blends
        // into any backdrop; the screenshot and spine calls pass glow = false to skip it.
        QRadialGradient halo(c, radius * 1.6);
        halo.setColorAt(0.0, QColor(120, 90, 255, 90));
        halo.setColorAt(0.6, QColor(60, 40, 200, 30));
        halo.setColorAt(1.0, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(c, radius * 1.6, radius * 1.6);
    }
    // Seven hues for six blades, because blade i shades from hues[i] to hues[i + 1]; the last
    // blade runs from hues[5] to hues[6].
    const std::array<QColor, 7> hues = {kTeal, Rgb(0x27B6F0), kAzure, Rgb(0x8A5CFF),
                                        kMagenta, Rgb(0xFF6F6F), kAmber};
    // Angles are in radians on screen, where y grows downward, so they increase clockwise; -90°
    // points straight up from the centre.
    auto polar = [&](qreal r, qreal angle) {
        return QPointF(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle));
    };
    // Blade i starts at -90° + 60° × i, so the six blades are spaced evenly round the circle,
    // starting with blade 0 at the top and continuing clockwise.
    const QRectF rim(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    std::array<QPainterPath, 6> blades, edges;
    for (int i = 0; i < 6; ++i) {
        const qreal a = qDegreesToRadians(-90.0 + 60.0 * i);
        // Leading edge: from a corner of the opening out to the rim; then along the rim and
        // back to the next corner under the following blade.
        QPainterPath edge;
        // 0.34 × radius is the corner radius of the hexagonal opening drawn later. Each blade
        // starts and ends on a corner of that opening, so the blades border it exactly.
        edge.moveTo(polar(radius * 0.34, a));
        // The curve ends just outside the rim (1.02 × radius) and 18° ahead of the blade's own
        // angle. The clip to the disc trims that small overshoot, so no gap shows along the edge.
        edge.cubicTo(polar(radius * 0.62, a - qDegreesToRadians(6.0)), polar(radius * 0.9, a + 0.05),
                     polar(radius * 1.02, a + qDegreesToRadians(18.0)));
        QPainterPath blade = edge;
        // Qt's arc angles count counter-clockwise with y pointing up, so negating the screen angle
        // converts it: the start -deg(a) - 18 is the point where the edge ended. The -78° sweep
        // runs clockwise on screen to a + 96°, using a rim box enlarged by 2 % to match the
        // overshoot.
        blade.arcTo(rim.adjusted(-0.02 * radius, -0.02 * radius, 0.02 * radius, 0.02 * radius),
                    -qRadiansToDegrees(a) - 18.0, -78.0);
        // Comes back inside to the next corner of the opening (a + 60°), which is where the
        // following blade begins, so neighbouring blades overlap along their whole length.
        blade.cubicTo(polar(radius * 0.8, a + qDegreesToRadians(80.0)), polar(radius * 0.45, a + qDegreesToRadians(70.0)),
                      polar(radius * 0.34, a + M_PI / 3));
        // Closes back to the blade's first corner, completing a curved wedge the brush can fill.
        blade.closeSubpath();
        blades[i] = blade;
        // Each leading edge is kept apart from its blade so that it can be stroked for shade and
        // highlight without outlining the whole wedge.
        edges[i] = edge;
    }
    QPainterPath disc;
    disc.addEllipse(c, radius, radius);
    // IntersectClip combines the disc with any clip already set, so on the disc label the mark
    // stays inside both the mark circle and the label.
    p.setClipPath(disc, Qt::IntersectClip);
    // Order inside a blade: the dark stroke goes on first, then the fill hides its inner half, so
    // only the outer half remains as shade on the blade beneath; a thin light line along the same
    // edge goes on last.
    auto drawBlade = [&](int i) {
        const qreal a = qDegreesToRadians(-90.0 + 60.0 * i);
        // The blade's edge throws a little shade on the one beneath it.
        p.setPen(QPen(QColor(20, 8, 60, 70), radius * 0.09, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(edges[i]);
        // The fill runs from the blade's inner corner toward the rim 60° further on, the lighter
        // first hue at the opening and the next hue at the outside.
        QLinearGradient fill(polar(radius * 0.34, a), polar(radius, a + qDegreesToRadians(60.0)));
        fill.setColorAt(0.0, hues[i].lighter(130));
        fill.setColorAt(1.0, hues[i + 1]);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(blades[i]);
        p.setPen(QPen(QColor(255, 255, 255, 150), std::max(0.6, radius * 0.02)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(edges[i]);
    };
    // Painting 0 to 5 in order lets each blade cover part of the one before it, but blade 0,
    // painted first, ends up underneath blade 5.
    for (int i = 0; i < 6; ++i) drawBlade(i);
    // The first blade also lies over the last one, closing the ring of overlaps.
    p.save();
    // Repainting blade 0 clipped to blade 5's area puts it on top only where the two overlap, so
    // every blade lies over its predecessor all the way round. The inner save/restore returns to
    // the disc clip afterwards.
    p.setClipPath(blades[5], Qt::IntersectClip);
    drawBlade(0);
    p.restore();
    // The opening and a fine rim.
    QPainterPath opening;
    // The same six angles and the 0.34 radius as the blade corners, so the dark hexagon fits the
    // opening the blades leave.
    for (int i = 0; i < 6; ++i) {
        QPointF v = polar(radius * 0.34, qDegreesToRadians(-90.0 + 60.0 * i));
        if (i == 0) opening.moveTo(v);
        else opening.lineTo(v);
    }
    opening.closeSubpath();
    QRadialGradient depth(c, radius * 0.34);
    depth.setColorAt(0.0, Rgb(0x2B1E6E));
    depth.setColorAt(1.0, Rgb(0x120C3A));
    p.setPen(Qt::NoPen);
    p.setBrush(depth);
    p.drawPath(opening);
    // Clipping is switched off before the rim so that the stroke, which straddles the circle, is
    // not cut in half by the disc clip.
    p.setClipping(false);
    p.setPen(QPen(QColor(255, 255, 255, 120), std::max(0.6, radius * 0.02)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, radius, radius);
    p.restore();
}

// Silky ribbons of fine lines that flow across the artwork; a twist along the ribbon
// makes the strands cross like folded fabric.
struct RibbonSpec {
    qreal centre;     // fraction of the height
    qreal amplitude;  // fraction of the height
    qreal frequency;  // waves across the width
    // Phase is measured in whole waves: it shifts both the centre waves and the twist along the
    // width.
    qreal phase;
    qreal thickness;  // fraction of the height
    qreal twist;      // turns across the width
    // Peak alpha of the middle strands; edge strands get less, and the faint body gets a fifth.
    int alpha;
};

void PaintRibbon(QPainter& p, const QRectF& area, const RibbonSpec& s, qreal lineScale) {
    // 26 strands over 220 segments each; every line is a polyline of 221 points, fine enough to
    // look smooth at these picture sizes.
    const int strands = 26;
    const int steps = 220;
    // The centre is a main wave plus a second one at 2.3 × the frequency and 0.35 × the amplitude,
    // so the pattern does not repeat exactly. The result is a fraction of the height and can stray
    // up to 1.35 × amplitude from `centre`.
    auto centreAt = [&](qreal xn) {
        return s.centre + s.amplitude * std::sin(2 * M_PI * (s.frequency * xn + s.phase)) +
               0.35 * s.amplitude * std::sin(2 * M_PI * (2.3 * s.frequency * xn + s.phase * 1.7));
    };
    p.save();
    // Plus adds colour values instead of covering, so where strands and ribbons cross they
    // brighten toward white. The mode is restored with the painter state at the end.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    // Faint body of the ribbon.
    QPainterPath body;
    for (int i = 0; i <= steps; ++i) {
        qreal xn = qreal(i) / steps;
        // The signed half-thickness follows a cosine: where it is zero the ribbon pinches to a
        // line, and where it turns negative the top and bottom edges swap sides, which is what
        // reads as a twist.
        qreal half = 0.5 * s.thickness * std::cos(2 * M_PI * (s.twist * xn + s.phase));
        QPointF pt(area.left() + xn * area.width(), area.top() + (centreAt(xn) - half) * area.height());
        if (i == 0) body.moveTo(pt);
        else body.lineTo(pt);
    }
    // Walks back along the lower edge from right to left, so the two edges make one closed
    // outline.
    for (int i = steps; i >= 0; --i) {
        qreal xn = qreal(i) / steps;
        qreal half = 0.5 * s.thickness * std::cos(2 * M_PI * (s.twist * xn + s.phase));
        body.lineTo(area.left() + xn * area.width(), area.top() + (centreAt(xn) + half) * area.height());
    }
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Spectrum(area.topLeft(), area.topRight(), s.alpha / 5));
    // simplified() merges the outline, which crosses itself at each twist, into edges that no
    // longer intersect before the faint body is filled.
    p.drawPath(body.simplified());
    // The strands.
    for (int k = 0; k < strands; ++k) {
        // f runs from -0.5 to 0.5, so the strands span exactly the body's thickness: k = 0 gives
        // -0.5, k = 25 gives 0.5, k = 13 gives about 0.02.
        qreal f = qreal(k) / (strands - 1) - 0.5;
        QPainterPath line;
        for (int i = 0; i <= steps; ++i) {
            qreal xn = qreal(i) / steps;
            qreal off = f * s.thickness * std::cos(2 * M_PI * (s.twist * xn + s.phase));
            QPointF pt(area.left() + xn * area.width(), area.top() + (centreAt(xn) + off) * area.height());
            if (i == 0) line.moveTo(pt);
            else line.lineTo(pt);
        }
        // Middle strands get the full alpha and edge strands 45 % of it: with alpha 150, f = 0
        // gives 150 and f = ±0.5 gives 67, which rounds the ribbon's look.
        int a = static_cast<int>(s.alpha * (0.45 + 0.55 * (1.0 - 2 * std::abs(f))));
        // The pen width scales with lineScale, so strands keep the same weight relative to the
        // canvas at every output size.
        p.setPen(QPen(QBrush(Spectrum(area.topLeft(), area.topRight(), a)), 0.9 * lineScale));
        p.setBrush(Qt::NoBrush);
        p.drawPath(line);
    }
    p.restore();
}

// The night-sky backdrop of every piece: a deep gradient, soft glows, the ribbons and a
// scatter of out-of-focus lights. The ribbons are laid out over `area`, which may be
// larger than the canvas (a wrap-around cover shares one backdrop over all its panels).
void PaintBackdrop(QPainter& p, const QRectF& area, std::uint32_t seed, qreal ribbonCentre = 0.66,
                   bool ribbons = true) {
    // One unit per 600 pixels of the shorter side: the 500 × 600 box front gives u ≈ 0.83. Ribbon
    // strand widths and light sizes scale with it.
    const qreal u = std::min(area.width(), area.height()) / 600.0;
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0.0, kIndigo);
    sky.setColorAt(0.45, kNight);
    sky.setColorAt(1.0, kViolet.darker(130));
    p.fillRect(area, sky);

    // One seeded generator feeds both the glows and the lights in a fixed order. The same seed
    // repeats the picture exactly, and adding or removing a draw changes every value after it.
    art::Random rnd(seed);
    p.save();
    p.setPen(Qt::NoPen);
    const std::array<QColor, 3> glows = {kMagenta, kAzure, kTeal};
    for (int i = 0; i < 3; ++i) {
        QPointF c(area.left() + rnd.Range(0.1, 0.9) * area.width(),
                  area.top() + rnd.Range(0.2, 0.9) * area.height());
        // Glow radii follow the longer side, so on wide wrap-around covers the glows stay large
        // enough to cover the panels.
        qreal r = rnd.Range(0.28, 0.42) * std::max(area.width(), area.height());
        QRadialGradient g(c, r);
        QColor col = glows[i];
        col.setAlpha(55);
        g.setColorAt(0.0, col);
        col.setAlpha(0);
        g.setColorAt(1.0, col);
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
    p.restore();

    if (ribbons) {
        const qreal h = area.height();
        const qreal w = area.width();
        // On wide areas the ribbons get proportionally more waves and twists, so the wave length
        // stays tied to the height. A 1060 × 595 book wrap gives about 1.78; tall or square areas
        // keep 1.
        const qreal wavesAcross = std::max(1.0, w / h);
        // Three ribbons at ribbonCentre, 0.06 below it and 0.1 above it, each with its own shape
        // and a falling alpha (150, 110, 80), layered in that order.
        PaintRibbon(p, area, {ribbonCentre, 0.07, 0.55 * wavesAcross, 0.1, 0.16, 0.8 * wavesAcross, 150}, u);
        PaintRibbon(p, area, {ribbonCentre + 0.06, 0.09, 0.4 * wavesAcross, 0.55, 0.1, 0.6 * wavesAcross, 110}, u);
        PaintRibbon(p, area, {ribbonCentre - 0.1, 0.05, 0.7 * wavesAcross, 0.3, 0.06, 1.1 * wavesAcross, 80}, u);
    }

    // Out-of-focus lights.
    p.save();
    p.setPen(Qt::NoPen);
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    // The number of lights grows with the aspect ratio: 500 × 600 gives int(28.3) + 8 = 36, a 512
    // square gives 42.
    const int lights = static_cast<int>(34 * area.width() / area.height()) + 8;
    for (int i = 0; i < lights; ++i) {
        QPointF c(area.left() + rnd.Next() * area.width(), area.top() + rnd.Next() * area.height());
        qreal r = rnd.Range(2.0, 16.0) * u;
        QRadialGradient g(c, r);
        // Odd and even lights alternate between a white-teal and a white-magenta mix.
        QColor col = art::Mix(kWhite, i % 2 ? kTeal : kMagenta, 0.5);
        col.setAlpha(static_cast<int>(rnd.Range(12, 45)));
        g.setColorAt(0.0, col);
        // The colour is held flat out to 75 % of the radius and then fades, so each light reads as
        // a soft-edged disc rather than a point.
        g.setColorAt(0.75, col);
        col.setAlpha(0);
        g.setColorAt(1.0, col);
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
    p.restore();
}

// HALCYON over STUDIO 7, centred at `centre` (the middle of the whole block); `scale` 1 is
// the size on the box front.
void PaintWordmark(QPainter& p, QPointF centre, qreal scale) {
    // All three fonts scale together, so `scale` resizes the whole block without changing its
    // proportions.
    const QFont big = art::Font(66 * scale, QFont::Bold, 5 * scale);
    const QFont mid = art::Font(26 * scale, QFont::Normal, 13 * scale);
    const QFont seven = art::Font(74 * scale, QFont::Bold);
    const QString title = QStringLiteral("HALCYON");
    // The block spans about 55 × scale above and below `centre`. At scale 1 and centre y 338, the
    // title baseline lands at 303, STUDIO at 365 and the seven at 395.
    const qreal top = centre.y() - 55 * scale;

    // A soft dark shadow keeps the title readable over the ribbons.
    QPainterPath titlePath = TextPath(big, title, {0, 0});
    titlePath.translate(centre.x() - titlePath.boundingRect().center().x(), top + 20 * scale);
    QPainterPath studioPath = TextPath(mid, QStringLiteral("STUDIO"), {0, 0});
    QPainterPath sevenPath = TextPath(seven, QStringLiteral("7"), {0, 0});
    const qreal gap = 20 * scale;
    // The row width is measured on ink, so centring it with rowLeft balances the visible letters
    // rather than their font boxes.
    const qreal rowWidth = studioPath.boundingRect().width() + gap + sevenPath.boundingRect().width();
    const qreal rowLeft = centre.x() - rowWidth / 2;
    const qreal rowBase = top + 20 * scale + 70 * scale;
    // Subtracting the bounding-box left makes the ink start exactly at rowLeft, whatever the side
    // bearing of the first letter.
    studioPath.translate(rowLeft - studioPath.boundingRect().left(), rowBase - 8 * scale);
    // After the move, rowLeft plus STUDIO's width is STUDIO's right edge; the seven starts one gap
    // after it and sits 30 × scale lower than STUDIO, because of its larger size.
    sevenPath.translate(rowLeft + studioPath.boundingRect().width() + gap - sevenPath.boundingRect().left(),
                        rowBase + 22 * scale);
    // Thin rules either side of STUDIO 7 tie it to the width of the title.
    const QRectF tb = titlePath.boundingRect();

    // One shadow for all three shapes, offset 3 × scale downward and blurred by at least 2 pixels,
    // drawn before any fill so it stays behind them.
    art::SoftShadow(p, QPointF(0, 3 * scale), static_cast<int>(std::max(2.0, 7 * scale)),
                    QColor(5, 0, 20, 200), [&](QPainter& lp) {
                        lp.fillPath(titlePath, Qt::black);
                        lp.fillPath(studioPath, Qt::black);
                        lp.fillPath(sevenPath, Qt::black);
                    });

    QLinearGradient titleFill(tb.topLeft(), tb.bottomLeft());
    titleFill.setColorAt(0.0, kWhite);
    titleFill.setColorAt(1.0, Rgb(0xD9DBFF));
    p.fillPath(titlePath, titleFill);
    p.fillPath(studioPath, kLavender);
    QRectF sb = sevenPath.boundingRect();
    // The gradient runs across the seven's own box diagonally, so the full spectrum shows within
    // the single glyph.
    p.fillPath(sevenPath, Spectrum(sb.topLeft(), sb.bottomRight()));

    QPen rule(QColor(188, 184, 238, 150), std::max(1.0, 1.3 * scale));
    p.setPen(rule);
    // The rules sit at the vertical middle of STUDIO's ink and run from just inside the title's
    // left edge to 12 × scale before the row, and from 12 × scale after the seven to just inside
    // the title's right edge.
    const qreal ruleY = studioPath.boundingRect().center().y();
    p.drawLine(QPointF(tb.left() + 2 * scale, ruleY), QPointF(rowLeft - 12 * scale, ruleY));
    p.drawLine(QPointF(sb.right() + 12 * scale, ruleY), QPointF(tb.right() - 2 * scale, ruleY));
}

// The maker's signature: a small square mark and the name in spaced capitals.
void PaintPublisher(QPainter& p, QPointF baselineStart, qreal scale, const QString& name,
                    const QColor& colour = kWhite) {
    // The square is 14 × scale on a side; its bottom sits 1 × scale below the baseline, and the
    // name starts 7 × scale to its right.
    const qreal s = 14 * scale;
    QRectF box(baselineStart.x(), baselineStart.y() - s + 1 * scale, s, s);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Spectrum(box.topLeft(), box.bottomRight()));
    p.drawRoundedRect(box, 3 * scale, 3 * scale);
    p.setBrush(kNight);
    // A small dark dot in the middle of the square.
    p.drawEllipse(box.center(), s * 0.22, s * 0.22);
    p.restore();
    DrawLeft(p, art::Font(12 * scale, QFont::Bold, 3 * scale), name,
             {baselineStart.x() + s + 7 * scale, baselineStart.y()}, colour);
}

void PaintBadge(QPainter& p, QPointF c, qreal r, const QString& top, const QString& bottom) {
    p.save();
    // The shadow is offset by 8 % of the radius and blurred by 12 %, so it keeps the same look at
    // any badge size.
    art::SoftShadow(p, QPointF(0, r * 0.08),
                    static_cast<int>(r * 0.12), QColor(0, 0, 0, 160), [&](QPainter& lp) {
                        lp.setPen(Qt::NoPen);
                        lp.setBrush(Qt::black);
                        lp.drawEllipse(c, r, r);
                    });
    QLinearGradient g(c - QPointF(r, r), c + QPointF(r, r));
    g.setColorAt(0.0, kAmber);
    g.setColorAt(1.0, kMagenta);
    p.setPen(QPen(QColor(255, 255, 255, 200), std::max(1.0, r * 0.05)));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    // A dashed inner ring at 84 % of the radius, drawn after the solid outer ring.
    p.setPen(QPen(QColor(255, 255, 255, 120), std::max(0.8, r * 0.025), Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r * 0.84, r * 0.84);
    // The larger top word is centred just above the middle; the smaller bottom line sits 36 % of
    // the radius lower.
    DrawCentred(p, art::Font(r * 0.42, QFont::Bold), top, c + QPointF(0, -r * 0.02), kWhite);
    DrawCentred(p, art::Font(r * 0.2, QFont::Bold, r * 0.02), bottom, c + QPointF(0, r * 0.36), kWhite);
    p.restore();
}

// ---- Barcode (EAN-13) ---------------------------------------------------------------

// Codes starting with 2 are kept for in-store use, so no real product carries this one.
const char* kBarcodeDigits = "240125730915";

QString Ean13(const char* twelve) {
    int sum = 0;
    // Weights alternate 1, 3, 1, 3… from the first digit, and the added digit brings the total to
    // a multiple of ten. For "000000000001" the sum is 3, so it appends 7; a sum of 40 gives (10 -
    // 0) % 10 = 0, the outer % 10 turning 10 into 0. Input must start with 12 characters '0' to
    // '9'.
    for (int i = 0; i < 12; ++i) sum += (twelve[i] - '0') * (i % 2 ? 3 : 1);
    return QString::fromLatin1(twelve) + QChar('0' + (10 - sum % 10) % 10);
}

void PaintBarcode(QPainter& p, const QRectF& box, const QString& digits) {
    static const char* L[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char* G[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                "0111001", "0000101", "0010001", "0001001", "0010111"};
    static const char* R[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                "1001110", "1010000", "1000100", "1001000", "1110100"};
    static const char* parity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                     "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    // The bit string is built from a 3-bit start, six 7-bit left digits, a 5-bit centre, six 7-bit
    // right digits and a 3-bit end: 3 + 42 + 5 + 42 + 3 = 95 modules.
    QString bits = QStringLiteral("101");
    // The first digit gets no bars of its own; it picks the row of `parity` that decides which
    // table, L or G, each of the six left digits uses. `digits` must hold the 13 decimal digits
    // that Ean13 returns.
    const int first = digits[0].digitValue();
    for (int i = 1; i <= 6; ++i) {
        int d = digits[i].digitValue();
        bits += QString::fromLatin1(parity[first][i - 1] == 'L' ? L[d] : G[d]);
    }
    bits += QStringLiteral("01010");
    // The right half always comes from table R, whatever the first digit.
    for (int i = 7; i <= 12; ++i) bits += QString::fromLatin1(R[digits[i].digitValue()]);
    bits += QStringLiteral("101");

    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawRect(box);
    // 10 % of the box width is left clear on each side, and the rest is split into 95 modules: a
    // 150-pixel box gives 15 pixels per side and 120 / 95 ≈ 1.26 pixels per module.
    const qreal quiet = box.width() * 0.1;
    const qreal module = (box.width() - 2 * quiet) / bits.size();
    const qreal textH = box.height() * 0.18;
    const qreal barTop = box.top() + box.height() * 0.08;
    const qreal barBottom = box.bottom() - textH;
    p.setBrush(Qt::black);
    for (int i = 0; i < bits.size(); ++i) {
        if (bits[i] != '1') continue;
        // These index ranges are exactly where the start, centre and end patterns were appended
        // (0–2, 45–49 and 92–94), so those bars drop half a text height lower, between the digit
        // groups.
        const bool guard = i < 3 || (i >= 45 && i < 50) || i >= 92;
        qreal bottom = guard ? barBottom + textH * 0.5 : barBottom;
        // Each '1' bit draws a rectangle one module wide; neighbouring 1s touch and merge into
        // wider bars.
        p.drawRect(QRectF(box.left() + quiet + i * module, barTop, module, bottom - barTop));
    }
    const QFont f = art::Font(textH * 0.95, QFont::Normal, 0, "DejaVu Sans Mono");
    p.setFont(f);
    p.setPen(Qt::black);
    const qreal textBase = box.bottom() - textH * 0.12;
    // The first digit goes in the left clear margin; each group of six is centred under its
    // 42-module half, starting after the 3-module start pattern and after module 50.
    p.drawText(QPointF(box.left() + quiet * 0.2, textBase), digits.left(1));
    p.drawText(QRectF(box.left() + quiet + 3 * module, textBase - textH, 42 * module, textH * 1.1),
               Qt::AlignCenter, digits.mid(1, 6));
    p.drawText(QRectF(box.left() + quiet + 50 * module, textBase - textH, 42 * module, textH * 1.1),
               Qt::AlignCenter, digits.mid(7, 6));
    p.restore();
}

// ---- The sample photo ------------------------------------------------------------------

// A lake at dusk under mountains: the picture being edited in the screenshot and shown
// on the back covers.
void PaintPhoto(QPainter& p, const QRectF& r) {
    p.save();
    // The clip keeps the sun glow, the mountains and the shore inside `r`, since several of them
    // reach past its edges.
    p.setClipRect(r);
    // The horizon sits 60 % of the way down; the sky takes everything above it and the lake
    // everything below.
    const qreal horizon = r.top() + r.height() * 0.6;
    QLinearGradient sky(r.topLeft(), QPointF(r.left(), horizon));
    sky.setColorAt(0.0, Rgb(0x1B2760));
    sky.setColorAt(0.45, Rgb(0x6B3F91));
    sky.setColorAt(0.8, Rgb(0xF0875E));
    sky.setColorAt(1.0, Rgb(0xFFD27E));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), horizon - r.top()), sky);

    // The sun sits 64 % across and 7 % of the height above the horizon. Its glow reaches 0.45 of
    // the height while the bright disc is only 0.045.
    const QPointF sun(r.left() + r.width() * 0.64, horizon - r.height() * 0.07);
    QRadialGradient glow(sun, r.height() * 0.45);
    glow.setColorAt(0.0, QColor(255, 236, 180, 230));
    glow.setColorAt(0.12, QColor(255, 214, 140, 160));
    glow.setColorAt(1.0, QColor(255, 150, 90, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sun, r.height() * 0.45, r.height() * 0.45);
    p.setBrush(Rgb(0xFFF4D2));
    p.drawEllipse(sun, r.height() * 0.045, r.height() * 0.045);

    // Three ranges of mountains, lighter with distance.
    struct Range { qreal height; qreal rough; QColor colour; std::uint32_t seed; };
    // Each range gives its base height and roughness as fractions of the photo height, a colour
    // and a seed. They are painted far to near, so each nearer and darker range covers the foot of
    // the one behind.
    const std::array<Range, 3> ranges = {{{0.25, 0.15, Rgb(0x8A4F8E), 11u},
                                          {0.14, 0.11, Rgb(0x4A2D6E), 23u},
                                          {0.04, 0.05, Rgb(0x221741), 37u}}};
    for (const Range& m : ranges) {
        // A ridge by midpoint displacement: rough at every scale, like real mountains.
        art::Random rnd(m.seed);
        const int n = 128;
        std::vector<qreal> h(n + 1, 0.0);
        h[0] = rnd.Range(0.3, 0.8);
        h[n] = rnd.Range(0.3, 0.8);
        qreal spread = 0.9;
        // n = 128 is a power of two, so halving the step reaches 1. Step 128 sets h[64], step 64
        // sets h[32] and h[96], and so on over 7 levels, while the random spread shrinks 0.9,
        // 0.495, 0.272… as the detail gets finer.
        for (int step = n; step > 1; step /= 2, spread *= 0.55) {
            for (int i = step / 2; i < n; i += step)
                h[i] = 0.5 * (h[i - step / 2] + h[i + step / 2]) + rnd.Range(-spread, spread);
        }
        QPainterPath ridge;
        ridge.moveTo(r.left(), horizon);
        for (int i = 0; i <= n; ++i) {
            // Heights are clamped to -1.2..1.6 and then scaled by the roughness. Each point stays
            // at least 1 % of the photo height above the horizon: for the first range, h = 0.5
            // gives 0.25 + 0.075 = 32.5 %.
            const qreal height = m.height + m.rough * std::clamp(h[i], -1.2, 1.6);
            ridge.lineTo(r.left() + r.width() * i / n, horizon - r.height() * std::max(0.01, height));
        }
        ridge.lineTo(r.right(), horizon);
        ridge.closeSubpath();
        // The gradient runs from the range's highest possible point (height + rough) down to the
        // horizon, so a lighter top and a darker foot appear on every ridge.
        QLinearGradient fill(QPointF(0, horizon - r.height() * (m.height + m.rough)), QPointF(0, horizon));
        fill.setColorAt(0.0, m.colour.lighter(115));
        fill.setColorAt(1.0, m.colour.darker(120));
        p.setBrush(fill);
        p.drawPath(ridge);
    }

    // The lake mirrors the sky, darker, with the sun's path broken by ripples.
    QLinearGradient water(QPointF(r.left(), horizon), r.bottomLeft());
    water.setColorAt(0.0, Rgb(0xC97A6A));
    water.setColorAt(0.25, Rgb(0x5A3778));
    water.setColorAt(1.0, Rgb(0x121A45));
    p.fillRect(QRectF(r.left(), horizon, r.width(), r.bottom() - horizon), water);
    art::Random rnd(5);
    const int ripples = 46;
    for (int i = 0; i < ripples; ++i) {
        qreal t = qreal(i) / ripples;
        // The y position grows with t², so ripples crowd near the horizon and spread out toward
        // the viewer: t = 0 is 1 % below the horizon and the last ripple about 94 % down.
        qreal y = horizon + (r.bottom() - horizon) * (t * t * 0.95 + 0.01);
        // Nearer ripples get longer, drift further from under the sun (the jitter grows by 1 +
        // 3t), fade from alpha 200 toward 0, and get thicker.
        qreal half = r.width() * (0.015 + 0.1 * t) * rnd.Range(0.4, 1.0);
        qreal cx = sun.x() + rnd.Range(-1, 1) * r.width() * 0.02 * (1 + 3 * t);
        p.setPen(QPen(QColor(255, 220, 160, static_cast<int>(200 * (1 - t))),
                      std::max(0.7, r.height() * 0.006 * (0.5 + t))));
        p.drawLine(QPointF(cx - half, y), QPointF(cx + half, y));
    }
    // A dark shore with pines in the foreground on the left.
    QPainterPath shore;
    shore.moveTo(r.left(), r.bottom());
    shore.lineTo(r.left(), horizon + r.height() * 0.12);
    shore.cubicTo(r.left() + r.width() * 0.12, horizon + r.height() * 0.1,
                  r.left() + r.width() * 0.22, horizon + r.height() * 0.3,
                  r.left() + r.width() * 0.3, r.bottom());
    shore.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(0x0B0A1E));
    p.drawPath(shore);
    art::Random trees(9);
    for (int i = 0; i < 5; ++i) {
        // Five pines step right by 5 % of the width with a small random jitter; each one's base is
        // lower than the one before, so they follow the shore down the slope.
        qreal tx = r.left() + r.width() * (0.02 + 0.05 * i + trees.Range(0, 0.02));
        qreal base = horizon + r.height() * (0.14 + 0.03 * i);
        qreal th = r.height() * trees.Range(0.22, 0.34);
        qreal tw = th * 0.28;
        QPainterPath pine;
        // Four triangles stacked from bottom to top, each 20 % narrower and raised by 0.22 of the
        // tree's height, form the tiers; a narrow rectangle below them forms the trunk. They use
        // the brush left from the shore.
        for (int tier = 0; tier < 4; ++tier) {
            qreal ty = base - th * (0.2 + 0.22 * tier);
            qreal ww = tw * (1.0 - 0.2 * tier);
            pine.moveTo(tx, ty - th * 0.3);
            pine.lineTo(tx - ww / 2, ty);
            pine.lineTo(tx + ww / 2, ty);
            pine.closeSubpath();
        }
        pine.addRect(QRectF(tx - tw * 0.05, base - th * 0.2, tw * 0.1, th * 0.2));
        p.drawPath(pine);
    }
    p.restore();
}

// ---- The application window -------------------------------------------------------------

void PaintToolGlyph(QPainter& p, int tool, const QRectF& b, const QColor& c) {
    p.save();
    // Every glyph is sized from the cell: s is 32 % of the width, so the icons scale with the
    // cell. The pen is 1.4 pixels wide with round caps.
    p.setPen(QPen(c, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF m = b.center();
    const qreal s = b.width() * 0.32;
    // Indexes 0 to 8 pick a tool; any other value, including the tenth cell of the tool strip,
    // falls to the zoom glyph.
    switch (tool) {
        case 0: {  // move
            QPolygonF arrow({m + QPointF(-s * 0.6, -s), m + QPointF(-s * 0.6, s * 0.7), m + QPointF(-s * 0.1, s * 0.25),
                             m + QPointF(s * 0.25, s), m + QPointF(s * 0.5, s * 0.85), m + QPointF(s * 0.15, s * 0.1),
                             m + QPointF(s * 0.7, s * 0.05)});
            // The arrow is filled with the glyph colour and outlined by the same pen.
            p.setBrush(c);
            p.drawPolygon(arrow);
            break;
        }
        case 1:  // marquee
            // The marquee replaces the solid pen with a dashed one for its rectangle.
            p.setPen(QPen(c, 1.3, Qt::DashLine));
            p.drawRect(QRectF(m - QPointF(s, s * 0.8), QSizeF(2 * s, 1.6 * s)));
            break;
        case 2:  // lasso
            p.drawEllipse(m - QPointF(0, s * 0.25), s, s * 0.65);
            p.drawLine(m + QPointF(-s * 0.5, s * 0.3), m + QPointF(-s * 0.7, s));
            break;
        case 3: {  // brush
            p.drawLine(m + QPointF(s * 0.9, -s * 0.9), m + QPointF(-s * 0.1, s * 0.1));
            p.setBrush(c);
            p.drawEllipse(m + QPointF(-s * 0.45, s * 0.45), s * 0.42, s * 0.42);
            break;
        }
        case 4:  // crop
            p.drawPolyline(QPolygonF({m + QPointF(-s * 0.6, -s), m + QPointF(-s * 0.6, s * 0.6), m + QPointF(s, s * 0.6)}));
            p.drawPolyline(QPolygonF({m + QPointF(-s, -s * 0.6), m + QPointF(s * 0.6, -s * 0.6), m + QPointF(s * 0.6, s)}));
            break;
        case 5:  // heal
            p.drawRoundedRect(QRectF(m - QPointF(s, s * 0.4), QSizeF(2 * s, 0.8 * s)), s * 0.35, s * 0.35);
            p.drawLine(m + QPointF(0, -s * 0.2), m + QPointF(0, s * 0.2));
            p.drawLine(m + QPointF(-s * 0.2, 0), m + QPointF(s * 0.2, 0));
            break;
        case 6: {  // text
            // The letter is sized from the cell height, not from s, and centred in the cell by
            // drawText.
            QFont f = art::Font(b.height() * 0.62, QFont::Bold, 0, "DejaVu Serif");
            p.setFont(f);
            p.drawText(b, Qt::AlignCenter, QStringLiteral("T"));
            break;
        }
        case 7:  // eyedropper
            p.drawLine(m + QPointF(-s, s), m + QPointF(s * 0.4, -s * 0.4));
            p.setBrush(c);
            p.drawEllipse(m + QPointF(s * 0.6, -s * 0.6), s * 0.35, s * 0.35);
            break;
        case 8:  // gradient
            // The outline comes first; fillRect then lays a gradient from transparent on the left
            // to the glyph colour on the right inside it, without touching the pen.
            p.drawRect(QRectF(m - QPointF(s, s * 0.75), QSizeF(2 * s, 1.5 * s)));
            {
                QLinearGradient g(m - QPointF(s, 0), m + QPointF(s, 0));
                g.setColorAt(0, QColor(0, 0, 0, 0));
                g.setColorAt(1, c);
                p.fillRect(QRectF(m - QPointF(s, s * 0.75), QSizeF(2 * s, 1.5 * s)), g);
            }
            break;
        default:  // zoom
            p.drawEllipse(m - QPointF(s * 0.25, s * 0.25), s * 0.6, s * 0.6);
            p.drawLine(m + QPointF(s * 0.2, s * 0.2), m + QPointF(s, s));
            break;
    }
    p.restore();
}

// A slider row of the adjustments panel.
void PaintSlider(QPainter& p, const QRectF& row, const QString& label, qreal value, const QString& shown) {
    // The label's baseline sits 10 pixels below the row top; the value text is right-aligned in
    // the same 12-pixel line, and the track runs 19 pixels below the top.
    const QFont small = art::Font(9.5);
    DrawLeft(p, small, label, {row.left(), row.top() + 10}, Rgb(0xAEB3C7));
    p.setFont(small);
    p.setPen(Rgb(0xDDE1F0));
    p.drawText(QRectF(row.left(), row.top(), row.width(), 12), Qt::AlignRight | Qt::AlignTop, shown);
    const qreal y = row.top() + 19;
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(0x343849));
    p.drawRoundedRect(QRectF(row.left(), y - 1.5, row.width(), 3), 1.5, 1.5);
    // `value` is a fraction of the row width: 0.58 on a 160-wide row at x 470 puts the knob at
    // 562.8.
    const qreal knobX = row.left() + row.width() * value;
    // The spectrum spans the whole row, not just the filled part, so the filled track shows the
    // colours at those positions and does not squeeze the full range into a short fill.
    p.setBrush(Spectrum(QPointF(row.left(), 0), QPointF(row.right(), 0)));
    p.drawRoundedRect(QRectF(row.left(), y - 1.5, knobX - row.left(), 3), 1.5, 1.5);
    p.setBrush(Rgb(0xF2F3FA));
    p.drawEllipse(QPointF(knobX, y), 4.5, 4.5);
}

void PaintPanelHeader(QPainter& p, const QRectF& r, const QString& title) {
    // The bar is always 20 pixels high, whatever height `r` has; the small chevron sits 12 pixels
    // in from the right edge.
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 20), Rgb(0x262A39));
    DrawLeft(p, art::Font(9.5, QFont::Bold, 0.6), title, {r.left() + 8, r.top() + 14}, Rgb(0xE3E6F3));
    p.setPen(QPen(Rgb(0x8C92AA), 1.2));
    const QPointF a(r.right() - 12, r.top() + 8);
    p.drawLine(a, a + QPointF(3, 3));
    p.drawLine(a + QPointF(3, 3), a + QPointF(6, 0));
}

// The main window of Halcyon Studio 7 at 640 x 480, a dark workspace around the photo.
void PaintAppWindow(QPainter& p) {
    // Everything below is in fixed pixels of a 640 × 480 window. Screenshot scales the painter to
    // other sizes, and PaintDvdBack cuts parts of this layout by coordinate, so moving a panel
    // here moves what those crops show.
    const QRectF win(0, 0, 640, 480);
    const QColor chrome = Rgb(0x1F2230), panel = Rgb(0x1A1D29), line = Rgb(0x2E3245);
    const QColor text = Rgb(0xC9CDDD), dim = Rgb(0x8A90A8);
    p.fillRect(win, chrome);

    // Title bar.
    QLinearGradient tb(0, 0, 0, 28);
    tb.setColorAt(0, Rgb(0x2B2F42));
    tb.setColorAt(1, Rgb(0x23273A));
    p.fillRect(QRectF(0, 0, 640, 28), tb);
    // A small mark without glow in the title bar, at radius 8.
    PaintMark(p, {15, 14}, 8, false);
    DrawCentred(p, art::Font(11), QStringLiteral("lake_at_dusk.hcx  \u2014  Halcyon Studio 7"), {320, 18.5}, text);
    p.setPen(QPen(text, 1.2));
    // Window buttons at the right of the title bar: a dash, a square, and a red area holding an X.
    p.drawLine(QPointF(560, 14.5), QPointF(570, 14.5));
    p.drawRect(QRectF(586, 9.5, 10, 10));
    p.fillRect(QRectF(608, 0, 32, 28), Rgb(0xC94359));
    p.setPen(QPen(kWhite, 1.3));
    p.drawLine(QPointF(619, 9), QPointF(629, 19));
    p.drawLine(QPointF(629, 9), QPointF(619, 19));

    // Menu bar.
    const QFont menuFont = art::Font(10.5);
    qreal mx = 10;
    // Menu items go left to right on a running x: each one advances by its inked width plus 16
    // pixels.
    for (const char* item : {"File", "Edit", "Image", "Layer", "Select", "Adjust", "Filter", "View", "Window", "Help"}) {
        QString s = QString::fromLatin1(item);
        DrawLeft(p, menuFont, s, {mx, 44}, text);
        mx += TextWidth(menuFont, s) + 16;
    }
    p.fillRect(QRectF(0, 50, 640, 1), line);

    // Tool options bar.
    p.fillRect(QRectF(0, 51, 640, 32), Rgb(0x24283A));
    // A small rounded control; `on` switches to the blue border and fill with white text.
    auto pill = [&](const QRectF& r, const QString& s, bool on) {
        p.setPen(QPen(on ? kAzure : Rgb(0x3A3F55), 1));
        p.setBrush(on ? Rgb(0x2B3F6E) : Rgb(0x2A2E40));
        p.drawRoundedRect(r, 4, 4);
        p.setFont(art::Font(9.5));
        p.setPen(on ? kWhite : text);
        p.drawText(r, Qt::AlignCenter, s);
    };
    // The brush glyph (index 3) stands for the active tool, matching the highlighted fourth cell
    // of the tool strip below.
    PaintToolGlyph(p, 3, QRectF(8, 55, 24, 24), kWhite);
    DrawLeft(p, art::Font(9.5), QStringLiteral("Size"), {42, 71}, dim);
    pill(QRectF(70, 58, 46, 19), QStringLiteral("48 px"), false);
    DrawLeft(p, art::Font(9.5), QStringLiteral("Hardness"), {128, 71}, dim);
    pill(QRectF(180, 58, 42, 19), QStringLiteral("65 %"), false);
    DrawLeft(p, art::Font(9.5), QStringLiteral("Flow"), {234, 71}, dim);
    pill(QRectF(262, 58, 42, 19), QStringLiteral("80 %"), false);
    pill(QRectF(322, 58, 64, 19), QStringLiteral("Smart Fill"), true);
    pill(QRectF(392, 58, 58, 19), QStringLiteral("Mask"), false);
    pill(QRectF(560, 58, 70, 19), QStringLiteral("Fit \u00B7 33 %"), false);
    p.fillRect(QRectF(0, 83, 640, 1), line);

    // Tool strip.
    p.fillRect(QRectF(0, 84, 38, 374), panel);
    // Ten 24-pixel cells, 30 pixels apart from y 92; the fourth one gets a blue rounded highlight
    // painted under its glyph.
    for (int i = 0; i < 10; ++i) {
        QRectF cell(7, 92 + i * 30, 24, 24);
        if (i == 3) {
            p.setPen(Qt::NoPen);
            p.setBrush(Rgb(0x2F5BD8));
            p.drawRoundedRect(cell.adjusted(-2, -2, 2, 2), 5, 5);
        }
        PaintToolGlyph(p, i, cell, i == 3 ? kWhite : text);
    }
    // Foreground and background colour chips.
    p.setPen(QPen(kWhite, 1));
    p.setBrush(Rgb(0x1B1A3A));
    p.drawRect(QRectF(16, 410, 14, 14));
    p.setBrush(Rgb(0xF59A62));
    p.drawRect(QRectF(8, 402, 14, 14));
    p.fillRect(QRectF(38, 84, 1, 374), line);

    // Document tab and canvas.
    const QRectF work(39, 84, 420, 374);
    p.fillRect(work, Rgb(0x141621));
    p.fillRect(QRectF(39, 84, 420, 22), Rgb(0x1C1F2C));
    p.fillRect(QRectF(45, 86, 150, 20), Rgb(0x141621));
    p.fillRect(QRectF(45, 86, 150, 2), kAzure);
    DrawLeft(p, art::Font(9.5), QStringLiteral("lake_at_dusk.hcx @ 33%"), {53, 100}, text);
    DrawLeft(p, art::Font(9.5), QStringLiteral("portrait_02.raw"), {210, 100}, dim);
    // 374 × 250 is close to 3:2. The shadow goes on before the photo so only its blurred edge
    // shows around it.
    const QRectF photo(62, 128, 374, 250);
    art::SoftShadow(p, QPointF(0, 4), 6,
                    QColor(0, 0, 0, 200), [&](QPainter& lp) {
                        lp.fillRect(photo, Qt::black);
                    });
    PaintPhoto(p, photo);
    // A crop guide of thirds over the photo.
    p.setPen(QPen(QColor(255, 255, 255, 110), 1, Qt::DashLine));
    // Two vertical and two horizontal dashed lines at thirds of the photo.
    for (int k = 1; k < 3; ++k) {
        p.drawLine(QPointF(photo.left() + photo.width() * k / 3, photo.top()),
                   QPointF(photo.left() + photo.width() * k / 3, photo.bottom()));
        p.drawLine(QPointF(photo.left(), photo.top() + photo.height() * k / 3),
                   QPointF(photo.right(), photo.top() + photo.height() * k / 3));
    }
    p.setPen(QPen(kWhite, 2.5));
    // dx and dy point toward the photo's centre from each corner, so every L-shaped bracket opens
    // inward.
    for (const QPointF& c : {photo.topLeft(), photo.topRight(), photo.bottomLeft(), photo.bottomRight()}) {
        const qreal dx = c.x() < photo.center().x() ? 12 : -12;
        const qreal dy = c.y() < photo.center().y() ? 12 : -12;
        p.drawLine(c, c + QPointF(dx, 0));
        p.drawLine(c, c + QPointF(0, dy));
    }
    // The brush cursor.
    p.setPen(QPen(QColor(255, 255, 255, 220), 1));
    p.setBrush(Qt::NoBrush);
    // A white ring with a darker ring one pixel outside it, so the cursor shows over both light
    // and dark parts of the photo.
    p.drawEllipse(QPointF(300, 300), 14, 14);
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.drawEllipse(QPointF(300, 300), 15, 15);
    // Floating hint.
    QRectF hint(150, 400, 200, 38);
    p.setPen(QPen(Rgb(0x3A3F55), 1));
    p.setBrush(QColor(36, 40, 58, 235));
    p.drawRoundedRect(hint, 6, 6);
    PaintMark(p, {hint.left() + 19, hint.center().y()}, 10, false);
    DrawLeft(p, art::Font(9.5, QFont::Bold), QStringLiteral("Smart Fill ready"), {hint.left() + 36, hint.top() + 16}, kWhite);
    DrawLeft(p, art::Font(9), QStringLiteral("Paint over an object to remove it"), {hint.left() + 36, hint.top() + 30}, dim);

    // Right-hand panels.
    const QRectF side(460, 84, 180, 374);
    p.fillRect(side, panel);
    p.fillRect(QRectF(459, 84, 1, 374), line);

    // Histogram.
    PaintPanelHeader(p, QRectF(460, 84, 180, 20), QStringLiteral("HISTOGRAM"));
    const QRectF hist(470, 112, 160, 62);
    p.fillRect(hist, Rgb(0x12141D));
    const std::array<QColor, 3> channels = {QColor(255, 80, 100, 120), QColor(80, 220, 140, 120),
                                            QColor(80, 140, 255, 130)};
    // Each channel's curve is two bell-shaped humps plus a ripple that grows with x. The channel
    // index shifts the first hump right (0.28, 0.40, 0.52) and the second left (0.72, 0.67, 0.62);
    // values are clamped to 0..1 and scaled to 95 % of the height.
    for (int ch = 0; ch < 3; ++ch) {
        QPainterPath curve;
        curve.moveTo(hist.bottomLeft());
        for (int i = 0; i <= 80; ++i) {
            qreal x = qreal(i) / 80;
            qreal y = 0.55 * std::exp(-std::pow((x - 0.28 - 0.12 * ch) / 0.13, 2)) +
                      0.4 * std::exp(-std::pow((x - 0.72 + 0.05 * ch) / 0.09, 2)) +
                      0.08 * std::sin(x * 40 + ch) * x;
            curve.lineTo(hist.left() + x * hist.width(), hist.bottom() - std::clamp(y, 0.0, 1.0) * hist.height() * 0.95);
        }
        curve.lineTo(hist.bottomRight());
        curve.closeSubpath();
        p.save();
        // Plus blending adds the three channel colours where they overlap; save/restore keeps the
        // mode local to each fill.
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        p.fillPath(curve, channels[ch]);
        p.restore();
    }

    // Adjustments.
    PaintPanelHeader(p, QRectF(460, 182, 180, 20), QStringLiteral("ADJUSTMENTS"));
    // Four rows 26 pixels apart; each value fraction sets its knob, while the text beside it is
    // only a label.
    PaintSlider(p, QRectF(470, 208, 160, 26), QStringLiteral("Exposure"), 0.58, QStringLiteral("+0.35"));
    PaintSlider(p, QRectF(470, 234, 160, 26), QStringLiteral("Contrast"), 0.64, QStringLiteral("+18"));
    PaintSlider(p, QRectF(470, 260, 160, 26), QStringLiteral("Highlights"), 0.3, QStringLiteral("-42"));
    PaintSlider(p, QRectF(470, 286, 160, 26), QStringLiteral("Vibrance"), 0.72, QStringLiteral("+27"));

    // Layers.
    PaintPanelHeader(p, QRectF(460, 318, 180, 20), QStringLiteral("LAYERS"));
    const char* layers[4] = {"Sky glow", "Smart Fill", "Colour grade", "Background"};
    // Rows are 28 pixels high: the second row is selected, the third has a dimmed eye, and only
    // the last shows a real thumbnail of the photo.
    for (int i = 0; i < 4; ++i) {
        QRectF row(460, 340 + i * 28, 180, 28);
        if (i == 1) p.fillRect(row, Rgb(0x2B3F6E));
        p.fillRect(QRectF(460, row.bottom() - 1, 180, 1), line);
        // Eye.
        p.setPen(QPen(i == 2 ? dim : text, 1.1));
        p.setBrush(Qt::NoBrush);
        QPainterPath eye;
        eye.moveTo(468, row.center().y());
        eye.quadTo(474, row.center().y() - 6, 480, row.center().y());
        eye.quadTo(474, row.center().y() + 6, 468, row.center().y());
        p.drawPath(eye);
        p.drawEllipse(QPointF(474, row.center().y()), 1.5, 1.5);
        QRectF thumb(488, row.top() + 4, 30, 20);
        if (i == 3) {
            PaintPhoto(p, thumb);
        } else {
            p.fillRect(thumb, i == 0 ? Rgb(0x6B3F91) : i == 1 ? Rgb(0x3A3E52) : Rgb(0xF0875E));
            // The third thumbnail gets a spectrum at alpha 200 over its base fill.
            if (i == 2) p.fillRect(thumb, Spectrum(thumb.topLeft(), thumb.topRight(), 200));
        }
        p.setPen(QPen(Rgb(0x4A4F66), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(thumb);
        DrawLeft(p, art::Font(10), QString::fromLatin1(layers[i]), {526, row.center().y() + 4},
                 i == 1 ? kWhite : text);
    }

    // Status bar.
    p.fillRect(QRectF(0, 458, 640, 22), Rgb(0x181B26));
    p.fillRect(QRectF(0, 458, 640, 1), line);
    const QFont status = art::Font(9.5);
    DrawLeft(p, status, QStringLiteral("6000 \u00D7 4000 px   \u00B7   16-bit   \u00B7   Display P3"), {10, 473}, dim);
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    p.drawEllipse(QPointF(486, 469), 3.5, 3.5);
    DrawLeft(p, status, QStringLiteral("GPU accelerated"), {494, 473}, dim);
    // A one-pixel top line drawn last, over the title bar gradient.
    p.fillRect(QRectF(0, 0, 640, 1), Rgb(0x3A3F55));
}

QImage Screenshot(qreal scale = 1.0) {
    // The canvas is sized by `scale` while the painter scale keeps PaintAppWindow in its 640 × 480
    // coordinates: scale 1 gives 640 × 480 and scale 2 gives 1280 × 960.
    QImage image = art::NewCanvas(static_cast<int>(640 * scale), static_cast<int>(480 * scale), Qt::black);
    QPainter p(&image);
    art::Antialias(p);
    p.scale(scale, scale);
    PaintAppWindow(p);
    return image;
}

// ---- Title on one line -------------------------------------------------------------------

// "HALCYON STUDIO 7" on one baseline, for spines and the box top; `size` is the pixel size
// of HALCYON.
struct TitleLine {
    // After MakeTitleLine, all three paths share the baseline y = 0, with the title's ink starting
    // at x = 0.
    QPainterPath halcyon, studio, seven;
    // The right edge of the seven's ink, which is also the length of the whole line.
    qreal width = 0;
};

TitleLine MakeTitleLine(qreal size, qreal studioScale = 0.45) {
    TitleLine t;
    // Sizes follow `size`: STUDIO uses studioScale of it and the seven 1.1 of it, so the three
    // parts keep their proportions at any size.
    const QFont big = art::Font(size, QFont::Bold, size * 0.08);
    const QFont small = art::Font(size * studioScale, QFont::Normal, size * studioScale * 0.42);
    const QFont seven = art::Font(size * 1.1, QFont::Bold);
    t.halcyon = TextPath(big, QStringLiteral("HALCYON"), {0, 0});
    t.studio = TextPath(small, QStringLiteral("STUDIO"), {0, 0});
    t.seven = TextPath(seven, QStringLiteral("7"), {0, 0});
    // The gap after the title is 0.3 × size, the gap before the seven 0.7 of that: size 20 gives 6
    // and 4.2.
    const qreal gap = size * 0.3;
    // Each path is shifted so its ink starts right after the previous path's ink plus the gap,
    // independent of side bearings.
    t.halcyon.translate(-t.halcyon.boundingRect().left(), 0);
    t.studio.translate(t.halcyon.boundingRect().right() + gap - t.studio.boundingRect().left(), 0);
    t.seven.translate(t.studio.boundingRect().right() + gap * 0.7 - t.seven.boundingRect().left(), 0);
    t.width = t.seven.boundingRect().right();
    return t;
}

// Paints the line with its baseline start at the painter's origin.
void PaintTitleLine(QPainter& p, const TitleLine& t, qreal haloRadius) {
    QPainterPath all = t.halcyon;
    all.addPath(t.studio);
    all.addPath(t.seven);
    // A radius of 0 or less skips the shadow. Otherwise it is truncated to an integer, so a radius
    // below 1 passes 0 as the blur.
    if (haloRadius > 0) {
        art::SoftShadow(p, QPointF(0, 0), static_cast<int>(haloRadius), QColor(6, 4, 28, 190),
                        [&](QPainter& lp) { lp.fillPath(all, Qt::black); });
    }
    p.fillPath(t.halcyon, kWhite);
    p.fillPath(t.studio, kLavender);
    const QRectF sb = t.seven.boundingRect();
    p.fillPath(t.seven, Spectrum(sb.topLeft(), sb.bottomRight()));
}

// Runs the title down a spine, reading from top to bottom, centred on `centre`.
void PaintSpineTitle(QPainter& p, QPointF centre, qreal size, qreal haloRadius) {
    const TitleLine t = MakeTitleLine(size);
    const qreal capHeight = t.halcyon.boundingRect().height();
    p.save();
    // After rotate(90), x runs down the page and positive y to the left, so the line reads from
    // top to bottom.
    p.translate(centre);
    p.rotate(90);
    // Shifting back by half the length centres the line on `centre` along the spine; shifting by
    // half the title's ink height in y puts the baseline so the capitals straddle the spine's
    // axis.
    p.translate(-t.width / 2, capHeight / 2);
    PaintTitleLine(p, t, haloRadius);
    p.restore();
}

// A darker veil over a back cover: the ribbons stay as a hint and the text reads easily.
void VeilBack(QPainter& p, const QRectF& r) {
    // Alpha rises from 120 at the top to 175 in the middle, where body text sits, and eases to 150
    // at the foot.
    QLinearGradient veil(r.topLeft(), r.bottomLeft());
    veil.setColorAt(0.0, QColor(8, 8, 32, 120));
    veil.setColorAt(0.5, QColor(8, 8, 32, 175));
    veil.setColorAt(1.0, QColor(8, 8, 32, 150));
    p.fillRect(r, veil);
}

// ---- Software box --------------------------------------------------------------------

// Front of the box: 1.0 x 1.2.
void PaintBoxFront(QPainter& p, const QRectF& r) {
    // Everything below is laid out in a 500-unit-wide panel; the 500 × 600 face gives u = 1.
    const qreal u = r.width() / 500.0;
    // Ribbon centre 0.73 with seed 7, as the side uses the same centre so the ribbons line up
    // across the corner.
    PaintBackdrop(p, r, 7, 0.73);
    // Maker and product line along the top.
    PaintPublisher(p, {r.left() + 28 * u, r.top() + 40 * u}, u, QStringLiteral("BRIGHTFIELD"));
    p.setFont(art::Font(11 * u, QFont::Bold, 2.5 * u));
    p.setPen(kLavender);
    // Right-aligned to the 28-unit margin and centred vertically in a band from 26 to 44, which
    // lines it up with the publisher name whose baseline is at 40.
    p.drawText(QRectF(r.left(), r.top() + 26 * u, r.width() - 28 * u, 18 * u), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("CREATIVE SUITE"));
    p.fillRect(QRectF(r.left() + 28 * u, r.top() + 54 * u, r.width() - 56 * u, 1.2 * u), QColor(255, 255, 255, 60));

    // Mark at 178, wordmark centred at 338 and tagline baseline at 430, stacked from the top with
    // fixed positions.
    PaintMark(p, {r.center().x(), r.top() + 178 * u}, 78 * u);
    PaintWordmark(p, {r.center().x(), r.top() + 338 * u}, u);
    FillWithHalo(p, CentredTextPath(art::Font(16 * u), QStringLiteral("Photo editing, beautifully reimagined."),
                                    {r.center().x(), r.top() + 430 * u}),
                 QColor(240, 240, 255), 5 * u);

    // Bottom band with edition and platforms.
    QRectF band(r.left(), r.bottom() - 74 * u, r.width(), 74 * u);
    QLinearGradient bg(band.topLeft(), band.bottomLeft());
    bg.setColorAt(0, QColor(6, 6, 24, 170));
    bg.setColorAt(1, QColor(6, 6, 24, 240));
    p.fillRect(band, bg);
    p.fillRect(QRectF(band.left(), band.top(), band.width(), 2 * u), Spectrum(band.topLeft(), band.topRight()));
    DrawLeft(p, art::Font(19 * u, QFont::Bold), QStringLiteral("Full Version"), {band.left() + 28 * u, band.top() + 34 * u}, kWhite);
    DrawLeft(p, art::Font(11 * u), QStringLiteral("1 licence \u00B7 up to 3 devices"), {band.left() + 28 * u, band.top() + 54 * u}, kLavender);
    p.setFont(art::Font(11 * u, QFont::Bold, 1.2 * u));
    p.setPen(kWhite);
    p.drawText(QRectF(band.left(), band.top() + 20 * u, band.width() - 28 * u, 18 * u), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("WINDOWS \u00B7 MAC \u00B7 LINUX"));
    p.setFont(art::Font(10.5 * u));
    p.setPen(kLavender);
    p.drawText(QRectF(band.left(), band.top() + 40 * u, band.width() - 28 * u, 18 * u), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("64-bit \u00B7 GPU accelerated"));

    // The badge sits near the top-right corner, 70 units in from the right edge.
    PaintBadge(p, {r.right() - 70 * u, r.top() + 112 * u}, 44 * u, QStringLiteral("NEW"), QStringLiteral("SMART FILL"));
}

// Side of the box: 0.4 x 1.2, the title in two lines reading from top to bottom.
void PaintBoxSide(QPainter& p, const QRectF& r) {
    // The side panel is 200 units wide; the 200 × 600 face gives u = 1.
    const qreal u = r.width() / 200.0;
    // The ribbons run on at the height they have on the front, as if round the corner.
    PaintBackdrop(p, r, 19, 0.73);

    PaintMark(p, {r.center().x(), r.top() + 72 * u}, 46 * u);
    p.save();
    // After translate and rotate(90), the frame's x runs down the side from y 318 and its positive
    // y points left across the side.
    p.translate(r.center().x(), r.top() + 318 * u);
    p.rotate(90);
    const QPainterPath title = CentredTextPath(art::Font(50 * u, QFont::Bold, 5 * u), QStringLiteral("HALCYON"), {0, 0});
    const QFont studio = art::Font(22 * u, QFont::Normal, 9 * u);
    const QFont seven = art::Font(48 * u, QFont::Bold);
    QPainterPath studioPath = TextPath(studio, QStringLiteral("STUDIO"), {0, 0});
    QPainterPath sevenPath = TextPath(seven, QStringLiteral("7"), {0, 0});
    const qreal rowWidth = studioPath.boundingRect().width() + 16 * u + sevenPath.boundingRect().width();
    // The STUDIO 7 row starts half its width before the axis origin, so it is centred on the same
    // point as the centred title above it.
    studioPath.translate(-rowWidth / 2 - studioPath.boundingRect().left(), 0);
    sevenPath.translate(studioPath.boundingRect().right() + 16 * u - sevenPath.boundingRect().left(), 0);
    // HALCYON sits left of the axis (above, once turned), STUDIO 7 right of it.
    QPainterPath titleLine = title.translated(0, -4 * u);
    QPainterPath studioLine = studioPath.translated(0, 46 * u);
    // The seven's baseline sits 4 units further along than STUDIO's, leaving its larger glyph
    // slightly offset from the smaller word.
    QPainterPath sevenLine = sevenPath.translated(0, 50 * u);
    QPainterPath all = titleLine;
    all.addPath(studioLine);
    all.addPath(sevenLine);
    art::SoftShadow(p, QPointF(0, 0), static_cast<int>(5 * u), QColor(6, 4, 28, 190),
                    [&](QPainter& lp) { lp.fillPath(all, Qt::black); });
    p.fillPath(titleLine, kWhite);
    p.fillPath(studioLine, kLavender);
    const QRectF sb = sevenLine.boundingRect();
    p.fillPath(sevenLine, Spectrum(sb.topLeft(), sb.bottomRight()));
    p.restore();

    // A faint hairline 82 units above the bottom, with the publisher name and product line centred
    // below it.
    p.fillRect(QRectF(r.left() + 24 * u, r.bottom() - 82 * u, r.width() - 48 * u, 1.2 * u), QColor(255, 255, 255, 70));
    DrawCentred(p, art::Font(12 * u, QFont::Bold, 3 * u), QStringLiteral("BRIGHTFIELD"),
                {r.center().x(), r.bottom() - 52 * u}, kWhite);
    DrawCentred(p, art::Font(10 * u), QStringLiteral("Creative Suite"), {r.center().x(), r.bottom() - 34 * u}, kLavender);
}

// Top of the box: 1.0 x 0.4.
void PaintBoxTop(QPainter& p, const QRectF& r) {
    // The 500 × 200 face gives u = 1; the mark sits at the left and the title block starts 168
    // units in, both a little below the vertical middle.
    const qreal u = r.width() / 500.0;
    PaintBackdrop(p, r, 31, 0.7);
    PaintMark(p, {r.left() + 86 * u, r.center().y() + 4 * u}, 54 * u);
    p.save();
    p.translate(r.left() + 168 * u, r.center().y() + 4 * u);
    const QPainterPath title = TextPath(art::Font(46 * u, QFont::Bold, 4 * u), QStringLiteral("HALCYON"), {0, 0});
    // STUDIO's baseline is 34 units below the title's, nudged right by 2 units.
    QPainterPath studio = TextPath(art::Font(20 * u, QFont::Normal, 9 * u), QStringLiteral("STUDIO"), {2 * u, 34 * u});
    QPainterPath seven = TextPath(art::Font(54 * u, QFont::Bold), QStringLiteral("7"), {0, 0});
    // The seven starts 14 units after STUDIO's ink and its baseline is 50 units below the title's.
    seven.translate(studio.boundingRect().right() + 14 * u - seven.boundingRect().left(), 50 * u);
    QPainterPath all = title;
    all.addPath(studio);
    all.addPath(seven);
    art::SoftShadow(p, QPointF(0, 2 * u), static_cast<int>(5 * u), QColor(6, 4, 28, 190),
                    [&](QPainter& lp) { lp.fillPath(all, Qt::black); });
    p.fillPath(title, kWhite);
    p.fillPath(studio, kLavender);
    p.fillPath(seven, Spectrum(seven.boundingRect().topLeft(), seven.boundingRect().bottomRight()));
    p.restore();
    p.setFont(art::Font(11 * u, QFont::Bold, 2 * u));
    p.setPen(kLavender);
    // Right-aligned 22 units from the edge, one line at the top and one at the bottom of the face.
    p.drawText(QRectF(r.left(), r.top() + 16 * u, r.width() - 22 * u, 16 * u), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("BRIGHTFIELD"));
    p.setFont(art::Font(10 * u, QFont::Normal, 1 * u));
    p.drawText(QRectF(r.left(), r.bottom() - 32 * u, r.width() - 22 * u, 16 * u), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Creative Suite \u00B7 Full Version"));
}

// ---- Guide book ------------------------------------------------------------------------

struct BookLayout {
    QRectF back, spine, front;
};

void PaintBookFront(QPainter& p, const QRectF& r) {
    // The book panel is 0.95 × scale wide, so at 500 pixels per unit it is 475 pixels and u = 1;
    // the 450 cover gives 428 pixels and u ≈ 0.90.
    const qreal u = r.width() / 475.0;
    // Series band.
    p.fillRect(QRectF(r.left(), r.top() + 34 * u, r.width(), 30 * u), QColor(255, 255, 255, 235));
    p.fillRect(QRectF(r.left(), r.top() + 64 * u, r.width(), 3 * u), Spectrum(r.topLeft(), r.topRight()));
    DrawLeft(p, art::Font(13 * u, QFont::Bold, 3 * u), QStringLiteral("THE OFFICIAL GUIDE"),
             {r.left() + 30 * u, r.top() + 54.5 * u}, kNight);
    p.setFont(art::Font(12 * u, QFont::Normal, 1 * u));
    p.setPen(kViolet);
    p.drawText(QRectF(r.left(), r.top() + 34 * u, r.width() - 30 * u, 30 * u), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Brightfield Press"));

    DrawLeft(p, art::SerifFont(34 * u, QFont::Normal, true), QStringLiteral("Mastering"),
             {r.left() + 32 * u, r.top() + 128 * u}, kLavender);
    // The title baseline at 190 units, STUDIO at 234 and the seven 16 units after STUDIO's ink
    // with its baseline at 250, all sharing one shadow.
    const QPainterPath title = TextPath(art::Font(58 * u, QFont::Bold, 3 * u), QStringLiteral("HALCYON"),
                                        {r.left() + 30 * u, r.top() + 190 * u});
    const QPainterPath studio = TextPath(art::Font(27 * u, QFont::Normal, 11 * u), QStringLiteral("STUDIO"),
                                         {r.left() + 33 * u, r.top() + 234 * u});
    QPainterPath seven = TextPath(art::Font(64 * u, QFont::Bold), QStringLiteral("7"), {0, 0});
    seven.translate(studio.boundingRect().right() + 16 * u - seven.boundingRect().left(), r.top() + 250 * u);
    QPainterPath all = title;
    all.addPath(studio);
    all.addPath(seven);
    art::SoftShadow(p, QPointF(0, 3 * u), static_cast<int>(6 * u), QColor(6, 4, 28, 190),
                    [&](QPainter& lp) { lp.fillPath(all, Qt::black); });
    p.fillPath(title, kWhite);
    p.fillPath(studio, kLavender);
    p.fillPath(seven, Spectrum(seven.boundingRect().topLeft(), seven.boundingRect().bottomRight()));
    // The mark on the right, level with the STUDIO line.
    PaintMark(p, {r.right() - 92 * u, r.top() + 232 * u}, 46 * u);

    // Featured photo card, slightly turned.
    p.save();
    const QRectF card(0, 0, 290 * u, 190 * u);
    // Translate to the card's centre, rotate 4° counter-clockwise, then move back by half the
    // card, so the card turns about its own centre.
    p.translate(r.left() + 246 * u, r.top() + 390 * u);
    p.rotate(-4);
    p.translate(-card.width() / 2, -card.height() / 2);
    // The mount is 8 units larger on every side, giving a white border round the photo; the shadow
    // uses the mount's shape.
    const QRectF mount = card.adjusted(-8 * u, -8 * u, 8 * u, 8 * u);
    art::SoftShadow(p, QPointF(0, 7 * u), static_cast<int>(9 * u), QColor(0, 0, 0, 200),
                    [&](QPainter& lp) { lp.fillRect(mount, Qt::black); });
    p.fillRect(mount, Rgb(0xF7F5FF));
    PaintPhoto(p, card);
    p.restore();

    // The tagline at 526 units, a short teal rule at 540 and a bold line at 568, each with a halo
    // so they read over the ribbons.
    FillWithHalo(p, TextPath(art::Font(15 * u), QStringLiteral("From the first edit to the perfect print"),
                             {r.left() + 30 * u, r.top() + 526 * u}),
                 QColor(240, 240, 255), 4 * u);
    p.fillRect(QRectF(r.left() + 30 * u, r.top() + 540 * u, 60 * u, 2 * u), kTeal);
    FillWithHalo(p, TextPath(art::Font(14 * u, QFont::Bold, 1 * u), QStringLiteral("MARA ELLISON  \u00B7  THEO BRANDT"),
                             {r.left() + 30 * u, r.top() + 568 * u}),
                 kWhite, 4 * u);
}

void PaintBookBack(QPainter& p, const QRectF& r) {
    const qreal u = r.width() / 475.0;
    // The veil goes on first so that everything else on the back draws over the darkened backdrop.
    VeilBack(p, r);
    // Margins of 36 units at the sides, 42 at the top and 34 at the bottom; later blocks hang off
    // the returned paragraph bottoms and the inner rectangle's bottom.
    const QRectF inner = r.adjusted(36 * u, 42 * u, -36 * u, -34 * u);
    qreal y = DrawParagraph(p, art::Font(21 * u, QFont::Bold),
                            QStringLiteral("Everything you need to get brilliant results from Halcyon Studio 7"),
                            QRectF(inner.left(), inner.top(), inner.width(), 100 * u), kWhite);
    // A 60-unit teal rule 12 units below the headline's last line.
    p.fillRect(QRectF(inner.left(), y + 12 * u, 60 * u, 2 * u), kTeal);
    y = DrawParagraph(p, art::Font(12 * u),
                      QStringLiteral("Written by two of the people who shaped it, this guide walks you through "
                                     "every stage of a modern photo workflow: organising and rating, precise "
                                     "colour and tone, retouching with Smart Fill, working with layers and masks, "
                                     "and preparing pictures for screen and print."),
                      QRectF(inner.left(), y + 26 * u, inner.width(), 120 * u), QColor(230, 230, 250, 235));
    const char* points[5] = {"Non-destructive editing with layers and masks",
                             "Colour grading that stays true from screen to print",
                             "Retouching in seconds with Smart Fill",
                             "Batch workflows and custom presets",
                             "Over 300 worked examples with sample files"};
    // The first bullet baseline is 36 units below the body paragraph; each further bullet comes 24
    // units lower, with its dot 4 units above the baseline.
    y += 36 * u;
    for (const char* point : points) {
        p.setPen(Qt::NoPen);
        p.setBrush(kTeal);
        p.drawEllipse(QPointF(inner.left() + 5 * u, y - 4 * u), 3.5 * u, 3.5 * u);
        DrawLeft(p, art::Font(12.5 * u), QString::fromLatin1(point), {inner.left() + 18 * u, y}, kWhite);
        y += 24 * u;
    }
    // A reader's quote.
    y = DrawParagraph(p, art::SerifFont(14 * u, QFont::Normal, true),
                      QStringLiteral("\u201CThe clearest guide to photo editing I have read \u2014 and the most beautiful.\u201D"),
                      QRectF(inner.left(), y + 12 * u, inner.width() * 0.92, 60 * u), kLavender);
    // The attribution sits 22 units below wherever the wrapped quote ended.
    DrawLeft(p, art::Font(10.5 * u, QFont::Bold, 1 * u), QStringLiteral("\u2014 PIXEL & PRINT MAGAZINE"),
             {inner.left(), y + 22 * u}, QColor(255, 255, 255, 190));

    // Bottom: publisher, price and barcode.
    PaintPublisher(p, {inner.left(), inner.bottom() - 40 * u}, u, QStringLiteral("BRIGHTFIELD PRESS"));
    DrawLeft(p, art::Font(10.5 * u), QStringLiteral("Photography / Digital Imaging"), {inner.left(), inner.bottom() - 18 * u}, kLavender);
    DrawLeft(p, art::Font(10.5 * u, QFont::Bold), QStringLiteral("USD 49.99  \u00B7  EUR 46.90"), {inner.left(), inner.bottom()}, kWhite);
    PaintBarcode(p, QRectF(inner.right() - 150 * u, inner.bottom() - 84 * u, 150 * u, 84 * u), Ean13(kBarcodeDigits));
}

void PaintBookSpine(QPainter& p, const QRectF& r) {
    // u is one unit of a 595-pixel-high spine, the height at 500 pixels per model unit (1.19 ×
    // 500).
    const qreal u = r.height() / 595.0;
    // s scales with the spine's width, capped at 1.1 u. At 500 pixels per unit the 0.22 spine is
    // 110 pixels wide and gives s = 1.1; the 450 cover's 90-pixel spine gives s ≈ 0.9.
    const qreal s = std::min(r.width() / u / 100.0, 1.1) * u;
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 1.5 * u), QColor(255, 255, 255, 40));
    PaintMark(p, {r.center().x(), r.top() + 46 * u}, 30 * s, false);

    // "Mastering" and the title as one line down the spine, shrunk when the spine is too
    // short for it; the authors below, the publisher at the foot.
    const qreal titleTop = 92 * u, titleBottom = 418 * u;
    qreal size = 25 * s;
    // The length of the whole line: the lead word at 0.6 of the size, a gap of half the size, then
    // the title line.
    auto titleLength = [&](qreal sz) {
        return TextWidth(art::SerifFont(sz * 0.6, QFont::Normal, true), QStringLiteral("Mastering")) + sz * 0.5 +
               MakeTitleLine(sz, 0.62).width;
    };
    // The size only ever shrinks, by the ratio of room to needed length; text widths are close to
    // linear in size, so the scaled line fits the room.
    size *= std::min(1.0, (titleBottom - titleTop) / titleLength(size));
    const QFont lead = art::SerifFont(size * 0.6, QFont::Normal, true);
    const TitleLine t = MakeTitleLine(size, 0.62);
    const qreal leadWidth = TextWidth(lead, QStringLiteral("Mastering"));
    const qreal total = titleLength(size);
    const qreal capHeight = t.halcyon.boundingRect().height();
    p.save();
    p.translate(r.center().x(), r.top() + (titleTop + titleBottom) / 2);
    p.rotate(90);
    // Centred along the spine in its run, with the baseline half a cap height past the axis.
    p.translate(-total / 2, capHeight / 2);
    p.fillPath(TextPath(lead, QStringLiteral("Mastering"), {0, 0}), kLavender);
    // Moves past the lead word and the gap, so PaintTitleLine paints at the new origin.
    p.translate(leadWidth + size * 0.5, 0);
    PaintTitleLine(p, t, 4 * s);
    p.restore();

    const QString authors = QStringLiteral("ELLISON \u00B7 BRANDT");
    QFont authorFont = art::Font(10.5 * s, QFont::Bold, 1.2 * s);
    const qreal authorRoom = 110 * u;
    const qreal authorWidth = TextWidth(authorFont, authors);
    // If the authors line is wider than 110 units, its font shrinks by that ratio: 132 units
    // needed gives 110 / 132 ≈ 0.83 of the size.
    if (authorWidth > authorRoom) authorFont = art::Font(10.5 * s * authorRoom / authorWidth, QFont::Bold, 1.2 * s);
    p.save();
    p.translate(r.center().x(), r.top() + 494 * u);
    p.rotate(90);
    // Drawn centred on the point 494 units down, with its baseline 4 × s past the axis.
    DrawCentred(p, authorFont, authors, {0, 4 * s}, kLavender);
    p.restore();
    // The publisher name is drawn horizontally, centred at the foot.
    DrawCentred(p, art::Font(7.5 * s, QFont::Bold, 1 * s), QStringLiteral("BRIGHTFIELD"),
                {r.center().x(), r.bottom() - 14 * u}, QColor(255, 255, 255, 200));
}

// The whole jacket, back | spine | front, at `scale` pixels per model unit.
QImage BookWrap(qreal scale, qreal spineUnits, BookLayout& layout) {
    // Sizes are rounded to whole pixels: at scale 500 with spine 0.22, the panels are 475 wide,
    // the spine 110 and the height 595, for a 1060 × 595 image.
    const int panel = static_cast<int>(std::lround(0.95 * scale));
    const int spineWidth = static_cast<int>(std::lround(spineUnits * scale));
    const int height = static_cast<int>(std::lround(1.19 * scale));
    QImage image = art::NewCanvas(2 * panel + spineWidth, height, Qt::black);
    QPainter p(&image);
    art::Antialias(p);
    // The rectangles are handed back through `layout`, so main can crop the front, back and spine
    // from exactly these pixels.
    layout.back = QRectF(0, 0, panel, height);
    layout.spine = QRectF(panel, 0, spineWidth, height);
    layout.front = QRectF(panel + spineWidth, 0, panel, height);
    // One backdrop over the whole image makes the ribbons run on unbroken from the back over the
    // spine to the front.
    PaintBackdrop(p, QRectF(image.rect()), 43, 0.74);
    // The spine is a touch darker, as the board behind it is.
    p.fillRect(layout.spine, QColor(0, 0, 10, 80));
    PaintBookBack(p, layout.back);
    PaintBookSpine(p, layout.spine);
    PaintBookFront(p, layout.front);
    return image;
}

// Two facing pages of the guide, as the opened book shows them across both pages: warm
// paper, running heads, a chapter opening on the left, a figure on the right, lines that
// stand for the text, page numbers at the outer corners and the shade of the gutter.
QImage BookPaper() {
    // A fixed 500 × 600 page; everything below is in pixels, not model units.
    const int w = 500, h = 600;
    QImage image = art::NewCanvas(w, h, Rgb(0xFBF7EC));
    QPainter p(&image);
    art::Antialias(p);
    // A fixed seed feeds both the fibres and every bar of the text lines, in drawing order, so the
    // same page comes out on every run.
    art::Random rnd(77);
    // Fibres, so that the page does not look like flat plastic.
    for (int i = 0; i < 900; ++i) {
        QPointF a(rnd.Next() * w, rnd.Next() * h);
        qreal len = rnd.Range(2, 8), ang = rnd.Range(0, M_PI);
        // 900 short lines of 2 to 8 pixels, any orientation from 0 to π, each barely visible with
        // alpha 8 to 20.
        p.setPen(QPen(QColor(150, 130, 100, static_cast<int>(rnd.Range(8, 20))), 0.6));
        p.drawLine(a, a + QPointF(len * std::cos(ang), len * std::sin(ang)));
    }
    const QColor ink = Rgb(0x2A2733), grey = QColor(60, 56, 70, 125), quiet = QColor(90, 86, 100);
    const qreal lineStep = 11.0;

    // Draws `count` rows of rounded bars 11 pixels apart and returns the y just below the last
    // row, so paragraphs can be stacked.
    auto textLines = [&](qreal top, int count, qreal x0, qreal x1) {
        for (int i = 0; i < count; ++i) {
            const bool last = i == count - 1;
            const qreal y = top + i * lineStep;
            // The last row of a paragraph stops at 30 to 70 % of the width, like the short last
            // line of real text.
            const qreal end = last ? x0 + (x1 - x0) * rnd.Range(0.3, 0.7) : x1;
            // Words of varied length with gaps between them.
            for (qreal x = x0; x < end - 5;) {
                qreal word = rnd.Range(6, 30);
                if (x + word > end) word = end - x;
                p.setPen(Qt::NoPen);
                p.setBrush(grey);
                p.drawRoundedRect(QRectF(x, y, word, 3.4), 1.2, 1.2);
                x += word + rnd.Range(3, 5);
            }
        }
        return top + count * lineStep;
    };

    // Left page: running head, chapter opening, two paragraphs and a pull quote.
    const qreal l0 = 30, l1 = w / 2.0 - 24;
    DrawLeft(p, art::Font(7, QFont::Normal, 1.2), QStringLiteral("MASTERING HALCYON STUDIO 7"), {l0, 34}, quiet);
    p.fillRect(QRectF(l0, 40, l1 - l0, 0.7), QColor(90, 86, 100, 110));
    DrawLeft(p, art::Font(9, QFont::Bold, 1.6), QStringLiteral("CHAPTER 4"), {l0, 84}, kViolet);
    DrawLeft(p, art::SerifFont(19, QFont::Bold), QStringLiteral("Working"), {l0, 110}, ink);
    DrawLeft(p, art::SerifFont(19, QFont::Bold), QStringLiteral("with Layers"), {l0, 134}, ink);
    p.fillRect(QRectF(l0, 146, 34, 2), kTeal);
    // Two paragraphs with a 9-pixel gap between them; the pull quote hangs off where the second
    // one ends.
    qreal y = textLines(164, 12, l0, l1);
    y = textLines(y + 9, 9, l0, l1);
    // A 44-pixel violet bar at the left of the pull quote, which is indented 10 pixels from it.
    p.fillRect(QRectF(l0, y + 10, 2, 44), kViolet);
    DrawParagraph(p, art::SerifFont(10, QFont::Normal, true),
                  QStringLiteral("Keep every change on a layer of its own, and nothing you try is ever final."),
                  QRectF(l0 + 10, y + 8, l1 - l0 - 10, 60), Rgb(0x4A3D78));
    textLines(y + 70, 9, l0, l1);
    DrawLeft(p, art::Font(8), QStringLiteral("86"), {l0, h - 22.0}, quiet);

    // Right page: running head, text, a figure with its caption, more text.
    const qreal r0 = w / 2.0 + 24, r1 = w - 30;
    p.setFont(art::Font(7, QFont::Normal, 1.2));
    p.setPen(quiet);
    p.drawText(QRectF(r0, 24, r1 - r0, 12), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("WORKING WITH LAYERS"));
    p.fillRect(QRectF(r0, 40, r1 - r0, 0.7), QColor(90, 86, 100, 110));
    y = textLines(62, 10, r0, r1);
    // The figure spans the right column, 120 pixels high, 10 below the first paragraph, with a
    // faint 1-pixel border painted under it.
    const QRectF fig(r0, y + 10, r1 - r0, 120);
    p.fillRect(fig.adjusted(-1, -1, 1, 1), QColor(0, 0, 0, 40));
    PaintPhoto(p, fig);
    DrawParagraph(p, art::SerifFont(7.5, QFont::Normal, true),
                  QStringLiteral("Figure 4.2  Grading the sky on its own layer keeps the water untouched."),
                  QRectF(r0, fig.bottom() + 5, r1 - r0, 30), QColor(70, 66, 80));
    // The caption gets 38 pixels under the figure before the next text.
    y = textLines(fig.bottom() + 38, 8, r0, r1);
    textLines(y + 9, 8, r0, r1);
    p.setFont(art::Font(8));
    p.setPen(quiet);
    p.drawText(QRectF(r0, h - 32.0, r1 - r0, 12), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("87"));

    // The gutter: the pages curve down into the binding.
    QLinearGradient gutter(QPointF(w / 2.0 - 26, 0), QPointF(w / 2.0 + 26, 0));
    gutter.setColorAt(0.0, QColor(120, 100, 70, 0));
    gutter.setColorAt(0.42, QColor(120, 100, 70, 45));
    gutter.setColorAt(0.5, QColor(90, 70, 50, 90));
    gutter.setColorAt(0.58, QColor(120, 100, 70, 45));
    gutter.setColorAt(1.0, QColor(120, 100, 70, 0));
    p.fillRect(QRectF(w / 2.0 - 26, 0, 52, h), gutter);
    return image;
}

// ---- DVD case ---------------------------------------------------------------------------

struct DvdLayout {
    QRectF back, spine, front;
};

// A round award seal: a ring of small stars around a title and its source.
void PaintAward(QPainter& p, QPointF c, qreal r, const QString& title, const QString& source) {
    p.save();
    // The pen width follows the radius: r = 34 gives 1.4.
    p.setPen(QPen(QColor(255, 214, 130, 200), 1.4 * r / 34));
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(0xFFD27E));
    // Five stars spaced 22° apart, centred on the top of the ring (-134° to -46°), at 70 % of the
    // radius.
    for (int k = 0; k < 5; ++k) {
        const qreal a = qDegreesToRadians(-90.0 + (k - 2) * 22.0);
        const QPointF sc(c.x() + r * 0.7 * std::cos(a), c.y() + r * 0.7 * std::sin(a));
        QPolygonF star;
        for (int j = 0; j < 10; ++j) {
            const qreal sa = qDegreesToRadians(-90.0 + 36.0 * j);
            // Ten points alternating between the outer radius (11 % of r) and 40 % of it make a
            // five-pointed star.
            const qreal sr = (j % 2 ? 0.4 : 1.0) * r * 0.11;
            star << QPointF(sc.x() + sr * std::cos(sa), sc.y() + sr * std::sin(sa));
        }
        p.drawPolygon(star);
    }
    p.setFont(art::Font(r * 0.2, QFont::Bold, r * 0.01));
    p.setPen(kWhite);
    // The title box sits across the middle; a "\n" in the title breaks it into two centred lines.
    p.drawText(QRectF(c.x() - r * 0.85, c.y() - r * 0.42, r * 1.7, r * 0.66), Qt::AlignCenter, title);
    p.setFont(art::Font(r * 0.16));
    p.setPen(kLavender);
    p.drawText(QRectF(c.x() - r, c.y() + r * 0.3, r * 2, r * 0.26), Qt::AlignCenter, source);
    p.restore();
}

void PaintChip(QPainter& p, const QRectF& r, const QString& text, qreal u) {
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.2 * u));
    p.setBrush(QColor(10, 8, 40, 150));
    // Corner radii of half the height make the ends fully round.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(art::Font(10.5 * u, QFont::Bold, 1 * u));
    p.setPen(kWhite);
    p.drawText(r, Qt::AlignCenter, text);
}

// Front of the case, laid out on a 500-unit-wide panel (717 units high).
void PaintDvdFront(QPainter& p, const QRectF& r) {
    // u scales a 500-unit layout to the panel: at 640 pixels per model unit the panel is 531 wide
    // and u ≈ 1.06.
    const qreal u = r.width() / 500.0;
    PaintPublisher(p, {r.left() + 28 * u, r.top() + 42 * u}, u, QStringLiteral("BRIGHTFIELD"));
    // Disc format tag in the corner.
    QRectF tag(r.right() - 120 * u, r.top() + 24 * u, 92 * u, 24 * u);
    p.setPen(QPen(kWhite, 1.5 * u));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(tag, 5 * u, 5 * u);
    p.setFont(art::Font(12 * u, QFont::Bold, 1.5 * u));
    p.setPen(kWhite);
    p.drawText(tag, Qt::AlignCenter, QStringLiteral("DVD-ROM"));

    // Mark at 232, wordmark at 430 and tagline at 522 units, with the wordmark 8 % larger than on
    // the box front.
    PaintMark(p, {r.center().x(), r.top() + 232 * u}, 100 * u);
    PaintWordmark(p, {r.center().x(), r.top() + 430 * u}, u * 1.08);
    FillWithHalo(p, CentredTextPath(art::Font(16 * u), QStringLiteral("Photo editing, beautifully reimagined."),
                                    {r.center().x(), r.top() + 522 * u}),
                 QColor(240, 240, 255), 5 * u);
    // Three chips from 44 to 456 units, leaving equal 44-unit margins on both sides with 10-unit
    // gaps.
    const qreal chipY = r.top() + 556 * u;
    PaintChip(p, QRectF(r.left() + 44 * u, chipY, 118 * u, 26 * u), QStringLiteral("SMART FILL"), u);
    PaintChip(p, QRectF(r.left() + 172 * u, chipY, 156 * u, 26 * u), QStringLiteral("RAW \u00B7 900+ CAMERAS"), u);
    PaintChip(p, QRectF(r.left() + 338 * u, chipY, 118 * u, 26 * u), QStringLiteral("GPU FAST"), u);

    // The bottom band is 96 units tall, with the edition and contents centred in it under a 2-unit
    // spectrum line.
    QRectF band(r.left(), r.bottom() - 96 * u, r.width(), 96 * u);
    QLinearGradient bg(band.topLeft(), band.bottomLeft());
    bg.setColorAt(0, QColor(6, 6, 24, 150));
    bg.setColorAt(1, QColor(6, 6, 24, 235));
    p.fillRect(band, bg);
    p.fillRect(QRectF(band.left(), band.top(), band.width(), 2 * u), Spectrum(band.topLeft(), band.topRight()));
    DrawCentred(p, art::Font(22 * u, QFont::Bold, 1 * u), QStringLiteral("Complete Edition"),
                {r.center().x(), band.top() + 42 * u}, kWhite);
    DrawCentred(p, art::Font(12 * u), QStringLiteral("Software  \u00B7  12 hours of video lessons  \u00B7  Sample library"),
                {r.center().x(), band.top() + 68 * u}, kLavender);
}

void PaintDvdBack(QPainter& p, const QRectF& r) {
    const qreal u = r.width() / 500.0;
    VeilBack(p, r);
    const QRectF inner = r.adjusted(30 * u, 36 * u, -30 * u, -26 * u);
    qreal y = DrawParagraph(p, art::Font(22 * u, QFont::Bold), QStringLiteral("Your photos. Brilliant in minutes."),
                            QRectF(inner.left(), inner.top(), inner.width(), 60 * u), kWhite);
    // The body starts 12 units below the headline's last line, and the screenshots 20 units below
    // the body's last line.
    y = DrawParagraph(p, art::Font(12 * u),
                      QStringLiteral("Halcyon Studio 7 brings professional colour, retouching and layer tools "
                                     "into one fast, friendly workspace. Start with a look, refine every detail, "
                                     "and share the result anywhere."),
                      QRectF(inner.left(), y + 12 * u, inner.width(), 80 * u), QColor(230, 230, 250, 235));

    // Three screenshots.
    const QImage shot = Screenshot(1.0);
    const qreal gap = 10 * u;
    // Three frames share the inner width with two 10-unit gaps between them, each 4:3.
    const qreal sw = (inner.width() - 2 * gap) / 3, sh = sw * 0.75;
    const qreal sy = y + 20 * u;
    for (int i = 0; i < 3; ++i) {
        QRectF frame(inner.left() + i * (sw + gap), sy, sw, sh);
        // The frames show the whole window, a 420 × 315 part round the canvas and the top 180 ×
        // 135 of the right-hand panels. Each source is 4:3 like the frame, so nothing is
        // stretched.
        QRectF source = i == 0 ? QRectF(0, 0, 640, 480) : i == 1 ? QRectF(40, 106, 420, 315) : QRectF(460, 84, 180, 135);
        p.drawImage(frame, shot, source);
        p.setPen(QPen(QColor(255, 255, 255, 150), 1 * u));
        p.setBrush(Qt::NoBrush);
        p.drawRect(frame);
    }
    const char* captions[3] = {"A calm, focused workspace", "Smart Fill removes anything", "Precise colour and tone"};
    for (int i = 0; i < 3; ++i) {
        p.setFont(art::Font(9.5 * u));
        p.setPen(kLavender);
        p.drawText(QRectF(inner.left() + i * (sw + gap), sy + sh + 4 * u, sw, 16 * u), Qt::AlignCenter,
                   QString::fromLatin1(captions[i]));
    }

    // Features in two columns.
    const char* features[8] = {"Smart Fill retouching", "Layers, masks & blend modes", "RAW from 900+ cameras",
                               "Colour grading wheels", "One-click sky and light", "Batch export & presets",
                               "GPU-fast previews", "Print-accurate colour"};
    // Two columns of four rows 25 units apart; even items go left, odd items right, each after a
    // small teal tick.
    const qreal fy = sy + sh + 50 * u;
    for (int i = 0; i < 8; ++i) {
        qreal fx = inner.left() + (i % 2) * inner.width() / 2;
        qreal yy = fy + (i / 2) * 25 * u;
        p.setPen(QPen(kTeal, 2 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(fx, yy - 5 * u), QPointF(fx + 4 * u, yy - 1 * u), QPointF(fx + 11 * u, yy - 10 * u)}));
        DrawLeft(p, art::Font(12.5 * u), QString::fromLatin1(features[i]), {fx + 18 * u, yy}, kWhite);
    }

    // Three awards between the features and the small print.
    const qreal awardY = fy + 4 * 25 * u + 72 * u;
    const char* awards[3][2] = {{"EDITORS'\nCHOICE", "Creative Desk"}, {"BEST\nPHOTO APP", "Pixel & Print"},
                                {"4.8 / 5", "12,000 reviews"}};
    for (int i = 0; i < 3; ++i) {
        const QPointF c(inner.left() + inner.width() * (i + 0.5) / 3, awardY);
        PaintAward(p, c, 46 * u, QString::fromLatin1(awards[i][0]), QString::fromLatin1(awards[i][1]));
    }

    // System requirements beside the barcode, small print at the foot.
    const qreal boxWidth = inner.width() - 170 * u;
    const QFont reqFont = art::Font(10 * u);
    const QString req = QStringLiteral("Windows 10/11, macOS 12 or later, or Linux (64-bit) \u00B7 8 GB RAM "
                                       "(16 GB recommended) \u00B7 6 GB free disk space \u00B7 graphics card with "
                                       "2 GB memory \u00B7 1920 \u00D7 1080 display \u00B7 DVD drive for installation");
    p.setFont(reqFont);
    // The wrapped text is measured first, 24 units narrower for the box's padding, so the box can
    // grow to fit it.
    const QRectF reqText = p.boundingRect(QRectF(0, 0, boxWidth - 24 * u, 400 * u), Qt::TextWordWrap, req);
    // The box is at least as tall as the 84-unit barcode, or the text height plus 44 units for the
    // heading and padding, whichever is larger.
    const qreal boxHeight = std::max(84 * u, reqText.height() + 44 * u);
    // The box ends 36 units above the inner bottom, leaving that strip for the small print.
    const qreal boxTop = inner.bottom() - 36 * u - boxHeight;
    QRectF box(inner.left(), boxTop, boxWidth, boxHeight);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1 * u));
    p.setBrush(QColor(255, 255, 255, 16));
    p.drawRoundedRect(box, 6 * u, 6 * u);
    DrawLeft(p, art::Font(11 * u, QFont::Bold, 1 * u), QStringLiteral("SYSTEM REQUIREMENTS"),
             {box.left() + 12 * u, box.top() + 22 * u}, kWhite);
    DrawParagraph(p, reqFont, req, box.adjusted(12 * u, 32 * u, -12 * u, -6 * u), kLavender);
    // The barcode's bottom lines up with the box's bottom edge.
    PaintBarcode(p, QRectF(inner.right() - 150 * u, box.bottom() - 84 * u, 150 * u, 84 * u), Ean13(kBarcodeDigits));
    DrawParagraph(p, art::Font(8.5 * u),
                  QStringLiteral("\u00A9 Brightfield Software. Halcyon and the Halcyon iris are trademarks of "
                                 "Brightfield Software. Sample photographs included for practice use."),
                  QRectF(inner.left(), inner.bottom() - 24 * u, inner.width(), 26 * u), QColor(190, 186, 230, 200));
}

void PaintDvdSpine(QPainter& p, const QRectF& r) {
    // s is one unit of a 38-pixel spine: at 640 pixels per model unit s = 1, at 525 the spine is
    // 32 pixels and s ≈ 0.83.
    const qreal s = r.width() / 38.0;
    p.fillRect(r, QColor(0, 0, 10, 70));
    PaintMark(p, {r.center().x(), r.top() + 30 * s}, r.width() * 0.38, false);
    // The title is centred at 46 % of the height; the publisher name runs down from 70 × s above
    // the bottom.
    PaintSpineTitle(p, {r.center().x(), r.top() + r.height() * 0.46}, 17 * s, 3 * s);
    p.save();
    p.translate(r.center().x(), r.bottom() - 70 * s);
    p.rotate(90);
    DrawCentred(p, art::Font(8.5 * s, QFont::Bold, 1.5 * s), QStringLiteral("BRIGHTFIELD"), {0, 3 * s}, kLavender);
    p.restore();
}

// back | spine | front at `scale` pixels per model unit; the front and back panels are laid
// out 500 units wide, like the box, and scaled to the case.
QImage DvdWrap(qreal scale, DvdLayout& layout) {
    // Widths are rounded to whole pixels: at 640 the panels are 531 wide, the spine 38 and the
    // height 762, giving a 1100 × 762 image.
    const int panel = static_cast<int>(std::lround(0.83 * scale));
    const int spine = static_cast<int>(std::lround(0.06 * scale));
    const int height = static_cast<int>(std::lround(1.19 * scale));
    QImage image = art::NewCanvas(2 * panel + spine, height, Qt::black);
    QPainter p(&image);
    art::Antialias(p);
    layout.back = QRectF(0, 0, panel, height);
    layout.spine = QRectF(panel, 0, spine, height);
    layout.front = QRectF(panel + spine, 0, panel, height);
    // One backdrop over the whole sleeve keeps the ribbons continuous across the spine.
    PaintBackdrop(p, QRectF(image.rect()), 59, 0.62);
    PaintDvdBack(p, layout.back);
    PaintDvdSpine(p, layout.spine);
    PaintDvdFront(p, layout.front);
    return image;
}

// ---- Disc -------------------------------------------------------------------------------

// The printed face of the disc in the square around it; the centre hole takes 15 % of the
// radius and is surrounded by the clear plastic hub.
QImage DiscLabel() {
    const int size = 512;
    // R is half the 512-pixel square, 256 pixels.
    const qreal R = size / 2.0;
    const QPointF c(R, R);
    QImage image = art::NewCanvas(size, size);
    QPainter p(&image);
    art::Antialias(p);
    QPainterPath disc;
    // The clip keeps everything that follows inside the disc, half a pixel inside the square's
    // edge.
    disc.addEllipse(c, R - 0.5, R - 0.5);
    p.setClipPath(disc);
    // The backdrop covers the whole square but shows only within the disc clip.
    PaintBackdrop(p, QRectF(0, 0, size, size), 71, 0.7);
    // Rings pressed into the label.
    p.setBrush(Qt::NoBrush);
    // Six rings from 0.42 to 0.87 of the radius, slightly brighter outward (alpha 14 to 34).
    for (int i = 0; i < 6; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 14 + 4 * i), 1));
        p.drawEllipse(c, R * (0.42 + 0.09 * i), R * (0.42 + 0.09 * i));
    }
    // The mark sits above the hub and the wordmark below it at 0.62 of the box-front size.
    PaintMark(p, {c.x(), c.y() - R * 0.55}, R * 0.2);
    PaintWordmark(p, {c.x(), c.y() + R * 0.52}, 0.62);
    // Format and disc details on the left and right of the hub.
    p.setFont(art::Font(13, QFont::Bold, 1.5));
    p.setPen(kWhite);
    p.drawText(QRectF(c.x() - R * 0.9, c.y() - 12, R * 0.5, 24), Qt::AlignCenter, QStringLiteral("DVD-ROM"));
    p.setFont(art::Font(10.5));
    p.setPen(kLavender);
    p.drawText(QRectF(c.x() + R * 0.4, c.y() - 20, R * 0.5, 40), Qt::AlignCenter,
               QStringLiteral("Install Disc\nWin \u00B7 Mac \u00B7 Linux"));
    p.setFont(art::Font(9, QFont::Bold, 2));
    p.setPen(QColor(255, 255, 255, 170));
    p.drawText(QRectF(0, size - 70, size, 16), Qt::AlignCenter, QStringLiteral("BRIGHTFIELD"));

    // The clear hub: a ring of frosted plastic with a stacking ring, around the hole.
    const qreal hub = R * 0.34, stack = R * 0.26, hole = R * 0.15;
    QRadialGradient plastic(c, hub);
    // The gradient starts at hole / hub ≈ 0.44 of its radius, so the colour inside that radius is
    // flat; that part is cleared next anyway.
    plastic.setColorAt(hole / hub, Rgb(0xD8DCE6));
    plastic.setColorAt(0.75, Rgb(0xEEF0F5));
    plastic.setColorAt(1.0, Rgb(0xC4C8D4));
    p.setPen(QPen(QColor(255, 255, 255, 160), 1.5));
    p.setBrush(plastic);
    p.drawEllipse(c, hub, hub);
    p.setPen(QPen(Rgb(0xA8ADBD), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, stack, stack);
    p.setPen(QPen(Rgb(0xFFFFFF), 1));
    p.drawEllipse(c, stack - 2, stack - 2);
    // The hole is transparent.
    p.setClipping(false);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(c, hole, hole);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(Rgb(0x9096A8), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, hole + 0.6, hole + 0.6);
    // The outer rim.
    p.setPen(QPen(QColor(255, 255, 255, 90), 1.5));
    // A faint outer rim just inside the clip edge.
    p.drawEllipse(c, R - 1.5, R - 1.5);
    return image;
}

// ---- Output -----------------------------------------------------------------------------

QImage Crop(const QImage& image, const QRectF& r) { return image.copy(r.toAlignedRect()); }

// Paints a fixed-size face with its whole canvas as the rectangle.
QImage Draw(int w, int h, void (*paint)(QPainter&, const QRectF&)) {
    QImage image = art::NewCanvas(w, h, Qt::black);
    QPainter p(&image);
    art::Antialias(p);
    paint(p, QRectF(0, 0, w, h));
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    // The platform must be chosen before QGuiApplication is constructed.
    art::UseOffscreenPlatform();
    QGuiApplication app(argc, argv);
    // Exits with 1 before writing anything if the fonts are not available.
    if (!art::FontsAvailable()) return 1;
    const QString dir = art::ResourceRoot(argc, argv) + QStringLiteral("/Images/");

    // Any failed save clears `ok`, which becomes the exit status at the end.
    bool ok = true;
    // The dark artwork loses nothing visible with even channel levels; the light paper
    // would show faint rings, so it keeps every level.
    auto save = [&](const QImage& image, const char* name, bool alpha = false, bool allLevels = false) {
        const QImage out = allLevels ? image : art::DropLowestBit(image);
        // SavePng is placed before `&& ok`, so it still runs after an earlier failure and every
        // picture is attempted.
        ok = art::SavePng(out, dir + QString::fromLatin1(name) + QStringLiteral(".png"), alpha) && ok;
    };

    // 500 pixels per model unit: the 1.0 × 1.2 front gives 500 × 600, the 0.4 side 200 × 600 and
    // the top 500 × 200.
    save(Draw(500, 600, PaintBoxFront), "BoxFront");
    save(Draw(200, 600, PaintBoxSide), "BoxSide");
    save(Draw(500, 200, PaintBoxTop), "BoxTop");

    // The one-piece covers are drawn a little smaller than the single faces so that they
    // stay small files; everything in them is laid out relative to the panel sizes.
    BookLayout book;
    // The cover uses the 0.2 spine at 450 pixels per unit; the separate faces come from a second
    // jacket at 500 with the 0.22 spine.
    save(BookWrap(450, 0.2, book), "BookCover");
    // This call overwrites `book`, so the crops below must come after it to use the 500-scale
    // rectangles.
    const QImage jacket = BookWrap(500, 0.22, book);
    save(Crop(jacket, book.front), "BookFront");
    save(Crop(jacket, book.back), "BookBack");
    save(Crop(jacket, book.spine), "BookSide");
    // The page is saved with every level kept.
    save(BookPaper(), "BookPaper", false, true);

    DvdLayout dvd;
    // The cover is rendered at 525 and the separate faces are cropped from a 640 sleeve, which
    // again overwrites `dvd` first.
    save(DvdWrap(525, dvd), "DVDBoxCover");
    const QImage sleeve = DvdWrap(640, dvd);
    save(Crop(sleeve, dvd.front), "DVDBoxFront");
    save(Crop(sleeve, dvd.back), "DVDBoxBack");
    save(Crop(sleeve, dvd.spine), "DVDBoxSide");

    // Saved with alpha, so the cleared hole and the corners outside the disc stay see-through.
    save(DiscLabel(), "CD", true);
    save(Screenshot(), "Screenshot");
    // Returns 1 if any picture failed to save, 0 otherwise.
    return ok ? 0 : 1;
}
