// SPDX-License-Identifier: GPL-3.0-or-later
// The escapes of dump's texts, one byte at a time: written by dump, read back from the values of
// edit's options, so that every byte value can be named on a command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// Appends text with a backslash as \\, byte 10 as \n, 13 as \r, 9 as \t and every other byte
// below 32 or above 126 as \x and two lower-case hex digits.
void AppendEscaped(std::string& out, std::string_view text);

// The bytes an escaped text stands for: the escapes above (hex digits in either case); every
// other byte stands for itself. Nullopt for a backslash that begins none of them.
std::optional<std::string> Unescape(std::string_view text);

// A field of RFC 4180 CSV: as it is, or in double quotes (a quote doubled) when it holds a
// comma, a quote or a line break.
std::string CsvField(const std::string& field);

} // namespace cli
