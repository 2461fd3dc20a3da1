// SPDX-License-Identifier: GPL-3.0-or-later
// A level's map as a top-down view draws it: the faces of the world model of a BSP file (the
// versions 29 of Quake, "BSP2" and "2PSB"), read from a file of its own or from inside a pak
// file, and the search for a demo's map in the game's folders.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace demo::map {

using Vec3 = std::array<float, 3>;

// An axis-aligned box; empty until a point is added.
struct Bounds {
    Vec3 mins{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
              std::numeric_limits<float>::max()};
    Vec3 maxs{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
              std::numeric_limits<float>::lowest()};

    bool empty() const { return mins[0] > maxs[0]; }
    void add(const Vec3& p) {
        for (int i = 0; i < 3; ++i) {
            if (p[i] < mins[i]) mins[i] = p[i];
            if (p[i] > maxs[i]) maxs[i] = p[i];
        }
    }
    void add(const Bounds& b) {
        if (!b.empty()) add(b.mins), add(b.maxs);
    }
    bool contains(const Vec3& p) const {
        for (int i = 0; i < 3; ++i)
            if (p[i] < mins[i] || p[i] > maxs[i]) return false;
        return true;
    }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

// One face of the world: its polygon in the order the map gives its edges, and its plane's
// normal as seen from the side the face is drawn on (z > 0: a floor one can stand on, z near 0:
// a wall, z < 0: a ceiling).
struct Face {
    std::vector<Vec3> points;
    Vec3 normal{};
};

// The faces of the world model that a view from above can show: faces of the sky and of the
// tools' textures (clip, trigger, skip, hint) are left out.
struct Geometry {
    std::vector<Face> faces;
    Bounds bounds; // of the faces kept
};

// Reads a BSP file's bytes. Bytes that are not such a file, or whose lumps or indices point
// outside it, give no geometry and a clear error ("not a BSP file: version 30", "the faces' lump
// lies outside the file" ...).
std::optional<Geometry> ReadBsp(std::span<const std::uint8_t> bytes, std::string& error);

// The bytes of the entry named name ("maps/e1m1.bsp", compared without regard to case) of the pak
// file at path; nothing when the file is no pak file or has no such entry (error says which).
std::optional<std::vector<std::uint8_t>> ReadPakEntry(const std::string& path,
                                                      const std::string& name, std::string& error);

// What a search for a map found, and where it looked.
struct MapFile {
    std::vector<std::uint8_t> bytes; // empty when the map was not found
    std::string where;               // the file, or "PAK: maps/NAME.bsp"; empty when not found
    std::vector<std::string> looked; // every place looked in, in order: files and pak files
    bool found() const { return !where.empty(); }
};

// Looks for maps/NAME.bsp in each folder in turn, as the engine does: in the folder's pak files
// (pak0.pak, pak1.pak ... the highest number first), then as a file of its own under the folder.
MapFile FindMap(const std::vector<std::string>& folders, const std::string& name);

// The game folders a demo's map is looked for in, each once, in this order: the work directory,
// the demo's folder and the folder above it when the demo is in a "demos" folder, then the
// "id1" folder beside each of them but such a "demos" folder (a mod's maps fall back to the
// game's own).
std::vector<std::string> MapFolders(const std::string& workDir, const std::string& demoPath);

} // namespace demo::map
