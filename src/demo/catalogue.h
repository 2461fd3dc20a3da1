// SPDX-License-Identifier: GPL-3.0-or-later
// The message catalogue: kind names, the length rule of every kind and the display texts.
// This is the one place that knows how a block's bytes are cut into messages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <vector>

#include "demo/protocol.h"
#include "demo/text.h"

namespace demo {

// Editor names of the message kinds: "Print", "Skybox", "UpdateEntity" for every entity update;
// empty for a code that is no message under the protocol.
std::string_view KindName(int kind, const Protocol& protocol);

// True for the kind bytes that begin an entity update: 35-255 under 15 (34 is the cutscene in
// every protocol), 128-255 under 666 and 999.
constexpr bool IsEntityUpdate(int kind, const Protocol& protocol) {
    return kind >= (IsExtended(protocol) ? 128 : 35);
}

// True when kind begins a message under the protocol (0 never does).
bool IsValidKind(int kind, const Protocol& protocol);

// One entry of the message editor's kind list and of the insert chooser.
struct KindEntry {
    int code; // the kind byte; kEntityEntry for the entity updates' entry
    std::string_view name;
};
inline constexpr int kEntityEntry = 128;

// The kind list under a protocol: "Bad", then every valid kind in code order, then
// "UpdateEntity". Index of the entry that shows kind (its code, or the entity entry).
std::vector<KindEntry> KindList(const Protocol& protocol);
int KindListIndex(const std::vector<KindEntry>& list, int kind, const Protocol& protocol);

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
    const unsigned b0 = kind & 127u;
    // The next two bytes, or the last byte there is; a length computed from a stand-in is then
    // larger than avail and goes to the full rules, which report the message cut short.
    const unsigned second = p[avail > 1];
    const unsigned third = p[avail > 2 ? 2 : avail - 1];
    const unsigned more = b0 & 1u;
    const std::size_t entity = 2u + r.entityLow[b0] + more * (1u + r.entityHigh[second]);
    const std::size_t fixed = r.fixed[kind];
    std::size_t len = fixed == kEntityMark ? entity : fixed;
    len = kind == 6 ? r.sound[second] : len;
    len = kind == 23 ? r.tempentity[second] : len;
    len = kind == 15 ? 15u + r.clientdataLow[second] + r.clientdataHigh[third] : len;
    // Both tests at once: no branch for the sentinel, which only 666 and 999 have.
    if ((len - 1 < avail) & (len <= kMaxTableLength))
        return {static_cast<std::int32_t>(len), LengthError::None};
    return detail::MessageLengthSlow(p, avail, r);
}

// Why a message could not be measured, for the user ("a tempentity with effect code 14 ...").
std::string DescribeLengthError(const std::uint8_t* p, std::size_t avail, LengthError error,
                                const Protocol& protocol);

// Display text of a complete, measured message of len bytes starting at p, read under the
// protocol.
Text DisplayText(const std::uint8_t* p, std::size_t len, const Protocol& protocol,
                 char decimalSeparator = '.');
// The same, written into an existing text (the reader's way: no temporary to move).
void SetDisplayText(Text& out, const std::uint8_t* p, std::size_t len, const Protocol& protocol,
                    char decimalSeparator = '.');

// A float widened to double in the general format with 15 significant digits ("%.15g").
std::string FormatFloat(float value, char decimalSeparator = '.');

// Little-endian field access; callers guarantee the bytes exist.
inline std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::int32_t ReadI32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}
float ReadF32(const std::uint8_t* p);
void WriteU16(std::uint8_t* p, std::uint16_t v);
void WriteI32(std::uint8_t* p, std::int32_t v);
void WriteF32(std::uint8_t* p, float v);

// Message kind codes used by name elsewhere.
namespace kind {
constexpr int Disconnect = 2;
constexpr int Sound = 6;
constexpr int Setangle = 10;
constexpr int Time = 7;
constexpr int Print = 8;
constexpr int Stufftext = 9;
constexpr int Serverinfo = 11;
constexpr int Clientdata = 15;
constexpr int Tempentity = 23;
constexpr int Signon = 25;
constexpr int Centerprint = 26;
constexpr int Cutscene = 34;
constexpr int Skybox = 37;
constexpr int BonusFlash = 40;
constexpr int Fog = 41;
constexpr int Spawnbaseline2 = 42;
constexpr int Spawnstatic2 = 43;
constexpr int Spawnstaticsound2 = 44;
constexpr int Achievement = 52;
constexpr int Localsound = 56;
} // namespace kind

} // namespace demo
