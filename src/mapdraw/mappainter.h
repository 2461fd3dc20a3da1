// SPDX-License-Identifier: GPL-3.0-or-later
// The map view's shapes (demo/mapdraw.h) painted with a QPainter, for the window and for the
// command line's PNG.
#pragma once

#include <vector>

#include "demo/mapdraw.h"

class QPainter;

namespace mapdraw {

// Paints picture with painter, back to front: lines and outlines antialiased, texts in the
// painter's font at each shape's pixel size. The painter's state is as it was afterwards.
void PaintShapes(QPainter& painter, const std::vector<demo::map::Shape>& picture);

} // namespace mapdraw
