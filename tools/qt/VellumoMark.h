#pragma once
// The Vellumo mark: a package standing on a mirror floor, seen from a three-quarter view,
// its front printed with a "V" chevron; optionally on the rounded-square tile of the
// application icon. Drawn in a unit square mapped onto any rectangle, with less detail at
// small sizes. Used by the application icon, the about-box logo and the project file icon.

#include "ArtKit.h"

#include <array>

namespace art {

struct MarkStyle {
    bool tile = true;        // the rounded-square background of the application icon
    bool reflection = true;  // the mirrored package under the floor line
    bool shadow = true;      // the soft shadow of the tile
};

namespace mark_detail {

// The three visible faces in unit coordinates (x right, y down).
const std::array<QPointF, 4> kFront = {QPointF(0.22, 0.30), QPointF(0.57, 0.36), QPointF(0.57, 0.78), QPointF(0.22, 0.72)};
const std::array<QPointF, 4> kSide = {QPointF(0.57, 0.36), QPointF(0.76, 0.29), QPointF(0.76, 0.71), QPointF(0.57, 0.78)};
const std::array<QPointF, 4> kTop = {QPointF(0.22, 0.30), QPointF(0.41, 0.23), QPointF(0.76, 0.29), QPointF(0.57, 0.36)};

inline QPolygonF Face(const std::array<QPointF, 4>& f, const QTransform& t) {
    QPolygonF poly;
    for (const QPointF& q : f) poly << t.map(q);
    return poly;
}

// The package's faces, drawn through `t` (unit square to pixels).
inline void PaintPackage(QPainter& p, const QTransform& t, qreal px) {
    const QPolygonF front = Face(kFront, t), side = Face(kSide, t), top = Face(kTop, t);
    p.setPen(Qt::NoPen);

    QLinearGradient frontFill(t.map(kFront[0]), t.map(kFront[2]));
    frontFill.setColorAt(0.0, QColor(255, 255, 255));
    frontFill.setColorAt(1.0, QColor(226, 222, 255));
    p.setBrush(frontFill);
    p.drawPolygon(front);

    QLinearGradient sideFill(t.map(kSide[0]), t.map(kSide[2]));
    sideFill.setColorAt(0.0, QColor(190, 180, 250));
    sideFill.setColorAt(1.0, QColor(140, 124, 232));
    p.setBrush(sideFill);
    p.drawPolygon(side);

    p.setBrush(QColor(246, 244, 255));
    p.drawPolygon(top);

    // The chevron is drawn in the front face's own square, mapped onto the face.
    QTransform onFront;
    QPolygonF unit({QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)});
    if (QTransform::quadToQuad(unit, front, onFront)) {
        QPainterPath v;
        v.moveTo(0.16, 0.2);
        v.lineTo(0.38, 0.2);
        v.lineTo(0.5, 0.56);
        v.lineTo(0.62, 0.2);
        v.lineTo(0.84, 0.2);
        v.lineTo(0.6, 0.8);
        v.lineTo(0.4, 0.8);
        v.closeSubpath();
        QLinearGradient vf(onFront.map(QPointF(0, 0.2)), onFront.map(QPointF(1, 0.8)));
        vf.setColorAt(0.0, QColor(25, 214, 200));
        vf.setColorAt(0.5, QColor(72, 120, 255));
        vf.setColorAt(1.0, QColor(226, 70, 208));
        p.setBrush(vf);
        p.drawPath(onFront.map(v));
    }
    // Crisp light edges where the faces meet.
    if (px >= 24) {
        p.setPen(QPen(QColor(255, 255, 255, 200), std::max(0.6, px * 0.008), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(t.map(kFront[1]), t.map(kFront[2]));
        p.drawLine(t.map(kTop[0]), t.map(kTop[3]));
        p.drawLine(t.map(kTop[3]), t.map(kTop[2]));
    }
}

}  // namespace mark_detail

inline void PaintVellumoMark(QPainter& p, const QRectF& box, const MarkStyle& style) {
    using namespace mark_detail;
    const qreal px = box.width();
    p.save();
    Antialias(p);
    QRectF tileRect = box;
    if (style.tile) {
        const qreal inset = style.shadow ? std::max(0.5, px * 0.06) : std::max(0.0, px * 0.02);
        tileRect = box.adjusted(inset, inset * 0.7, -inset, -inset * 1.3);
        const QPainterPath tile = px >= 24 ? Squircle(tileRect) : [&] {
            QPainterPath r;
            r.addRoundedRect(tileRect, px * 0.2, px * 0.2);
            return r;
        }();
        if (style.shadow && px >= 32) {
            SoftShadow(p, QPointF(0, px * 0.02), static_cast<int>(std::max(1.0, px * 0.025)), QColor(20, 10, 60, 120),
                       [&](QPainter& lp) { lp.fillPath(tile, Qt::black); });
        }
        QLinearGradient bg(tileRect.topLeft(), tileRect.bottomRight());
        bg.setColorAt(0.0, QColor(110, 96, 255));
        bg.setColorAt(0.55, QColor(72, 40, 196));
        bg.setColorAt(1.0, QColor(36, 18, 110));
        p.fillPath(tile, bg);
        if (px >= 32) {
            // A soft light from the top, and the mirror floor's horizon.
            p.save();
            p.setClipPath(tile);
            QRadialGradient light(QPointF(tileRect.center().x(), tileRect.top()), tileRect.width() * 0.8);
            light.setColorAt(0.0, QColor(255, 255, 255, 60));
            light.setColorAt(1.0, QColor(255, 255, 255, 0));
            p.fillRect(tileRect, light);
            // A pool of light on the floor under the package.
            const QPointF spot(tileRect.center().x(), tileRect.top() + tileRect.height() * 0.68);
            QRadialGradient pool(spot, tileRect.width() * 0.45);
            pool.setColorAt(0.0, QColor(190, 170, 255, 70));
            pool.setColorAt(1.0, QColor(190, 170, 255, 0));
            p.translate(spot);
            p.scale(1.0, 0.3);
            p.translate(-spot);
            p.fillRect(QRectF(spot.x() - tileRect.width() * 0.5, spot.y() - tileRect.width() * 0.5, tileRect.width(),
                              tileRect.width()),
                       pool);
            p.restore();
            p.setPen(QPen(QColor(255, 255, 255, 50), std::max(0.6, px * 0.006)));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tile);
        }
    }

