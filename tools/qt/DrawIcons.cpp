// Draws the pictures of the user interface:
//   resources/icons/<name>.png        48 x 48 command icons (File page, "Start Render",
//                                     recent-file entries), transparent background
//   resources/backgrounds/<name>.png  52 x 52 icons of the background gallery, opaque on
//                                     white (the gallery tiles are white inside)
//   resources/images/checkers.png     16 x 16 checker tile behind transparent previews
//   resources/images/checkbox.png     13 x 91 strip of the check box's seven frames
//
// Run by hand after changing the artwork, then commit the pictures:
//   QT_QPA_PLATFORM=offscreen build/tools/DrawIcons [resources-folder]
//
// One style for every icon: simple solid shapes with a gentle top-to-bottom gradient, a
// darker outline of the same hue, a light inner edge and a soft shadow below.

#include "ArtKit.h"
#include "VellumoMark.h"

#include <array>
#include <functional>

namespace {

using art::Rgb;

// A hue of the icon family: top and bottom of the fill, and the outline.
struct Hue {
    // Vertical reads only top and bottom, as the two stops of its gradient; Solid reads line, as
    // the colour of the outline pen.
    QColor top, bottom, line;
};

// The folder uses kAmberBack, darker than kAmber, for its back so that the front flap stands out.
// kPaper is the paper of sheets and cards, and its outline colour equals the grey that FinishFrame
// uses for the gallery frames.
const Hue kBlue = {Rgb(0x6FA8FF), Rgb(0x2563EB), Rgb(0x1D4AB8)};
const Hue kAmber = {Rgb(0xFFD56B), Rgb(0xF59E0B), Rgb(0xB86E06)};
const Hue kAmberBack = {Rgb(0xF3B941), Rgb(0xD9870A), Rgb(0xA86205)};
const Hue kGreen = {Rgb(0x5EE39A), Rgb(0x16A34A), Rgb(0x0E7A37)};
const Hue kPaper = {Rgb(0xFFFFFF), Rgb(0xE6ECF5), Rgb(0x7D8CA3)};
const Hue kViolet = {Rgb(0xA78BFA), Rgb(0x6D28D9), Rgb(0x5020A8)};

// The gradient runs from the top edge of r to its bottom edge in the painter's current
// coordinates, so under a rotated painter, as for the pencil and the preset cards, the shading
// turns with the shape.
QLinearGradient Vertical(const QRectF& r, const Hue& h) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, h.top);
    g.setColorAt(1.0, h.bottom);
    return g;
}

