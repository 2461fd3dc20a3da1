// The message catalogue: kind names, the length rule of every kind and the display texts.
// This is the one place that knows how a block's bytes are cut into messages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "demo/text.h"

namespace demo {

constexpr int kKindCount = 35; // editor list: codes 0-33, then 34 for every entity update

// The message editor's kind list, indexed by min(kind, 34).
extern const std::array<std::string_view, kKindCount> kKindNames;

inline int KindListIndex(int kind) { return kind < 34 ? kind : 34; }

enum class LengthError {
    None,
    ZeroKind,          // a 0 byte where a message must start
    UnknownTempEntity, // a tempentity effect code with no known length
    PastEnd,           // a string or field runs past the bytes available
};

struct LengthResult {
    std::int32_t len = 0; // total length, kind byte included; valid when error is None
    LengthError error = LengthError::None;
    explicit operator bool() const { return error == LengthError::None; }
};

namespace detail {
extern const std::array<std::uint8_t, 256> kFixedLength; // 0: measured another way
extern const std::array<std::uint8_t, 256> kEntityLow;
extern const std::array<std::uint8_t, 256> kEntityHigh;
extern const std::array<std::uint8_t, 256> kClientdataLow;
extern const std::array<std::uint8_t, 256> kClientdataHigh;
extern const std::array<std::uint8_t, 256> kSoundLength;      // by the flag byte
extern const std::array<std::uint8_t, 256> kTempentityLength; // by the effect code; 0: unknown
LengthResult MessageLengthSlow(const std::uint8_t* p, std::size_t avail);
} // namespace detail

// Length of the message that starts at p, reading nothing at or beyond p + avail.
// avail must be at least 1. Fixed-length kinds and entity updates, nearly every message of a
// demo, are measured inline: every walk over a demo's messages is bound by this.
inline LengthResult MessageLength(const std::uint8_t* p, std::size_t avail) {
    // Written without branches on the kind: kinds come in no predictable order, and a
    // mispredicted branch costs more than the table lookups.
    const unsigned kind = p[0];
    const unsigned b0 = kind & 127u;
    // The next two bytes, or the last byte there is; a length computed from a stand-in is then
    // larger than avail and goes to the full rules, which report the message cut short.
    const unsigned second = p[avail > 1];
    const unsigned third = p[avail > 2 ? 2 : avail - 1];
    const unsigned more = b0 & 1u;
    const std::size_t entity =
        2u + detail::kEntityLow[b0] + more * (1u + detail::kEntityHigh[second]);
    std::size_t len = kind > 33 ? entity : detail::kFixedLength[kind];
    len = kind == 6 ? detail::kSoundLength[second] : len;
    len = kind == 23 ? detail::kTempentityLength[second] : len;
    len = kind == 15 ? 15u + detail::kClientdataLow[second] + detail::kClientdataHigh[third] : len;
    if (len != 0 && len <= avail) return {static_cast<std::int32_t>(len), LengthError::None};
    return detail::MessageLengthSlow(p, avail);
}

// Why a message could not be measured, for the user ("a tempentity with effect code 14 ...").
std::string DescribeLengthError(const std::uint8_t* p, std::size_t avail, LengthError error);

// Display text of a complete, measured message of len bytes starting at p.
Text DisplayText(const std::uint8_t* p, std::size_t len, char decimalSeparator = '.');
// The same, written into an existing text (the reader's way: no temporary to move).
void SetDisplayText(Text& out, const std::uint8_t* p, std::size_t len, char decimalSeparator = '.');

// A float widened to double in the general format with 15 significant digits ("%.15g").
std::string FormatFloat(float value, char decimalSeparator = '.');

// Little-endian field access; callers guarantee the bytes exist.
inline std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::int32_t ReadI32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) |
                                     (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}
float ReadF32(const std::uint8_t* p);
void WriteU16(std::uint8_t* p, std::uint16_t v);
void WriteI32(std::uint8_t* p, std::int32_t v);
void WriteF32(std::uint8_t* p, float v);

// Message kind codes used by name elsewhere.
namespace kind {
constexpr int Disconnect = 2;
constexpr int Sound = 6;
constexpr int Time = 7;
constexpr int Print = 8;
constexpr int Stufftext = 9;
constexpr int Serverinfo = 11;
constexpr int Clientdata = 15;
constexpr int Tempentity = 23;
constexpr int Signon = 25;
constexpr int Centerprint = 26;
} // namespace kind

} // namespace demo
