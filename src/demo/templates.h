// SPDX-License-Identifier: GPL-3.0-or-later
// The insertable message kinds and the default record each one starts from when inserted.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "demo/kinds.h"
#include "demo/model.h"
#include "demo/protocol.h"

namespace demo {

inline constexpr const char* kCannotInsertText =
    "This msg type cannot be inserted. See docs for details.";

// "sample string " and a line feed: the text the string templates carry before their NUL.
inline constexpr std::string_view kSampleText{"sample string \n", 15};

// The insertable kinds in code order, from the kinds' table.
inline constexpr std::array<int, 16> kInsertableKinds = [] {
    std::array<int, 16> kinds{};
    std::size_t n = 0;
    for (std::size_t k = 0; k < kKindCodes; ++k)
        if (KindOf(static_cast<int>(k)).insert.zeros >= 0) {
            if (n == kinds.size()) throw "more insertable kinds than kInsertableKinds holds";
            kinds[n++] = static_cast<int>(k);
        }
    if (n != kinds.size()) throw "fewer insertable kinds than kInsertableKinds holds";
    return kinds;
}();

bool IsInsertable(int kind);

// A fresh record of an insertable kind, valid under the protocol of the place it goes to: its
// template bytes as data, pos 0, no next. Null for any other kind. The sound's coordinates and the
// setangle's angles take the protocol's sizes.
std::unique_ptr<Message> MakeTemplate(int kind, const Protocol& protocol = kNetQuake);

// What the chooser's OK does with the kind code of its selected entry (-1 when nothing is
// selected): a record to insert, or no record and possibly a text for a plain message box.
struct ChosenKind {
    std::unique_ptr<Message> msg;
    std::string message;
};
ChosenKind ChooseInsertKind(int code, const Protocol& protocol = kNetQuake);

} // namespace demo
