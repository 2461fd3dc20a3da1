// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/messagetexts.h"

#include "demo/errors.h"
#include "demo/io.h"

namespace demo {

MessageTexts::MessageTexts(const Document& doc)
    : workFile_(doc.WorkFileName), decimalSeparator_(doc.decimalSeparator) {}

MessageTexts::~MessageTexts() = default;

std::span<const std::uint8_t> MessageTexts::bytes(const TMsg& r) {
    if (r.data) return *r.data;
    const auto len = static_cast<std::size_t>(r.len > 0 ? r.len : 0);
    if (!work_) work_ = std::make_unique<InFile>(workFile_);
    buf_.resize(len);
    if (r.pos < 0 || r.pos > work_->size()) {
        buf_.clear();
    } else {
        work_->seek(r.pos);
        buf_.resize(work_->read(buf_.data(), len));
    }
    if (buf_.size() != len || (len > 0 && buf_[0] != r.kind))
        throw Error("\"" + workFile_ +
                    "\" has changed since the demo was read: it no longer holds the " +
                    std::to_string(len) + " bytes of the message at offset " +
                    std::to_string(r.pos) + ". Open the demo again.");
    return buf_;
}

std::string MessageTexts::of(const TMessageBlock& block, const TMsg& record) {
    Protocol protocol = block.protocol;
    for (const TMsg* r = block.m.get(); !r->isTerminator(); r = r->next.get()) {
        const std::span<const std::uint8_t> b = bytes(*r);
        if (r == &record) return DisplayText(b.data(), b.size(), protocol, decimalSeparator_).str();
        if (r->kind == kind::Serverinfo)
            if (const auto p = ServerinfoProtocol(b.data(), b.size())) protocol = *p;
    }
    return {};
}

std::vector<std::string> BlockTexts(const Document& doc, const TMessageBlock& block) {
    MessageTexts texts(doc);
    std::vector<std::string> out;
    texts.forEach(block, [&](const TMsg&, std::string_view t) { out.emplace_back(t); });
    return out;
}

} // namespace demo
