// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapdraw/mappainter.h"

#include <QPainter>
#include <QPolygonF>

namespace mapdraw {

namespace {

constexpr std::size_t kPiece = 64;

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
            painter.setPen(QPen(colour, s.width, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
            painter.setBrush(Qt::NoBrush);
            // In pieces: Qt strokes a long line that crosses itself (a path over a level) many
            // times slower than the same line cut short; the round ends join the pieces.
            for (std::size_t from = 0; from + 1 < s.points.size(); from += kPiece - 1) {
                const std::size_t n = std::min(kPiece, s.points.size() - from);
                QPolygonF piece;
                piece.reserve(static_cast<qsizetype>(n));
                for (std::size_t i = from; i < from + n; ++i)
                    piece.append(QPointF(s.points[i].first, s.points[i].second));
                painter.drawPolyline(piece);
            }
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
