// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapdraw/mappainter.h"

#include <QPainter>
#include <QPolygonF>

namespace mapdraw {

namespace {

QColor Colour(demo::map::Rgb c) {
    return QColor(c.r, c.g, c.b);
}

QPolygonF Polygon(const demo::map::Shape& s) {
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(s.points.size()));
    for (const auto& [x, y] : s.points)
        polygon.append(QPointF(x, y));
    return polygon;
}

} // namespace

void PaintShapes(QPainter& painter, const std::vector<demo::map::Shape>& picture) {
    using Kind = demo::map::Shape::Kind;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font = painter.font();
    for (const demo::map::Shape& s : picture) {
        if (s.points.empty()) continue;
        const QColor colour = Colour(s.colour);
        switch (s.kind) {
        case Kind::Polygon:
            // A fill alone is left unsmoothed: neighbouring floors meet without a seam.
            painter.setRenderHint(QPainter::Antialiasing, s.width > 0);
            painter.setPen(s.width > 0 ? QPen(colour, s.width) : QPen(Qt::NoPen));
            painter.setBrush(colour);
            painter.drawPolygon(Polygon(s));
            painter.setRenderHint(QPainter::Antialiasing, true);
            break;
        case Kind::Polyline:
            painter.setPen(QPen(colour, s.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(Polygon(s));
            break;
        case Kind::Circle:
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawEllipse(QPointF(s.points[0].first, s.points[0].second), s.size, s.size);
            break;
        case Kind::Text:
            font.setPixelSize(std::max(1, static_cast<int>(s.size + 0.5f)));
            painter.setFont(font);
            painter.setPen(colour);
            painter.drawText(
                QPointF(s.points[0].first, s.points[0].second),
                QString::fromLatin1(s.text.data(), static_cast<qsizetype>(s.text.size())));
            break;
        }
    }
    painter.restore();
}

} // namespace mapdraw
