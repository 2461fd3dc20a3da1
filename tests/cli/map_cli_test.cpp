// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli map: the picture of a built demo's level over a map the test makes, as SVG (read
// back with Python's XML parser) and as PNG (read back with Qt), the real vektar demo over its
// map, a demo whose map is not found, and the errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#ifdef REELWICK_TEST_PNG
#include <QImage>
#endif

#include "demo/mapdraw.h"
#include "run_cli.h"
#include "support/bsp_bytes.h"
#include "support/demo_builder.h"
#include "support/shared_demos.h"

using namespace testing_demo;
namespace fs = std::filesystem;

namespace {

// The player's places, one a block after the signon's: a walk around the pillar, 100 units a
// block (a step much longer is drawn as a teleport, the line broken).
const std::vector<Point> kWalk = [] {
    const Point corners[] = {
        {-300, -300, 24}, {300, -300, 24}, {300, 300, 24}, {-300, 300, 24}, {-300, 0, 24}};
    std::vector<Point> walk{corners[0]};
    for (std::size_t c = 1; c < std::size(corners); ++c) {
        const Point from = corners[c - 1], to = corners[c];
        const int steps = (std::abs(to.x - from.x) + std::abs(to.y - from.y)) / 100;
        for (int i = 1; i <= steps; ++i)
            walk.push_back({from.x + (to.x - from.x) * i / steps,
                            from.y + (to.y - from.y) * i / steps, from.z});
    }
    return walk;
}();

// A level on the map "rooms" whose view entity walks kWalk, a soldier standing by.
Bytes Walk() {
    const Sizes s = SizesOf(demo::kNetQuake);
    Level level;
    level.maxClients = 1;
    level.name = "Rooms";
    level.models = {"maps/rooms.bsp", "progs/player.mdl", "progs/soldier.mdl"};
    std::vector<Bytes> blocks{Block({Serverinfo(level), Setview(1), Signon(1)}), Block({Signon(2)}),
                              Block({Signon(3)})};
    float time = 1;
    for (const Point& at : kWalk) {
        EntityFields player;
        player.model = 2;
        player.origin = at;
        EntityFields soldier;
        soldier.model = 3;
        soldier.origin = {0, -200, 24};
        blocks.push_back(Block({Time(time += 0.1f), EntityUpdate((1u << 10) | 0xEu, 1, s, player),
                                EntityUpdate((1u << 10) | 0xEu, 2, s, soldier)}));
    }
    return Demo("-1", blocks);
}

// The map: a floor from -400 to 400, a pillar from 100 to 200 in x and -100 to 100 in y standing
// on it.
Bytes Rooms() {
    return bsp::Bsp({{{-400, -400, -16}, {400, 400, 0}}, {{100, -100, 0}, {200, 100, 128}}});
}

constexpr int kWidth = 400, kHeight = 300;

class MapCli : public ::testing::Test {
  protected:
    RunResult run(const std::vector<std::string>& args) {
        std::vector<std::string> all{"map"};
        all.insert(all.end(), args.begin(), args.end());
        return RunCli(all, tmp.path());
    }
    std::string write(const std::string& name, const Bytes& bytes) {
        fs::create_directories(fs::path(files.file(name)).parent_path());
        WriteFile(files.file(name), bytes);
        return files.file(name);
    }
    // The shapes of an SVG file, one a line: "svg WIDTH HEIGHT", then "polygon FILL POINTS",
    // "polyline STROKE WIDTH POINTS", "circle FILL CX CY R" or "text FILL SIZE "TEXT"" (its
    // entities read), in document order. Read from the lines the command writes (an element a
    // line); where the POSIX shell's python3 is, its XML parser reads the document too, which
    // proves it well formed, and must find the same shapes.
    std::vector<std::string> shapes(const std::string& svg) {
        const Bytes bytes = ReadFile(svg);
        const std::string text(bytes.begin(), bytes.end());
        static const std::regex head(R"re(<svg .*version="1\.1" width="(\d+)" height="(\d+)")re");
        static const std::regex polygon(R"re(<polygon points="([^"]*)" fill="([^"]*)")re");
        static const std::regex polyline(
            R"re(<polyline points="([^"]*)" fill="none" stroke="([^"]*)" stroke-width="([^"]*)")re");
        static const std::regex circle(
            R"re(<circle cx="([^"]*)" cy="([^"]*)" r="([^"]*)" fill="([^"]*)")re");
        static const std::regex label(
            R"re(<text .* font-size="([^"]*)" fill="([^"]*)" xml:space="preserve">(.*)</text>)re");
        std::vector<std::string> found;
        std::smatch m;
        for (const std::string& line : Lines(text)) {
            if (std::regex_search(line, m, head))
                found.push_back("svg " + m[1].str() + " " + m[2].str());
            else if (std::regex_search(line, m, polygon))
                found.push_back("polygon " + m[2].str() + " " + m[1].str());
            else if (std::regex_search(line, m, polyline))
                found.push_back("polyline " + m[2].str() + " " + m[3].str() + " " + m[1].str());
            else if (std::regex_search(line, m, circle))
                found.push_back("circle " + m[4].str() + " " + m[1].str() + " " + m[2].str() + " " +
                                m[3].str());
            else if (std::regex_search(line, m, label))
                found.push_back("text " + m[2].str() + " " + m[1].str() + " \"" +
                                Unescaped(m[3].str()) + "\"");
        }
#ifndef _WIN32
        const std::string lines = files.file("shapes.txt");
        const std::string command =
            "python3 '" + std::string(SVG_SHAPES_SCRIPT) + "' < '" + svg + "' > '" + lines + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << "not a well-formed SVG document: " << svg;
        const Bytes parsed = ReadFile(lines);
        EXPECT_EQ(Lines(std::string(parsed.begin(), parsed.end())), found)
            << "Python's XML parser reads other shapes from " << svg;
#endif
        return found;
    }
    static std::string Unescaped(std::string text) {
        for (const auto& [entity, c] : {std::pair{"&lt;", "<"},
                                        {"&gt;", ">"},
                                        {"&quot;", "\""},
                                        {"&apos;", "'"},
                                        {"&amp;", "&"}})
            for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
                text.replace(at, std::string(entity).size(), c);
        return text;
    }
    // The note's text line naming the map drawn, its path as this system writes paths.
    static std::string MapNote(const std::vector<std::string>& shapes) {
        const std::string start = "text #282828 12 \"map: ";
        for (const std::string& s : shapes)
            if (s.rfind(start, 0) == 0)
                return fs::path(s.substr(start.size(), s.size() - start.size() - 1))
                    .make_preferred()
                    .string();
        return "";
    }
    // The view the command fits the level into: the path's and the map's bounds.
    static demo::map::View ViewOf(bool withMap) {
        demo::map::Bounds bounds;
        for (const Point& p : kWalk)
            bounds.add(demo::map::Vec3{static_cast<float>(p.x), static_cast<float>(p.y),
                                       static_cast<float>(p.z)});
        if (withMap) {
            bounds.add(demo::map::Vec3{-400, -400, -16});
            bounds.add(demo::map::Vec3{400, 400, 128});
        }
        return demo::map::FitView(bounds, kWidth, kHeight);
    }
    // A pixel's coordinate as the SVG writes it: two decimals at most, no trailing zeros.
    static std::string Fixed(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<float>(v));
        std::string out = text;
        out.erase(out.find_last_not_of('0') + 1);
        if (out.back() == '.') out.pop_back();
        return out == "-0" ? "0" : out;
    }
    static std::string PointsText(const demo::map::View& view, const std::vector<Point>& points) {
        std::string out;
        for (const Point& p : points) {
            const auto [x, y] = view.toPixel(p.x, p.y);
            out += (out.empty() ? "" : " ") + Fixed(x) + ',' + Fixed(y);
        }
        return out;
    }
    TempDir files, tmp;
};

TEST_F(MapCli, SvgHoldsThePathsPointsOverTheMap) {
    const std::string demo = write("game/demos/walk.dem", Walk());
    write("game/maps/rooms.bsp", Rooms());
    const std::string out = files.file("walk.svg");
    const RunResult r = run({demo, "-o", out, "--size", "400x300"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> svg = shapes(out);
    ASSERT_FALSE(svg.empty());
    EXPECT_EQ(svg[0], "svg 400 300");
    const auto has = [&](const std::string& line) {
        return std::find(svg.begin(), svg.end(), line) != svg.end();
    };
    // The path in its colour, through the pixels of the walk's points.
    EXPECT_TRUE(has("polyline #00aaff 2 " + PointsText(ViewOf(true), kWalk)))
        << "no path through " << PointsText(ViewOf(true), kWalk);
    // The floors (the slab and the pillar's top), and the pillar's and slab's walls.
    EXPECT_EQ(
        std::count_if(svg.begin(), svg.end(),
                      [](const std::string& l) { return l.rfind("polygon #aaaaaa", 0) == 0; }),
        1);
    EXPECT_EQ(
        std::count_if(svg.begin(), svg.end(),
                      [](const std::string& l) { return l.rfind("polygon #ebebeb", 0) == 0; }),
        1);
    EXPECT_EQ(
        std::count_if(svg.begin(), svg.end(),
                      [](const std::string& l) { return l.rfind("polyline #3c3c3c", 0) == 0; }),
        8);
    // The legend names the soldier's class, and the note the map drawn.
    EXPECT_TRUE(has("text #282828 12 \"monster\""));
    EXPECT_EQ(MapNote(svg), fs::path(files.file("game/maps/rooms.bsp")).make_preferred().string());
}

TEST_F(MapCli, WithoutItsMapTheLevelIsDrawnOnAGridAndTheSearchIsNamed) {
    const std::string demo = write("walk.dem", Walk());
    const std::string out = files.file("walk.svg");
    const RunResult r = run({demo, "-o", out, "--size", "400x300", "--maps", files.file("none")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("maps/rooms.bsp not found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(files.file("none")), std::string::npos) << r.err;
    const std::vector<std::string> svg = shapes(out);
    const auto has = [&](const std::string& line) {
        return std::find(svg.begin(), svg.end(), line) != svg.end();
    };
    EXPECT_TRUE(has("polyline #00aaff 2 " + PointsText(ViewOf(false), kWalk)));
    EXPECT_TRUE(has("text #282828 12 \"map: maps/rooms.bsp not found\""));
    EXPECT_TRUE(has("text #282828 10 \"0\"")); // the grid's coordinates
}

#ifdef REELWICK_TEST_PNG
bool Near(QRgb pixel, demo::map::Rgb c, int tolerance) {
    return std::abs(qRed(pixel) - c.r) <= tolerance && std::abs(qGreen(pixel) - c.g) <= tolerance &&
           std::abs(qBlue(pixel) - c.b) <= tolerance;
}

// Whether a pixel within one of (x, y) is close to colour.
bool NearColour(const QImage& image, double x, double y, demo::map::Rgb colour, int tolerance) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Near(image.pixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy), colour,
                     tolerance))
                return true;
    return false;
}

TEST_F(MapCli, PngHasWallPixelsWhereTheBrushesAreAndPathPixelsWhereThePathIs) {
    const std::string demo = write("game/walk.dem", Walk());
    write("game/maps/rooms.bsp", Rooms());
    const std::string out = files.file("walk.png");
    const RunResult r = run({demo, "-o", out, "--size", "400x300"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    QImage image(QString::fromStdString(out));
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    const demo::map::Palette palette = demo::map::LightPalette();
    const demo::map::View view = ViewOf(true);
    const auto at = [&](double x, double y) { return view.toPixel(x, y); };
    // The pillar's edges are walls; inside it its top, the highest floor; beside it the slab.
    for (const auto& [x, y] : {at(100, 0), at(200, 0), at(150, -100), at(150, 100)})
        EXPECT_TRUE(NearColour(image, x, y, palette.wall, 60)) << x << "," << y;
    const auto [topX, topY] = at(150, 0);
    EXPECT_TRUE(Near(image.pixel(topX, topY), palette.floorHigh, 2));
    const auto [slabX, slabY] = at(0, 150);
    EXPECT_TRUE(Near(image.pixel(slabX, slabY), palette.floorLow, 2));
    // Beyond the map, where nothing is drawn, the background.
    const auto [left, bottom] = at(-400, -400);
    ASSERT_GT(left, 20);
    EXPECT_TRUE(Near(image.pixel(left - 10, bottom), palette.background, 0));
    // Half way along each stretch of the walk, the path, but where the legend's note (its last
    // line, 68 pixels down) is written over it.
    for (std::size_t i = 0; i + 1 < kWalk.size(); ++i) {
        const auto [x, y] =
            at((kWalk[i].x + kWalk[i + 1].x) / 2.0, (kWalk[i].y + kWalk[i + 1].y) / 2.0);
        if (y < 75) continue;
        EXPECT_TRUE(NearColour(image, x, y, palette.path, 40)) << "stretch " << i;
    }
}

#else
TEST_F(MapCli, WithoutQtPngIsRefusedAndSvgStillWritten) {
    const std::string demo = write("walk.dem", Walk());
    const std::string png = files.file("walk.png");
    const RunResult r = run({demo, "-o", png});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("built without Qt"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(png));
    EXPECT_EQ(run({demo, "-o", files.file("walk.svg")}).status, 0);
}
#endif

TEST_F(MapCli, TheVektarDemoFindsItsMapAndIsDrawnOverIt) {
    // The demo away from the maps, so that only --maps finds its map.
    const fs::path shared = fs::path(REELWICK_SHARED_DEMOS).parent_path();
    const fs::path real = shared / "demos" / "vektar_demo1.dem";
    const std::string maps = (shared / "maps").string();
    ASSERT_TRUE(fs::exists(real)) << real;
    ASSERT_TRUE(fs::exists(fs::path(maps) / "bg.bsp")) << maps;
    const std::string demo = files.file("vektar_demo1.dem");
    fs::copy_file(real, demo);
    const std::string svg = files.file("vektar.svg");
    const RunResult r = run({demo, "--maps", maps, "-o", svg});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> shapesOf = shapes(svg);
    EXPECT_EQ(MapNote(shapesOf), (shared / "maps" / "bg.bsp").make_preferred().string());

#ifdef REELWICK_TEST_PNG
    // Its PNG is no blank picture: beside the legend, the map's floor and walls and the
    // player's marker (the player stands still: the path is a dot under it).
    const std::string png = files.file("vektar.png");
    const RunResult p = run({demo, "--maps", maps, "-o", png, "--size", "320x240"});
    ASSERT_EQ(p.status, 0) << p.err;
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(320, 240));
    const demo::map::Palette palette = demo::map::LightPalette();
    int floor = 0, wall = 0, marker = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (x < 100 && y < 80) continue; // the legend
            floor += Near(image.pixel(x, y), palette.floorLow, 40);
            wall += Near(image.pixel(x, y), palette.wall, 40);
            marker += Near(image.pixel(x, y), palette.current, 40);
        }
    EXPECT_GT(floor, 10000);
    EXPECT_GT(wall, 100);
    EXPECT_GT(marker, 20);
#endif
}

TEST_F(MapCli, ErrorsAreNamedAndWriteNothing) {
    const std::string demo = write("walk.dem", Walk());
    const std::string out = files.file("out.svg");
    const std::string folder = files.file("pictures.svg");
    fs::create_directory(folder);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // A demo of no level: its one block has no serverinfo.
    const std::string empty = write("empty.dem", Demo("-1", {Block({Nop()})}));
    const std::vector<Case> cases{
        {{empty, "-o", out}, 2, "the demo has no level to draw"},
        {{demo}, 2, "-o OUT names the picture"},
        {{demo, "-o", files.file("out.jpg")}, 2, "-o expects a name ending in .svg or .png"},
        {{demo, "-o", out, "--level", "2"}, 2, "there is no level 2, the demo has 1 level"},
        {{demo, "-o", out, "--level", "0"}, 2, "--level expects a level number"},
        {{demo, "-o", out, "--level", "x"}, 2, "--level expects a level number"},
        {{demo, "-o", out, "--block", "99"}, 2, "block 99 is not one of level 1's"},
        {{demo, "-o", out, "--block", "-1"}, 2, "--block expects a block number"},
        {{demo, "-o", out, "--size", "10x10"}, 2, "--size expects WIDTHxHEIGHT"},
        {{demo, "-o", out, "--size", "640"}, 2, "--size expects WIDTHxHEIGHT"},
        {{demo, "-o", out, "--size", "640x480x2"}, 2, "--size expects WIDTHxHEIGHT"},
        {{demo, "-o", out, "--size", "20000x480"}, 2, "--size expects WIDTHxHEIGHT"},
        {{demo, "-o", folder}, 2, "folder"},
        {{files.file("missing.dem"), "-o", out}, 1, "missing.dem"},
        {{demo, "-o", files.file("no/such/folder/out.svg")}, 1, "out.svg"},
    };
    for (const Case& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args.back() << "\n" << r.err;
        EXPECT_FALSE(fs::exists(out)) << c.args.back();
    }
}

} // namespace
