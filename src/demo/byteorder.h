// SPDX-License-Identifier: GPL-3.0-or-later
// Little-endian field access in message bytes; callers guarantee the bytes exist.
#pragma once

#include <cstdint>
#include <cstring>

namespace demo {

inline std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::int32_t ReadI32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}
// The file is little-endian, as are the platforms we build for.
inline float ReadF32(const std::uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
}
inline void WriteU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void WriteI32(std::uint8_t* p, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
inline void WriteF32(std::uint8_t* p, float v) {
    std::memcpy(p, &v, 4);
}

} // namespace demo
