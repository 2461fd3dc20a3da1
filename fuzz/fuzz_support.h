// SPDX-License-Identifier: GPL-3.0-or-later
// Shared helpers of the fuzz targets: a scratch file per process for the file-based readers, and
// the protocol an input's leading bytes select.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "demo/protocol.h"

namespace fuzz {

inline std::string ScratchPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/reelwick-fuzz-" +
           std::to_string(::getpid()) + "-" + name;
}

inline void WriteScratch(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// The protocol selected by the leading bytes of an input, which are consumed. The first byte's
// bits 0-5, modulo 3, pick 15, 666 or 999; for 999 a second byte gives the low eight flag bits
// (every flag that sets a size is among them), and bits 7 and 6 of the first byte set flag bits
// 31 and 8, which change no length. Without bytes enough: 15.
inline demo::Protocol TakeProtocol(const std::uint8_t*& data, std::size_t& size) {
    if (size < 1) return demo::kNetQuake;
    const std::uint8_t select = data[0];
    static constexpr std::int32_t kNumbers[] = {demo::protocol::NetQuake, demo::protocol::FitzQuake,
                                                demo::protocol::RMQ};
    demo::Protocol p{kNumbers[(select & 0x3Fu) % 3], 0};
    ++data;
    --size;
    if (p.number != demo::protocol::RMQ) return p;
    if (size < 1) return demo::kNetQuake;
    p.flags = data[0] | ((select & 0x80u) ? 0x80000000u : 0u) | ((select & 0x40u) ? 0x100u : 0u);
    ++data;
    --size;
    return p;
}

// The leading bytes that TakeProtocol reads as p (of its flags, those it can select).
inline std::vector<std::uint8_t> ProtocolPrefix(const demo::Protocol& p) {
    if (p.number == demo::protocol::NetQuake) return {0};
    if (p.number == demo::protocol::FitzQuake) return {1};
    const auto select = static_cast<std::uint8_t>(2 | ((p.flags & 0x80000000u) ? 0x80 : 0) |
                                                  ((p.flags & 0x100u) ? 0x40 : 0));
    return {select, static_cast<std::uint8_t>(p.flags & 0xFFu)};
}

} // namespace fuzz
