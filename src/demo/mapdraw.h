// SPDX-License-Identifier: GPL-3.0-or-later
// The map view's picture, made once for every painter: the map (walls and floors shaded by
// height) or a grid with its coordinates, the player's path with the selected stretch bold, the
// current block's marker and facing, the entities by class and a legend, as a list of shapes in
// the picture's pixels. The window paints the list with Qt; the command line writes it as SVG
// (here) or paints it into a PNG.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "demo/bsp.h"
#include "demo/mappath.h"

namespace demo::map {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// From the level's coordinates to the picture's pixels, seen from above: x to the right, y up.
struct View {
    double scale = 1;                // pixels per unit
    double centreX = 0, centreY = 0; // the point of the level at the picture's centre
    int width = 640, height = 480;

    std::pair<double, double> toPixel(double x, double y) const {
        return {width / 2.0 + (x - centreX) * scale, height / 2.0 - (y - centreY) * scale};
    }
    std::pair<double, double> toLevel(double px, double py) const {
        return {centreX + (px - width / 2.0) / scale, centreY - (py - height / 2.0) / scale};
    }
    // Zooms by factor keeping the level's point under the pixel (px, py) where it is.
    void zoomAt(double px, double py, double factor);
};

// The view that shows the whole of bounds' x and y in a picture of this size, margin pixels
// inside its edges; a box of no size is shown at one pixel a unit.
View FitView(const Bounds& bounds, int width, int height, int margin = 16);

// The heights shown: faces, points and entities outside it are left out (a level's floors
// above each other).
struct HeightRange {
    float low = std::numeric_limits<float>::lowest();
    float high = std::numeric_limits<float>::max();
    bool contains(float z) const { return z >= low && z <= high; }
    bool all() const {
        return low == std::numeric_limits<float>::lowest() &&
               high == std::numeric_limits<float>::max();
    }
};

struct Palette {
    Rgb background{255, 255, 255};
    Rgb floorLow{170, 170, 170}, floorHigh{235, 235, 235}; // floors shaded from the lowest up
    Rgb wall{60, 60, 60};
    Rgb grid{220, 220, 220};
    Rgb text{40, 40, 40};
    Rgb path{0, 170, 255};
    Rgb selected{0, 90, 200};
    Rgb current{220, 50, 47};
    std::array<Rgb, kEntityClasses> classes{}; // by EntityClass
};
// The palette in the timeline's colours on a light background.
Palette LightPalette();

// What the picture shows.
struct Scene {
    const Geometry* geometry = nullptr; // nullptr: a grid with its coordinates instead
    std::string note;                   // a line under the legend: where the map was looked for
    const Path* path = nullptr;
    std::vector<std::pair<std::size_t, std::size_t>> selected; // block ranges, inclusive
    std::optional<std::size_t> current;                        // a block
    std::vector<MapEntity> entities;
    HeightRange heights;
    bool legend = true;
};

// One shape in pixels. A polygon is filled (and outlined when width > 0), a polyline stroked,
// a circle filled with its centre in points[0] and radius in size, a text drawn with its
// baseline's left end at points[0] and size pixels high.
struct Shape {
    enum class Kind : std::uint8_t { Polygon, Polyline, Circle, Text };
    Kind kind = Kind::Polyline;
    Rgb colour;
    float width = 1; // of a line, in pixels
    float size = 0;  // a circle's radius, a text's pixel height
    std::vector<std::pair<float, float>> points;
    std::string text; // Latin-1 bytes
};

// The picture of scene through view, back to front: the map's layer (walls and floors, or the
// grid; it changes only with the view, the heights and the geometry, so that a window can keep
// it drawn), then the run's layer (path, selection, entities, marker, legend and note).
std::vector<Shape> ComposeMap(const Scene& scene, const View& view, const Palette& palette);
std::vector<Shape> ComposeRun(const Scene& scene, const View& view, const Palette& palette);
std::vector<Shape> Compose(const Scene& scene, const View& view, const Palette& palette);

// The picture as an SVG document of view's size.
std::string ToSvg(const std::vector<Shape>& picture, int width, int height, Rgb background);

} // namespace demo::map
