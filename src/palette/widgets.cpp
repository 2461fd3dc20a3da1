// SPDX-License-Identifier: GPL-3.0-or-later
// Controls shared by the windows.
#include "palette/widgets.h"

#include "palette/pictures.h"

#include <QFocusEvent>
#include <QPushButton>

namespace palette {

QPushButton* Button(QWidget* parent, const char* name, const char* caption, int x, int y, int w) {
    auto* b = named(new QPushButton(QString::fromLatin1(caption), parent), name);
    b->setGeometry(x, y, w, 25);
    // Qt makes push buttons inside a dialog auto-default, so Enter would press whichever has the
    // focus; this turns that off.
    b->setAutoDefault(false);
    return b;
}

QPushButton* WebPageButton(QWidget* parent, int x, int y) {
    auto* b = named(new QPushButton(parent), "webPageButton");
    b->setGeometry(x, y, 59, 59);
    b->setIcon(LumatonePicture(48));
    // Matches the 48 pixels asked of LumatonePicture, so the icon is drawn unscaled inside the 59
    // pixel button.
    b->setIconSize(QSize(48, 48));
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setToolTip(QStringLiteral("Visit Lumatone Web Page"));
    return b;
}

bool LeavesControl(const QFocusEvent* e) {
    // Tab, a mouse click and the other reasons all count as leaving.
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

} // namespace palette
