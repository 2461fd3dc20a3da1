// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbar's icons: the desktop's icon theme where it has the command's icon, else one drawn
// here, so that every command shows an icon under any theme and on Windows.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace editor {

// The commands that have an icon of their own.
enum class Command { Open, Save, Undo, Redo, Cut, Copy, Paste, Delete, Find, FixTime, Play };

// The icon theme's names for the command, in the order they are tried (the freedesktop name
// first).
QStringList ThemeNames(Command c);
// The drawn icon at size x size pixels, its lines in ink (the palette's text colour).
QPixmap DrawnCommandPixmap(Command c, int size, const QColor& ink);
// The theme's icon, else the drawn one at the sizes toolbars and high-density screens ask for.
QIcon CommandIcon(Command c);

} // namespace editor
