// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the program icon at the sizes the window manager and the About box ask for.
#include "editor/icon.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace editor {

// Paints the reel as one path, a disc with five round holes and a hub, at a given pixel size, and
// gathers several sizes into an icon. The odd-even fill leaves out what lies inside two circles,
// so the holes must not overlap. Lengths scale with the radius, but the outline keeps at least one
// pixel.
QPixmap ProgramPixmap(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = size / 2.0;
    const QPointF c(r, r);

    QPainterPath reel;
    reel.addEllipse(c, r * 0.94, r * 0.94);
    const double holeR = r * 0.2;
    for (int i = 0; i < 5; ++i) {
        // Steps of 72 degrees, starting at the top because y grows downwards.
        const double a = i * 2 * M_PI / 5 - M_PI / 2;
        reel.addEllipse(QPointF(c.x() + std::cos(a) * r * 0.55, c.y() + std::sin(a) * r * 0.55),
                        holeR, holeR);
    }
    reel.addEllipse(c, r * 0.1, r * 0.1);
    reel.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(QColor(40, 40, 48), std::max(1.0, size / 32.0)));
    p.setBrush(QColor(150, 62, 36));
    p.drawPath(reel);
    return pm;
}

QIcon ProgramIcon() {
    QIcon icon;
    // Each size is drawn on its own, which keeps small icons sharper than scaling one down.
    for (int s : {16, 32, 48, 64})
        icon.addPixmap(ProgramPixmap(s));
    return icon;
}

} // namespace editor
