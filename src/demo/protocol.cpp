// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/protocol.h"

#include <string_view>

#include "demo/byteorder.h"
#include "demo/kinds.h"

namespace demo {

// Words a protocol for display and reads the protocol and the map name out of a serverinfo
// message's bytes. ServerinfoMap calls ServerinfoProtocol first, because the protocol number
// decides where the strings begin. Bytes that end too early give an empty result, not an error.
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
    // Five bytes are the kind byte and the 32-bit number after it.
    if (len < 5 || msg[0] != kind::Serverinfo) return std::nullopt;
    const std::int32_t number = ReadI32(msg + 1);
    if (!IsKnownProtocol(number)) return std::nullopt;
    if (number != protocol::RMQ) return Protocol{number, 0};
    // Protocol 999 needs nine: kind, number and the 32-bit flags at offset 5.
    if (len < 9) return std::nullopt;
    return Protocol{number, static_cast<std::uint32_t>(ReadI32(msg + 5))};
}

std::string ServerinfoMap(const std::uint8_t* msg, std::size_t len) {
    const std::optional<Protocol> p = ServerinfoProtocol(msg, len);
    if (!p) return {};
    const std::string_view bytes(reinterpret_cast<const char*>(msg), len);
    // The level's title, then the first model: the map.
    const std::size_t title = ServerinfoStringsAt(p->number);
    const std::size_t titleEnd = bytes.find('\0', title);
    if (title > len || titleEnd == std::string_view::npos) return {};
    // Without a NUL after the model the name may be cut off, so no map is given.
    const std::size_t modelEnd = bytes.find('\0', titleEnd + 1);
    if (modelEnd == std::string_view::npos) return {};
    std::string_view model = bytes.substr(titleEnd + 1, modelEnd - titleEnd - 1);
    if (const std::size_t slash = model.find_last_of('/'); slash != std::string_view::npos)
        model.remove_prefix(slash + 1);
    // A model named just ".bsp" has size 4 and keeps its name instead of becoming empty.
    if (model.size() > 4 && model.substr(model.size() - 4) == ".bsp") model.remove_suffix(4);
    return std::string(model);
}
} // namespace demo
