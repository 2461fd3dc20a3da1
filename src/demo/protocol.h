// SPDX-License-Identifier: GPL-3.0-or-later
// The network protocol a demo's messages are recorded in: NetQuake's 15, FitzQuake's 666 and
// RMQ's 999 with its flags. Every serverinfo message sets the protocol of the messages after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace demo {

struct Protocol {
    std::int32_t number = 15;
    std::uint32_t flags = 0; // 999 only; 0 under 15 and 666

    friend bool operator==(const Protocol&, const Protocol&) = default;
};

namespace protocol {
constexpr std::int32_t NetQuake = 15;
constexpr std::int32_t FitzQuake = 666;
constexpr std::int32_t RMQ = 999;

// 999's flags that change field sizes; 1, 32, 64 and bit 31 change none.
constexpr std::uint32_t ShortAngle = 2;
constexpr std::uint32_t FloatAngle = 4;
constexpr std::uint32_t Coord24 = 8;
constexpr std::uint32_t FloatCoord = 16;
constexpr std::uint32_t Int32Coord = 128;
} // namespace protocol

// Every demo starts under this protocol, until its first serverinfo.
inline constexpr Protocol kNetQuake{protocol::NetQuake, 0};
inline constexpr Protocol kFitzQuake{protocol::FitzQuake, 0};

constexpr bool IsKnownProtocol(std::int32_t number) {
    return number == protocol::NetQuake || number == protocol::FitzQuake || number == protocol::RMQ;
}

// 666 and 999 add kinds, extension bytes and the large entity and sound forms.
constexpr bool IsExtended(const Protocol& p) {
    return p.number != protocol::NetQuake;
}

// Bytes of one coordinate and of one angle.
constexpr int CoordSize(const Protocol& p) {
    if (p.number != protocol::RMQ) return 2;
    if (p.flags & (protocol::FloatCoord | protocol::Int32Coord)) return 4;
    return (p.flags & protocol::Coord24) ? 3 : 2;
}
constexpr int AngleSize(const Protocol& p) {
    if (p.number != protocol::RMQ) return 1;
    if (p.flags & protocol::FloatAngle) return 4;
    return (p.flags & protocol::ShortAngle) ? 2 : 1;
}

// "15 (NetQuake)", "666 (FitzQuake)", "999 (RMQ, flags 130)".
std::string DescribeProtocol(const Protocol& p);

// Offset of the level name in a serverinfo of this protocol number (999 adds its flags word).
constexpr std::size_t ServerinfoStringsAt(std::int32_t number) {
    return number == protocol::RMQ ? 11 : 7;
}

// The protocol a serverinfo message's bytes set: the number at offset 1 and, for 999, the flags
// after it. Nullopt when the bytes end before them or the number is not a known protocol.
std::optional<Protocol> ServerinfoProtocol(const std::uint8_t* msg, std::size_t len);

// The map a serverinfo message's bytes load: its first model's file name without the folder and
// the extension ("e1m1" for "maps/e1m1.bsp"). Empty when the bytes end before it or the protocol
// is not a known one.
std::string ServerinfoMap(const std::uint8_t* msg, std::size_t len);

} // namespace demo