// Fills a shape in a hue with its outline and a faint light line just inside the top.
void Solid(QPainter& p, const QPainterPath& shape, const Hue& h, qreal line = 1.0) {
    // The highlight is the shape's own outline, shifted 1 px down and clipped to the inside. With
    // a 1.6 px pen the shifted top edge covers 0.2 to 1.8 px inside the top. The final 1.0 px
    // outline covers 0.5 px on each side of the edge, so a light strip from 0.5 to 1.8 px stays
    // visible. The shifted bottom edge falls wholly outside the clip.
    p.fillPath(shape, Vertical(shape.boundingRect(), h));
    // The clip is saved and restored around the highlight; left in place it would also cut away
    // the outer half of the outline drawn below.
    p.save();
    p.setClipPath(shape);
    p.setPen(QPen(QColor(255, 255, 255, 110), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape.translated(0, 1.0));
    p.restore();
    // The outline goes last so that it lies over both the fill and the highlight. Its width is the
    // line argument: 1.0 by default, 0.8 or 0.9 for small parts.
    p.setPen(QPen(h.line, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

void Shadow(QPainter& p, const QPainterPath& shape) {
    // The shape is filled black only to give SoftShadow its coverage, since SoftShadow recolours
    // the layer with the tint. Each caller paints the shadow before Solid so that it ends up under
    // the shape. The offset is 1.3 device pixels straight down, even inside a rotated painter.
    art::SoftShadow(p, QPointF(0, 1.3), 1, QColor(10, 20, 50, 90), [&](QPainter& lp) { lp.fillPath(shape, Qt::black); });
}

QPainterPath RoundedRect(const QRectF& r, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QPainterPath Circle(QPointF c, qreal r) {
    QPainterPath path;
    path.addEllipse(c, r, r);
    return path;
}

// A sheet of paper with its top-right corner folded over.
QPainterPath Sheet(const QRectF& r, qreal fold) {
    // Three corners are rounded with radius 2; the top-right one is cut diagonally by fold. For
    // IconNew's QRectF(9, 4, 27, 36) with fold 9, the cut runs from (27, 4) to (36, 13).
    QPainterPath path;
    path.moveTo(r.left() + 2, r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom() - 2);
    path.quadTo(r.right(), r.bottom(), r.right() - 2, r.bottom());
    path.lineTo(r.left() + 2, r.bottom());
    path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - 2);
    path.lineTo(r.left(), r.top() + 2);
    path.quadTo(r.left(), r.top(), r.left() + 2, r.top());
    path.closeSubpath();
    return path;
}

void PaintSheet(QPainter& p, const QRectF& r, qreal fold, bool lines) {
    const QPainterPath sheet = Sheet(r, fold);
    Shadow(p, sheet);
    Solid(p, sheet, kPaper);
    // The folded flap is the triangle between the cut and the lines x = right - fold and y = top +
    // fold, with its inner corner rounded by 1.5. It is filled after Solid, so it covers the
    // sheet's outline there.
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold - 1.5);
    corner.quadTo(r.right() - fold, r.top() + fold, r.right() - fold + 1.5, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    corner.closeSubpath();
    p.fillPath(corner, Vertical(corner.boundingRect(), {Rgb(0xF4F7FB), Rgb(0xC9D3E2), kPaper.line}));
    p.setPen(QPen(kPaper.line, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(corner);
    // Text lines start 5 below the fold and are spaced 5 apart. The loop stops once a line would
    // come within 5 of the bottom, and every third line is 6 shorter. For IconNew (top 4, fold 9,
    // bottom 40) y runs 18, 23, 28, 33, then 38 exceeds 35, so four lines are drawn.
    if (lines) {
        p.setPen(QPen(Rgb(0xB8C4D6), 1.6, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 5; ++i) {
            const qreal y = r.top() + fold + 5 + i * 5;
            if (y > r.bottom() - 5) break;
            const qreal right = r.right() - 6 - (i % 3 == 2 ? 6 : 0);
            p.drawLine(QPointF(r.left() + 6, y), QPointF(right, y));
        }
    }
}

// A round badge with a white sign, at the lower right of a document.
void PaintBadge(QPainter& p, QPointF c, qreal r, const Hue& h, const std::function<void(QPainter&)>& sign) {
    // The shadow here is darker than Shadow's and offset only 1. The 2.0 px white ring is drawn
    // before the disc, so only its outer half survives. Solid's outline then covers 0.5 px of
    // that, leaving a white band 0.5 to 1.0 px outside the edge that separates the badge from the
    // sheet.
    const QPainterPath disc = Circle(c, r);
    art::SoftShadow(p, QPointF(0, 1), 1, QColor(10, 20, 50, 110), [&](QPainter& lp) { lp.fillPath(disc, Qt::black); });
    p.setPen(QPen(Qt::white, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(disc);
    Solid(p, disc, h);
    // The white 2.6 px round-capped pen is set here so that the sign callback draws with it and
    // does not need to set a pen.
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    sign(p);
}

// ---- Command icons ---------------------------------------------------------------------

void IconNew(QPainter& p) {
    // The badge at (34, 35) overlaps the sheet's lower right corner. The plus arms are 9 long and
    // centred on the badge's centre.
    PaintSheet(p, QRectF(9, 4, 27, 36), 9, true);
    PaintBadge(p, {34, 35}, 8.5, kGreen, [](QPainter& q) {
        q.drawLine(QPointF(34, 30.5), QPointF(34, 39.5));
        q.drawLine(QPointF(29.5, 35), QPointF(38.5, 35));
    });
}

void IconOpen(QPainter& p) {
    // Back of the folder with its tab.
    QPainterPath back;
    // The tab rises from y 13 to y 9 between x 8 and 20.5. The later parts are painted over the
    // back in order: paper, then front flap.
    back.moveTo(5, 12);
    back.quadTo(5, 9, 8, 9);
    back.lineTo(17, 9);
    back.lineTo(20.5, 13);
    back.lineTo(38, 13);
    back.quadTo(41, 13, 41, 16);
    back.lineTo(41, 38);
    back.lineTo(5, 38);
    back.closeSubpath();
    Shadow(p, back);
    Solid(p, back, kAmberBack);
    // A document peeking out.
    QPainterPath paper = RoundedRect(QRectF(10, 15, 27, 20), 1.5);
    Solid(p, paper, kPaper);
    p.setPen(QPen(Rgb(0xB8C4D6), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 20), QPointF(32, 20));
    p.drawLine(QPointF(14, 24.5), QPointF(29, 24.5));
    // The front flap, opened towards the viewer.
    QPainterPath front;
    // The flap's top edge runs from x 9.5 to 44 and its bottom edge from 5.5 to 39, so it leans
    // left towards the bottom, like a flap opened towards the viewer.
    front.moveTo(9.5, 22);
    front.lineTo(44, 22);
    front.quadTo(46, 22, 45.4, 24);
    front.lineTo(41, 38.5);
    front.quadTo(40.6, 40, 39, 40);
    front.lineTo(5.5, 40);
    front.quadTo(3.5, 40, 4, 38);
    front.lineTo(7.6, 23.5);
    front.quadTo(8, 22, 9.5, 22);
    front.closeSubpath();
    Shadow(p, front);
    Solid(p, front, kAmber);
}

// A floppy disk, still the sign for saving.
void PaintDisk(QPainter& p, const QRectF& r) {
    // The coordinates are laid out on a 38-unit square and scaled by s. IconSave passes 38, so s =
    // 1; IconSaveAs passes 34, so s is about 0.89. The top-right corner is cut by 7s and the other
    // corners are rounded by 3s.
    const qreal s = r.width() / 38.0;
    QPainterPath body;
    body.moveTo(r.left() + 3 * s, r.top());
    body.lineTo(r.right() - 7 * s, r.top());
    body.lineTo(r.right(), r.top() + 7 * s);
    body.lineTo(r.right(), r.bottom() - 3 * s);
    body.quadTo(r.right(), r.bottom(), r.right() - 3 * s, r.bottom());
    body.lineTo(r.left() + 3 * s, r.bottom());
    body.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - 3 * s);
    body.lineTo(r.left(), r.top() + 3 * s);
    body.quadTo(r.left(), r.top(), r.left() + 3 * s, r.top());
    body.closeSubpath();
    Shadow(p, body);
    Solid(p, body, kBlue);
    // Metal shutter with its window.
    const QPainterPath shutter = RoundedRect(QRectF(r.left() + 8 * s, r.top(), 19 * s, 12 * s), 1.2 * s);
    p.fillPath(shutter, Vertical(shutter.boundingRect(), {Rgb(0xF1F4F8), Rgb(0xB9C2CF), Rgb(0x7B8798)}));
    p.setPen(QPen(Rgb(0x6C7789), 0.9));
    p.drawPath(shutter);
    p.fillRect(QRectF(r.left() + 20 * s, r.top() + 2.5 * s, 4 * s, 7 * s), Rgb(0x3A4558));
    // Label.
    const QPainterPath label = RoundedRect(QRectF(r.left() + 6 * s, r.top() + 18 * s, 26 * s, 17 * s), 1.8 * s);
    // The label's outline is 0.8 wide and uses the blue of kBlue's line.
    Solid(p, label, {Rgb(0xFFFFFF), Rgb(0xEEF2F8), Rgb(0x1D4AB8)}, 0.8);
    p.setPen(QPen(Rgb(0x93A3BC), 1.4 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(r.left() + 10 * s, r.top() + 23.5 * s), QPointF(r.left() + 28 * s, r.top() + 23.5 * s));
    p.drawLine(QPointF(r.left() + 10 * s, r.top() + 28.5 * s), QPointF(r.left() + 24 * s, r.top() + 28.5 * s));
}

void IconSave(QPainter& p) { PaintDisk(p, QRectF(5, 4, 38, 38)); }

void IconSaveAs(QPainter& p) {
    // The disk is smaller and moved to the upper left to leave room for the pencil, whose frame is
    // centred at (33, 33).
    PaintDisk(p, QRectF(3, 3, 34, 34));
    // A pencil across the lower right corner.
    p.save();
    p.translate(33, 33);
    // After rotate(-45) the shaft's positive x axis points up and to the right, so the tip at x =
    // -17 points towards the lower left, at about (21, 45). SoftShadow takes this transform, so
    // the shadow is rotated with the pencil.
    p.rotate(-45);
    const QRectF shaft(-11, -3.6, 19, 7.2);
    QPainterPath body = RoundedRect(shaft, 1.2);
    Shadow(p, body);
    Solid(p, body, {Rgb(0xFFE27A), Rgb(0xF2B705), Rgb(0xA77A00)}, 0.9);
    QPainterPath eraser = RoundedRect(QRectF(8, -3.6, 5, 7.2), 1.5);
    Solid(p, eraser, {Rgb(0xFFB3C1), Rgb(0xF06A85), Rgb(0xB03A55)}, 0.9);
    // The grey ferrule band, from x 7 to 9, is painted over the joint between shaft and eraser.
    p.fillRect(QRectF(7, -3.6, 2, 7.2), Rgb(0xC3CAD6));
    QPainterPath tip;
    tip.moveTo(-11, -3.6);
    tip.lineTo(-17, 0);
    tip.lineTo(-11, 3.6);
    tip.closeSubpath();
    Solid(p, tip, {Rgb(0xF8E1C0), Rgb(0xE2B98A), Rgb(0xA77A4A)}, 0.9);
    QPainterPath lead;
    // The lead is the last 2.4 units of the tip. Its half-height of 1.45 gives a slope of about
    // 0.6, the same as the tip's 3.6 over 6, so its edges follow the tip's edges.
    lead.moveTo(-14.6, -1.45);
    lead.lineTo(-17, 0);
    lead.lineTo(-14.6, 1.45);
    lead.closeSubpath();
    p.fillPath(lead, Rgb(0x3A3A46));
    p.restore();
}

// Presets: a fan of three style cards, each a different look of the same cover.
void IconPresets(QPainter& p) {
    const std::array<Hue, 3> looks = {Hue{Rgb(0x5EEAD4), Rgb(0x0F9F8F), Rgb(0x0B7367)},
                                      Hue{Rgb(0xFDBA74), Rgb(0xEA580C), Rgb(0xA73E06)}, kViolet};
    // Every card turns about (24, 42) near the bottom centre, and its rectangle reaches upward
    // from -6 to -36, so the angles fan the tops apart. Cards are painted left, middle, right;
    // each one's shadow falls on the cards already drawn.
    const std::array<qreal, 3> angles = {-22, 0, 22};
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(24, 42);
        p.rotate(angles[i]);
        const QRectF card(-10, -36, 20, 30);
        QPainterPath shape = RoundedRect(card, 2.5);
        Shadow(p, shape);
        Solid(p, shape, kPaper);
        // The picture is inset 2.5 on three sides and 9 at the bottom: from y -33.5 to -15, which
        // leaves the card's caption line at y -11 outside it.
        QPainterPath picture = RoundedRect(card.adjusted(2.5, 2.5, -2.5, -9), 1.5);
        p.fillPath(picture, Vertical(picture.boundingRect(), looks[i]));
        // A sun over a hill: each card is a look.
        p.save();
        // Clipping to the picture keeps the sun and the hill inside it; the hill's base at -14
        // lies below the picture and is cut off.
        p.setClipPath(picture);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawEllipse(QPointF(3, -29), 2.6, 2.6);
        p.setBrush(QColor(255, 255, 255, 150));
        QPainterPath hill;
        hill.moveTo(-8, -16);
        hill.quadTo(-3, -26, 3, -19);
        hill.quadTo(6, -22, 9, -19);
        hill.lineTo(9, -14);
        hill.lineTo(-8, -14);
        hill.closeSubpath();
        p.drawPath(hill);
        p.restore();
        p.setPen(QPen(Rgb(0xB8C4D6), 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(-6, -11), QPointF(5, -11));
        p.restore();
    }
    // A sparkle: these are ready-made looks.
    QPainterPath star;
    const QPointF c(38, 10);
    // The eight points alternate between radius 6.5 and 2.0 at 45-degree steps, which makes a
    // four-pointed star. At k = 0 the point is (38, 3.5), straight above the centre.
    for (int k = 0; k < 8; ++k) {
        const qreal a = M_PI / 4 * k;
        const qreal r = k % 2 ? 2.0 : 6.5;
        QPointF q(c.x() + r * std::sin(a), c.y() - r * std::cos(a));
        if (k == 0) star.moveTo(q);
        else star.lineTo(q);
    }
    star.closeSubpath();
    Solid(p, star, {Rgb(0xFFF3B0), Rgb(0xFACC15), Rgb(0xB08A00)}, 0.9);
}

// Homepage: a globe.
void IconWww(QPainter& p) {
    const QPointF c(24, 24);
    const qreal r = 19;
    const QPainterPath globe = Circle(c, r);
    Shadow(p, globe);
    // The gradient's centre lies 6 left of and 8 above the globe's centre, so the upper left is
    // lit. The far rim is up to 29 away, beyond the radius of 26.6, and takes the last stop
    // through the default pad spread.
    QRadialGradient sea(c + QPointF(-6, -8), r * 1.4);
    sea.setColorAt(0.0, Rgb(0x8CC8FF));
    sea.setColorAt(0.6, Rgb(0x2F7BEA));
    sea.setColorAt(1.0, Rgb(0x1A4DB0));
    p.fillPath(globe, sea);
    p.save();
    p.setClipPath(globe);
    // Land masses.
    QPainterPath land;
    // Two separate outlines share one path, the second starting at moveTo(27, 20). The clip cuts
    // whatever crosses the rim, and one gradient over the fixed band y 8 to 42 shades both
    // outlines alike.
    land.moveTo(10, 12);
    land.cubicTo(16, 8, 22, 11, 21, 16);
    land.cubicTo(20, 20, 14, 19, 15, 24);
    land.cubicTo(16, 29, 12, 33, 8, 30);
    land.cubicTo(5, 24, 6, 16, 10, 12);
    land.moveTo(27, 20);
    land.cubicTo(32, 17, 40, 19, 41, 25);
    land.cubicTo(42, 31, 36, 33, 34, 38);
    land.cubicTo(31, 42, 27, 38, 29, 33);
    land.cubicTo(30, 29, 25, 25, 27, 20);
    p.fillPath(land, Vertical(QRectF(0, 8, 48, 34), {Rgb(0x86EFAC), Rgb(0x22A05A), Rgb(0x16803F)}));
    // Meridians and parallels.
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r * 0.45, r);
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    // The parallels at ±0.55r have half-length r·sqrt(1 - 0.3025), about 15.9, so their ends meet
    // the circle.
    for (qreal dy : {-0.55, 0.55}) {
        const qreal half = r * std::sqrt(1 - dy * dy);
        p.drawLine(QPointF(c.x() - half, c.y() + dy * r), QPointF(c.x() + half, c.y() + dy * r));
    }
    // Gloss.
    QRadialGradient gloss(c + QPointF(-7, -10), r * 0.7);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 120));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    // The whole canvas is filled, but the clip is still set, so the gloss stays inside the globe.
    // The outline is drawn after restore, so it is not clipped.
    p.fillRect(QRectF(0, 0, 48, 48), gloss);
    p.restore();
    p.setPen(QPen(Rgb(0x173F94), 1.0));
    p.drawPath(globe);
}

// About: an "i" in a blue disc.
void IconAbout(QPainter& p) {
    const QPainterPath disc = Circle({24, 24}, 19);
    Shadow(p, disc);
    Solid(p, disc, kBlue);
    // With no pen, the dot and the stem are plain white fills. The stem is a slab "i", with a cap
    // to the left at the top and a base plate from x 19.5 to 29.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(24, 14.5), 3, 3);
    QPainterPath stem;
    stem.moveTo(19.5, 20.5);
    stem.lineTo(26.5, 20.5);
    stem.lineTo(26.5, 32);
    stem.lineTo(29, 32);
    stem.lineTo(29, 35);
    stem.lineTo(19.5, 35);
    stem.lineTo(19.5, 32);
    stem.lineTo(22, 32);
    stem.lineTo(22, 23.5);
    stem.lineTo(19.5, 23.5);
    stem.closeSubpath();
    p.drawPath(stem);
}

// Start Render: a play sign in a green disc.
void IconPlay(QPainter& p) {
    const QPainterPath disc = Circle({24, 24}, 19);
    Shadow(p, disc);
    Solid(p, disc, kGreen);
    QPainterPath play;
    // The corners of the triangle are rounded with quadratic curves. The play sign gets its own
    // dark green shadow, 1 px down, so that it looks raised from the disc.
    play.moveTo(19.5, 14.5);
    play.quadTo(18.5, 14, 18.5, 15.5);
    play.lineTo(18.5, 32.5);
    play.quadTo(18.5, 34, 19.5, 33.5);
    play.lineTo(33.5, 25);
    play.quadTo(34.5, 24, 33.5, 23);
    play.closeSubpath();
    art::SoftShadow(p, QPointF(0, 1), 1, QColor(0, 60, 20, 120), [&](QPainter& lp) { lp.fillPath(play, Qt::black); });
    p.fillPath(play, Qt::white);
}

// A Vellumo project file: a sheet carrying the package of the program's mark.
void IconFile(QPainter& p) {
    // The mark is painted with tile, reflection and shadow cleared, whereas DrawAppIcon passes a
    // default-constructed MarkStyle. Its square, 6 to 42, is wider than the sheet, 8 to 40.
    PaintSheet(p, QRectF(8, 3, 32, 41), 10, false);
    art::MarkStyle style;
    style.tile = false;
    style.reflection = false;
    style.shadow = false;
    art::PaintVellumoMark(p, QRectF(6, 9, 36, 36), style);
}

// ---- Background gallery --------------------------------------------------------------

// Each is a framed square on white: what lies behind the object.
QPainterPath GalleryFrame() { return RoundedRect(QRectF(4.5, 4.5, 43, 43), 5); }

// The frame's outline is drawn after the clip is restored, so it covers the edges of the contents
// and is not halved by the clip.
void FinishFrame(QPainter& p) {
    p.setPen(QPen(Rgb(0x7D8CA3), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(GalleryFrame());
}

// Unlike IconFile, the gallery icons keep the reflection and clear only tile and shadow.
void PaintPackageOn(QPainter& p) {
    art::MarkStyle style;
    style.tile = false;
    style.shadow = false;
    art::PaintVellumoMark(p, QRectF(8, 6, 36, 36), style);
}

void BackgroundTransparent(QPainter& p) {
    const QPainterPath frame = GalleryFrame();
    Shadow(p, frame);
    p.save();
    p.setClipPath(frame);
    p.fillRect(QRectF(0, 0, 52, 52), Qt::white);
    // The 7 × 7 grid of 7 px squares from (4, 4) spans 4 to 53; the clip trims it to the frame.
    // Squares with even x + y are grey, so the top-left square is grey.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if ((x + y) % 2 == 0) p.fillRect(QRectF(4 + x * 7, 4 + y * 7, 7, 7), Rgb(0xCCCCCC));
    PaintPackageOn(p);
    p.restore();
    FinishFrame(p);
}

void BackgroundColor(QPainter& p) {
    const QPainterPath frame = GalleryFrame();
    Shadow(p, frame);
    p.save();
    p.setClipPath(frame);
    p.fillRect(QRectF(0, 0, 52, 52), Rgb(0x3F7FE8));
    PaintPackageOn(p);
    p.restore();
    FinishFrame(p);
}

void BackgroundImage(QPainter& p) {
    const QPainterPath frame = GalleryFrame();
    Shadow(p, frame);
    p.save();
    // Here the clip is restored before the mark is painted, so the mark may reach past the frame,
    // while the other two gallery icons paint it inside the clip.
    p.setClipPath(frame);
    // A small landscape: sky, sun, hills.
    QLinearGradient sky(QPointF(0, 4), QPointF(0, 40));
    sky.setColorAt(0.0, Rgb(0x5B8DEF));
    sky.setColorAt(1.0, Rgb(0xFFD9A0));
    p.fillRect(QRectF(0, 0, 52, 52), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(0xFFF1C2));
    p.drawEllipse(QPointF(38, 15), 5, 5);
    QPainterPath far;
    far.moveTo(0, 36);
    far.cubicTo(10, 26, 18, 27, 26, 33);
    far.cubicTo(32, 27, 42, 25, 52, 32);
    far.lineTo(52, 52);
    far.lineTo(0, 52);
    far.closeSubpath();
    p.fillPath(far, Rgb(0x6FBF73));
    QPainterPath near;
    near.moveTo(0, 44);
    near.cubicTo(14, 36, 30, 38, 52, 44);
    near.lineTo(52, 52);
    near.lineTo(0, 52);
    near.closeSubpath();
    p.fillPath(near, Rgb(0x3C9A4A));
    p.restore();
    // The package stands in front of the picture.
    art::MarkStyle style;
    style.tile = false;
    style.shadow = false;
    art::PaintVellumoMark(p, QRectF(8, 6, 36, 36), style);
    FinishFrame(p);
}

// ---- Small pictures -------------------------------------------------------------------

// Four 8 x 8 squares: light grey at top left and bottom right, white elsewhere.
QImage Checkers() {
    // The image is opaque and drawn pixel by pixel without a painter. (x < 8) == (y < 8) holds
    // only in the top-left and bottom-right quadrants.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x < 8) == (y < 8)) image.setPixel(x, y, 0xFFCCCCCC);
    return image;
}

// The check box frames, top to bottom: disabled, normal, hot, pressed, ticked, ticked and
// hot, ticked and pressed. Hot and pressed follow the gold and orange of the buttons.
QImage CheckboxStrip() {
    // Look adds the tick flag that Hue lacks. The disabled frame has equal top and bottom colours,
    // so it is flat.
    struct Look {
        QColor top, bottom, border;
        bool tick;
    };
    const Hue normal = {Rgb(0xFFFFFF), Rgb(0xE3E8EF), Rgb(0x7A8699)};
    const Hue hot = {Rgb(0xFFFBD6), Rgb(0xFFE08A), Rgb(0xC9A441)};
    const Hue pressed = {Rgb(0xF7D39A), Rgb(0xF9B247), Rgb(0xB97A25)};
    const std::array<Look, 7> looks = {{{Rgb(0xF4F6F9), Rgb(0xF4F6F9), Rgb(0xC5D1DE), false},
                                        {normal.top, normal.bottom, normal.line, false},
                                        {hot.top, hot.bottom, hot.line, false},
                                        {pressed.top, pressed.bottom, pressed.line, false},
                                        {normal.top, normal.bottom, normal.line, true},
                                        {hot.top, hot.bottom, hot.line, true},
                                        {pressed.top, pressed.bottom, pressed.line, true}}};
    // Seven 13 px frames stacked make 13 × 91. Each box starts at 0.5 and is 12 wide, so the 1 px
    // border lies on pixel centres and fills pixels 0 to 12 of its frame exactly; frame 4, for
    // example, starts at y 52.
    QImage image = art::NewCanvas(13, 91);
    QPainter p(&image);
    art::Antialias(p);
    for (int i = 0; i < 7; ++i) {
        const Look& look = looks[i];
        const qreal top = 13.0 * i;
        const QRectF box(0.5, top + 0.5, 12, 12);
        QLinearGradient fill(box.topLeft(), box.bottomLeft());
        fill.setColorAt(0.0, look.top);
        fill.setColorAt(1.0, look.bottom);
        p.setPen(QPen(look.border, 1.0));
        p.setBrush(fill);
        p.drawRoundedRect(box, 2.2, 2.2);
        if (look.tick) {
            p.setPen(QPen(Rgb(0x1E3F7A), 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            // The tick runs down from (3.3, 6.6) to (5.5, 9.0) and then up to (9.8, 3.8) within
            // its frame.
            p.drawPolyline(QPolygonF({QPointF(3.3, top + 6.6), QPointF(5.5, top + 9.0), QPointF(9.8, top + 3.8)}));
        }
    }
    return image;
}

// Command icons start transparent. The gallery passes white, so its pictures are opaque and can be
// saved without alpha.
QImage DrawIcon(int size, void (*paint)(QPainter&), const QColor& fill = Qt::transparent) {
    QImage image = art::NewCanvas(size, size, fill);
    QPainter p(&image);
    art::Antialias(p);
    paint(p);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    art::UseOffscreenPlatform();
    QGuiApplication app(argc, argv);
    // If a face is missing, the generator exits with 1 before writing any picture.
    if (!art::FontsAvailable()) return 1;
    const QString root = art::ResourceRoot(argc, argv);
    bool ok = true;
    auto save = [&](const QImage& image, const QString& path, bool alpha) {
        // SavePng is called before && ok, so a failed picture does not stop the later ones; the
        // exit code still reports any failure.
        ok = art::SavePng(image, root + QLatin1Char('/') + path, alpha) && ok;
    };

    // Each name becomes the file name icons/<name>.png, drawn at 48 × 48 with alpha kept.
    const std::array<std::pair<const char*, void (*)(QPainter&)>, 9> icons = {{{"new", IconNew},
                                                                              {"open", IconOpen},
                                                                              {"save", IconSave},
                                                                              {"saveas", IconSaveAs},
                                                                              {"presets", IconPresets},
                                                                              {"www", IconWww},
                                                                              {"about", IconAbout},
                                                                              {"play", IconPlay},
                                                                              {"file", IconFile}}};
    for (const auto& [name, paint] : icons)
        save(DrawIcon(48, paint), QStringLiteral("icons/%1.png").arg(QLatin1String(name)), true);

    // The gallery icons are drawn on white and written as RGB888, since they have no transparency.
    save(DrawIcon(52, BackgroundTransparent, Qt::white), QStringLiteral("backgrounds/transparent.png"), false);
    save(DrawIcon(52, BackgroundColor, Qt::white), QStringLiteral("backgrounds/color.png"), false);
    save(DrawIcon(52, BackgroundImage, Qt::white), QStringLiteral("backgrounds/image.png"), false);

    save(Checkers(), QStringLiteral("images/checkers.png"), false);
    // Only the check box strip keeps alpha, because its canvas stays transparent around the
    // rounded boxes.
    save(CheckboxStrip(), QStringLiteral("images/checkbox.png"), true);
    return ok ? 0 : 1;
}
