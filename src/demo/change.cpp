// SPDX-License-Identifier: GPL-3.0-or-later
// The reversible changes of the editing commands; see change.h.
#include "demo/change.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "demo/byteorder.h"
#include "demo/editing.h"
#include "demo/mergeback.h"

namespace demo {

EditResult::EditResult() = default;
EditResult::EditResult(EditResult&&) noexcept = default;
EditResult& EditResult::operator=(EditResult&&) noexcept = default;
EditResult::~EditResult() = default;

namespace {

std::size_t RecordBytes(const Message& r) {
    std::size_t n = sizeof(Message);
    if (r.data) n += r.data->footprint();
    return n;
}

std::string Counted(const std::string& verb, std::size_t n, const char* what) {
    return verb + " " + std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

EditResult At(int block, int row) {
    EditResult r;
    r.block = block;
    r.row = row;
    return r;
}

MessageBlock& BlockAt(Document& doc, int block) {
    return *doc.blocks[static_cast<std::size_t>(block)].block;
}

// Beyond this many messages, what removed blocks hold is reckoned from their items' counts.
constexpr std::int64_t kCountedExactly = 1000000;

// Heap bytes of taken blocks: exact, every record with its bytes, up to kCountedExactly
// messages; beyond that each record and one short message's bytes per block (a loaded block
// holds those of its time message), so that removing most of a long demo does not walk its tens
// of millions of records.
std::size_t HeldBytes(const std::vector<BlockItem>& items) {
    std::int64_t messages = 0;
    for (const BlockItem& item : items)
        messages += item.messages;
    std::size_t n = items.capacity() * sizeof(BlockItem);
    for (const BlockItem& item : items) {
        n += sizeof(MessageBlock);
        n +=
            messages <= kCountedExactly
                ? ChainBytes(*item.block)
                : static_cast<std::size_t>(item.messages + 1) * sizeof(Message) + recordpool::kSlot;
    }
    return n;
}

// Blocks taken out at indices and given back at the same indices.
class BlockRemoval final : public Change {
  public:
    BlockRemoval(const std::string& verb, std::vector<int> indices, std::vector<BlockItem> taken)
        : name_(Counted(verb, indices.size(), "block")), indices_(std::move(indices)),
          taken_(std::move(taken)) {
        size_ = indices_.capacity() * sizeof(int) + HeldBytes(taken_);
    }
    std::string name() const override { return name_; }
    std::size_t size() const override { return size_; }

    EditResult undo(Document& doc) override {
        // The held items go back in one pass, however scattered they were, to the places they
        // were taken from (which always fit).
        PutBack(doc.blocks, taken_, indices_, [](std::size_t, BlockItem&) {});
        taken_.shrink_to_fit();
        EditResult r = At(indices_.front(), -1);
        r.blocks.restored = indices_;
        return r;
    }

    EditResult redo(Document& doc) override {
        taken_ = RemoveBlocks(doc.blocks, indices_);
        EditResult r;
        r.blocks.removed = indices_;
        // The first block after the removed ones takes the place of the first of them.
        if (!doc.blocks.empty())
            r.block = std::min(indices_.front(), static_cast<int>(doc.blocks.size()) - 1);
        return r;
    }

  private:
    std::string name_;
    std::vector<int> indices_;
    std::vector<BlockItem> taken_; // while undone: empty, the items are in the document
    std::size_t size_ = 0;
};

// Pasted blocks: taken out by undo and held until redo puts them back.
class BlockInsertion final : public Change {
  public:
    BlockInsertion(int at, int count) : at_(at), count_(count) {}
    std::string name() const override {
        return Counted("Paste", static_cast<std::size_t>(count_), "block");
    }
    std::size_t size() const override { return sizeof(BlockInsertion); }

    EditResult undo(Document& doc) override {
        auto first = doc.blocks.begin() + at_;
        held_.assign(std::make_move_iterator(first), std::make_move_iterator(first + count_));
        doc.blocks.erase(first, first + count_);
        EditResult r;
        for (int i = 0; i < count_; ++i)
            r.blocks.removed.push_back(at_ + i);
        if (!doc.blocks.empty())
            r.block = std::min(std::max(at_ - 1, 0), static_cast<int>(doc.blocks.size()) - 1);
        return r;
    }

    EditResult redo(Document& doc) override {
        InsertBlocks(doc.blocks, at_ - 1, std::move(held_));
        held_.clear();
        EditResult r = At(at_, -1);
        r.blocks.insertedAt = at_;
        r.blocks.insertedCount = count_;
        return r;
    }

  private:
    int at_;
    int count_;
    // While undone. A step is only ever dropped while it is done (undone steps go first), and
    // then the pasted blocks are the document's: what a done paste holds is only itself.
    std::vector<BlockItem> held_;
};

// A message linked in (inserted or pasted), unlinked by undo and held until redo.
class MessageInsertion final : public Change {
  public:
    MessageInsertion(const std::string& verb, int block, int row)
        : name_(verb + " message"), block_(block), row_(row) {}
    std::string name() const override { return name_; }
    std::size_t size() const override { return sizeof(MessageInsertion); }

    EditResult undo(Document& doc) override {
        held_ = UnlinkAt(doc, block_, row_);
        return At(block_, -1);
    }
    EditResult redo(Document& doc) override {
        LinkAt(doc, block_, row_, std::move(held_));
        return At(block_, row_);
    }

  private:
    std::string name_;
    int block_;
    int row_;
    std::unique_ptr<Message> held_;
};

// A message unlinked (deleted or cut) and held, linked back by undo.
class MessageRemoval final : public Change {
  public:
    MessageRemoval(const std::string& verb, int block, int row, std::unique_ptr<Message> taken)
        : name_(verb + " message"), block_(block), row_(row), held_(std::move(taken)),
          size_(sizeof(MessageRemoval) + RecordBytes(*held_)) {}
    std::string name() const override { return name_; }
    std::size_t size() const override { return size_; }

    EditResult undo(Document& doc) override {
        LinkAt(doc, block_, row_, std::move(held_));
        return At(block_, row_);
    }
    EditResult redo(Document& doc) override {
        held_ = UnlinkAt(doc, block_, row_);
        return At(block_, -1);
    }

  private:
    std::string name_;
    int block_;
    int row_;
    std::unique_ptr<Message> held_;
    std::size_t size_;
};

// A record's bytes before and after an edit of its fields.
class FieldEdit final : public Change {
  public:
    FieldEdit(int block, int row, Bytes before, Bytes after, bool fetched)
        : block_(block), row_(row), before_(std::move(before)), after_(std::move(after)),
          fetched_(fetched) {}
    std::string name() const override { return "Edit message"; }
    std::size_t size() const override {
        return sizeof(FieldEdit) + before_.capacity() + after_.capacity();
    }

    EditResult undo(Document& doc) override { return set(doc, before_, fetched_); }
    EditResult redo(Document& doc) override { return set(doc, after_, false); }

  private:
    EditResult set(Document& doc, const Bytes& bytes, bool fromWorkFile) {
        MessageBlock& block = BlockAt(doc, block_);
        Message& msg = *RecordAt(block, row_);
        const auto len = static_cast<std::int32_t>(bytes.size());
        block.len += len - msg.len;
        msg.len = len;
        // Bytes that came from the work file are there still, at the record's pos.
        msg.data = fromWorkFile ? nullptr : MsgBytes::Make(bytes);
        return At(block_, row_);
    }

    int block_;
    int row_;
    Bytes before_;
    Bytes after_;
    bool fetched_;
};

class TimeFix final : public Change {
  public:
    explicit TimeFix(std::vector<TimeSwap> swaps) : swaps_(std::move(swaps)) {}
    std::string name() const override { return "Fix Time"; }
    std::size_t size() const override {
        return sizeof(TimeFix) + swaps_.capacity() * sizeof(TimeSwap);
    }

    EditResult undo(Document&) override { return swap(); }
    EditResult redo(Document&) override { return swap(); }

  private:
    EditResult swap() {
        // A fix of a long demo swaps a value in every block, each two pointers away and far
        // from the last: the records and then their bytes are fetched some swaps ahead, so that
        // the walk does not wait on memory at each step.
        constexpr std::size_t kAhead = 16;
        const std::size_t n = swaps_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) __builtin_prefetch(swaps_[i + kAhead].record);
            if (i + kAhead / 2 < n) __builtin_prefetch(swaps_[i + kAhead / 2].record->data.get());
            TimeSwap& s = swaps_[i];
            std::uint8_t* value = s.record->data->data() + 1;
            const float now = ReadF32(value);
            WriteF32(value, s.value);
            s.value = now;
        }
        // The block list is as it was; the texts of the shown messages changed.
        return {};
    }

