// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/messagetexts.h"

#include <algorithm>

#include "demo/errors.h"
#include "demo/io.h"

namespace demo {

// Serves message bytes from a window over the work file, which fetch opens on first need and
// refills from the wanted record on. The inline bytes() tries the window first and calls fetch on
// a miss. A refill replaces the window's content, so spans handed out before it no longer hold.
MessageTexts::MessageTexts(const Document& doc)
    : workFile_(doc.workFile), decimalSeparator_(doc.decimalSeparator) {}

MessageTexts::~MessageTexts() = default;

namespace {
constexpr std::size_t kWindow = std::size_t{256} << 10;
}

std::span<const std::uint8_t> MessageTexts::fetch(const Message& r) {
    const auto len = static_cast<std::size_t>(r.len > 0 ? r.len : 0);
    const std::int64_t end = r.pos + static_cast<std::int64_t>(len);
    if (r.pos < winStart_ || end > winStart_ + static_cast<std::int64_t>(window_.size())) {
        if (!work_) work_ = std::make_unique<InFile>(workFile_);
        window_.clear();
        winStart_ = r.pos;
        if (r.pos >= 0 && r.pos <= work_->size()) {
            // A message longer than 256 KiB widens the window to its own length.
            window_.resize(std::max(len, kWindow));
            work_->seek(r.pos);
            // A read cut short by the end of the file shrinks the window, so the check below turns
            // down a message that is no longer whole.
            window_.resize(work_->read(window_.data(), window_.size()));
        }
    }
    const std::size_t at = static_cast<std::size_t>(r.pos - winStart_);
    const bool whole = r.pos >= winStart_ && at + len <= window_.size();
    // The first byte must still be the record's kind; a record of length 0 has no such byte and
    // gives an empty span.
    if (whole && (len == 0 || window_[at] == static_cast<std::uint8_t>(r.kind)))
        return {window_.data() + at, len};
    throw Error("\"" + workFile_ +
                "\" has changed since the demo was read: it no longer holds the " +
                std::to_string(len) + " bytes of the message at offset " + std::to_string(r.pos) +
                ". Open the demo again.");
}

std::vector<std::string> BlockTexts(const Document& doc, const MessageBlock& block) {
    MessageTexts texts(doc);
    std::vector<std::string> out;
    texts.forEach(block, [&](const Message&, std::string_view t) { out.emplace_back(t); });
    return out;
}

} // namespace demo
