// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/protocol.h"

#include "demo/byteorder.h"
#include "demo/kinds.h"

namespace demo {

std::string DescribeProtocol(const Protocol& p) {
    switch (p.number) {
    case protocol::NetQuake:
        return "15 (NetQuake)";
    case protocol::FitzQuake:
        return "666 (FitzQuake)";
    case protocol::RMQ:
        return "999 (RMQ, flags " + std::to_string(p.flags) + ")";
    default:
        return std::to_string(p.number);
    }
}

std::optional<Protocol> ServerinfoProtocol(const std::uint8_t* msg, std::size_t len) {
    if (len < 5 || msg[0] != kind::Serverinfo) return std::nullopt;
    const std::int32_t number = ReadI32(msg + 1);
    if (!IsKnownProtocol(number)) return std::nullopt;
    if (number != protocol::RMQ) return Protocol{number, 0};
    if (len < 9) return std::nullopt;
    return Protocol{number, static_cast<std::uint32_t>(ReadI32(msg + 5))};
}
} // namespace demo
