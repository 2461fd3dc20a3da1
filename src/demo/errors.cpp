// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/errors.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>

namespace demo {

std::string InvalidInteger(const std::string& text) {
    return "'" + text + "' is not a valid integer value";
}

std::string InvalidFloat(const std::string& text) {
    return "'" + text + "' is not a valid floating point value";
}

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The result points into text and owns nothing, so text must outlive it.
std::string_view Trimmed(const std::string& text) {
    std::string_view s(text);
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}
} // namespace

int StrToInt(const std::string& text) {
    std::string_view s = Trimmed(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Catches empty text, blanks alone and a lone sign, none of which would enter the loop below.
    if (s.empty()) throw Error(InvalidInteger(text));
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') throw Error(InvalidInteger(text));
        v = v * 10 + (c - '0');
        // Checked at each digit so that v cannot overflow, however long the text. The limit is one
        // above the largest int, because the sign is not applied yet and "-2147483648" must pass.
        if (v > 2147483648LL) throw Error(InvalidInteger(text));
    }
    if (negative) v = -v;
    // Without a minus, 2147483648 gets through the loop and is refused here.
    if (v > std::numeric_limits<int>::max()) throw Error(InvalidInteger(text));
    return static_cast<int>(v);
}

double StrToFloat(const std::string& text, char decimalSeparator) {
    std::string s(Trimmed(text));
    // With ',' as separator, "1,5" becomes "1.5" while a typed "1.5" is refused.
    for (char& c : s) {
        if (c == decimalSeparator)
            c = '.';
        else if (c == '.' && decimalSeparator != '.')
            throw Error(InvalidFloat(text));
    }
    // std::from_chars accepts a leading minus but no plus.
    if (!s.empty() && s.front() == '+') s.erase(0, 1);
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // std::from_chars stops at the first character it can't use, so the end pointer exposes
    // leftovers as in "1.5x" or "1.2.3". It also reads "inf" and "nan", which isfinite turns away.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        throw Error(InvalidFloat(text));
    return v;
}

} // namespace demo
