// SPDX-License-Identifier: GPL-3.0-or-later
// Digit tables shared by the number formatting of the display texts and of the times.
#pragma once

#include <array>
#include <cstdint>

namespace demo::digits {

// Four decimal digits of every number below 10^4 (with leading zeros), the first in the lowest
// byte: a whole number of an entity update's text is then a division, a lookup and a shift.
inline constexpr std::array<std::uint32_t, 10000> kFourDigits = [] {
    std::array<std::uint32_t, 10000> t{};
    for (std::uint32_t v = 0; v < 10000; ++v)
        t[v] = (0x30u + v / 1000) | (0x30u + v / 100 % 10) << 8 | (0x30u + v / 10 % 10) << 16 |
               (0x30u + v % 10) << 24;
    return t;
}();

inline constexpr std::uint64_t kPow10[] = {1ull,
                                           10ull,
                                           100ull,
                                           1000ull,
                                           10000ull,
                                           100000ull,
                                           1000000ull,
                                           10000000ull,
                                           100000000ull,
                                           1000000000ull,
                                           10000000000ull,
                                           100000000000ull,
                                           1000000000000ull,
                                           10000000000000ull,
                                           100000000000000ull,
                                           1000000000000000ull,
                                           10000000000000000ull,
                                           100000000000000000ull,
                                           1000000000000000000ull};

} // namespace demo::digits
