// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli map FILE [--level N] -o OUT.svg|OUT.png: the map view's picture of a level, the
// player's path over the level's map, as an SVG document or a PNG image.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/common.h"
#include "demo/bsp.h"
#include "demo/gamestates.h"
#include "demo/io.h"
#include "demo/mapdraw.h"
#include "demo/mappath.h"
#include "demo/system.h"

#ifdef REELWICK_MAP_PNG
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "mapdraw/mappainter.h"
#endif

namespace {

// Turns one level of a demo into a drawing and writes it to a file. RunMap checks every option
// before it loads the demo, then settles the level and the current block, since those can only be
// checked against the loaded demo. From there the player's path, the level's geometry when it can
// be read, and the block's entities are gathered in one Scene. Compose turns that scene into a
// list of shapes, and the same list feeds either the SVG text or, in a build with Qt, the PNG
// painter. A missing or unreadable map is reported, but does not stop the run.
int RunMap(const std::vector<std::string>& args);

// Built during static initialization, which is why RunMap is declared ahead of it. The name given
// here has to match the one RunMap passes to cli::Find.
const cli::CommandRegistration reg{{
    "map",
    "map FILE -o OUT.svg|OUT.png [--level N] [--block B] [--size WxH] [--maps DIR]...",
    "Loads FILE and draws a level as the window's map view shows it, seen from\n"
    "above: the player's path over the level (the view entity's place after each\n"
    "block) as a line, the current block's place and facing as a marker, the other\n"
    "entities of that block as symbols by class (monster, item, player, projectile,\n"
    "other) and a legend; under them the level's map, its floors shaded by height\n"
    "and its walls as lines, or a grid with its coordinates when the map is not\n"
    "found.\n"
    "\n"
    "The map maps/NAME.bsp of the level is looked for in each game folder in turn,\n"
    "in its pak files (the highest number first), then as a file of its own: the\n"
    "folders given with --maps, then the demo's folder and the one above it when\n"
    "the demo is in a \"demos\" folder, and the \"id1\" folder beside each. The\n"
    "picture's note says which file was drawn; when none was found, standard error\n"
    "lists where it looked.\n"
    "\n"
    "  -o OUT        the picture, by its extension: .svg an SVG 1.1 document, .png\n"
    "                a PNG image; needed. It replaces OUT only once complete.\n"
    "  --level N     the level (1 for the demo's first serverinfo, as levels\n"
    "                numbers them); the first when not given.\n"
    "  --block B     the current block (as dump --block numbers them), one of the\n"
    "                level's; its last when not given.\n"
    "  --size WxH    the picture's size in pixels, 16 to 16384 each; 1024x768 when\n"
    "                not given. The level fills it.\n"
    "  --maps DIR    a game folder to look for the map in (one holding maps/ or\n"
    "                pak files), or its maps folder; may be given several times.\n"
    "\n"
    "  # the run of the second level over its map\n"
    "  reelwick-cli map run.dem --level 2 --maps ~/quake/id1 -o run.png\n"
    "\n"
    "Exit status: 0 done (also when the map was not found), 1 when the load or the\n"
    "write failed, 2 wrong usage and when the demo has no level N or the level no\n"
    "block B.\n",
    &RunMap,
}};

// Both ends are allowed. The upper one also bounds memory for a PNG: 16384 x 16384 pixels at 4
// bytes each take 1 GiB.
constexpr int kMinSide = 16, kMaxSide = 16384;

// Works on its own copy of the text. The lambda takes unsigned char because std::tolower is
// undefined for negative values, which a plain char above 127 can be.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The size test comes first because the subtraction would wrap around for a text shorter than the
// ending. For "a.svg" and ".svg" the comparison starts at 5 - 4 = 1.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "WxH" with both in [kMinSide, kMaxSide].
std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
    // Searching the lowered copy lets "1024X768" pass too. Lowering keeps the length, so the index
    // also fits the original text.
    const std::size_t x = Lower(text).find('x');
    if (x == std::string::npos) return std::nullopt;
    // For "1024x768" x is 4, which gives "1024" and "768". With the x at the very end, the second
    // part is an empty view, not an out-of-range one.
    const auto w = cli::ParseCount(std::string_view(text).substr(0, x));
    const auto h = cli::ParseCount(std::string_view(text).substr(x + 1));
    if (!w || !h || *w < kMinSide || *w > kMaxSide || *h < kMinSide || *h > kMaxSide)
        return std::nullopt;
    return std::pair{*w, *h};
}