    std::vector<TimeSwap> swaps_;
};

} // namespace

std::size_t ChainBytes(const MessageBlock& block) {
    std::size_t n = 0;
    for (const Message* r = block.m.get(); r; r = r->next.get())
        n += RecordBytes(*r);
    return n;
}

std::unique_ptr<Change> BlocksRemoved(const std::string& verb, std::vector<int> indices,
                                      std::vector<BlockItem> taken) {
    if (indices.empty()) return nullptr;
    return std::make_unique<BlockRemoval>(verb, std::move(indices), std::move(taken));
}

std::unique_ptr<Change> BlocksInserted(int at, int count) {
    if (count <= 0) return nullptr;
    return std::make_unique<BlockInsertion>(at, count);
}

std::unique_ptr<Change> MessageInserted(const std::string& verb, int block, int row) {
    return std::make_unique<MessageInsertion>(verb, block, row);
}

std::unique_ptr<Change> MessageRemoved(const std::string& verb, int block, int row,
                                       std::unique_ptr<Message> taken) {
    if (!taken) return nullptr;
    return std::make_unique<MessageRemoval>(verb, block, row, std::move(taken));
}

std::unique_ptr<Change> FieldsEdited(const Document& doc, int block, int row, Bytes before,
                                     bool fetched) {
    const Message* msg = RecordAt(*doc.blocks[static_cast<std::size_t>(block)].block, row);
    return std::make_unique<FieldEdit>(block, row, std::move(before), msg->data->bytes(), fetched);
}

std::unique_ptr<Change> TimesFixed(std::vector<TimeSwap> swaps) {
    return std::make_unique<TimeFix>(std::move(swaps));
}

} // namespace demo
