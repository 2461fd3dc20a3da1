// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/statusbar.h"

#include <QPaintEvent>
#include <QPainter>
#include <QSizeGrip>
#include <QStyleOption>

#include <algorithm>

namespace editor {

namespace {
constexpr int kMessageLeft = 6; // as the style's own status bar starts its message
constexpr int kGap = 8;         // between the message and the widget after it
} // namespace

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {}

QRect StatusBar::messageRect() const {
    int right = width() - kMessageLeft;
    for (const QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && !qobject_cast<const QSizeGrip*>(w))
            right = std::min(right, w->x() - kGap);
    return QRect(kMessageLeft, 0, std::max(0, right - kMessageLeft), height());
}

QString StatusBar::shownMessage() const {
    return fontMetrics().elidedText(currentMessage(), Qt::ElideRight, messageRect().width());
}

void StatusBar::paintEvent(QPaintEvent* event) {
    const bool message = !currentMessage().isEmpty();
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &opt, &p, this);
    // The frames of the widgets shown; while a message is up only those right of it show.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible() || qobject_cast<QSizeGrip*>(w)) continue;
        const QRect frame = w->geometry().adjusted(-2, -1, 2, 1);
        if (!event->rect().intersects(frame)) continue;
        QStyleOption item(0);
        item.rect = frame;
        item.palette = palette();
        item.state = QStyle::State_None;
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &item, &p, w);
    }
    if (message) {
        p.setPen(palette().windowText().color());
        p.drawText(messageRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                   shownMessage());
    }
}

} // namespace editor