#ifdef REELWICK_MAP_PNG
// The picture as PNG bytes; empty when Qt could not encode it.
std::vector<std::uint8_t> Png(const std::vector<demo::map::Shape>& picture, int width, int height,
                              demo::map::Rgb background) {
    // Texts need Qt's fonts, which need an application object. Where no platform is asked for,
    // Qt's offscreen one serves, so that no display is needed; Windows's own platform needs
    // none and is the one a Windows installation ships.
    // Qt's notes about its set-up ("XDG_RUNTIME_DIR not set") are no concern of the command's.
    static QtMessageHandler qtHandler = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            // Passes on critical and fatal messages only. The previous handler is kept in a static
            // variable because a lambda used as a plain function pointer can capture nothing.
            if ((type == QtCriticalMsg || type == QtFatalMsg) && qtHandler)
                qtHandler(type, context, text);
        });
    // Declared before the image and the painter so that it is destroyed after them. It stays null
    // when the process already has an application object, which is then used and left alone.
    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance()) {
#ifndef _WIN32
        // Holds for an unset variable as well as an empty one, so a platform the user has chosen
        // is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        // QGuiApplication keeps referring to argc and argv for its whole life, hence the static
        // storage. The name is a char array because argv needs writable strings.
        static int argc = 1;
        static char name[] = "reelwick-cli";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    // A new QImage has undefined pixels, so it must be filled before the shapes are painted over
    // it.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(background.r, background.g, background.b));
    {
        // The inner block ends the painter before the image is saved, so that all drawing is
        // finished by then.
        QPainter painter(&image);
        mapdraw::PaintShapes(painter, picture);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty vector is the only sign of failure the caller gets, and RunMap tests for it.
    if (!image.save(&buffer, "PNG")) return {};
    return {bytes.begin(), bytes.end()};
}
#endif

// Wrong options, a missing level and a block outside the level give kUsage, while a failed load or
// PNG encoding gives kFailed.
int RunMap(const std::vector<std::string>& args) {
    const cli::Command& self = cli::Find("map");
    auto parsed = cli::ParseArgs(self, args, 1, 1,
                                 {{"-o", cli::OptionKind::Value},
                                  {"--level", cli::OptionKind::Value},
                                  {"--block", cli::OptionKind::Value},
                                  {"--size", cli::OptionKind::Value},
                                  {"--maps", cli::OptionKind::Repeated}});
    if (!parsed) return cli::kUsage;
    const std::string& file = parsed->positional[0];
    const auto out = parsed->value("-o");
    if (!out) return cli::UsageError(self, "-o OUT names the picture to write");
    // Also decides which encoder runs at the end. The name is lowered for the test only, so
    // "Run.PNG" is a PNG and keeps its spelling on disk.
    const bool png = EndsWith(Lower(*out), ".png");
    if (!png && !EndsWith(Lower(*out), ".svg"))
        return cli::UsageError(self, "-o expects a name ending in .svg or .png, not '" +
                                         cli::Printable(*out) + "'");
#ifndef REELWICK_MAP_PNG
    if (png)
        return cli::UsageError(self, "this reelwick-cli was built without Qt and writes no PNG; "
                                     "-o OUT.svg writes an SVG document");
#endif
    if (!cli::NamesAFile(self, *out, "map.svg")) return cli::kUsage;
    // Stays empty when --level is absent, which later selects the first level. Zero is refused
    // because levels count from 1.
    std::optional<int> levelNumber;
    if (const auto level = parsed->value("--level")) {
        levelNumber = cli::ParseCount(*level);
        if (!levelNumber || *levelNumber == 0)
            return cli::UsageError(self, "--level expects a level number (1, 2 ...), not '" +
                                             *level + "'");
    }
    // Zero is accepted here, since whether a block fits can only be told once the level's range is
    // known.
    std::optional<std::size_t> block;
    if (const auto text = parsed->value("--block")) {
        const auto n = cli::ParseCount(*text);
        if (!n)
            return cli::UsageError(self, "--block expects a block number (decimal digits), not '" +
                                             *text + "'");
        block = static_cast<std::size_t>(*n);
    }
    std::pair<int, int> size{1024, 768};
    if (const auto text = parsed->value("--size")) {
        const auto parsedSize = ParseSize(*text);
        if (!parsedSize)
            return cli::UsageError(self, "--size expects WIDTHxHEIGHT in pixels, each from " +
                                             std::to_string(kMinSide) + " to " +
                                             std::to_string(kMaxSide) + ", not '" + *text + "'");
        size = *parsedSize;
    }

    // The game states are kept because the levels, the path and the entities are all read from
    // them. The session is held by pointer so that it can be handed over whole further down.
    auto session = std::make_unique<demo::Session>(
        demo::Session::Keeps{.history = false, .timeline = false, .game = true});
    const cli::Loaded loaded = cli::LoadDemo(self, *session, file, file);
    if (!loaded.ok()) return cli::kFailed;
    const demo::Document& doc = session->document();
    demo::game::GameStates& states = session->game();
    const std::vector<demo::game::LevelSummary> levels = states.levels(doc);
    // Without --level the test holds for the first entry, so the search stops there. A demo
    // without levels ends at levels.end() in either case, and the two messages below tell the
    // cases apart.
    const auto level = std::find_if(levels.begin(), levels.end(), [&](const auto& l) {
        return !levelNumber || l.number == *levelNumber;
    });
    if (level == levels.end()) {
        if (levelNumber)
            std::cerr << "reelwick-cli map: " << file << ": there is no level " << *levelNumber
                      << ", the demo has " << levels.size()
                      << (levels.size() == 1 ? " level" : " levels") << "\n";
        else
            std::cerr << "reelwick-cli map: " << file << ": the demo has no level to draw (no "
                      << "serverinfo)\n";
        return cli::kUsage;
    }
    // Both ends of the range belong to the level. With blocks 120 to 480 the default is 480, and
    // 119 or 481 is refused.
    const std::size_t current = block.value_or(level->lastBlock);
    if (current < level->firstBlock || current > level->lastBlock) {
        std::cerr << "reelwick-cli map: " << file << ": block " << current
                  << " is not one of level " << level->number << "'s, which has the blocks "
                  << level->firstBlock << " to " << level->lastBlock << "\n";
        return cli::kUsage;
    }

    // The scene points to this path instead of copying it, so it has to live until Compose has
    // run.
    const demo::map::Path path = demo::map::BuildPath(doc, states, *level);
    // A folder of maps given stands for the game folder that holds it.
    std::vector<std::string> folders;
    // The folder as given is added first, then its parent if its last name is "maps" in any case.
    // "quake/id1/maps" adds "quake/id1". A trailing slash leaves the path without a file name, so
    // "quake/id1/maps/" needs one more parent_path step to reach the same folder.
    for (const std::string& folder : parsed->all("--maps")) {
        folders.push_back(folder);
        const std::filesystem::path path = demo::sys::PathOf(folder);
        const std::filesystem::path name =
            path.has_filename() ? path.filename() : path.parent_path().filename();
        if (Lower(demo::sys::TextOf(name)) == "maps")
            folders.push_back(demo::sys::TextOf(
                path.has_filename() ? path.parent_path() : path.parent_path().parent_path()));
    }
    // The default folders go behind those from --maps, so the given ones are tried first. A folder
    // whose text is already in the list is skipped, which keeps its earlier place.
    for (std::string& folder : demo::map::MapFolders("", file))
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    const demo::map::MapFile map = demo::map::FindMap(folders, level->map);
    // Lives outside the branches below because the scene keeps a pointer into it.
    std::optional<demo::map::Geometry> geometry;
    demo::map::Scene scene;
    if (map.found()) {
        std::string error;
        // A map that was found but cannot be read leaves geometry empty. The error goes into the
        // picture's note and to standard error, and the run carries on as it does for a map not
        // found.
        geometry = demo::map::ReadBsp(map.bytes, error);
        if (geometry) {
            scene.note = "map: " + map.where;
        } else {
            scene.note = "map: " + map.where + ": " + error;
            std::cerr << "reelwick-cli map: " << cli::Printable(map.where) << ": "
                      << cli::Printable(error) << "; the picture shows a grid\n";
        }
    } else {
        scene.note = "map: maps/" + level->map + ".bsp not found";
        std::cerr << "reelwick-cli map: maps/" << cli::Printable(level->map)
                  << ".bsp not found; the picture shows a grid. Looked in:\n";
        for (const std::string& place : map.looked)
            std::cerr << "  " << cli::Printable(place) << "\n";
    }
    // A null pointer here makes the picture show the grid in place of the level.
    scene.geometry = geometry ? &*geometry : nullptr;
    scene.path = &path;
    scene.current = current;
    scene.entities = demo::map::EntitiesOf(states.at(doc, current));

    // Starts from the path and grows by the map's extent, so the view is fitted to both. Without
    // geometry the path alone sets the scale.
    demo::map::Bounds bounds = path.bounds;
    if (geometry) bounds.add(geometry->bounds);
    const demo::map::View view = demo::map::FitView(bounds, size.first, size.second);
    const demo::map::Palette palette = demo::map::LightPalette();
    const std::vector<demo::map::Shape> picture = demo::map::Compose(scene, view, palette);
    // Must come after Compose, because doc and states refer into the session. Nothing below uses
    // either of them.
    cli::LeaveToExit(std::move(session));

    std::vector<std::uint8_t> bytes;
    // Without REELWICK_MAP_PNG this branch is empty but also never taken, as a .png name was
    // refused above.
    if (png) {
#ifdef REELWICK_MAP_PNG
        bytes = Png(picture, size.first, size.second, palette.background);
        if (bytes.empty()) {
            std::cerr << "reelwick-cli map: " << cli::Printable(*out)
                      << ": the picture could not be made into a PNG\n";
            return cli::kFailed;
        }
#endif
    } else {
        const std::string svg =
            demo::map::ToSvg(picture, size.first, size.second, palette.background);
        bytes.assign(svg.begin(), svg.end());
    }
    // OUT is opened only now that all bytes are in memory, so a failed PNG encoding returns
    // without touching it. The commit comes last because it is what puts the finished file in
    // place.
    demo::OutFile target(*out);
    target.write(bytes.data(), bytes.size());
    target.commit();
    return cli::kDone;
}

} // namespace
