// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/bsp.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "demo/io.h"
#include "demo/system.h"

namespace demo::map {
namespace {

namespace fs = std::filesystem;

// Finds a Quake map among folders and pak files and reads its visible world faces. MapFolders
// makes a list of folders from a work folder and a demo's path, FindMap searches such a list for a
// map by name, using ReadPakEntry for the pak files, and ReadBsp turns the bytes into faces with
// points and normals. These steps share no state and are joined by passing one's result to the
// next. Offsets and counts read from a file are compared with the real sizes in 64 bits, so that
// their sums cannot wrap.
constexpr std::int32_t kBsp29 = 29;
// I32 reads little-endian, so this matches a file that begins with the letters BSP2, and the next
// constant one that begins with 2PSB.
constexpr std::int32_t kBsp2 = 'B' | ('S' << 8) | ('P' << 16) | ('2' << 24);
constexpr std::int32_t kBsp2psb = ('B' << 24) | ('S' << 16) | ('P' << 8) | '2';

enum Lump {
    kPlanes = 1,
    kTextures = 2,
    kVertices = 3,
    kTexinfo = 6,
    kFaces = 7,
    kEdges = 12,
    kSurfedges = 13,
    kModels = 14,
    kLumpCount = 15
};
// As an error names them: "the faces' lump".
constexpr const char* kLumpNames[kLumpCount] = {
    "entities'", "planes'",       "textures'", "vertices'",  "visibility",
    "nodes'",    "texinfo",       "faces'",    "lighting",   "clipnodes'",
    "leaves'",   "marksurfaces'", "edges'",    "surfedges'", "models'"};

// The version, then an offset and a size of 4 bytes each for 15 lumps: 4 + 8 * 15 = 124 bytes.
constexpr std::size_t kHeaderSize = 4 + 8 * kLumpCount;
constexpr std::size_t kPlaneSize = 20, kVertexSize = 12, kTexinfoSize = 40, kModelSize = 64;

std::uint32_t U32(const std::uint8_t* p) {
    // The top byte is widened to unsigned first, because shifting a value of 128 or more by 24
    // would overflow an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int32_t I32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(U32(p));
}
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
float F32(const std::uint8_t* p) {
    const std::uint32_t u = U32(p);
    float f;
    // Copies the bits; reading through a cast pointer would break the aliasing rules.
    std::memcpy(&f, &u, 4);
    return f;
}

// A lump's records of a fixed size, checked to lie inside the file.
struct Table {
    const std::uint8_t* data = nullptr;
    std::size_t count = 0;
    std::size_t size = 0; // of a record
    // Makes no range check: the caller compares i with count first.
    const std::uint8_t* operator[](std::size_t i) const { return data + i * size; }
};

bool IsToolOrSky(const std::string& texture) {
    std::string t = texture;
    std::transform(t.begin(), t.end(), t.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Some names match by their beginning or end, others only whole: sky4 and waterskip match, but
    // clip1 does not. The empty name of a left-out texture matches nothing, so its faces are kept.
    return t.starts_with("sky") || t.starts_with("hint") || t.ends_with("skip") || t == "clip" ||
           t == "trigger" || t == "origin" || t == "null";
}

// Serves a single read, which fills textures_ on its way; the bytes must outlive the reader. read
// checks the header and the place of the lumps before anything else, because table and
// readTextures build pointers from the offsets without checking them again.
class BspReader {
  public:
    explicit BspReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::optional<Geometry> read(std::string& error) {
        if (bytes_.size() < kHeaderSize)
            return fail(error, "not a BSP file: " + std::to_string(bytes_.size()) +
                                   " bytes, fewer than a header's " + std::to_string(kHeaderSize));
        const std::int32_t version = I32(bytes_.data());
        if (version != kBsp29 && version != kBsp2 && version != kBsp2psb)
            return fail(error, "not a BSP file: version " + std::to_string(version));
        // Both newer formats store plane, texinfo and vertex numbers in 4 bytes where version 29
        // has 2, so a face takes 28 bytes instead of 20 and an edge 8 instead of 4.
        const bool wide = version != kBsp29;
        for (int i = 0; i < kLumpCount; ++i) {
            const std::uint64_t offset = U32(bytes_.data() + 4 + 8 * i);
            const std::uint64_t size = U32(bytes_.data() + 8 + 8 * i);
            // In 32 bits an offset of 4294967295 and a size of 2 would add up to 1 and pass. The
            // offset of an empty lump is ignored.
            if (size != 0 && offset + size > bytes_.size())
                return fail(error,
                            std::string("the ") + kLumpNames[i] + " lump lies outside the file");
        }
        Table planes, vertices, texinfo, faces, edges, surfedges, models;
        if (!table(kPlanes, kPlaneSize, planes, error) ||
            !table(kVertices, kVertexSize, vertices, error) ||
            !table(kTexinfo, kTexinfoSize, texinfo, error) ||
            !table(kFaces, wide ? 28 : 20, faces, error) ||
            !table(kEdges, wide ? 8 : 4, edges, error) || !table(kSurfedges, 4, surfedges, error) ||
            !table(kModels, kModelSize, models, error))
            return std::nullopt;
        if (!readTextures(error)) return std::nullopt;
        if (models.count == 0) return fail(error, "the map has no models");
        // Model 0 is the world; the other models, such as doors, are not read. A negative first
        // face reads as a number above two billion and fails the next check.
        const std::uint64_t firstFace = U32(models[0] + 56), faceCount = U32(models[0] + 60);
        if (firstFace + faceCount > faces.count)
            return fail(error, "the world's faces " + std::to_string(firstFace) + " to " +
                                   std::to_string(firstFace + faceCount) + " lie outside the " +
                                   std::to_string(faces.count) + " faces");

        Geometry g;
        for (std::size_t f = firstFace; f < firstFace + faceCount; ++f) {
            const std::uint8_t* p = faces[f];
            auto at = [f] { return "face " + std::to_string(f); };
            const std::uint64_t plane = wide ? U32(p) : U16(p);
            const bool back = wide ? U32(p + 4) != 0 : U16(p + 2) != 0;
            const std::int64_t firstEdge = I32(p + (wide ? 8 : 4));
            // Read as signed, so that in version 29 a stored 65535 becomes -1 and is refused below
            // as too few edges.
            const std::int64_t edgeCount =
                wide ? I32(p + 12) : static_cast<std::int16_t>(U16(p + 8));
            const std::uint64_t info = wide ? U32(p + 16) : U16(p + 10);
            if (plane >= planes.count)
                return fail(error, at() + ": plane " + std::to_string(plane) + " of " +
                                       std::to_string(planes.count));
            if (info >= texinfo.count)
                return fail(error, at() + ": texinfo " + std::to_string(info) + " of " +
                                       std::to_string(texinfo.count));
            if (edgeCount < 3)
                return fail(error, at() + ": " + std::to_string(edgeCount) + " edges");
            if (firstEdge < 0 ||
                static_cast<std::uint64_t>(firstEdge + edgeCount) > surfedges.count)
                return fail(error, at() + ": its edges " + std::to_string(firstEdge) + " to " +
                                       std::to_string(firstEdge + edgeCount) + " lie outside the " +
                                       std::to_string(surfedges.count) + " surfedges");
            // Sky and tool faces are dropped before their points are read, so they do not widen
            // the bounds. A face whose texture number is beyond the list of names is kept.
            const std::uint32_t miptex = U32(texinfo[info] + 32);
            if (miptex < textures_.size() && IsToolOrSky(textures_[miptex])) continue;

            Face face;
            face.points.reserve(static_cast<std::size_t>(edgeCount));
            for (std::int64_t e = firstEdge; e < firstEdge + edgeCount; ++e) {
                // The sign gives the direction in which the face walks the edge. 7 starts at the
                // first vertex of edge 7, -7 at the second, which lies 2 bytes into the record, or
                // 4 in the wide formats. Taking each edge's start gives one point per edge. In 64
                // bits even the lowest 32-bit value can be negated.
                const std::int64_t s = I32(surfedges[static_cast<std::size_t>(e)]);
                const std::uint64_t edge = static_cast<std::uint64_t>(s < 0 ? -s : s);
                if (edge >= edges.count)
                    return fail(error, at() + ": edge " + std::to_string(edge) + " of " +
                                           std::to_string(edges.count));
                const std::uint8_t* ep = edges[edge] + (s < 0 ? (wide ? 4 : 2) : 0);
                const std::uint64_t v = wide ? U32(ep) : U16(ep);
                if (v >= vertices.count)
                    return fail(error, at() + ": vertex " + std::to_string(v) + " of " +
                                           std::to_string(vertices.count));
                const Vec3 point{F32(vertices[v]), F32(vertices[v] + 4), F32(vertices[v] + 8)};
                if (!std::isfinite(point[0]) || !std::isfinite(point[1]) ||
                    !std::isfinite(point[2]))
                    return fail(error, at() + ": vertex " + std::to_string(v) + " is no point");
                face.points.push_back(point);
                g.bounds.add(point);
            }
            // Adding or taking from +0 turns a -0 into +0.
            for (int i = 0; i < 3; ++i) {
                const float n = F32(planes[plane] + 4 * i);
                if (!std::isfinite(n))
                    return fail(error, at() + ": plane " + std::to_string(plane) + " is no plane");
                // Faces on both sides share a plane, so one on its back takes the opposite normal:
                // 0 0 1 becomes 0 0 -1.
                face.normal[i] = back ? 0.0f - n : n + 0.0f;
            }
            g.faces.push_back(std::move(face));
        }
        return g;
    }

  private:
    // Sets the message and returns nullopt, which lets a check end read in one statement.
    static std::nullopt_t fail(std::string& error, std::string text) {
        error = std::move(text);
        return std::nullopt;
    }

    std::uint32_t lumpOffset(int lump) const { return U32(bytes_.data() + 4 + 8 * lump); }
    std::uint32_t lumpSize(int lump) const { return U32(bytes_.data() + 8 + 8 * lump); }

    bool table(int lump, std::size_t size, Table& t, std::string& error) const {
        const std::uint32_t n = lumpSize(lump);
        // A remainder means a damaged lump or another format: 50 bytes are no whole number of
        // 12-byte vertices.
        if (n % size != 0) {
            error = std::string("the ") + kLumpNames[lump] + " lump of " + std::to_string(n) +
                    " bytes holds no whole number of records of " + std::to_string(size);
            return false;
        }
        // An empty lump's offset was never checked, so its table points at the start of the file
        // and has no records.
        t = {bytes_.data() + (n ? lumpOffset(lump) : 0), n / size, size};
        return true;
    }

    // The textures' names, "" for a texture the map leaves out (offset -1), as the engine does.
    bool readTextures(std::string& error) {
        const std::uint32_t size = lumpSize(kTextures);
        if (size == 0) return true;
        const std::uint8_t* lump = bytes_.data() + lumpOffset(kTextures);
        // The lump begins with a count and then one offset for each texture, so 3 textures need at
        // least 4 + 4 * 3 = 16 bytes. Checking this first also keeps a false count from making
        // resize ask for far more than the file could describe.
        const std::uint64_t count = size >= 4 ? U32(lump) : 0;
        if (size < 4 || 4 + 4 * count > size) {
            error =
                "the textures' lump is too short for its " + std::to_string(count) + " textures";
            return false;
        }
        textures_.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::int32_t offset = I32(lump + 4 + 4 * i);
            if (offset == -1) continue;
            // Offsets count from the start of the lump, and the 16 bytes of the name must lie
            // inside it.
            if (offset < 0 || static_cast<std::uint64_t>(offset) + 16 > size) {
                error = "texture " + std::to_string(i) + " lies outside the textures' lump";
                return false;
            }
            const char* name = reinterpret_cast<const char*>(lump + offset);
            // A name that fills all 16 bytes has no NUL, so the length is limited here.
            textures_[i].assign(name, strnlen(name, 16));
        }
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::vector<std::string> textures_;
};

// Closes a file opened by sys::OpenFile.
struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool ReadAt(std::FILE* f, std::int64_t offset, void* dst, std::size_t n) {
    // A short read counts as a failure; reading 0 bytes succeeds if the seek does.
    return sys::Seek(f, offset) && std::fread(dst, 1, n, f) == n;
}

bool SameText(std::string_view a, std::string_view b) {
    // Given both ends, equal returns false for texts of different lengths.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

bool Exists(const fs::path& p) {
    // With an error code the test does not throw: a path that cannot be examined counts as absent.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// path made absolute and plain, without a separator at its end.
fs::path Folder(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(sys::PathOf(path), ec);
    if (ec) p = sys::PathOf(path);
    p = p.lexically_normal();
    // A path ending in a separator has an empty file name, so /quake/id1/ becomes /quake/id1. The
    // root is its own parent and stays as it is. Without this, one folder could be listed twice
    // and filename would be empty in the comparisons of MapFolders.
    if (!p.has_filename() && p.has_parent_path() && p.parent_path() != p) p = p.parent_path();
    return p;
}

} // namespace

std::optional<Geometry> ReadBsp(std::span<const std::uint8_t> bytes, std::string& error) {
    return BspReader(bytes).read(error);
}

// Reads the header, then the whole directory, then the bytes of the first entry whose name matches
// regardless of case. Any failure gives nullopt with a reason in error.
std::optional<std::vector<std::uint8_t>> ReadPakEntry(const std::string& path,
                                                      const std::string& name, std::string& error) {
    std::unique_ptr<std::FILE, CloseFile> f(sys::OpenFile(path, "rb"));
    if (!f) {
        // errno is read right after the failed open, before another call can change it.
        error = OpenErrorText(path, errno);
        return std::nullopt;
    }
    const std::int64_t size = sys::SizeOf(f.get());
    std::uint8_t header[12];
    if (size < 12 || !ReadAt(f.get(), 0, header, 12) || std::memcmp(header, "PACK", 4) != 0) {
        error = "\"" + path + "\" is no pak file";
        return std::nullopt;
    }
    // Both are signed in the file; the checks below refuse negative values before they become
    // sizes.
    const std::int64_t dirOffset = I32(header + 4), dirSize = I32(header + 8);
    constexpr std::int64_t kEntrySize = 64;
    if (dirOffset < 12 || dirSize < 0 || dirOffset + dirSize > size) {
        error = "\"" + path + "\" is no pak file: its directory lies outside it";
        return std::nullopt;
    }
    if (dirSize % kEntrySize != 0) {
        error = "\"" + path + "\" is no pak file: its directory ends in part of an entry";
        return std::nullopt;
    }
    // The size was checked against the file's own, so the allocation is no larger than the file.
    std::vector<std::uint8_t> directory(static_cast<std::size_t>(dirSize));
    if (!ReadAt(f.get(), dirOffset, directory.data(), directory.size())) {
        error = "\"" + path + "\" could not be read";
        return std::nullopt;
    }
    for (std::size_t at = 0; at < directory.size(); at += kEntrySize) {
        const char* entry = reinterpret_cast<const char*>(directory.data() + at);
        // An entry is 56 bytes of name, then a 4-byte offset and a 4-byte length. A name may fill
        // its field without a NUL.
        if (!SameText(std::string_view(entry, strnlen(entry, 56)), name)) continue;
        const std::int64_t offset = I32(directory.data() + at + 56);
        const std::int64_t length = I32(directory.data() + at + 60);
        // Only the wanted entry is checked, so damage to another one does not matter.
        if (offset < 0 || length < 0 || offset + length > size) {
            error = "\"" + path + "\": the entry " + name + " lies outside the file";
            return std::nullopt;
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
        if (!ReadAt(f.get(), offset, bytes.data(), bytes.size())) {
            error = "\"" + path + "\" could not be read";
            return std::nullopt;
        }
        return bytes;
    }
    error = "\"" + path + "\" has no entry " + name;
    return std::nullopt;
}

// Folders are searched in the given order and the first hit wins; within a folder the pak files
// come before the loose file. looked collects the places tried up to then, while bytes and where
// are filled only on success.
MapFile FindMap(const std::vector<std::string>& folders, const std::string& name) {
    MapFile found;
    const std::string entry = "maps/" + name + ".bsp";
    for (const std::string& folder : folders) {
        // Paths as the system writes them: with \\ on Windows.
        const fs::path dir = sys::PathOf(folder).make_preferred();
        // The engine takes pak0.pak, pak1.pak ... up to the first number missing, and looks in
        // the last one first.
        std::vector<fs::path> paks;
        // The number of files found so far is also the next number to try: with pak0, pak1 and
        // pak3 the loop stops at 2, and pak1 is searched before pak0.
        while (Exists(dir / ("pak" + std::to_string(paks.size()) + ".pak")))
            paks.push_back(dir / ("pak" + std::to_string(paks.size()) + ".pak"));
        for (auto pak = paks.rbegin(); pak != paks.rend(); ++pak) {
            const std::string path = sys::TextOf(*pak);
            found.looked.push_back(path);
            std::string error;
            // The error text is dropped: an unreadable pak file and one without the map both lead
            // on to the next place.
            if (auto bytes = ReadPakEntry(path, entry, error)) {
                found.bytes = std::move(*bytes);
                found.where = path + ": " + entry;
                return found;
            }
        }
        const fs::path file = (dir / "maps" / sys::PathOf(name + ".bsp")).make_preferred();
        const std::string path = sys::TextOf(file);
        found.looked.push_back(path);
        if (!Exists(file)) continue;
        try {
            InFile in(path);
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.size()));
            // A file that gives fewer bytes than its size is passed over, so found never holds
            // part of a map.
            if (in.read(bytes.data(), bytes.size()) != bytes.size()) continue;
            found.bytes = std::move(bytes);
            found.where = path;
            return found;
        } catch (const Error&) {
            // Passed over like a pak file that cannot be read.
        }
    }
    return found;
}

// For a work folder /quake/mod and a demo /quake/mod/demos/a.dem the result is /quake/mod,
// /quake/mod/demos and /quake/id1, in this order, which is also the order of preference in
// FindMap.
std::vector<std::string> MapFolders(const std::string& workDir, const std::string& demoPath) {
    std::vector<fs::path> places;
    // Keeps the first place of a repeated folder, so that nothing is searched twice.
    auto add = [&](const fs::path& p) {
        if (!p.empty() && std::find(places.begin(), places.end(), p) == places.end())
            places.push_back(p);
    };
    if (!workDir.empty()) add(Folder(workDir));
    if (!demoPath.empty()) {
        // Folder treats the demo's path like any other; its parent is the folder that holds the
        // demo.
        const fs::path demoFolder = Folder(demoPath).parent_path();
        add(demoFolder);
        if (SameText(sys::TextOf(demoFolder.filename()), "demos")) add(demoFolder.parent_path());
    }
    // A "demos" folder stands for the game folder above it, whose id1 is the one beside that.
    const std::size_t own = places.size();
    // Stops at the count taken before the loop, so the id1 folders added here do not lead to
    // further ones.
    for (std::size_t i = 0; i < own; ++i) {
        // add may move the vector's storage and leave p dangling, so p must not be used after that
        // call.
        const fs::path& p = places[i];
        const bool demos = SameText(sys::TextOf(p.filename()), "demos") &&
                           std::find(places.begin(), places.end(), p.parent_path()) != places.end();
        // A folder directly under the root still has a parent, but the root itself has none to
        // hold an id1. For a work folder that is id1 itself, add drops the repeat.
        if (!demos && p.has_parent_path() && p.parent_path() != p) add(p.parent_path() / "id1");
    }
    std::vector<std::string> out;
    for (const fs::path& p : places)
        out.push_back(sys::TextOf(p));
    return out;
}

} // namespace demo::map
