// SPDX-License-Identifier: GPL-3.0-or-later
// The colour of each event kind, as the timeline draws its marks; the block list draws its event
// marks in the same colours.
#pragma once

#include <QColor>

#include "demo/timeline.h"

namespace editor {

QColor EventColour(demo::EventKind kind);

} // namespace editor
