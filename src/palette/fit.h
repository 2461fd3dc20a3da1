// SPDX-License-Identifier: GPL-3.0-or-later
// The forms keep the fixed positions and sizes of their designed layout; these helpers keep
// captions legible inside those sizes whatever fonts the desktop has.
#pragma once

class QWidget;

namespace palette {

// The type the layout was designed for: the application's font at 8 points.
void UseDesignFont(QWidget* form);
// Shrinks the font of every caption of the form (buttons, check boxes, plain labels) that
// would not fit its fixed width, down to 6 points at the least.
void FitCaptions(QWidget* form);

} // namespace palette
