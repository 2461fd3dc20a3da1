// SPDX-License-Identifier: GPL-3.0-or-later
// Fitting captions into the designed sizes.
#include "palette/fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>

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

// Widens the boxes as they are shown.
class TitleKeeper final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Show) return false;
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && !box->property(kWidened).toBool()) {
            // A message box sets its own fixed size from its layout when it shows, so the
            // width goes into the layout as a spacer across all its columns.
            if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
                grid->addItem(new QSpacerItem(TitleWidth(box->windowTitle(), box), 0),
                              grid->rowCount(), 0, 1, grid->columnCount());
                box->setProperty(kWidened, true);
            }
        }
        if (auto* input = qobject_cast<QInputDialog*>(watched))
            input->setMinimumWidth(TitleWidth(input->windowTitle(), input));
        return false;
    }

  private:
    static constexpr const char* kWidened = "titleKept";
};

void UseDesignFont(QWidget* window) {
    QFont f = QApplication::font();
    f.setPointSizeF(kDesignPoints);
    window->setFont(f);
}

int TitleWidth(const QString& title, const QWidget* window) {
    QFont f = window->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    const int buttons = 4 * QFontMetrics(f).height() * 3 / 2;
    return QFontMetrics(f).horizontalAdvance(title) + buttons + 24;
}

void KeepTitlesWhole() {
    // One keeper for the application, made again only for a new application object.
    static QPointer<TitleKeeper> keeper;
    if (!qApp || keeper) return;
    keeper = new TitleKeeper(qApp);
    qApp->installEventFilter(keeper);
}

void FitCaptions(QWidget* window) {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        fit(b);
    for (QLabel* l : window->findChildren<QLabel*>())
        if (!l->wordWrap() && l->textFormat() != Qt::RichText && l->pixmap().isNull()) fit(l);
}

} // namespace palette
