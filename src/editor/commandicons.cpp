// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbar's icons, from the icon theme or drawn on a 16-unit grid scaled to the size asked.
#include "editor/commandicons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace editor {

namespace {
// Filled shapes carry their own colours and a dark outline, which read on light and dark bars
// alike; bare lines take the palette's ink.
const QColor kOutline(56, 56, 60);
const QColor kPaper(246, 246, 242);
const QColor kFolder(222, 170, 58);
const QColor kDisk(62, 110, 180);
const QColor kBoard(168, 112, 62);
const QColor kRed(204, 52, 44);
const QColor kGreen(52, 150, 70);

// Draws a sheet whose top right corner is cut off by 3 units. The outline is drawn with whatever
// pen the caller has set, and the paper brush stays set afterwards, so a caller that goes on to
// fill something else must set its own.
void Page(QPainter& p, const QRectF& r) {
    QPainterPath page;
    const qreal fold = 3;
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    p.setBrush(kPaper);
    p.drawPath(page);
}

// A curved arrow from the right to the left (mirrored for redo).
void TurnArrow(QPainter& p, const QColor& ink) {
    // The curve begins under the arrowhead at the left, bulges to x = 13.5 and comes back to (8,
    // 13.5).
    QPainterPath arc;
    arc.moveTo(4, 7);
    arc.cubicTo(7, 3.5, 13.5, 4, 13.5, 9);
    arc.cubicTo(13.5, 12, 11, 13.5, 8, 13.5);
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    // Without a pen the head ends exactly at its corner points; the wide round pen of the arc
    // would blunt it.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({QPointF(1.5, 8.5), QPointF(6.5, 2.5), QPointF(7, 9)}));
}

// Expects a painter already scaled to the 16-unit grid, and leaves its pen, brush and, for Redo,
// its transform changed. Many edges lie on half units so that the outline, one unit wide, fills
// whole pixels at 16 pixels: a line centred on 1.5 covers 1 to 2.
void Draw(QPainter& p, Command c, const QColor& ink) {
    const QPen outline(kOutline, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(outline);
    switch (c) {
    case Command::Open: {
        QPainterPath back;
        back.moveTo(1.5, 3.5);
        back.lineTo(6, 3.5);
        back.lineTo(7.5, 5);
        back.lineTo(13.5, 5);
        back.lineTo(13.5, 13.5);
        back.lineTo(1.5, 13.5);
        back.closeSubpath();
        // The darker back goes first, so that the front flap covers its lower part.
        p.setBrush(kFolder.darker(125));
        p.drawPath(back);
        p.setBrush(kFolder);
        p.drawPolygon(QPolygonF(
            {QPointF(3.5, 7.5), QPointF(15, 7.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
        break;
    }
    case Command::Save:
        p.setBrush(kDisk);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
        p.setBrush(kPaper);
        p.drawRect(QRectF(4, 1.5, 8, 5.5));
        p.setBrush(kOutline);
        p.drawRect(QRectF(5, 10, 6, 4.5));
        break;
    case Command::Undo:
        TurnArrow(p, ink);
        break;
    case Command::Redo:
        // Together these map x to 16 - x, so the arrow's tip at 1.5 lands on 14.5. The shift has
        // to come before the flip; the other way round the arrow would fall left of the icon.
        p.translate(16, 0);
        p.scale(-1, 1);
        TurnArrow(p, ink);
        break;
    case Command::Cut:
        p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 1.5), QPointF(10.5, 10));
        p.drawLine(QPointF(12, 1.5), QPointF(5.5, 10));
        // The rings come after the blades and are left hollow. Each blade ends just inside its
        // ring's line, so the two join without a gap.
        p.setPen(QPen(kRed, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(4.5, 12), 2.5, 2.5);
        p.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
        break;
    case Command::Copy:
        // The rear sheet is drawn first and the front one, 4 units right and 3 down, covers part
        // of it.
        Page(p, QRectF(1.5, 1.5, 9, 10));
        Page(p, QRectF(5.5, 4.5, 9, 10));
        break;
    case Command::Paste:
        p.setBrush(kBoard);
        p.drawRoundedRect(QRectF(1.5, 2.5, 11, 12), 1, 1);
        Page(p, QRectF(6.5, 5.5, 8, 9));
        // Page has left the paper brush set, so the clip needs its own. It reaches from 1 to 4 and
        // so straddles the board's top edge at 2.5.
        p.setBrush(ink);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(4.5, 1, 5, 3), 1, 1);
        break;
    case Command::Delete:
        p.setPen(QPen(kRed, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    case Command::Find:
        p.setPen(QPen(ink, 1.6));
        // An alpha of 140 out of 255 lets the bar's colour show through the glass.
        p.setBrush(QColor(170, 210, 240, 140));
        p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
        p.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(14, 14));
        break;
    case Command::FixTime:
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.setPen(QPen(kOutline, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(8, 3.5));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        break;
    case Command::Play:
        p.setBrush(kGreen);
        p.setPen(QPen(kGreen.darker(150), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(QPolygonF({QPointF(3.5, 2), QPointF(14, 8), QPointF(3.5, 14)}));
        break;
    }
}
} // namespace

QStringList ThemeNames(Command c) {
    switch (c) {
    case Command::Open:
        return {"document-open"};
    case Command::Save:
        return {"document-save"};
    case Command::Undo:
        return {"edit-undo"};
    case Command::Redo:
        return {"edit-redo"};
    case Command::Cut:
        return {"edit-cut"};
    case Command::Copy:
        return {"edit-copy"};
    case Command::Paste:
        return {"edit-paste"};
    case Command::Delete:
        return {"edit-delete"};
    case Command::Find:
        return {"edit-find"};
    case Command::FixTime:
        // No freedesktop name means a clock; the themes of KDE and GNOME have these.
        return {"chronometer", "preferences-system-time", "appointment-soon"};
    case Command::Play:
        return {"media-playback-start"};
    }
    // Reached only by a value outside the enumeration. The switch has no default, so compilers can
    // warn when a new command is not handled; with an empty list CommandIcon goes straight to the
    // drawn icon.
    return {};
}

QPixmap DrawnCommandPixmap(Command c, int size, const QColor& ink) {
    QPixmap pm(size, size);
    // A new pixmap's contents are undefined, so it is cleared before anything is painted.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on one unit is size / 16 pixels: 1.5 at size 24, 4 at size 64.
    p.scale(size / 16.0, size / 16.0);
    Draw(p, c, ink);
    return pm;
}

QIcon CommandIcon(Command c) {
    // The first name the theme knows wins, so the order of the list is the order of preference.
    for (const QString& name : ThemeNames(c))
        if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    // The ink is read when the icon is made. A drawn icon keeps it after a change of palette,
    // until this is called again.
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    QIcon icon;
    // The toolbar sizes of the styles, and twice them for screens scaled by two.
    for (int s : {16, 22, 24, 32, 44, 48, 64})
        icon.addPixmap(DrawnCommandPixmap(c, s, ink));
    return icon;
}

} // namespace editor
