// SPDX-License-Identifier: GPL-3.0-or-later
// Building the windows' controls: each control carries an object name after what it is, by
// which tests and tools find it; and the controls more than one window has.
#pragma once

#include <QString>

class QFocusEvent;
class QPushButton;
class QWidget;

namespace palette {

template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A push button of the designed height at x, y, w wide, that Enter does not press unless it
// is made the default.
QPushButton* Button(QWidget* parent, const char* name, const char* caption, int x, int y, int w);
// The program's picture as a flat button at x, y, whose hint names the tool's web page.
QPushButton* WebPageButton(QWidget* parent, int x, int y);

// Focus that moves inside the window counts as leaving a control; a window that loses the
// focus as a whole, or a drop-down opening, does not.
bool LeavesControl(const QFocusEvent* e);

} // namespace palette
