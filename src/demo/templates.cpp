// SPDX-License-Identifier: GPL-3.0-or-later
// Template bytes of the insertable kinds; each length is what the catalogue measures for them,
// so a saved insertion reads back with the same message boundaries.
#include "demo/templates.h"

#include <algorithm>
#include <string_view>

#include "demo/catalogue.h"

namespace demo {

namespace {

struct Template {
    int kind;
    int zeros;       // zero bytes right after the kind byte
    bool sampleText; // followed by the sample text and its NUL
};

constexpr std::array<Template, 16> kTemplates{{
    {2, 0, false},
    {3, 5, false},
    {4, 4, false},
    {5, 2, false},
    {6, 10, false},
    {7, 4, false},
    {8, 0, true},
    {9, 0, true},
    {10, 3, false},
    {12, 1, true},
    {13, 1, true},
    {14, 3, false},
    {16, 2, false},
    {17, 2, false},
    {26, 0, true},
    {32, 2, false},
}};

const Template* Find(int kind) {
    auto it = std::find_if(kTemplates.begin(), kTemplates.end(),
                           [kind](const Template& t) { return t.kind == kind; });
    return it == kTemplates.end() ? nullptr : &*it;
}

} // namespace

bool IsInsertable(int kind) {
    return Find(kind) != nullptr;
}

std::unique_ptr<TMsg> MakeTemplate(int kind, const Protocol& protocol) {
    const Template* t = Find(kind);
    if (!t) return nullptr;
    std::size_t zeros = static_cast<std::size_t>(t->zeros);
    // Under 15 these are 9 and 3 bytes; the coordinate and angle sizes of 999 change them.
    if (kind == kind::Sound) zeros = 4 + 3 * static_cast<std::size_t>(CoordSize(protocol));
    if (kind == kind::Setangle) zeros = 3 * static_cast<std::size_t>(AngleSize(protocol));
    Bytes bytes(1 + zeros, 0);
    bytes[0] = static_cast<std::uint8_t>(kind);
    if (t->sampleText) {
        bytes.insert(bytes.end(), kSampleText.begin(), kSampleText.end());
        bytes.push_back(0);
    }
    auto msg = std::make_unique<TMsg>();
    msg->kind = kind;
    msg->len = static_cast<std::int32_t>(bytes.size());
    msg->pos = 0;
    msg->data = MsgBytes::Make(bytes);
    return msg;
}

ChosenKind ChooseInsertKind(int code, const Protocol& protocol) {
    ChosenKind result;
    if (code < 0) return result;
    result.msg = MakeTemplate(code, protocol);
    if (!result.msg) result.message = kCannotInsertText;
    return result;
}

} // namespace demo
