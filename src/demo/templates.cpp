// SPDX-License-Identifier: GPL-3.0-or-later
// Template bytes of the insertable kinds (kinds.h); each length is what the length rules measure,
// so a saved insertion reads back with the same message boundaries.
#include "demo/templates.h"

#include "demo/kinds.h"

namespace demo {

bool IsInsertable(int kind) {
    return KindOf(kind).insert.zeros >= 0;
}

std::unique_ptr<Message> MakeTemplate(int kind, const Protocol& protocol) {
    const KindTemplate& t = KindOf(kind).insert;
    if (t.zeros < 0) return nullptr;
    std::size_t zeros = static_cast<std::size_t>(t.zeros);
    // Under 15 these are 9 and 3 bytes; the coordinate and angle sizes of 999 change them.
    if (kind == kind::Sound) zeros = 4 + 3 * static_cast<std::size_t>(CoordSize(protocol));
    if (kind == kind::Setangle) zeros = 3 * static_cast<std::size_t>(AngleSize(protocol));
    Bytes bytes(1 + zeros, 0);
    bytes[0] = static_cast<std::uint8_t>(kind);
    if (t.sampleText) {
        bytes.insert(bytes.end(), kSampleText.begin(), kSampleText.end());
        bytes.push_back(0);
    }
    auto msg = std::make_unique<Message>();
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
