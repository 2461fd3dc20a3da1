// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/mapdraw.h"

#include <gtest/gtest.h>

#include "demo/eventcolours.h"
#include "support/bsp_bytes.h"

#include <algorithm>
#include <cmath>

namespace {

using demo::map::Bounds;
using demo::map::EntityClass;
using demo::map::Face;
using demo::map::Geometry;
using demo::map::HeightRange;
using demo::map::Path;
using demo::map::PathPoint;
using demo::map::Rgb;
using demo::map::Scene;
using demo::map::Shape;
using demo::map::View;
using Kind = Shape::Kind;
using Point = std::pair<float, float>;

// Level point to picture point, narrowed to float because a shape keeps its points as float pairs.
// The tests work out their expected points through this, so they check what is drawn and where,
// while toPixel itself is checked by the view tests.
Point PixelOf(const View& view, float x, float y) {
    const auto [px, py] = view.toPixel(x, y);
    return {static_cast<float>(px), static_cast<float>(py)};
}

// Picks out one part of a picture by what it is drawn as and in which palette colour, since shapes
// carry no other label. The copy keeps the drawing order, so an index into the result counts from
// the shape lowest in the picture.
std::vector<Shape> OfKind(const std::vector<Shape>& shapes, Kind kind, Rgb colour) {
    std::vector<Shape> out;
    std::copy_if(shapes.begin(), shapes.end(), std::back_inserter(out),
                 [&](const Shape& s) { return s.kind == kind && s.colour == colour; });
    return out;
}

// The texts in drawing order, which the legend test relies on when it compares whole lists.
std::vector<std::string> Texts(const std::vector<Shape>& shapes) {
    std::vector<std::string> out;
    for (const Shape& s : shapes)
        if (s.kind == Kind::Text) out.push_back(s.text);
    return out;
}

void ExpectPoints(const std::vector<Point>& actual, const std::vector<Point>& expected) {
    // A fatal failure leaves only this helper: it keeps the loop from indexing past the shorter
    // list, but the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // A thousandth of a pixel absorbs float rounding and is far below anything visible.
        EXPECT_NEAR(actual[i].first, expected[i].first, 1e-3) << "point " << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-3) << "point " << i;
    }
}

TEST(MapView, PixelsAndLevelPointsRoundTripAndZoomKeepsThePointUnderThePointer) {
    struct Case {
        View view;
        double px, py, factor;
    };
    // The cases mix scales above and below one, centres away from the origin, pointers near the
    // picture's edges, and factors that zoom in as well as out.
    const Case cases[] = {
        {{1, 0, 0, 640, 480}, 320, 240, 2},
        {{0.25, 1000, -500, 800, 600}, 10, 590, 1.5},
        {{3, -64, 32, 300, 200}, 299, 0, 0.5},
        {{0.01, 4096, 4096, 1024, 768}, 700, 100, 8},
    };
    for (const Case& c : cases) {
        // The level point under the pointer is taken before the zoom. It serves twice: it must map
        // back to the same pixel in the old view, and still lie under that pixel in the zoomed
        // one.
        const auto [x, y] = c.view.toLevel(c.px, c.py);
        const auto [bx, by] = c.view.toPixel(x, y);
        EXPECT_NEAR(bx, c.px, 1e-9);
        EXPECT_NEAR(by, c.py, 1e-9);
        View zoomed = c.view;
        zoomed.zoomAt(c.px, c.py, c.factor);
        EXPECT_DOUBLE_EQ(zoomed.scale, c.view.scale * c.factor);
        const auto [zx, zy] = zoomed.toPixel(x, y);
        // Zooming has to move the centre as well as the scale to hold this point still, so the
        // tolerance is wider than for the plain round trip, though still far below a pixel.
        EXPECT_NEAR(zx, c.px, 1e-6);
        EXPECT_NEAR(zy, c.py, 1e-6);
    }
    // Up in the level is up in the picture.
    const View view{1, 0, 0, 100, 100};
    // Pixel rows count downwards, so the larger level y must give the smaller pixel y.
    EXPECT_LT(view.toPixel(0, 10).second, view.toPixel(0, 0).second);
}