    // The package (0.54 x 0.55 of the unit square) is stretched upright to the proportions
    // of a box; on the tile it stands a little above the middle to leave room for its
    // reflection, without the tile it fills most of the square.
    const QRectF art = tileRect;
    const QTransform t =
        style.tile ? QTransform::fromTranslate(art.left() + 0.064 * art.width(), art.top() - 0.0785 * art.height())
                         .scale(0.89 * art.width(), 0.95 * art.height())
                   : QTransform::fromTranslate(art.left() - 0.1125 * art.width(), art.top() - 0.272 * art.height())
                         .scale(1.25 * art.width(), 1.4 * art.height());

    if (style.reflection && px >= 32) {
        // Mirror each face about its bottom edge and let it fade into the floor.
        QImage layer = NewCanvas(p.device()->width(), p.device()->height());
        {
            QPainter lp(&layer);
            Antialias(lp);
            lp.setTransform(p.transform());
            for (int face = 0; face < 2; ++face) {
                const auto& f = face == 0 ? kFront : kSide;
                // Reflect y about the bottom edge: a shear keeps the slanted bottom line.
                const QPointF a = f[3], b = f[2];
                const qreal slope = (b.y() - a.y()) / (b.x() - a.x());
                QTransform mirror(1, 2 * slope, 0, 0, -1, 0, 0, 0, 1);  // (x, y) -> (x, 2*slope*x - y)
                const qreal c0 = a.y() - slope * a.x();
                QTransform m = mirror * QTransform::fromTranslate(0, 2 * c0);
                lp.save();
                lp.setTransform(m * t * p.transform());
                std::array<QPointF, 4> fq = f;
                QPolygonF poly;
                for (const QPointF& q : fq) poly << q;
                lp.setPen(Qt::NoPen);
                lp.setBrush(face == 0 ? QColor(214, 208, 255) : QColor(150, 134, 236));
                lp.drawPolygon(poly);
                lp.restore();
            }
            // Fade with distance from the floor line.
            lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            const QPointF floorTop = t.map(QPointF(0.5, 0.74));
            QLinearGradient fade(floorTop, floorTop + QPointF(0, art.height() * 0.2));
            fade.setColorAt(0.0, QColor(0, 0, 0, 110));
            fade.setColorAt(1.0, QColor(0, 0, 0, 0));
            lp.fillRect(lp.transform().inverted().mapRect(QRectF(layer.rect())), fade);
        }
        p.save();
        p.resetTransform();
        p.drawImage(0, 0, layer);
        p.restore();
    }
    if (!style.tile && px >= 32) {
        // A soft contact shadow on the floor.
        const QPointF c = t.map(QPointF(0.5, 0.76));
        QRadialGradient sh(c, art.width() * 0.34);
        sh.setColorAt(0.0, QColor(20, 10, 60, 70));
        sh.setColorAt(1.0, QColor(20, 10, 60, 0));
        p.save();
        p.translate(c);
        p.scale(1.0, 0.18);
        p.translate(-c);
        p.setPen(Qt::NoPen);
        p.setBrush(sh);
        p.drawEllipse(c, art.width() * 0.34, art.width() * 0.34);
        p.restore();
    }
    mark_detail::PaintPackage(p, t, px);
    p.restore();
}

}  // namespace art
