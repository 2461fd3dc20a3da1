// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the buttons, drawn at run time so no image files need shipping.
#pragma once

#include <QIcon>

namespace palette {

// A row of palette bars rising in brightness: the program's own picture.
QIcon LumatonePicture(int size);

} // namespace palette