TEST(MapView, FitViewShowsTheBoxInsideTheMargin) {
    Bounds box;
    box.add(demo::map::Vec3{0, 0, 0});
    box.add(demo::map::Vec3{100, 50, 30});
    const View view = demo::map::FitView(box, 220, 120, 10);
    EXPECT_DOUBLE_EQ(view.scale, 2); // 200 pixels for 100 units across, 100 for 50 down
    EXPECT_DOUBLE_EQ(view.centreX, 50);
    EXPECT_DOUBLE_EQ(view.centreY, 25);
    // The centre of the picture is pixel 110, 60, so level 0, 0 lands at 110 - 50 * 2 = 10 across
    // and 60 + 25 * 2 = 110 down: exactly on the margin at the left and the bottom.
    const auto [left, bottom] = view.toPixel(0, 0);
    const auto [right, top] = view.toPixel(100, 50);
    EXPECT_DOUBLE_EQ(left, 10);
    EXPECT_DOUBLE_EQ(right, 210);
    EXPECT_DOUBLE_EQ(top, 10);
    EXPECT_DOUBLE_EQ(bottom, 110);

    // The narrow side limits the scale: 300 units into 100 pixels.
    Bounds tall;
    // Across, 500 pixels for 20 units would allow a scale of 25; down, 100 pixels for 300 units
    // allow a third. The smaller one must win, or the box would run out of the picture.
    tall.add(demo::map::Vec3{-10, -150, 0});
    tall.add(demo::map::Vec3{10, 150, 0});
    EXPECT_DOUBLE_EQ(demo::map::FitView(tall, 520, 120, 10).scale, 100.0 / 300);

    // A point: one pixel a unit, the point at the centre.
    Bounds point;
    point.add(demo::map::Vec3{7, -3, 0});
    // A box without extent gives no scale to work out, as the division would be by zero, so a
    // fixed scale of one stands in.
    const View atPoint = demo::map::FitView(point, 64, 64);
    EXPECT_DOUBLE_EQ(atPoint.scale, 1);
    EXPECT_EQ(atPoint.toPixel(7, -3), (std::pair<double, double>{32, 32}));
    // Bounds to which no point was added are accepted too and get the same scale as a single
    // point.
    EXPECT_DOUBLE_EQ(demo::map::FitView(Bounds{}, 64, 64).scale, 1);
}

TEST(MapView, LightPaletteTakesTheTimelinesColours) {
    const demo::map::Palette p = demo::map::LightPalette();
    const auto rgb = [](demo::EventKind k) {
        const auto& c = demo::EventRgb(k);
        return Rgb{c[0], c[1], c[2]};
    };
    // The palette's class colours are indexed by the enum's value, so the order of EntityClass and
    // the order of that array have to change together.
    const auto cls = [&](EntityClass c) { return p.classes[static_cast<std::size_t>(c)]; };
    EXPECT_EQ(cls(EntityClass::Monster), rgb(demo::EventKind::KilledMonster));
    EXPECT_EQ(cls(EntityClass::Item), rgb(demo::EventKind::FoundSecret));
    EXPECT_EQ(cls(EntityClass::Player), rgb(demo::EventKind::Name));
    EXPECT_EQ(cls(EntityClass::Projectile), rgb(demo::EventKind::Damage));
    EXPECT_EQ(cls(EntityClass::Other), rgb(demo::EventKind::Signon));
    EXPECT_EQ(p.path, rgb(demo::EventKind::LevelChange));
}

