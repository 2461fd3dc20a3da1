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
    QFont font = painter.font();
    // The painter's state is set only where a shape needs another than the one before: a map's
    // thousands of walls share one pen, its floors differ in their brush alone.
    enum class Pen { Unset, None, Outline, Line, Text };
    Pen pen = Pen::Unset;
    QColor penColour, brushColour;
    float penWidth = -1;
    bool brushSet = false, smooth = false, smoothSet = false;
    const auto setSmooth = [&](bool on) {
        if (smoothSet && smooth == on) return;
        painter.setRenderHint(QPainter::Antialiasing, on);
        smooth = on;
        smoothSet = true;
    };
    const auto setPen = [&](Pen kind, const QColor& colour, float width) {
        if (pen == kind && (kind == Pen::None || (penColour == colour && penWidth == width)))
            return;
        switch (kind) {
        case Pen::None:
            painter.setPen(Qt::NoPen);
            break;
        case Pen::Outline:
            painter.setPen(QPen(colour, width));
            break;
        case Pen::Line:
            painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
            break;
        case Pen::Text:
        case Pen::Unset:
            painter.setPen(colour);
            break;
        }
        pen = kind;
        penColour = colour;
        penWidth = width;
    };
    const auto setBrush = [&](const QColor* colour) {
        // An invalid colour stands for no brush.
        const QColor wanted = colour ? *colour : QColor();
        if (brushSet && brushColour == wanted) return;
        if (colour)
            painter.setBrush(*colour);
        else
            painter.setBrush(Qt::NoBrush);
        brushColour = wanted;
        brushSet = true;
    };
    for (const demo::map::Shape& s : picture) {
        if (s.points.empty()) continue;
        const QColor colour = Colour(s.colour);
        switch (s.kind) {
        case Kind::Polygon:
            // A fill alone is left unsmoothed: neighbouring floors meet without a seam.
            setSmooth(s.width > 0);
            setPen(s.width > 0 ? Pen::Outline : Pen::None, colour, s.width);
            setBrush(&colour);
            painter.drawPolygon(Polygon(s));
            break;
        case Kind::Polyline:
            // Hairlines (a map's walls, the grid) are drawn crisp, and many times faster.
            setSmooth(s.width > 1);
            setPen(Pen::Line, colour, s.width);
            setBrush(nullptr);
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
            setSmooth(true);
            setPen(Pen::None, colour, 0);
            setBrush(&colour);
            painter.drawEllipse(QPointF(s.points[0].first, s.points[0].second), s.size, s.size);
            break;
        case Kind::Text:
            setSmooth(true);
            font.setPixelSize(std::max(1, static_cast<int>(s.size + 0.5f)));
            painter.setFont(font);
            setPen(Pen::Text, colour, 0);
            painter.drawText(
                QPointF(s.points[0].first, s.points[0].second),
                QString::fromLatin1(s.text.data(), static_cast<qsizetype>(s.text.size())));
            break;
        }
    }
    painter.restore();
}

} // namespace mapdraw
