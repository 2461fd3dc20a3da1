// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon, drawn rather than shipped: a film reel.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace editor {

QPixmap ProgramPixmap(int size);
QIcon ProgramIcon();

} // namespace editor
