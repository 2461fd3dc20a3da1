// SPDX-License-Identifier: GPL-3.0-or-later
// The windows keep the fixed positions and sizes of their designed layout; these helpers keep
// captions legible inside those sizes whatever fonts the desktop has.
#pragma once

class QString;
class QWidget;

namespace palette {

// The type the layout was designed for: the application's font at 8 points.
void UseDesignFont(QWidget* window);
// Shrinks the font of every caption of the window (buttons, check boxes, plain labels) that
// would not fit its fixed width, down to 6 points at the least.
void FitCaptions(QWidget* window);

// The width a window needs for the window manager to show its whole title: the title in a
// bold type a little larger than the window's, and room for the icon and three buttons.
int TitleWidth(const QString& title, const QWidget* window);
// From now on every message, question and input box of the program is made wide enough for
// its title, however short its text ("Done!").
void KeepTitlesWhole();

} // namespace palette
