// SPDX-License-Identifier: GPL-3.0-or-later
// The field codec on arbitrary message bytes and value texts, under the protocol the input's
// leading bytes select. Decoding must never read outside the message; a message that decodes
// must encode back from its own rows to the same bytes; encoding arbitrary texts either fails
// with an Error or yields a message whose length rule, under that protocol, gives exactly its
// size.
#include <cstdlib>
#include <stdexcept>

#include "demo/catalogue.h"
#include "demo/codec.h"
#include "demo/errors.h"
#include "fuzz_support.h"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}

bool Whole(const demo::Bytes& b, const demo::LengthRules& rules) {
    if (b.empty()) return false;
    const demo::LengthResult l = demo::MessageLength(b.data(), b.size(), rules);
    return l && static_cast<std::size_t>(l.len) == b.size();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Layout: the protocol's bytes (see TakeProtocol), one length byte n, then n message bytes,
    // then value texts separated by byte 10.
    const demo::Protocol protocol = fuzz::TakeProtocol(data, size);
    const demo::LengthRules& rules = demo::RulesFor(protocol);
    if (size < 2) return 0;
    std::size_t n = std::min<std::size_t>(data[0], size - 1);
    std::span<const std::uint8_t> msg(data + 1, n);
    std::string rest(reinterpret_cast<const char*>(data + 1 + n), size - 1 - n);

    std::optional<demo::FieldRows> rows;
    try {
        rows = demo::DecodeFields(msg, '.', protocol);
    } catch (const demo::Error&) {
        return 0; // cut short
    }
    if (!rows) {
        Check(!msg.empty() && !demo::IsEditable(msg[0]));
        return 0;
    }
    Check(demo::IsEditable(msg[0]));

    std::vector<std::string> values;
    for (const demo::FieldRow& r : *rows)
        values.push_back(r.value);
    const demo::LengthResult measured = demo::MessageLength(msg.data(), msg.size(), rules);
    if (measured && static_cast<std::size_t>(measured.len) == msg.size()) {
        // A whole, well-formed message comes back unchanged from its own rows, unless its
        // defaults are spelled out (a sound whose explicit volume is 255, or whose large entity
        // form holds a small entity) or a float is no number; then it must still be a
        // well-formed message.
        const bool floatAngles = demo::AngleSize(protocol) == 4;
        demo::Bytes again;
        try {
            again = demo::EncodeFields(msg[0], msg, values, '.', protocol);
        } catch (const demo::Error&) {
            // A stored NaN or infinity cannot be typed back: a time, or a float angle.
            Check(msg[0] == demo::kind::Time || (msg[0] == demo::kind::Setangle && floatAngles));
            return 0;
        }
        Check(Whole(again, rules));
        // A backslash before n or r cannot be escaped: it comes back as a line break.
        const std::string_view raw(reinterpret_cast<const char*>(msg.data()), msg.size());
        const bool unescapable =
            raw.find("\\n") != std::string_view::npos || raw.find("\\r") != std::string_view::npos;
        if (msg[0] != demo::kind::Sound && msg[0] != demo::kind::Time && !unescapable)
            Check(std::equal(again.begin(), again.end(), msg.begin(), msg.end()));
        // A sound made from its rows may differ in its bytes and field types (the large forms
        // of small numbers become the small ones), not in its values.
        if (msg[0] == demo::kind::Sound) {
            const std::optional<demo::FieldRows> back = demo::DecodeFields(again, '.', protocol);
            Check(back && back->size() == rows->size());
            for (std::size_t i = 0; i < rows->size(); ++i)
                Check((*back)[i].value == (*rows)[i].value);
        }
    }

    // Arbitrary texts in place of the values.
    std::vector<std::string> typed = values;
    std::size_t start = 0;
    for (std::size_t i = 0; i < typed.size() && start <= rest.size(); ++i) {
        std::size_t end = rest.find('\n', start);
        if (end == std::string::npos) end = rest.size();
        typed[i] = rest.substr(start, end - start);
        start = end + 1;
    }
    try {
        demo::Bytes made = demo::EncodeFields(msg[0], msg, typed, '.', protocol);
        Check(!made.empty() && made[0] == msg[0]);
        // Kind 0 is only ever the chain's terminator, which is never edited.
        if (msg[0] != 0) Check(Whole(made, rules));
    } catch (const demo::Error&) {
    } catch (const std::invalid_argument&) {
    }
    std::string esc = demo::EscapeString(rest);
    (void)demo::UnescapeString(esc);
    return 0;
}
