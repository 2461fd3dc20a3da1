// SPDX-License-Identifier: GPL-3.0-or-later
// The length rules: how a block's bytes are cut into messages under each protocol, from the
// kinds' rules in kinds.h made into tables by byte value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "demo/kinds.h"
#include "demo/protocol.h"

namespace demo {

enum class LengthError {
    None,
    ZeroKind,          // a 0 byte where a message must start
    UnknownTempEntity, // a tempentity effect code with no known length
    PastEnd,           // a string or field runs past the bytes available
    InvalidKind,       // a kind byte that begins no message under the protocol
    UnknownProtocol,   // a serverinfo that names a protocol other than 15, 666 and 999
};

struct LengthResult {
    std::int32_t len = 0; // total length, kind byte included; valid when error is None
    LengthError error = LengthError::None;
    explicit operator bool() const { return error == LengthError::None; }
};

// The length rules of one protocol, as tables by byte value. Protocols that share their field
// sizes share one set of rules.
struct LengthRules {
    bool extended = false; // 666 and 999
    std::uint8_t coord = 2;
    std::uint8_t angle = 1;
    // By kind: the length of a fixed-length kind, kEntityMark for an entity update, 0 for a kind
    // measured another way or invalid.
    std::array<std::uint8_t, 256> fixed{};
    std::array<std::uint8_t, 256> entityLow{};      // by the first flag byte
    std::array<std::uint8_t, 256> entityHigh{};     // by the second flag byte
    std::array<std::uint8_t, 256> clientdataLow{};  // by the low byte of the flag word
    std::array<std::uint8_t, 256> clientdataHigh{}; // by its high byte
    std::array<std::uint8_t, 256> sound{};          // by the mask byte
    std::array<std::uint8_t, 256> tempentity{};     // by the effect code; 0: unknown
};
inline constexpr std::uint8_t kEntityMark = 255;
// Table entries this large send a message to the full rules (the extension bytes of 666 and
// 999); no message measured by the tables alone is as long.
inline constexpr std::size_t kMaxTableLength = 127;

// The rules of a known protocol.
const LengthRules& RulesFor(const Protocol& protocol);
inline const LengthRules& NetQuakeRules() {
    return RulesFor(kNetQuake);
}

namespace detail {
LengthResult MessageLengthSlow(const std::uint8_t* p, std::size_t avail, const LengthRules& r);
} // namespace detail

// Length of the message that starts at p under the given rules, reading nothing at or beyond
// p + avail. avail must be at least 1. Fixed-length kinds, entity updates, sounds, tempentities
// and clientdata, nearly every message of a demo, are measured inline: every walk over a demo's
// messages is bound by this.
inline LengthResult MessageLength(const std::uint8_t* p, std::size_t avail, const LengthRules& r) {
    // Written without branches on the kind: kinds come in no predictable order, and a
    // mispredicted branch costs more than the table lookups.
    const unsigned kind = p[0];
    const unsigned b0 = kind & kUpdateKindFlags;
    // The next two bytes, or the last byte there is; a length computed from a stand-in is then
    // larger than avail and goes to the full rules, which report the message cut short.
    const unsigned second = p[avail > 1];
    const unsigned third = p[avail > 2 ? 2 : avail - 1];
    const unsigned more = b0 & kUpdateFlagMoreBits;
    const std::size_t entity = 2u + r.entityLow[b0] + more * (1u + r.entityHigh[second]);
    const std::size_t fixed = r.fixed[kind];
    std::size_t len = fixed == kEntityMark ? entity : fixed;
    len = kind == kind::Sound ? r.sound[second] : len;
    len = kind == kind::Tempentity ? r.tempentity[second] : len;
    len = kind == kind::Clientdata ? 15u + r.clientdataLow[second] + r.clientdataHigh[third] : len;
    // Both tests at once: no branch for the sentinel, which only 666 and 999 have.
    if ((len - 1 < avail) & (len <= kMaxTableLength))
        return {static_cast<std::int32_t>(len), LengthError::None};
    return detail::MessageLengthSlow(p, avail, r);
}

// Why a message could not be measured, for the user ("a tempentity with effect code 14 ...").
std::string DescribeLengthError(const std::uint8_t* p, std::size_t avail, LengthError error,
                                const Protocol& protocol);

} // namespace demo
