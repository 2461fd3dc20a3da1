// SPDX-License-Identifier: GPL-3.0-or-later
// The search step: block after block from the last position, over display texts only.
#include "demo/find.h"

#include <algorithm>

#include "demo/charset.h"
#include "demo/messagetexts.h"

namespace demo {

namespace {
char LowerByte(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// The same for a text whose colours do not count: the high bit goes first.
char LowerPlainByte(char c) {
    return LowerByte(static_cast<char>(static_cast<unsigned char>(c) & 0x7Fu));
}
} // namespace

std::string LowerAZ(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerByte);
    return out;
}

bool ContainsLowered(std::string_view text, std::string_view lowered, bool ignoreColours) {
    if (lowered.empty() || lowered.size() > text.size()) return false;
    // Lowering on the fly spares a copy of every text of a demo of a million messages.
    const auto found = [&](auto lower) {
        return std::search(text.begin(), text.end(), lowered.begin(), lowered.end(),
                           [&](char a, char b) { return lower(a) == b; }) != text.end();
    };
    return ignoreColours ? found(LowerPlainByte) : found(LowerByte);
}

namespace {
// Entity updates, most of a demo's messages, read "updateentity E B" (B may be negative): a text
// with any other character is in none of them, and they are then passed over unread.
bool CouldBeInEntityText(std::string_view lowered) {
    return lowered.find_first_not_of("updateentity 0123456789-") == std::string_view::npos;
}
} // namespace

FindResult FindStep(const Document& doc, std::string_view text, int fromBlock, int fromRow,
                    std::size_t selectedBlocks, bool ignoreColours) {
    FindResult result;
    result.replacesSelection = selectedBlocks > 1;
    const std::string needle = LowerAZ(ignoreColours ? WithoutColour(text) : std::string(text));
    if (!needle.empty()) {
        MessageTexts texts(doc);
        const bool entities = CouldBeInEntityText(needle);
        const auto wanted = [entities](const Message& r) {
            return entities || r.kind < kFirstSignalKind;
        };
        const std::size_t first = static_cast<std::size_t>(std::max(fromBlock, 0));
        for (std::size_t k = first; k < doc.blocks.size(); ++k) {
            const int start = k == first && fromBlock >= 0 ? std::max(fromRow, 0) : 0;
            int row = 0, hit = -1;
            texts.forEachWanted(
                *doc.blocks[k].block, wanted, [&](const Message&, std::string_view t) {
                    if (hit < 0 && row >= start && ContainsLowered(t, needle, ignoreColours))
                        hit = row;
                    ++row;
                });
            if (hit < 0) continue;
            result.found = true;
            result.block = static_cast<int>(k);
            result.row = hit;
            result.nextBlock = result.block;
            result.nextRow = hit + 1;
            return result;
        }
    }
    result.message = kTextNotFoundText;
    result.nextBlock = 0;
    result.nextRow = 0;
    return result;
}

} // namespace demo
