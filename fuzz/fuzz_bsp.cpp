// SPDX-License-Identifier: GPL-3.0-or-later
// A map's faces from arbitrary bytes, read as a BSP file and, through a scratch file, as a pak
// file holding one. Either the reader gives an error, or every face it gives has three points or
// more, all of them finite, and the bounds are exactly those of the faces' points; a pak's entry
// is never larger than the pak file.
#include <cmath>
#include <cstdlib>
#include <string>

#include "demo/bsp.h"
#include "fuzz_support.h"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckRead(std::span<const std::uint8_t> bytes) {
    std::string error;
    const auto g = demo::map::ReadBsp(bytes, error);
    if (!g) {
        Check(!error.empty());
        return;
    }
    demo::map::Bounds bounds;
    for (const demo::map::Face& f : g->faces) {
        Check(f.points.size() >= 3);
        for (float n : f.normal)
            Check(std::isfinite(n));
        for (const demo::map::Vec3& p : f.points) {
            for (float v : p)
                Check(std::isfinite(v));
            bounds.add(p);
        }
    }
    Check(bounds == g->bounds);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckRead({data, size});
    static const std::string path = fuzz::ScratchPath("map.pak");
    fuzz::WriteScratch(path, data, size);
    std::string error;
    if (const auto entry = demo::map::ReadPakEntry(path, "maps/start.bsp", error)) {
        Check(entry->size() <= size);
        CheckRead(*entry);
    } else {
        Check(!error.empty());
    }
    return 0;
}