// A box's faces: its floor at z0, its four walls up to z1 and its ceiling.
void AddBox(Geometry& g, float x0, float y0, float x1, float y1, float z0, float z1) {
    // The normals point into the box, as in a room seen from inside: the floor's up, the ceiling's
    // down, each wall's towards the middle. Whether a face is drawn, and how, hangs on these
    // normals.
    g.faces.push_back({{{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}, {0, 0, 1}});
    g.faces.push_back({{{x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z1}}, {0, 0, -1}});
    g.faces.push_back({{{x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}}, {1, 0, 0}});
    g.faces.push_back({{{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}}, {-1, 0, 0}});
    g.faces.push_back({{{x0, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}}, {0, 1, 0}});
    g.faces.push_back({{{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}, {0, -1, 0}});
    // This goes over every face in g, those of earlier boxes included. Adding their points again
    // leaves the bounds as they were.
    for (const Face& f : g.faces)
        for (const auto& p : f.points)
            g.bounds.add(p);
}

// Two boxes side by side, the second's floor higher; the higher one listed first.
Geometry TwoBoxes() {
    Geometry g;
    // With the higher box first, a map drawn in list order would come out wrong, so the tests can
    // tell sorting by height from luck.
    AddBox(g, 128, 0, 192, 64, 64, 96);
    AddBox(g, 0, 0, 64, 64, 0, 32);
    return g;
}

TEST(MapView, FloorsAreShadedByHeightLowestFirstAndWallsAreLines) {
    const Geometry g = TwoBoxes();
    Scene scene;
    scene.geometry = &g;
    const View view = demo::map::FitView(g.bounds, 400, 200);
    const demo::map::Palette palette = demo::map::LightPalette();
    const std::vector<Shape> map = demo::map::ComposeMap(scene, view, palette);

    std::vector<Shape> floors;
    std::copy_if(map.begin(), map.end(), std::back_inserter(floors),
                 [](const Shape& s) { return s.kind == Kind::Polygon; });
    // The two boxes have twelve faces: two floors, eight walls and two ceilings.
    ASSERT_EQ(floors.size(), 2u); // no ceilings
    // The lower floor first, in the lowest shade; the higher one in the highest.
    EXPECT_EQ(floors[0].colour, palette.floorLow);
    // Floors at 0 and 64 are the lowest and highest in the scene, so they take the two ends of the
    // shade range exactly, with no blend to work out.
    EXPECT_EQ(floors[1].colour, palette.floorHigh);
    ExpectPoints(floors[0].points, {PixelOf(view, 0, 0), PixelOf(view, 64, 0),
                                    PixelOf(view, 64, 64), PixelOf(view, 0, 64)});
    ExpectPoints(floors[1].points, {PixelOf(view, 128, 0), PixelOf(view, 192, 0),
                                    PixelOf(view, 192, 64), PixelOf(view, 128, 64)});

    const std::vector<Shape> walls = OfKind(map, Kind::Polyline, palette.wall);
    ASSERT_EQ(walls.size(), 8u);
    // Ten shapes in all, so nothing else, such as a grid, is drawn when there is geometry.
    EXPECT_EQ(walls.size() + floors.size(), map.size());
    // Drawn over the floors; each seen from above as one edge of its box.
    EXPECT_EQ(map.back().kind, Kind::Polyline);
    for (const Shape& wall : walls) {
        // The start values lie far outside the picture, so the first point replaces all four.
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (const auto& [x, y] : wall.points)
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
            bottom = std::max(bottom, y);
        // An upright wall's four corners fall on two places when seen from above, so its box has
        // no width or no height.
        EXPECT_TRUE(std::abs(right - left) < 1e-3 || std::abs(bottom - top) < 1e-3);
    }
}

TEST(MapView, FacesAreGroundWallsOrLeftOutByTheirNormal) {
    const demo::map::Palette palette = demo::map::LightPalette();
    struct Case {
        demo::map::Vec3 normal;
        std::size_t polygons, lines;
    };
    // The cases close in on the cuts by the normal's z: 0.53 is still ground while 0.28 is a wall,
    // and -0.28 is still a wall while -0.8 is left out.
    const Case cases[] = {
        {{0, 0, 1}, 1, 0},                                      // a floor
        {{0, -0.85f, 0.53f}, 1, 0},                             // a ramp: ground too
        {{0.96f, 0, 0.28f}, 0, 1},                              // steep: a wall
        {{1, 0, 0}, 0, 1},          {{0, 0.96f, -0.28f}, 0, 1}, // an overhang's wall
        {{0, 0.6f, -0.8f}, 0, 0},                               // seen from below
        {{0, 0, -1}, 0, 0},                                     // a ceiling
    };
    for (const Case& c : cases) {
        Geometry g;
        // The points are the same slope in each case and mostly do not fit the normal given with
        // them. So the result can only come from the stored normal, not from one worked out from
        // the points.
        g.faces.push_back({{{0, 0, 0}, {64, 0, 0}, {64, 64, 32}, {0, 64, 32}}, c.normal});
        g.bounds.add(demo::map::Vec3{0, 0, 0});
        g.bounds.add(demo::map::Vec3{64, 64, 32});
        Scene scene;
        scene.geometry = &g;
        const auto map =
            demo::map::ComposeMap(scene, demo::map::FitView(g.bounds, 100, 100), palette);
        EXPECT_EQ(OfKind(map, Kind::Polyline, palette.wall).size(), c.lines) << c.normal[2];
        // Polygons are counted in whatever colour, because a floor's shade depends on its height.
        EXPECT_EQ(
            static_cast<std::size_t>(std::count_if(
                map.begin(), map.end(), [](const Shape& s) { return s.kind == Kind::Polygon; })),
            c.polygons)
            << c.normal[2];
    }
}

// The pixel box of a shape's points: left, top, right, bottom.
std::array<float, 4> Box(const Shape& s) {
    // The box starts inside out, so the first point sets all four sides.
    std::array<float, 4> b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& [x, y] : s.points)
        b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    return b;
}

TEST(MapView, ABspFileOfBrushesIsDrawnWhereItsBrushesAre) {
    // A floor slab, and on it a pillar and a sky brush (left out of the map).
    const std::vector<testing_demo::bsp::Box> brushes{{{-256, -256, -16}, {256, 256, 0}},
                                                      {{64, -32, 0}, {128, 32, 96}},
                                                      {{-200, 100, 0}, {-100, 200, 50}, "sky1"}};
    std::string error;
    // A failed read gives an empty result and puts the reason in error, which the assertion below
    // prints before anything uses the geometry.
    const auto g = demo::map::ReadBsp(testing_demo::bsp::Bsp(brushes), error);
    ASSERT_TRUE(g) << error;
    Scene scene;
    scene.geometry = &*g;
    const View view = demo::map::FitView(g->bounds, 300, 300);
    const demo::map::Palette palette = demo::map::LightPalette();
    const auto map = demo::map::ComposeMap(scene, view, palette);
    // The pixel box of a level rectangle. Since y is flipped, the top left pixel comes from x0
    // with the larger y1, and the bottom right one from x1 with y0; the order then matches what
    // Box gives.
    const auto boxOf = [&](float x0, float y0, float x1, float y1) {
        const Point a = PixelOf(view, x0, y1), b = PixelOf(view, x1, y0);
        return std::array<float, 4>{a.first, a.second, b.first, b.second};
    };
    const auto near = [](const std::array<float, 4>& a, const std::array<float, 4>& b) {
        for (int i = 0; i < 4; ++i)
            if (std::abs(a[i] - b[i]) > 1e-3) return false;
        return true;
    };
    // Whatever is not a polygon goes to the walls, so any stray shape would upset the count of
    // eight below.
    std::vector<std::array<float, 4>> floors, walls;
    for (const Shape& s : map)
        (s.kind == Kind::Polygon ? floors : walls).push_back(Box(s));
    // The slab's top and the pillar's, lowest first.
    ASSERT_EQ(floors.size(), 2u);
    // The slab's top at height 0 comes before the pillar's at 96, although the pillar stands
    // inside the slab's outline: in the other order the slab would cover it. Had the sky brush
    // been kept, there would be a third floor and four more walls.
    EXPECT_TRUE(near(floors[0], boxOf(-256, -256, 256, 256)));
    EXPECT_TRUE(near(floors[1], boxOf(64, -32, 128, 32)));
    // Each wall of both is seen from above as one of its brush's edges.
    ASSERT_EQ(walls.size(), 8u);
    // An edge is a rectangle with no width or no height, so the same helper describes it.
    const std::vector<std::array<float, 4>> edges{
        boxOf(-256, -256, -256, 256), boxOf(256, -256, 256, 256), boxOf(-256, -256, 256, -256),
        boxOf(-256, 256, 256, 256),   boxOf(64, -32, 64, 32),     boxOf(128, -32, 128, 32),
        boxOf(64, -32, 128, -32),     boxOf(64, 32, 128, 32)};
    // Eight walls and eight different edges, each matched exactly once, pair off one to one: no
    // wall is missing, doubled or out of place.
    for (const auto& edge : edges)
        EXPECT_EQ(
            std::count_if(walls.begin(), walls.end(), [&](const auto& w) { return near(w, edge); }),
            1)
            << edge[0] << "," << edge[1] << " " << edge[2] << "," << edge[3];
}

TEST(MapView, FacesOutsideTheHeightsOrThePictureAreLeftOut) {
    const Geometry g = TwoBoxes();
    const demo::map::Palette palette = demo::map::LightPalette();
    struct Case {
        HeightRange heights;
        bool lowBoxOnly; // the view shows the low box alone
        std::size_t floors, walls;
    };
    // The low box spans 0 to 32 and the high one 64 to 96, and a default range shows both. A wall
    // is kept if any part of it touches the range, ends included: with 32 to 64 the low walls
    // touch at their top and the high ones at their foot, while the low floor at 0 is out.
    const Case cases[] = {
        {{}, false, 2, 8},        {{40, 200}, false, 1, 4}, // the higher box
        {{-10, 10}, false, 1, 4},                           // the lower box's floor and walls
        {{33, 63}, false, 0, 0},                            // between them
        {{32, 64}, false, 1, 8},                            // the walls of both, the higher floor
        {{}, true, 1, 4},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.geometry = &g;
        scene.heights = c.heights;
        Bounds low;
        // The footprint of the low box alone. Fitted to it, the picture ends before x 128, where
        // the high box begins, so that box is dropped for its place and not for its height.
        low.add(demo::map::Vec3{0, 0, 0});
        low.add(demo::map::Vec3{64, 64, 0});
        const View view = demo::map::FitView(c.lowBoxOnly ? low : g.bounds, 200, 200);
        const auto map = demo::map::ComposeMap(scene, view, palette);
        const auto floors = std::count_if(map.begin(), map.end(),
                                          [](const Shape& s) { return s.kind == Kind::Polygon; });
        EXPECT_EQ(static_cast<std::size_t>(floors), c.floors)
            << c.heights.low << " to " << c.heights.high;
        EXPECT_EQ(OfKind(map, Kind::Polyline, palette.wall).size(), c.walls)
            << c.heights.low << " to " << c.heights.high;
    }
}

TEST(MapView, WithoutAMapAGridWhoseStepFollowsTheZoom) {
    const demo::map::Palette palette = demo::map::LightPalette();
    struct Case {
        double scale;
        double step;
    };
    // The step starts at 64 units and doubles until lines are at least 40 pixels apart. At scale
    // 0.5, 64 units are only 32 pixels, so the step is 128; at 0.1, 256 units give 25.6 pixels and
    // 512 give 51.2. Zooming in to 4 does not make it finer than 64.
    for (const Case c :
         {Case{1, 64}, Case{0.5, 128}, Case{0.1, 512}, Case{0.02, 2048}, Case{4, 64}}) {
        // The centre is on no multiple of a step, so lines counted from the centre instead of from
        // the level's origin would fail below.
        const View view{c.scale, 100, -37, 640, 480};
        const auto grid = demo::map::ComposeMap(Scene{}, view, palette);
        const auto lines = OfKind(grid, Kind::Polyline, palette.grid);
        ASSERT_FALSE(lines.empty()) << c.scale;
        std::vector<float> xs, ys;
        for (const Shape& line : lines) {
            ASSERT_EQ(line.points.size(), 2u);
            // Both ends at the same x make a vertical line, which stands for a level x; the others
            // are horizontal and stand for a level y.
            if (line.points[0].first == line.points[1].first)
                xs.push_back(line.points[0].first);
            else
                ys.push_back(line.points[0].second);
        }
        // The spacing check needs two lines each way. Scale 4 is the tightest case: the picture
        // shows x from 20 to 180 and y from -97 to 23, so just the lines at 64 and 128, and at -64
        // and 0.
        ASSERT_GE(xs.size(), 2u) << c.scale;
        ASSERT_GE(ys.size(), 2u) << c.scale;
        // Each line lies on a multiple of the step, the lines one step apart, 40 pixels or more.
        for (const float x : xs) {
            const double level = view.toLevel(x, 0).first;
            // The remainder is the signed distance to the nearest multiple, so 63.999 is 0.001 off
            // and not nearly a whole step. Dividing the tolerance by the scale makes it a
            // hundredth of a pixel at every zoom.
            EXPECT_NEAR(std::remainder(level, c.step), 0, 1e-2 / c.scale) << c.scale;
        }
        for (const float y : ys) {
            const double level = view.toLevel(0, y).second;
            EXPECT_NEAR(std::remainder(level, c.step), 0, 1e-2 / c.scale) << c.scale;
        }
        // Taking the second minus the first without an absolute value also requires the vertical
        // lines to come from left to right.
        EXPECT_NEAR(xs[1] - xs[0], c.step * c.scale, 1e-3);
        EXPECT_GE(xs[1] - xs[0], 40 - 1e-3);
        // The coordinates as texts: every line's level coordinate.
        const auto texts = Texts(grid);
        // (but for one at the right edge and one at the top, which would not fit whole)
        EXPECT_LE(texts.size(), xs.size() + ys.size());
        EXPECT_GE(texts.size() + 2, xs.size() + ys.size());
        // The leftmost line's coordinate, rounded because a float pixel does not map back to an
        // exact whole number. At scale 1 the left edge is at -220, so the first line is -192 and
        // its text must be there.
        const long first = std::lround(view.toLevel(xs[0], 0).first);
        EXPECT_NE(std::find(texts.begin(), texts.end(), std::to_string(first)), texts.end())
            << c.scale;
    }
}

Path MadePath() {
    Path path;
    path.level = 1;
    path.map = "test";
    path.firstBlock = 2;
    path.lastBlock = 9;
    // Each point is a block number, an origin and a yaw. Later tests lean on the details: nothing
    // before block 3, no point for block 8, only block 6 high up at 200, and yaws of 90 and 270 to
    // tell up from down.
    path.points = {{3, {0, 0, 0}, 0},     {4, {100, 0, 0}, 0},   {5, {100, 100, 0}, 90},
                   {6, {0, 100, 200}, 0}, {7, {-50, 100, 0}, 0}, {9, {-50, 0, 0}, 270}};
    for (const PathPoint& p : path.points)
        path.bounds.add(p.origin);
    return path;
}

std::vector<Point> PixelsOf(const View& view, const Path& path, std::size_t from, std::size_t to) {
    std::vector<Point> out;
    // The range is half open: from 1 to 3 gives the points at index 1 and 2.
    for (std::size_t i = from; i < to; ++i)
        out.push_back(PixelOf(view, path.points[i].origin[0], path.points[i].origin[1]));
    return out;
}

TEST(MapView, ThePathsLineIsThePointsPixelsBrokenOutsideTheHeights) {
    const Path path = MadePath();
    const View view = demo::map::FitView(path.bounds, 300, 300);
    const demo::map::Palette palette = demo::map::LightPalette();
    Scene scene;
    scene.path = &path;
    // Without the legend, the shapes in the path's colour are the path's own and can be counted.
    scene.legend = false;

    const auto whole =
        OfKind(demo::map::ComposeRun(scene, view, palette), Kind::Polyline, palette.path);
    ASSERT_EQ(whole.size(), 1u);
    ExpectPoints(whole[0].points, PixelsOf(view, path, 0, 6));

    // The line is not cut where it would cross the height limit. The point outside is dropped, and
    // each piece ends at the last point shown on its side.
    scene.heights = {-10, 10}; // the fourth point is above
    const auto broken =
        OfKind(demo::map::ComposeRun(scene, view, palette), Kind::Polyline, palette.path);
    ASSERT_EQ(broken.size(), 2u);
    ExpectPoints(broken[0].points, PixelsOf(view, path, 0, 3));
    ExpectPoints(broken[1].points, PixelsOf(view, path, 4, 6));
}

TEST(MapView, ThePathBreaksWhereThePlayerIsTakenFarInOneBlock) {
    Path path;
    // A walk, a teleport of 1000 units, a walk; then a fall of 250 in a block, which stays joined.
    path.points = {{1, {0, 0, 0}, 0},    {2, {50, 0, 0}, 0},      {3, {1050, 0, 0}, 0},
                   {4, {1100, 0, 0}, 0}, {5, {1100, 0, -250}, 0}, {6, {1150, 0, -250}, 0}};
    // At a quarter pixel a unit the picture covers x from -225 to 1375, which holds the whole
    // path, so a break cannot come from the picture's edge.
    const View view{0.25, 575, 0, 400, 100};
    Scene scene;
    scene.path = &path;
    scene.legend = false;
    const demo::map::Palette palette = demo::map::LightPalette();
    const auto lines =
        OfKind(demo::map::ComposeRun(scene, view, palette), Kind::Polyline, palette.path);
    // One break for the jump of 1000 units and none for the fall of 250. The fall ends on the same
    // pixel it started from, so it adds no point of its own and the second line has three points.
    ASSERT_EQ(lines.size(), 2u);
    ExpectPoints(lines[0].points, {PixelOf(view, 0, 0), PixelOf(view, 50, 0)});
    ExpectPoints(lines[1].points,
                 {PixelOf(view, 1050, 0), PixelOf(view, 1100, 0), PixelOf(view, 1150, 0)});
}

TEST(MapView, PointsTooCloseToSeeApartAreLeftOutOfTheLine) {
    Path path;
    path.points = {{1, {0, 0, 0}, 0},  {2, {0.5f, 0, 0}, 0}, {3, {1, 1, 0}, 0},
                   {4, {10, 0, 0}, 0}, {5, {10, 0, 0}, 0},   {6, {20, 5, 0}, 0}};
    // Level 0, 0 is pixel 40, 50 here. The next two points are 0.5 and about 1.4 pixels from it
    // and are skipped; the point at 10 is kept, and its repeat in the next block is skipped again.
    const View view{1, 10, 0, 100, 100}; // a pixel a unit
    Scene scene;
    scene.path = &path;
    scene.legend = false;
    const demo::map::Palette palette = demo::map::LightPalette();
    const auto line =
        OfKind(demo::map::ComposeRun(scene, view, palette), Kind::Polyline, palette.path);
    ASSERT_EQ(line.size(), 1u);
    ExpectPoints(line[0].points, {PixelOf(view, 0, 0), PixelOf(view, 10, 0), PixelOf(view, 20, 5)});
    // A player who never moved: a dot.
    path.points = {{1, {3, 3, 0}, 0}, {2, {3, 3, 0}, 0}};
    // With both points on one pixel there is no line to draw, and the path would vanish without
    // the dot.
    const auto still = demo::map::ComposeRun(scene, view, palette);
    EXPECT_TRUE(OfKind(still, Kind::Polyline, palette.path).empty());
    const auto dot = OfKind(still, Kind::Circle, palette.path);
    ASSERT_EQ(dot.size(), 1u);
    ExpectPoints(dot[0].points, {PixelOf(view, 3, 3)});
}

TEST(MapView, SelectedBlocksAreDrawnBoldOverThePath) {
    const Path path = MadePath();
    const View view = demo::map::FitView(path.bounds, 300, 300);
    const demo::map::Palette palette = demo::map::LightPalette();
    Scene scene;
    scene.path = &path;
    scene.legend = false;
    // Block ranges include both ends and may run past the path: 7 to 100 simply takes the points
    // of blocks 7 and 9.
    scene.selected = {{4, 5}, {7, 100}};
    const auto run = demo::map::ComposeRun(scene, view, palette);
    const auto line = OfKind(run, Kind::Polyline, palette.path);
    const auto bold = OfKind(run, Kind::Polyline, palette.selected);
    ASSERT_EQ(line.size(), 1u);
    ASSERT_EQ(bold.size(), 2u);
    ExpectPoints(bold[0].points, PixelsOf(view, path, 1, 3)); // blocks 4 and 5
    ExpectPoints(bold[1].points, PixelsOf(view, path, 4, 6)); // blocks 7 and 9
    // The bold line follows the same pixels as the path below it, so the extra width helps it
    // stand out.
    EXPECT_GT(bold[0].width, line[0].width);
    // Over the path: after it in the list.
    const auto at = [&](Rgb colour) {
        return std::find_if(run.begin(), run.end(),
                            [&](const Shape& s) { return s.colour == colour; }) -
               run.begin();
    };
    EXPECT_LT(at(palette.path), at(palette.selected));
}

TEST(MapView, TheCurrentBlocksMarkerPointsAlongItsYaw) {
    const Path path = MadePath();
    const View view = demo::map::FitView(path.bounds, 300, 300);
    const demo::map::Palette palette = demo::map::LightPalette();
    Scene scene;
    scene.path = &path;
    scene.legend = false;
    struct Case {
        std::size_t block;
        std::size_t point; // the path's point shown
        float dx, dy;      // the facing in pixels
    };
    // Yaw turns from east towards north, so 90 is up in the picture, a pixel y of -1, and 270 is
    // down. Block 8 has no point of its own and takes the last one before it, that of block 7.
    for (const Case c : {Case{5, 2, 0, -1}, Case{3, 0, 1, 0}, Case{8, 4, 1, 0}, Case{9, 5, 0, 1}}) {
        scene.current = c.block;
        const auto run = demo::map::ComposeRun(scene, view, palette);
        const auto dot = OfKind(run, Kind::Circle, palette.current);
        const auto arrow = OfKind(run, Kind::Polyline, palette.current);
        ASSERT_EQ(dot.size(), 1u) << c.block;
        ASSERT_EQ(arrow.size(), 1u) << c.block;
        const Point centre = PixelsOf(view, path, c.point, c.point + 1)[0];
        ExpectPoints(dot[0].points, {centre});
        // The line's end: its point farthest from the centre, ahead along the yaw.
        Point tip = arrow[0].points[0];
        const auto dist = [&](Point p) {
            return std::hypot(p.first - centre.first, p.second - centre.second);
        };
        // Searching for the farthest point leaves the arrow's shape and the order of its points
        // free to change.
        for (const Point& p : arrow[0].points)
            if (dist(p) > dist(tip)) tip = p;
        // Dividing by the distance leaves only the direction, so the marker's length is not fixed
        // here.
        EXPECT_NEAR((tip.first - centre.first) / dist(tip), c.dx, 1e-3) << c.block;
        EXPECT_NEAR((tip.second - centre.second) / dist(tip), c.dy, 1e-3) << c.block;
    }
    // Before the path's first point the player has no place to mark.
    scene.current = 2;
    EXPECT_TRUE(
        OfKind(demo::map::ComposeRun(scene, view, palette), Kind::Circle, palette.current).empty());
}

TEST(MapView, EntitiesBySymbolAndColourWithALegendAndTheNote) {
    const Path path = MadePath();
    const View view = demo::map::FitView(path.bounds, 300, 300);
    const demo::map::Palette palette = demo::map::LightPalette();
    Scene scene;
    scene.path = &path;
    scene.note = "map: maps/test.bsp";
    // One entity passes both filters as a circle and one as a polygon; the third fails on height
    // and the fourth on place, each for that reason alone.
    scene.entities = {{5, EntityClass::Monster, "progs/soldier.mdl", {10, 10, 0}, 0},
                      {6, EntityClass::Item, "progs/armor.mdl", {20, 20, 0}, 0},
                      {7, EntityClass::Monster, "progs/dog.mdl", {30, 30, 500}, 0},
                      {8, EntityClass::Player, "progs/player.mdl", {5000, 0, 0}, 0}};
    scene.heights = {-100, 100};
    const auto run = demo::map::ComposeRun(scene, view, palette);
    const Rgb monster = palette.classes[static_cast<std::size_t>(EntityClass::Monster)];
    const Rgb item = palette.classes[static_cast<std::size_t>(EntityClass::Item)];
    const Rgb player = palette.classes[static_cast<std::size_t>(EntityClass::Player)];
    // The dog is above the heights shown, the player outside the picture.
    const auto monsters = OfKind(run, Kind::Circle, monster);
    // The count stays at one with the legend on, so the legend must not mark monsters with a
    // circle of its own in this colour.
    ASSERT_EQ(monsters.size(), 1u);
    ExpectPoints(monsters[0].points, {PixelOf(view, 10, 10)});
    const auto items = OfKind(run, Kind::Polygon, item);
    ASSERT_GE(items.size(), 1u); // the symbol, and the legend's swatch
    // The mean of the corners is the symbol's centre for any even shape, so the test does not
    // depend on how many corners it has. The first polygon is the symbol, as the legend is drawn
    // after the entities.
    float cx = 0, cy = 0;
    for (const auto& [x, y] : items[0].points)
        cx += x / items[0].points.size(), cy += y / items[0].points.size();
    ExpectPoints({{cx, cy}}, {PixelOf(view, 20, 20)});

    // The legend names the classes of the entities given, then the path's parts shown (the
    // selection and the marker only when there are such); the note last.
    EXPECT_EQ(Texts(run), (std::vector<std::string>{"monster", "item", "player", "path",
                                                    "map: maps/test.bsp"}));
    // The list above names the player although it is outside the picture, and monster once for two
    // of them. The two parts set here must come between the path and the note.
    scene.selected = {{3, 4}};
    scene.current = 4;
    EXPECT_EQ(Texts(demo::map::ComposeRun(scene, view, palette)),
              (std::vector<std::string>{"monster", "item", "player", "path", "selected", "current",
                                        "map: maps/test.bsp"}));
    scene.selected.clear();
    scene.current.reset();
    // Switching the legend off takes the note with it: the note is still set in the scene, yet no
    // text may remain.
    scene.legend = false;
    const auto symbols = demo::map::ComposeRun(scene, view, palette);
    EXPECT_TRUE(Texts(symbols).empty());
    EXPECT_EQ(OfKind(symbols, Kind::Circle, monster).size(), 1u);
    // Exactly one now, where the legend's swatch could have added a second above.
    EXPECT_EQ(OfKind(symbols, Kind::Polygon, item).size(), 1u);
    EXPECT_EQ(std::count_if(symbols.begin(), symbols.end(),
                            [&](const Shape& s) { return s.colour == player; }),
              0);
}

TEST(MapView, ComposeIsTheMapThenTheRun) {
    const Geometry g = TwoBoxes();
    const Path path = MadePath();
    Scene scene;
    scene.geometry = &g;
    scene.path = &path;
    scene.current = 9;
    // The view is fitted to the boxes and not to the path, and the same view goes to all three
    // calls, since the points are compared exactly.
    const View view = demo::map::FitView(g.bounds, 320, 200);
    const demo::map::Palette palette = demo::map::LightPalette();
    const auto map = demo::map::ComposeMap(scene, view, palette);
    const auto run = demo::map::ComposeRun(scene, view, palette);
    const auto all = demo::map::Compose(scene, view, palette);
    ASSERT_EQ(all.size(), map.size() + run.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Indexes past the map's shapes continue in the run's. The order matters because later
        // shapes cover earlier ones: the run has to lie over the floors and walls.
        const Shape& s = i < map.size() ? map[i] : run[i - map.size()];
        EXPECT_EQ(all[i].kind, s.kind);
        EXPECT_EQ(all[i].colour, s.colour);
        EXPECT_EQ(all[i].points, s.points);
    }
}

TEST(MapView, SvgHoldsEachShapeAndEscapesTexts) {
    std::vector<Shape> picture(4);
    picture[0].kind = Kind::Polygon;
    picture[0].colour = {255, 0, 16};
    picture[0].width = 0;
    // These fractions are exact in binary, so the text can be expected to hold 3.5 and 6.25 with
    // no stray digits.
    picture[0].points = {{1, 2}, {3.5f, 4}, {5, 6.25f}};
    picture[1].kind = Kind::Polyline;
    picture[1].colour = {0, 170, 255};
    picture[1].width = 2;
    picture[1].points = {{0, 0}, {10, 20}};
    picture[2].kind = Kind::Circle;
    picture[2].colour = {1, 2, 3};
    picture[2].size = 5;
    picture[2].points = {{7, 8}};
    picture[3].kind = Kind::Text;
    picture[3].colour = {40, 40, 40};
    picture[3].size = 12;
    picture[3].points = {{9, 10}};
    picture[3].text = "a<b & \"c\" 'd' \xe9\x8d\x01";
    const std::string svg = demo::map::ToSvg(picture, 320, 200, {255, 255, 255});

    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix.
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    EXPECT_NE(svg.find("width=\"320\" height=\"200\""), std::string::npos);
    EXPECT_NE(svg.find("fill=\"#ffffff\""), std::string::npos); // the background
    // The tag closes right after the fill, so a polygon of width 0 must carry no stroke at all.
    // The colour is two hex digits a channel, zero padded: 255, 0, 16 gives ff0010.
    EXPECT_NE(svg.find("<polygon points=\"1,2 3.5,4 5,6.25\" fill=\"#ff0010\"/>"),
              std::string::npos);
    // The searched text stops after the stroke's width, so further attributes may follow it in the
    // tag.
    EXPECT_NE(svg.find("<polyline points=\"0,0 10,20\" fill=\"none\" stroke=\"#00aaff\" "
                       "stroke-width=\"2\""),
              std::string::npos);
    // A circle's size is its radius, not its diameter.
    EXPECT_NE(svg.find("<circle cx=\"7\" cy=\"8\" r=\"5\" fill=\"#010203\"/>"), std::string::npos);
    // Latin-1 bytes as the characters of the same codes, in UTF-8; a control character, which
    // XML cannot hold, as the replacement character.
    EXPECT_NE(svg.find(">a&lt;b &amp; &quot;c&quot; &apos;d&apos; \xc3\xa9\xc2\x8d\xef\xbf\xbd"
                       "</text>"),
              std::string::npos);
    // The last seven characters are the closing tag and one line end, so nothing may follow the
    // picture.
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

} // namespace
