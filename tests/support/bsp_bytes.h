// SPDX-License-Identifier: GPL-3.0-or-later
// Map files made by the tests: a BSP file of axis-aligned boxes, laid out as Quake's compiler
// writes one (version 29, or the "BSP2" and "2PSB" forms), and a pak file of named entries.
// Each box gives its six outward faces; as the compiler does, a face whose normal points to -x,
// -y or -z lies on the plane of +x, +y or +z and is marked as drawn on its back side, and an edge
// two faces share is stored once and used reversed by the second.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/demo_bytes.h"

namespace testing_demo::bsp {

using Point = std::array<float, 3>;

struct Box {
    Point mins{};
    Point maxs{};
    std::string texture = "wall"; // "sky1" for a sky, "*water0" for water, "clip" ...
    int model = 0;                // 0: the world; 1, 2 ...: a door, a platform ...
};

enum class Version : std::int32_t {
    Bsp29 = 29,
    Bsp2 = 'B' | ('S' << 8) | ('P' << 16) | ('2' << 24),
    Rmq2psb = ('B' << 24) | ('S' << 16) | ('P' << 8) | '2',
};

// The lumps of the header, in their order.
enum Lump : int {
    kEntities,
    kPlanes,
    kTextures,
    kVertices,
    kVisibility,
    kNodes,
    kTexinfo,
    kFaces,
    kLighting,
    kClipnodes,
    kLeaves,
    kMarksurfaces,
    kEdges,
    kSurfedges,
    kModels,
    kLumpCount
};

// The sizes of the header, and of a face and an edge of version 29.
inline constexpr std::size_t kHeaderSize = 4 + 8 * kLumpCount;
inline constexpr std::size_t kFace29Size = 20, kEdge29Size = 4;

// The 32-bit little-endian value at offset at of bytes, and a new one there.
inline std::uint32_t Get32(const Bytes& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}
inline void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Where a lump of a BSP file lies: the offsets in the header of its offset and size, and their
// values.
inline std::size_t LumpOffsetAt(Lump lump) {
    return 4 + 8 * static_cast<std::size_t>(lump);
}
inline std::uint32_t LumpOffset(const Bytes& bsp, Lump lump) {
    return Get32(bsp, LumpOffsetAt(lump));
}
inline std::uint32_t LumpSize(const Bytes& bsp, Lump lump) {
    return Get32(bsp, LumpOffsetAt(lump) + 4);
}

// The six faces of a box, each with its corners in order (clockwise seen from outside, as
// Quake's faces are) and its outward normal: +x, -x, +y, -y, +z, -z.
struct BoxFace {
    std::array<Point, 4> corners;
    Point normal;
};
inline std::array<BoxFace, 6> FacesOf(const Box& b) {
    const auto& lo = b.mins;
    const auto& hi = b.maxs;
    auto p = [&](bool x, bool y, bool z) {
        return Point{x ? hi[0] : lo[0], y ? hi[1] : lo[1], z ? hi[2] : lo[2]};
    };
    return {{
        {{p(1, 0, 0), p(1, 0, 1), p(1, 1, 1), p(1, 1, 0)}, {1, 0, 0}},
        {{p(0, 0, 0), p(0, 1, 0), p(0, 1, 1), p(0, 0, 1)}, {-1, 0, 0}},
        {{p(0, 1, 0), p(1, 1, 0), p(1, 1, 1), p(0, 1, 1)}, {0, 1, 0}},
        {{p(0, 0, 0), p(0, 0, 1), p(1, 0, 1), p(1, 0, 0)}, {0, -1, 0}},
        {{p(0, 0, 1), p(0, 1, 1), p(1, 1, 1), p(1, 0, 1)}, {0, 0, 1}},
        {{p(0, 0, 0), p(1, 0, 0), p(1, 1, 0), p(0, 1, 0)}, {0, 0, -1}},
    }};
}

// A BSP file of the boxes: the world model (model 0) holds the faces of the boxes of model 0,
// then come the other models in turn. Every texture named is in the textures lump (16 x 16
// pixels with their mip levels), with a texinfo of its own. The lumps the faces do not need
// (visibility, nodes, lighting, clipnodes, leaves, marksurfaces) are empty.
inline Bytes Bsp(std::vector<Box> boxes, Version version = Version::Bsp29) {
    const bool wide = version != Version::Bsp29;
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const Box& a, const Box& b) { return a.model < b.model; });
    std::vector<std::string> textures;
    std::map<Point, std::uint32_t> vertexIndex;
    std::vector<Point> vertices;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::int32_t> edgeIndex;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges{{0, 0}}; // edge 0 is never used
    std::vector<std::int32_t> surfedges;
    std::map<std::pair<int, float>, std::uint32_t> planeIndex; // axis, distance
    Bytes planes, faces;
    struct Model {
        Point mins{1e9f, 1e9f, 1e9f}, maxs{-1e9f, -1e9f, -1e9f};
        std::uint32_t firstFace = 0, faceCount = 0;
    };
    std::vector<Model> models(boxes.empty() ? 1 : boxes.back().model + 1);
    auto vertex = [&](const Point& p) {
        auto [it, added] = vertexIndex.emplace(p, static_cast<std::uint32_t>(vertices.size()));
        if (added) vertices.push_back(p);
        return it->second;
    };
    auto edge = [&](std::uint32_t a, std::uint32_t b) -> std::int32_t {
        if (auto it = edgeIndex.find({b, a}); it != edgeIndex.end()) return -it->second;
        const auto index = static_cast<std::int32_t>(edges.size());
        edges.push_back({a, b});
        edgeIndex[{a, b}] = index;
        return index;
    };
    std::uint32_t faceCount = 0;
    for (const Box& box : boxes) {
        auto t = std::find(textures.begin(), textures.end(), box.texture);
        const auto texinfo = static_cast<std::uint32_t>(t - textures.begin());
        if (t == textures.end()) textures.push_back(box.texture);
        Model& m = models[box.model];
        if (m.faceCount == 0) m.firstFace = faceCount;
        for (int i = 0; i < 3; ++i) {
            m.mins[i] = std::min(m.mins[i], box.mins[i]);
            m.maxs[i] = std::max(m.maxs[i], box.maxs[i]);
        }
        for (const BoxFace& f : FacesOf(box)) {
            int axis = 0;
            while (f.normal[axis] == 0)
                ++axis;
            const bool back = f.normal[axis] < 0;
            const float dist = f.corners[0][axis];
            auto [plane, added] = planeIndex.emplace(std::pair{axis, dist},
                                                     static_cast<std::uint32_t>(planeIndex.size()));
            if (added) {
                for (int i = 0; i < 3; ++i)
                    Append(planes, F32(i == axis ? 1.0f : 0.0f));
                Append(planes, Cat({F32(dist), I32(axis)}));
            }
            const auto firstEdge = static_cast<std::int32_t>(surfedges.size());
            for (int i = 0; i < 4; ++i)
                surfedges.push_back(edge(vertex(f.corners[i]), vertex(f.corners[(i + 1) % 4])));
            auto field = [&](std::int32_t v) {
                return wide ? I32(v) : I16(static_cast<std::int16_t>(v));
            };
            Append(faces, Cat({field(static_cast<std::int32_t>(plane->second)),
                               field(back ? 1 : 0),
                               I32(firstEdge),
                               field(4),
                               field(static_cast<std::int32_t>(texinfo)),
                               {0, 0xFF, 0xFF, 0xFF},
                               I32(-1)}));
            ++m.faceCount;
            ++faceCount;
        }
    }

    Bytes lumps[kLumpCount];
    lumps[kEntities] = Str("{\n\"classname\" \"worldspawn\"\n}\n");
    lumps[kPlanes] = planes;
    Bytes& tex = lumps[kTextures];
    Append(tex, I32(static_cast<std::int32_t>(textures.size())));
    constexpr std::uint32_t kMiptexSize = 40 + 16 * 16 + 8 * 8 + 4 * 4 + 2 * 2;
    for (std::size_t i = 0; i < textures.size(); ++i)
        Append(tex, I32(static_cast<std::int32_t>(4 + 4 * textures.size() + i * kMiptexSize)));
    for (const std::string& name : textures) {
        Bytes miptex(16, 0);
        std::memcpy(miptex.data(), name.data(), std::min<std::size_t>(name.size(), 15));
        Append(miptex,
               Cat({I32(16), I32(16), I32(40), I32(40 + 256), I32(40 + 320), I32(40 + 336)}));
        miptex.resize(kMiptexSize, 7);
        Append(tex, miptex);
    }
    for (const Point& v : vertices)
        Append(lumps[kVertices], Cat({F32(v[0]), F32(v[1]), F32(v[2])}));
    for (std::size_t i = 0; i < textures.size(); ++i) {
        const bool special = textures[i].starts_with("sky") || textures[i].starts_with("*");
        Append(lumps[kTexinfo], Cat({F32(1), F32(0), F32(0), F32(0), F32(0), F32(1), F32(0), F32(0),
                                     I32(static_cast<std::int32_t>(i)), I32(special ? 1 : 0)}));
    }
    lumps[kFaces] = faces;
    for (const auto& [a, b] : edges) {
        if (wide)
            Append(lumps[kEdges],
                   Cat({I32(static_cast<std::int32_t>(a)), I32(static_cast<std::int32_t>(b))}));
        else
            Append(lumps[kEdges],
                   Cat({I16(static_cast<std::int16_t>(a)), I16(static_cast<std::int16_t>(b))}));
    }
    for (std::int32_t s : surfedges)
        Append(lumps[kSurfedges], I32(s));
    for (const Model& m : models) {
        Bytes& out = lumps[kModels];
        for (float v : m.mins)
            Append(out, F32(m.faceCount ? v - 1 : 0));
        for (float v : m.maxs)
            Append(out, F32(m.faceCount ? v + 1 : 0));
        Append(out, Cat({F32(0), F32(0), F32(0), I32(0), I32(0), I32(0), I32(0), I32(0),
                         I32(static_cast<std::int32_t>(m.firstFace)),
                         I32(static_cast<std::int32_t>(m.faceCount))}));
    }

    Bytes out = I32(static_cast<std::int32_t>(version));
    out.resize(kHeaderSize, 0);
    for (int i = 0; i < kLumpCount; ++i) {
        Put32(out, LumpOffsetAt(static_cast<Lump>(i)), static_cast<std::uint32_t>(out.size()));
        Put32(out, LumpOffsetAt(static_cast<Lump>(i)) + 4,
              static_cast<std::uint32_t>(lumps[i].size()));
        Append(out, lumps[i]);
        while (out.size() % 4)
            out.push_back(0);
    }
    return out;
}

// A pak file of the entries (name, bytes), in their order: the header "PACK" with the
// directory's offset and size, the entries' bytes, then the directory of 64 bytes an entry
// (56 bytes of name, offset, size).
inline Bytes Pak(const std::vector<std::pair<std::string, Bytes>>& entries) {
    Bytes out{'P', 'A', 'C', 'K'};
    out.resize(12, 0);
    Bytes directory;
    for (const auto& [name, bytes] : entries) {
        Bytes entry(56, 0);
        std::memcpy(entry.data(), name.data(), std::min<std::size_t>(name.size(), 55));
        Append(directory, Cat({entry, I32(static_cast<std::int32_t>(out.size())),
                               I32(static_cast<std::int32_t>(bytes.size()))}));
        Append(out, bytes);
    }
    Put32(out, 4, static_cast<std::uint32_t>(out.size()));
    Put32(out, 8, static_cast<std::uint32_t>(directory.size()));
    Append(out, directory);
    return out;
}

} // namespace testing_demo::bsp
