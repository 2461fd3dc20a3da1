// SPDX-License-Identifier: GPL-3.0-or-later
// The display texts of messages: "print \"text\"", "time 12.5", "updateentity 5 1286", as the
// message list shows them and searches and the command line's dump writes them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "demo/protocol.h"
#include "demo/text.h"

namespace demo {

// Display text of a complete, measured message of len bytes starting at p, read under the
// protocol.
Text DisplayText(const std::uint8_t* p, std::size_t len, const Protocol& protocol,
                 char decimalSeparator = '.');
// The same, written into an existing text (the reader's way: no temporary to move).
void SetDisplayText(Text& out, const std::uint8_t* p, std::size_t len, const Protocol& protocol,
                    char decimalSeparator = '.');

} // namespace demo
