// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/kinds.h"

namespace demo {

std::string_view KindName(int kind, const Protocol& protocol) {
    // IsEntityUpdate has no upper bound, so without this check 256 would be named an entity
    // update.
    if (kind < 0 || kind > 255) return {};
    if (IsEntityUpdate(kind, protocol)) return kEntityName;
    // Bad is not a valid kind, yet it keeps its name.
    if (kind != kind::Bad && !IsValidKind(kind, protocol)) return {};
    return KindOf(kind).name;
}

std::vector<KindEntry> KindList(const Protocol& protocol) {
    std::vector<KindEntry> list{{kind::Bad, KindOf(kind::Bad).name}};
    // Under 15, codes 35 to 56 are valid too, but as entity updates they share the last entry.
    for (int k = 1; k < static_cast<int>(kKindCodes); ++k)
        if (IsValidKind(k, protocol) && !IsEntityUpdate(k, protocol))
            list.push_back({k, KindOf(k).name});
    list.push_back({kEntityEntry, kEntityName});
    return list;
}

int KindListIndex(const std::vector<KindEntry>& list, int kind, const Protocol& protocol) {
    // Under 15 a kind of 40 becomes 128; under 666 it stays 40.
    const int code = IsEntityUpdate(kind, protocol) ? kEntityEntry : kind;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].code == code) return static_cast<int>(i);
    return -1;
}

} // namespace demo
