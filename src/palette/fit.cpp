// SPDX-License-Identifier: GPL-3.0-or-later
// Fitting captions into the designed sizes.
#include "palette/fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace palette {

namespace {
constexpr double kDesignPoints = 8.0;
constexpr double kSmallestPoints = 6.0;

// Push buttons ask for a minimum width of their style whatever their caption, so for them only
// the caption itself (and its picture) is measured.
int needed(const QWidget* w) {
    const auto* push = qobject_cast<const QPushButton*>(w);
    if (!push) return w->sizeHint().width();
    const QString caption = QString(push->text()).remove(QLatin1Char('&'));
    const int picture = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
    return push->fontMetrics().horizontalAdvance(caption) + picture + 12;
}

void fit(QWidget* w) {
    QFont f = w->font();
    while (needed(w) > w->width() && f.pointSizeF() > kSmallestPoints) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        w->setFont(f);
    }
}
} // namespace

void UseDesignFont(QWidget* form) {
    QFont f = QApplication::font();
    f.setPointSizeF(kDesignPoints);
    form->setFont(f);
}

void FitCaptions(QWidget* form) {
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        fit(b);
    for (QLabel* l : form->findChildren<QLabel*>())
        if (!l->wordWrap() && l->textFormat() != Qt::RichText && l->pixmap().isNull()) fit(l);
}

} // namespace palette
