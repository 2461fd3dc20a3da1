// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the program's picture.
#include "palette/pictures.h"

#include <QPainter>
#include <QPixmap>

namespace palette {

// Paints an icon on a transparent square: a dark rounded tile with six bars that grow taller and
// brighter from left to right, their measures scaled from the given size.
QIcon LumatonePicture(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(24, 24, 48));
    p.drawRoundedRect(QRectF(0, 0, size, size), size / 8.0, size / 8.0);
    const int bars = 6;
    const double gap = size / 16.0;
    // Seven gaps frame six bars: at size 64 the gap is 4 and each bar is (64 - 28) / 6 = 6 wide.
    const double width = (size - gap * (bars + 1)) / bars;
    for (int i = 0; i < bars; ++i) {
        const double h = (size - 2 * gap) * (i + 1) / bars;
        // Runs from 60 to 255 in steps of 39.
        const int level = 60 + 195 * i / (bars - 1);
        p.setBrush(QColor(level, level * 3 / 4, level / 3));
        p.drawRect(QRectF(gap + i * (width + gap), size - gap - h, width, h));
    }
    return QIcon(pixmap);
}

} // namespace palette
