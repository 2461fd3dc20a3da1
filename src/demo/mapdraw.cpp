// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/mapdraw.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "demo/eventcolours.h"

namespace demo::map {

namespace {

using Point = std::pair<float, float>;

// Copies an event's three colour components into an Rgb, so that the map's palette can be drawn
// from the same colours as the events.
Rgb EventColour(EventKind kind) {
    const auto& c = EventRgb(kind);
    return {c[0], c[1], c[2]};
}

// The view computes in double, and the result is narrowed to float only once it is in pixels, the
// precision shapes are kept in.
Point Pixel(const View& view, double x, double y) {
    const auto [px, py] = view.toPixel(x, y);
    return {static_cast<float>(px), static_cast<float>(py)};
}

// What size means depends on the kind: a circle's radius or a text's font size, and 0 for lines
// and polygons. width is a stroke in pixels. Points and text are taken by value and moved in, so a
// caller can give up its vector without a copy.
Shape MakeShape(Shape::Kind kind, Rgb colour, float width, float size, std::vector<Point> points,
                std::string text = {}) {
    Shape s;
    s.kind = kind;
    s.colour = colour;
    s.width = width;
    s.size = size;
    s.points = std::move(points);
    s.text = std::move(text);
    return s;
}

Shape Line(Rgb colour, float width, std::vector<Point> points) {
    return MakeShape(Shape::Kind::Polyline, colour, width, 0, std::move(points));
}

// A filled polygon; an outline (width > 0) smooths a small symbol's edges.
Shape Fill(Rgb colour, std::vector<Point> points, float outline = 0) {
    return MakeShape(Shape::Kind::Polygon, colour, outline, 0, std::move(points));
}

Shape Dot(Rgb colour, Point centre, float radius) {
    return MakeShape(Shape::Kind::Circle, colour, 0, radius, {centre});
}

// The point is the left end of the baseline, so the letters stand above it; callers add the font
// size to a row's top to place a label.
Shape Label(Rgb colour, Point baseline, float size, std::string text) {
    return MakeShape(Shape::Kind::Text, colour, 0, size, {baseline}, std::move(text));
}

// t runs from 0 (all a) to 1 (all b) and must stay within that range, or the cast back to a byte
// would not hold the result. The bytes are widened to int first, so a falling component works: 200
// to 100 at 0.25 gives 175.
Rgb Mix(Rgb a, Rgb b, double t) {
    const auto mix = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

// A triangle pointing along yaw (degrees, counter-clockwise from +x as seen from above) from
// centre: its tip length pixels ahead, its back corners half as far behind and aside.
std::vector<Point> Arrow(Point centre, float yaw, float length) {
    const double a = yaw * std::numbers::pi / 180;
    // The sine is subtracted because pixel y grows downward while the level's y grows upward.
    const auto at = [&](double angle, double r) {
        return Point{static_cast<float>(centre.first + std::cos(angle) * r),
                     static_cast<float>(centre.second - std::sin(angle) * r)};
    };
    // The angle 2.5 is in radians, about 143 degrees to either side of the tip. With length 8 the
    // back corners lie 4.8 pixels from the centre, which is about 3.8 behind it and 2.9 aside.
    return {at(a, length), at(a + 2.5, length * 0.6), at(a - 2.5, length * 0.6)};
}

// The corners go round in order, as a polygon needs; swapping two would make its edges cross.
std::vector<Point> Square(Point c, float half) {
    return {{c.first - half, c.second - half},
            {c.first + half, c.second - half},
            {c.first + half, c.second + half},
            {c.first - half, c.second + half}};
}

std::vector<Point> Diamond(Point c, float half) {
    return {{c.first, c.second - half},
            {c.first + half, c.second},
            {c.first, c.second + half},
            {c.first - half, c.second}};
}

// The margin admits a centre slightly outside the picture, so that a symbol reaching over the edge
// is not dropped while part of it would still show.
bool Inside(const View& view, Point p, float margin) {
    return p.first >= -margin && p.second >= -margin && p.first <= view.width + margin &&
           p.second <= view.height + margin;
}

// The grid's step: the smallest of 64, 128, 256 ... units whose lines lie 40 pixels apart or
// more.
double GridStep(double scale) {
    double step = 64;
    // At a scale of 0.1 the steps 64, 128 and 256 lie 6.4, 12.8 and 25.6 pixels apart, so 512 is
    // chosen, at 51.2. The upper bound ends the loop when the scale is zero or tiny.
    while (step * scale < 40 && step < 1e9)
        step *= 2;
    return step;
}

// Writes at most two decimals without trailing zeros: 12.50 becomes "12.5" and 3.00 becomes "3".
// std::to_chars ignores the locale, so the decimal sign is a point, as SVG requires.
std::string Number(double v) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2);
    std::string text(buffer, end.ptr);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    // A small negative value such as -0.001 is rounded to "-0.00" and trimmed to "-0", which is
    // written as plain zero.
    return text == "-0" ? "0" : text;
}

void ComposeGrid(const View& view, const Palette& palette, std::vector<Shape>& out) {
    const double step = GridStep(view.scale);
    // The top left pixel gives the smallest x but the largest y, since the level's y points up;
    // hence y1 comes from the first corner and y0 from the second.
    const auto [x0, y1] = view.toLevel(0, 0);
    const auto [x1, y0] = view.toLevel(view.width, view.height);
    const float w = static_cast<float>(view.width), h = static_cast<float>(view.height);
    constexpr float kText = 10;
    std::vector<Shape> labels;
    // Starts at the first multiple of step inside the picture: with x0 at -100 and a step of 64,
    // ceil(-1.56) is -1 and the first line is at -64. Lines thus stay at fixed level coordinates
    // while the view moves.
    for (double x = std::ceil(x0 / step) * step; x <= x1; x += step) {
        const float px = Pixel(view, x, 0).first;
        out.push_back(Line(palette.grid, 1, {{px, 0}, {px, h}}));
        const std::string text = Number(x);
        // A character's width is estimated as 0.6 of the font size, so "-128" is taken to need 24
        // pixels.
        if (px + 2 + text.size() * kText * 0.6f <= w) // whole in the picture
            labels.push_back(Label(palette.text, {px + 2, h - 3}, kText, text));
    }
    for (double y = std::ceil(y0 / step) * step; y <= y1; y += step) {
        const float py = Pixel(view, 0, y).second;
        out.push_back(Line(palette.grid, 1, {{0, py}, {w, py}}));
        // Whole in the picture, and over the row of the x coordinates at the bottom.
        if (py - 2 - kText >= 0 && py - 2 <= h - 5 - kText)
            labels.push_back(Label(palette.text, {2, py - 2}, kText, Number(y)));
    }
    // The labels were held back until here so that no grid line is drawn across them.
    std::move(labels.begin(), labels.end(), std::back_inserter(out));
}

// Works in two passes over the faces: the first finds the height range for shading, the second
// sorts the visible faces into floors and walls. Floors are then filled from the lowest up, and
// the wall lines go on top of them all.
void ComposeGeometry(const Geometry& geometry, const Scene& scene, const View& view,
                     const Palette& palette, std::vector<Shape>& out) {
    struct Floor {
        float height;
        std::vector<Point> points;
    };
    std::vector<Floor> floors;
    std::vector<Shape> walls;
    // The shades span the heights of the level's floors, shown or not, so that a floor keeps
    // its shade when the view or the heights shown change.
    float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
    for (const Face& face : geometry.faces)
        if (face.normal[2] >= 0.3f)
            for (const Vec3& p : face.points)
                low = std::min(low, p[2]), high = std::max(high, p[2]);
    // Without any floor this is negative, and on a level with all floor points at one height it is
    // 0; the shading below tests for both before dividing.
    const float range = high - low;
    for (const Face& face : geometry.faces) {
        const float nz = face.normal[2];
        // Ground is any face one looks down on but a wall's, a ramp's too (else it would show
        // as a hole); walls are seen edge on; faces seen from below (ceilings) are left out.
        const bool floor = nz >= 0.3f;
        if (!floor && nz <= -0.3f) continue;
        // An empty face has to be skipped here, because the first point is read next and front()
        // is called further down.
        if (face.points.empty()) continue;
        float zLow = face.points[0][2], zHigh = zLow, zSum = 0;
        float left = std::numeric_limits<float>::max(),
              right = std::numeric_limits<float>::lowest();
        float top = left, bottom = right;
        std::vector<Point> points;
        points.reserve(face.points.size() + 1);
        for (const Vec3& p : face.points) {
            zLow = std::min(zLow, p[2]);
            zHigh = std::max(zHigh, p[2]);
            zSum += p[2];
            const Point px = Pixel(view, p[0], p[1]);
            left = std::min(left, px.first), right = std::max(right, px.first);
            top = std::min(top, px.second), bottom = std::max(bottom, px.second);
            points.push_back(px);
        }
        // This tests for overlap, so a face that lies only partly within the heights shown is kept
        // whole.
        if (zHigh < scene.heights.low || zLow > scene.heights.high) continue;
        // Compares the bounding box alone: a slanted face just off a corner may pass, which costs
        // a shape but never loses a visible one.
        if (right < 0 || bottom < 0 || left > view.width || top > view.height) continue;
        if (floor) {
            // A sloping floor is sorted and shaded by the mean height of its corners: corners at
            // 0, 0, 64 and 64 count as 32.
            floors.push_back({zSum / face.points.size(), std::move(points)});
        } else {
            // A polyline does not close itself, so the first point is repeated at the end; the
            // extra place reserved above is for it.
            points.push_back(points.front());
            walls.push_back(Line(palette.wall, 1, std::move(points)));
        }
    }
    // Higher floors must come later to cover those beneath them. The stable sort leaves floors of
    // equal height in the geometry's order.
    std::stable_sort(floors.begin(), floors.end(),
                     [](const Floor& a, const Floor& b) { return a.height < b.height; });
    out.reserve(out.size() + floors.size() + walls.size());
    for (Floor& f : floors) {
        // With floors from 0 to 256, one at 64 gets 0.25, a quarter of the way from floorLow to
        // floorHigh. The clamp catches a mean that rounding pushes just outside the range; a flat
        // level gets the middle shade.
        const double t = range > 0 ? std::clamp((f.height - low) / range, 0.0f, 1.0f) : 0.5;
        out.push_back(Fill(Mix(palette.floorLow, palette.floorHigh, t), std::move(f.points)));
    }
    std::move(walls.begin(), walls.end(), std::back_inserter(out));
}

// The path's points with blocks in [first, last] as lines, broken where a point lies outside the
// heights shown; a point alone is a dot.
// Units: a player runs at 320 a second and falls at 2000 at most, about 100 a block.
constexpr float kJump = 256;

// Measured in all three dimensions, so that a change of height alone can also count as a jump.
float Distance(const Vec3& a, const Vec3& b) {
    const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return std::sqrt(x * x + y * y + z * z);
}

void ComposeStretch(const Path& path, std::size_t first, std::size_t last, const Scene& scene,
                    const View& view, Rgb colour, float width, std::vector<Shape>& out) {
    const auto byBlock = [](const PathPoint& p, std::size_t block) { return p.block < block; };
    // The binary search needs the path's points in ascending order of block. It lands on the first
    // point at or after first, so a block without a point of its own does no harm.
    auto it = std::lower_bound(path.points.begin(), path.points.end(), first, byBlock);
    std::vector<Point> line;
    // Ends the line collected so far and starts afresh. A single point gets a radius slightly
    // above half the line's width, 1.5 for a width of 2, so that it stays visible. The clear is
    // needed after the move, which leaves the vector's contents unspecified.
    const auto flush = [&] {
        if (line.size() == 1)
            out.push_back(Dot(colour, line[0], width / 2 + 0.5f));
        else if (line.size() > 1)
            out.push_back(Line(colour, width, std::move(line)));
        line.clear();
    };
    // The last point walked over, even when it was thinned out of the line. The jump test
    // therefore compares neighbours on the path and is not misled by points left out.
    const PathPoint* previous = nullptr;
    for (; it != path.points.end() && it->block <= last; ++it) {
        if (!scene.heights.contains(it->origin[2])) {
            flush();
            // Forgetting the point keeps the jump test from comparing across the gap; the line is
            // already broken there.
            previous = nullptr;
            continue;
        }
        // A step farther than a player runs, falls or is thrown from one block to the next is a
        // teleport, a respawn or a camera's cut: the line breaks rather than crossing the level.
        if (previous && Distance(previous->origin, it->origin) > kJump) flush();
        previous = &*it;
        // A point less than a pixel and a half from the last one kept, across and down, adds
        // nothing to see under a line two pixels wide (a player standing still, a whole level
        // seen at once) and is left out; the painter strokes the fewer points much faster.
        const Point p = Pixel(view, it->origin[0], it->origin[1]);
        // The comparison is with the last point kept, so slow movement adds up: at half a pixel a
        // step, every third point is kept. After a break the line is empty, and the next point is
        // taken in any case.
        if (line.empty() || std::abs(line.back().first - p.first) >= 1.5f ||
            std::abs(line.back().second - p.second) >= 1.5f)
            line.push_back(p);
    }
    flush();
}

// The sizes are pixels, not level units, so the symbols keep their size at every zoom. Only a
// player shows its yaw.
void ComposeEntity(const MapEntity& e, const View& view, const Palette& palette,
                   std::vector<Shape>& out) {
    const Point c = Pixel(view, e.origin[0], e.origin[1]);
    const Rgb colour = palette.classes[static_cast<std::size_t>(e.kind)];
    switch (e.kind) {
    case EntityClass::Monster:
        out.push_back(Dot(colour, c, 4));
        break;
    case EntityClass::Item:
        out.push_back(Fill(colour, Square(c, 3.5f), 1));
        break;
    case EntityClass::Player:
        out.push_back(Fill(colour, Arrow(c, e.yaw, 8), 1));
        break;
    case EntityClass::Projectile:
        out.push_back(Dot(colour, c, 2));
        break;
    case EntityClass::Other:
        out.push_back(Fill(colour, Diamond(c, 3.5f), 1));
        break;
    }
}

// A newline at the very end adds no empty line, but one in the middle does: "a\n\nb" gives "a", ""
// and "b". Without a further newline, find returns npos and the minimum turns that into the end of
// the text.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

void ComposeLegend(const Scene& scene, const Palette& palette, std::vector<Shape>& out) {
    std::vector<std::pair<Rgb, std::string>> rows;
    // One flag for each class, so that a class gets a single row however many entities it has.
    // Entities outside the view or the heights shown count too, which keeps the legend steady
    // while the view moves.
    std::array<bool, kEntityClasses> present{};
    for (const MapEntity& e : scene.entities)
        present[static_cast<std::size_t>(e.kind)] = true;
    for (std::size_t c = 0; c < kEntityClasses; ++c)
        if (present[c])
            rows.push_back(
                {palette.classes[c], std::string(ClassName(static_cast<EntityClass>(c)))});
    // The selection and the current block are drawn only along a path, so their rows depend on one
    // as well.
    if (scene.path) {
        rows.push_back({palette.path, "path"});
        if (!scene.selected.empty()) rows.push_back({palette.selected, "selected"});
        if (scene.current) rows.push_back({palette.current, "current"});
    }
    const std::vector<std::string> note = Lines(scene.note);
    if (rows.empty() && note.empty()) return;
    constexpr float kLeft = 8, kTop = 8, kRow = 16, kText = 12, kSwatch = 10;
    // The rows on the background, so that they read over walls; the note, as long as a path,
    // is not to hide the map under a box.
    std::size_t widest = 0;
    // The three extra characters, 21.6 pixels at this font size, make room for the swatch and its
    // gap, which take 16. With "selected" as the longest name the box becomes 8 + 11 * 7.2 + 8 =
    // 95.2 pixels wide.
    for (const auto& row : rows)
        widest = std::max(widest, row.second.size() + 3);
    // From the picture's corner, so that no grid text shows half beside it.
    const float boxWidth = kLeft + static_cast<float>(widest) * kText * 0.6f + 8;
    const float boxHeight = kTop + static_cast<float>(rows.size()) * kRow + 4;
    if (!rows.empty())
        out.push_back(Fill(palette.background,
                           {{0, 0}, {boxWidth, 0}, {boxWidth, boxHeight}, {0, boxHeight}}));
    float y = kTop;
    for (const auto& [colour, name] : rows) {
        out.push_back(Fill(colour, {{kLeft, y + 2},
                                    {kLeft + kSwatch, y + 2},
                                    {kLeft + kSwatch, y + 2 + kSwatch},
                                    {kLeft, y + 2 + kSwatch}}));
        out.push_back(Label(palette.text, {kLeft + kSwatch + 6, y + kText}, kText, name));
        y += kRow;
    }
    // y carries on from the rows, so the note starts below the box, or at the top when there are
    // no rows.
    for (const std::string& line : note) {
        out.push_back(Label(palette.text, {kLeft, y + kText}, kText, line));
        y += kRow;
    }
}

void AppendXml(std::string& out, std::string_view latin1) {
    for (const char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // A byte from 0x80 up is a Latin-1 code point and becomes two bytes of UTF-8: 0xE9
            // gives 0xC3 0xA9. Copying it unchanged would make the file invalid, as its header
            // declares UTF-8.
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                out += "\xEF\xBF\xBD"; // XML 1.0 has no such characters
            else if (c < 0x80)
                out += static_cast<char>(c);
            else
                out += static_cast<char>(0xC0 | (c >> 6)),
                    out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

// Each component gives two digits, the high half first: 255, 128, 0 becomes "#ff8000".
std::string Hex(Rgb c) {
    constexpr char digits[] = "0123456789abcdef";
    std::string out = "#";
    for (const std::uint8_t v : {c.r, c.g, c.b})
        out += digits[v >> 4], out += digits[v & 15];
    return out;
}

void AppendPoints(std::string& out, const std::vector<Point>& points) {
    out += " points=\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i) out += ' ';
        out += Number(points[i].first) + ',' + Number(points[i].second);
    }
    out += '"';
}

} // namespace

// Keeps the level point under the pixel where it is while the scale changes. In a picture 800
// wide, centred on 0 at scale 1, pixel 600 shows x = 200; with factor 2 the centre becomes 200 -
// 200 / 2 = 100, and pixel 600 shows 200 again. factor must be above 0.
void View::zoomAt(double px, double py, double factor) {
    // Has to be read before the scale changes, since toLevel uses the current one.
    const auto [x, y] = toLevel(px, py);
    scale *= factor;
    centreX = x - (px - width / 2.0) / scale;
    centreY = y + (py - height / 2.0) / scale;
}

View FitView(const Bounds& bounds, int width, int height, int margin) {
    View view;
    view.width = width;
    view.height = height;
    // Without bounds there is nothing to fit, and the view keeps its initial centre and scale.
    if (bounds.empty()) return view;
    view.centreX = (static_cast<double>(bounds.mins[0]) + bounds.maxs[0]) / 2;
    view.centreY = (static_cast<double>(bounds.mins[1]) + bounds.maxs[1]) / 2;
    const double dx = static_cast<double>(bounds.maxs[0]) - bounds.mins[0];
    const double dy = static_cast<double>(bounds.maxs[1]) - bounds.mins[1];
    // The minimum of 1 keeps the scale positive when the margins take up the whole picture.
    const double w = std::max(1, width - 2 * margin), h = std::max(1, height - 2 * margin);
    // The smaller ratio lets both directions fit: 2000 by 1000 units in 800 by 600 usable pixels
    // gives min(0.4, 0.6) = 0.4. A direction without extent is left out to avoid dividing by zero,
    // and a single point keeps the initial scale.
    if (dx > 0 && dy > 0)
        view.scale = std::min(w / dx, h / dy);
    else if (dx > 0)
        view.scale = w / dx;
    else if (dy > 0)
        view.scale = h / dy;
    return view;
}

// Sets just the entity classes, the path and the current mark; the other colours, such as those of
// walls, grid and text, stay as Palette starts them.
Palette LightPalette() {
    Palette p;
    p.classes[static_cast<std::size_t>(EntityClass::Monster)] =
        EventColour(EventKind::KilledMonster);
    p.classes[static_cast<std::size_t>(EntityClass::Item)] = EventColour(EventKind::FoundSecret);
    p.classes[static_cast<std::size_t>(EntityClass::Player)] = EventColour(EventKind::Name);
    p.classes[static_cast<std::size_t>(EntityClass::Projectile)] = EventColour(EventKind::Damage);
    p.classes[static_cast<std::size_t>(EntityClass::Other)] = EventColour(EventKind::Signon);
    p.path = EventColour(EventKind::LevelChange);
    p.current = EventColour(EventKind::Frag);
    return p;
}

// Uses nothing of the scene but its geometry and heights, so the result remains good when the
// entities, the selection or the current block change.
std::vector<Shape> ComposeMap(const Scene& scene, const View& view, const Palette& palette) {
    std::vector<Shape> out;
    if (scene.geometry)
        ComposeGeometry(*scene.geometry, scene, view, palette, out);
    else
        ComposeGrid(view, palette, out);
    return out;
}

// The order of the calls is the order of painting: the path, the selected stretches over it, the
// entities, the player's mark and finally the legend.
std::vector<Shape> ComposeRun(const Scene& scene, const View& view, const Palette& palette) {
    std::vector<Shape> out;
    if (const Path* path = scene.path) {
        // The range from 0 to the largest block number takes in the whole path.
        ComposeStretch(*path, 0, std::numeric_limits<std::size_t>::max(), scene, view, palette.path,
                       2, out);
        for (const auto& [first, last] : scene.selected)
            ComposeStretch(*path, first, last, scene, view, palette.selected, 5, out);
    }
    // The margin of 8 pixels matches the longest symbol, the player's arrow.
    for (const MapEntity& e : scene.entities)
        if (scene.heights.contains(e.origin[2]) &&
            Inside(view, Pixel(view, e.origin[0], e.origin[1]), 8))
            ComposeEntity(e, view, palette, out);
    if (scene.path && scene.current) {
        // The player's place after the current block: that of the last point up to it.
        const auto& points = scene.path->points;
        // Finds the first point beyond the current block, so the one before it is wanted. With
        // points at blocks 5, 7 and 9, a current block of 7 or 8 gives the point at 7; before
        // block 5 there is none, and no mark is drawn.
        const auto after =
            std::upper_bound(points.begin(), points.end(), *scene.current,
                             [](std::size_t block, const PathPoint& p) { return block < p.block; });
        if (after != points.begin() && scene.heights.contains((after - 1)->origin[2])) {
            const PathPoint& p = *(after - 1);
            const Point c = Pixel(view, p.origin[0], p.origin[1]);
            const double yaw = p.yaw * std::numbers::pi / 180;
            const Point ahead{static_cast<float>(c.first + std::cos(yaw) * 16),
                              static_cast<float>(c.second - std::sin(yaw) * 16)};
            // The line goes 16 pixels towards the yaw, and the dot follows it to cover its start.
            out.push_back(Line(palette.current, 3, {c, ahead}));
            out.push_back(Dot(palette.current, c, 5));
        }
    }
    if (scene.legend) ComposeLegend(scene, palette, out);
    return out;
}

// The map must come first, as its filled floors would otherwise hide the path and the entities.
std::vector<Shape> Compose(const Scene& scene, const View& view, const Palette& palette) {
    std::vector<Shape> out = ComposeMap(scene, view, palette);
    std::vector<Shape> run = ComposeRun(scene, view, palette);
    std::move(run.begin(), run.end(), std::back_inserter(out));
    return out;
}

// Writes one element for each shape in the order given, which SVG also paints in, so what Compose
// laid on top stays on top. Numbers go through Number and text through AppendXml, which keep the
// output well formed.
std::string ToSvg(const std::vector<Shape>& picture, int width, int height, Rgb background) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    // An SVG has no background of its own, so a rectangle of the full size is painted first.
    out += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"" +
           Hex(background) + "\"/>\n";
    for (const Shape& s : picture) {
        const std::string colour = Hex(s.colour);
        switch (s.kind) {
        case Shape::Kind::Polygon:
            out += "<polygon";
            AppendPoints(out, s.points);
            out += " fill=\"" + colour + "\"";
            if (s.width > 0)
                out += " stroke=\"" + colour + "\" stroke-width=\"" + Number(s.width) + "\"";
            out += "/>\n";
            break;
        case Shape::Kind::Polyline:
            out += "<polyline";
            AppendPoints(out, s.points);
            // The fill has to be switched off explicitly, because SVG fills a polyline with black
            // by default.
            out += " fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + Number(s.width) +
                   "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
            break;
        case Shape::Kind::Circle:
            if (s.points.empty()) break;
            out += "<circle cx=\"" + Number(s.points[0].first) + "\" cy=\"" +
                   Number(s.points[0].second) + "\" r=\"" + Number(s.size) + "\" fill=\"" + colour +
                   "\"/>\n";
            break;
        case Shape::Kind::Text:
            // The position is read from the first point, so a text without one is skipped, as a
            // circle is.
            if (s.points.empty()) break;
            out += "<text x=\"" + Number(s.points[0].first) + "\" y=\"" +
                   Number(s.points[0].second) + "\" font-family=\"sans-serif\" font-size=\"" +
                   Number(s.size) + "\" fill=\"" + colour + "\" xml:space=\"preserve\">";
            AppendXml(out, s.text);
            out += "</text>\n";
            break;
        }
    }
    return out + "</svg>\n";
}

} // namespace demo::map
