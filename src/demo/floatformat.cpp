// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/floatformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "demo/digits.h"

namespace demo {

namespace {

using digits::kFourDigits;
using digits::kPow10;

__extension__ typedef unsigned __int128 U128;

// The sign of m * 2^e2 - 10^x, computed exactly.
int CompareToPowerOfTen(std::uint64_t m, int e2, int x) {
    U128 left = m, right = 1;
    if (e2 >= 0)
        left <<= e2;
    else
        right <<= -e2;
    if (x >= 0)
        right *= kPow10[x];
    else
        left *= kPow10[-x];
    return left < right ? -1 : left > right ? 1 : 0;
}

// value as "%.15g" writes it, for the values of fixed notation there (magnitudes from 1e-4 below
// 1e15, and zero), which every time of a demo is; nullptr for the others. The float is exactly
// m * 2^e2, so its fifteen digits come from integer arithmetic, rounded half to even as the
// general conversion rounds.
char* FloatAsFifteenDigits(char* out, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const unsigned field = (bits >> 23) & 0xFFu;
    if (field == 0xFFu || (field == 0 && (bits & 0x7FFFFFu))) return nullptr; // inf, nan, tiny
    if (bits >> 31) *out++ = '-';
    if (field == 0) {
        *out++ = '0';
        return out;
    }
    const std::uint64_t m = (bits & 0x7FFFFFu) | 0x800000u;
    const int e2 = static_cast<int>(field) - 150;
    if (e2 < -40 || e2 > 27) return nullptr;
    // The decimal exponent: estimated from the binary one, then made exact.
    int x = static_cast<int>(std::floor((e2 + 23) * 0.30102999566398120));
    x = std::clamp(x, -5, 15);
    while (x > -5 && CompareToPowerOfTen(m, e2, x) < 0)
        --x;
    while (x < 15 && CompareToPowerOfTen(m, e2, x + 1) >= 0)
        ++x;
    if (x < -4 || x > 14) return nullptr;
    const U128 scaled = U128{m} * kPow10[14 - x];
    std::uint64_t digits;
    if (e2 >= 0) {
        digits = static_cast<std::uint64_t>(scaled << e2);
    } else {
        const int k = -e2;
        digits = static_cast<std::uint64_t>(scaled >> k);
        const U128 rest = scaled - (U128{digits} << k);
        const U128 half = U128{1} << (k - 1);
        if (rest > half || (rest == half && (digits & 1u))) ++digits;
    }
    if (digits == kPow10[15]) {
        digits = kPow10[14];
        if (++x > 14) return nullptr;
    }
    char d[16]; // the fifteen digits after a zero
    const std::uint32_t groups[4] = {static_cast<std::uint32_t>(digits / 1000000000000ull),
                                     static_cast<std::uint32_t>(digits / 100000000 % 10000),
                                     static_cast<std::uint32_t>(digits / 10000 % 10000),
                                     static_cast<std::uint32_t>(digits % 10000)};
    for (int g = 0; g < 4; ++g)
        std::memcpy(d + 4 * g, &kFourDigits[groups[g]], 4);
    const char* first = d + 1;
    int last = 14; // the last digit that stays: trailing zeros of the fraction go
    const int point = x >= 0 ? x : -1; // index of the digit before the point
    while (last > point && first[last] == '0')
        --last;
    if (x < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int z = 0; z < -x - 1; ++z)
            *out++ = '0';
        std::memcpy(out, first, static_cast<std::size_t>(last + 1));
        return out + last + 1;
    }
    std::memcpy(out, first, static_cast<std::size_t>(x + 1));
    out += x + 1;
    if (last > x) {
        *out++ = '.';
        std::memcpy(out, first + x + 1, static_cast<std::size_t>(last - x));
        out += last - x;
    }
    return out;
}

} // namespace

char* WriteFloat(char* out, float value, char decimalSeparator) {
    char* end = FloatAsFifteenDigits(out, value);
    if (!end)
        end =
            std::to_chars(out, out + 32, static_cast<double>(value), std::chars_format::general, 15)
                .ptr;
    if (decimalSeparator != '.') std::replace(out, end, '.', decimalSeparator);
    return end;
}

std::string FormatFloat(float value, char decimalSeparator) {
    char buf[32];
    return std::string(buf, WriteFloat(buf, value, decimalSeparator));
}

} // namespace demo
