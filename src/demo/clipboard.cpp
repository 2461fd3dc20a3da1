// The clipboard store and the reading of record bytes that makes it independent of work files.
#include "demo/clipboard.h"

#include "demo/errors.h"
#include "demo/io.h"

namespace demo {

const TMsg* Clipboard::heldMessage() const {
    if (!ClipHoldsMsg || ClipList.empty()) return nullptr;
    return ClipList.front().msg.get();
}

std::vector<TMsg*> ChainRecords(TMessageBlock& block) {
    std::vector<TMsg*> out;
    for (TMsg* r = block.m.get(); r; r = r->next.get())
        out.push_back(r);
    return out;
}

void OwnBytes(const std::vector<TMsg*>& records, const std::string& workFile) {
    std::unique_ptr<InFile> in;
    // All bytes are read before any record takes them, so a failure leaves every record as it
    // was.
    std::vector<std::unique_ptr<Bytes>> fetched(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TMsg& r = *records[i];
        if (r.data || r.len <= 0) continue;
        if (!in) in = std::make_unique<InFile>(workFile);
        auto bytes = std::make_unique<Bytes>(static_cast<std::size_t>(r.len));
        bool whole = r.pos >= 0 && r.pos + static_cast<std::int64_t>(r.len) <= in->size();
        if (whole) {
            if (in->tell() != r.pos) in->seek(r.pos);
            whole = in->read(bytes->data(), bytes->size()) == bytes->size();
        }
        if (!whole)
            throw Error("The work file \"" + workFile +
                        "\" no longer holds the message at offset " + std::to_string(r.pos) + " (" +
                        std::to_string(r.len) + " bytes)");
        if ((*bytes)[0] != static_cast<std::uint8_t>(r.kind))
            throw Error("The work file \"" + workFile + "\" holds another message at offset " +
                        std::to_string(r.pos) + " than the one to be copied");
        fetched[i] = std::move(bytes);
    }
    for (std::size_t i = 0; i < records.size(); ++i)
        if (fetched[i]) records[i]->data = std::move(fetched[i]);
}

} // namespace demo
