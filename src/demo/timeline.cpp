// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/timeline.h"

#include <algorithm>

#include "demo/byteorder.h"
#include "demo/cut.h"
#include "demo/displaytext.h"
#include "demo/kinds.h"
#include "demo/mergeback.h"
#include "demo/messagetexts.h"
#include "demo/protocol.h"

namespace demo {

namespace {

// Turns the messages of a block into one timeline entry, then judges the clocks of all entries
// together. BlockTimeline and noteEvent fill entries through Add; recheck then sets the usual step
// and the anomalies. blocks_ runs parallel to doc.blocks by index, so follow applies a change in
// the order removed, inserted, restored, and turns to build when counts or places do not fit.
// Entries taken out by one follow wait in removed_ for an undo that may come next. The names here
// are indexed by EventKind and must keep its order.
constexpr std::array<std::string_view, kEventKinds> kNames{
    "frag",   "name",          "print",       "centerprint", "stufftext",   "pause",
    "damage", "killedmonster", "foundsecret", "signon",      "levelchange", "intermission",
    "finale", "cutscene",      "disconnect",  "made"};

constexpr std::uint8_t kNone = Timeline::kNoEvent;

constexpr std::array<std::uint8_t, 256> MakeEventOf() {
    std::array<std::uint8_t, 256> t{};
    for (std::size_t k = 0; k < t.size(); ++k) {
        const std::optional<EventKind> event = KindOf(static_cast<int>(k)).event;
        t[k] = event ? static_cast<std::uint8_t>(*event) : kNone;
    }
    // Set last, over whatever KindOf gave for Time, so that Add sees a clock and not an event.
    // Both marks lie far above the event kinds, so one byte can hold either sort of value.
    t[kind::Time] = Timeline::kTimeMark;
    return t;
}

bool IsReconnectText(std::string_view text) {
    return text == "stufftext \"reconnect\n\"";
}

// A message's part in its block's entry. bytes are the record's len bytes, or null for an event
// whose bytes could not be read (it then has no text).
void Add(TimelineBlock& b, std::uint8_t mark, const std::uint8_t* bytes, const Message& r,
         const Protocol& protocol) {
    if (mark == Timeline::kTimeMark) {
        // A Time record is its kind byte and a 32-bit float; another length leaves the entry's
        // clock alone. A further Time message overwrites time, which is how the last one comes to
        // count.
        if (r.len != 5 || !bytes) return;
        b.time = ReadF32(bytes + 1);
        b.hasTime = true;
        return;
    }
    auto event = static_cast<EventKind>(mark);
    // The kind alone cannot tell a made mark from an ordinary stufftext, so the bytes decide. This
    // has to come before the event bit is set and before the reconnect test.
    if (event == EventKind::Stufftext && bytes &&
        IsMadeMark({bytes, static_cast<std::size_t>(r.len)}))
        event = EventKind::Made;
    std::string text;
    if (bytes) text = DisplayText(bytes, static_cast<std::size_t>(r.len), protocol).str();
    b.events |= EventBit(event);
    // A reconnect gives two list entries with the same text and sets both bits. The first push
    // copies text because the second still needs it; the level change carries no map.
    if (event == EventKind::Stufftext && IsReconnectText(text)) {
        b.list.push_back({event, text, {}});
        b.events |= EventBit(EventKind::LevelChange);
        b.list.push_back({EventKind::LevelChange, std::move(text), {}});
        return;
    }
    std::string map;
    if (bytes && r.kind == kind::Serverinfo)
        map = ServerinfoMap(bytes, static_cast<std::size_t>(r.len));
    b.list.push_back({event, std::move(text), std::move(map)});
}

} // namespace

const std::array<std::uint8_t, 256> Timeline::kEventOf = MakeEventOf();

// The lookup goes by the message's first byte, and the result gathers in current_ until endBlock
// moves it into blocks_.
void Timeline::noteEvent(const std::uint8_t* bytes, const Message& record,
                         const Protocol& protocol) {
    Add(current_, kEventOf[bytes[0]], bytes, record, protocol);
}

std::string_view EventName(EventKind kind) {
    return kNames[static_cast<std::size_t>(kind)];
}

// Looks for the exact name, case included; its index is the enum value. On false, kind keeps the
// value it had.
bool EventByName(std::string_view name, EventKind& kind) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) {
            kind = static_cast<EventKind>(i);
            return true;
        }
    return false;
}

// The view points into the entry's own string, so it holds only while the entry is neither changed
// nor destroyed. The first event with a map wins; a reconnect's level change is passed over, its
// map being empty.
std::string_view MapOf(const TimelineBlock& block) {
    for (const TimelineEvent& e : block.list)
        if (!e.map.empty()) return e.map;
    return {};
}

TimelineBlock BlockTimeline(const MessageBlock& block, MessageTexts& texts) {
    TimelineBlock b;
    b.block = &block;
    Protocol protocol = block.protocol;
    // The walk stops at the record that has no successor and does not handle it, so that record
    // serves as the end mark. block.m must not be null.
    for (const Message* r = block.m.get(); r->next; r = r->next.get()) {
        const std::uint8_t mark = Timeline::kEventOf[static_cast<unsigned>(r->kind) & 0xFFu];
        if (mark == kNone) continue;
        // A Time message's bytes are its own (the reader gives every one of them a copy); the
        // work file is read for the few events only.
        if (mark == Timeline::kTimeMark) {
            if (r->data && r->data->size() == 5) Add(b, mark, r->data->data(), *r, protocol);
            continue;
        }
        std::span<const std::uint8_t> bytes;
        try {
            bytes = texts.bytes(*r);
        } catch (const std::exception&) {
            // An event whose bytes cannot be read still counts: its bit is set and the walk goes
            // on. A stufftext then stays a Stufftext, as there are no bytes to test for a made
            // mark.
            Add(b, mark, nullptr, *r, protocol);
            continue;
        }
        Add(b, mark, bytes.data(), *r, protocol);
        // A serverinfo can change the protocol inside a block, so the messages after it get their
        // texts under the new one. It was itself added under the old one, and the block's own
        // protocol is not touched.
        if (r->kind == kind::Serverinfo)
            if (const auto p = ServerinfoProtocol(bytes.data(), bytes.size())) protocol = *p;
    }
    return b;
}

// Drops the kept entries and the remembered step as well, since they belong to the list being
// replaced. That lets follow call it at a point where its own moves are only half done.
void Timeline::build(const Document& doc) {
    MessageTexts texts(doc);
    removed_.clear();
    spare_ = {};
    usualBeforeRemoval_.reset();
    blocks_.clear();
    blocks_.reserve(doc.blocks.size());
    for (const BlockItem& item : doc.blocks)
        blocks_.push_back(BlockTimeline(*item.block, texts));
    recheck();
}

// The entries already present are taken to belong to the first blocks, in order; only the counts
// are compared. With 3 entries and 5 blocks, the blocks at index 3 and 4 are added.
void Timeline::finish(const Document& doc) {
    if (blocks_.size() > doc.blocks.size()) return build(doc);
    MessageTexts texts(doc);
    for (std::size_t i = blocks_.size(); i < doc.blocks.size(); ++i)
        blocks_.push_back(BlockTimeline(*doc.blocks[i].block, texts));
    recheck();
}

void Timeline::clear() {
    ++version_;
    blocks_.clear();
    removed_.clear();
    spare_ = {};
    usualBeforeRemoval_.reset();
    usualStep_ = 0;
}

void Timeline::refresh(const Document& doc, std::size_t index) {
    if (index >= doc.blocks.size() || index >= blocks_.size()) return build(doc);
    MessageTexts texts(doc);
    // The block's new clock may move the median, so an undo must compute the usual step again. The
    // entries in removed_ are kept.
    usualBeforeRemoval_.reset();
    blocks_[index] = BlockTimeline(*doc.blocks[index].block, texts);
    recheck();
}

void Timeline::follow(const Document& doc, const EditResult& r) {
    const BlockListChange& c = r.blocks;
    const bool listChanged = !c.removed.empty() || c.insertedCount > 0 || !c.restored.empty();
    if (!listChanged) {
        // One block's messages, or (a time fix) the clocks of them all.
        if (r.block >= 0) return refresh(doc, static_cast<std::size_t>(r.block));
        return build(doc);
    }
    MessageTexts texts(doc);
    std::vector<TimelineBlock> stash = std::move(removed_);
    removed_ = std::move(spare_);
    removed_.clear();
    // Read before it is overwritten: this step belongs to the list as it was before the previous
    // follow, the one stored next to the list before the present change.
    const std::optional<double> usualWithStash = usualBeforeRemoval_;
    usualBeforeRemoval_ = usualStep_;
    // An undo that puts back exactly the blocks the last follow removed leaves the list as it
    // was before: its usual step is known without a new median.
    bool restoredAsBefore = c.removed.empty() && c.insertedCount == 0;
    // The removed entries go in one pass, however many there are, and are kept for an undo.
    if (!c.removed.empty()) TakeOut(blocks_, c.removed, removed_);
    if (c.insertedCount > 0) {
        const auto at = static_cast<std::size_t>(c.insertedAt);
        const auto n = static_cast<std::size_t>(c.insertedCount);
        // Removals are already done, so insertedAt counts in the shortened list. It may equal the
        // size, which appends: 10 entries, insertedAt 10 and 2 new blocks need a document of at
        // least 12.
        if (at > blocks_.size() || at + n > doc.blocks.size()) return build(doc);
        std::vector<TimelineBlock> made;
        made.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            made.push_back(BlockTimeline(*doc.blocks[at + i].block, texts));
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(at),
                       std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    }
    if (!c.restored.empty()) {
        // Restored blocks come back at their old places, given in ascending order. The entries
        // the last follow removed are those blocks' own when they come back in the same order;
        // others are made.
        const std::size_t n = c.restored.size();
        // With the indices ascending, testing the last one bounds them all from above before
        // doc.blocks is read.
        if (blocks_.size() + n != doc.blocks.size() ||
            static_cast<std::size_t>(c.restored.back()) >= doc.blocks.size())
            return build(doc);
        if (stash.size() != n) {
            stash.clear();
            stash.reserve(n);
            for (int at : c.restored)
                stash.push_back(
                    BlockTimeline(*doc.blocks[static_cast<std::size_t>(at)].block, texts));
            restoredAsBefore = false;
        }
        // Equal counts do not prove that these are the right entries, so each is matched to its
        // place by the block's address. A mismatch is remade on the spot, and the old usual step
        // is then not reused.
        const bool fits =
            PutBack(blocks_, stash, c.restored, [&](std::size_t i, TimelineBlock& entry) {
                const MessageBlock* block = doc.blocks[i].block.get();
                if (entry.block == block) return;
                entry = BlockTimeline(*block, texts);
                restoredAsBefore = false;
            });
        if (!fits) return build(doc);
    }
    if (blocks_.size() != doc.blocks.size()) return build(doc);
    const bool asBefore = !c.restored.empty() && restoredAsBefore && usualWithStash;
    // The stash's room takes the entries of the next removal: a delete after an undo then takes
    // no fresh memory for them.
    stash.clear();
    spare_ = std::move(stash);
    return asBefore ? recheck(usualWithStash) : recheck();
}

bool Timeline::firstTime(float& t) const {
    for (const TimelineBlock& b : blocks_)
        if (b.hasTime) {
            t = b.time;
            return true;
        }
    return false;
}

// Needs two passes, because the gap test wants the median of all steps first. A given usual step
// saves the first pass; the anomalies are set anew either way.
void Timeline::recheck(std::optional<double> usual) {
    ++version_;
    bool seen = false;
    float last = 0;
    if (usual) {
        usualStep_ = *usual;
    } else {
        std::vector<double>& steps = steps_;
        steps.clear();
        steps.reserve(blocks_.size());
        for (const TimelineBlock& b : blocks_) {
            if (!b.hasTime) continue;
            // Only forward steps count, and blocks without a clock are passed over: times 1.0,
            // none, 1.5 give one step of 0.5.
            if (seen && b.time > last) steps.push_back(static_cast<double>(b.time) - last);
            last = b.time;
            seen = true;
        }
        usualStep_ = 0;
        if (!steps.empty()) {
            // For an even count this is the upper middle step: 0.1, 0.1, 0.2, 0.3 give index 2, so
            // 0.2. Finding it reorders steps, whose order no later code uses.
            auto mid = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
            std::nth_element(steps.begin(), mid, steps.end());
            usualStep_ = *mid;
        }
        seen = false;
    }
    for (TimelineBlock& b : blocks_) {
        b.anomalies = 0;
        if (!b.hasTime) {
            b.anomalies = kNoTime;
            continue;
        }
        // The comparison is with the last timed block, even if that one was flagged: of 10, 3, 3.1
        // only the 3 is Backwards. With a usual step of 0.1 and factor 5, a step of 0.6 is a gap
        // and 0.4 is not. Without a usual step there are no gaps.
        if (seen) {
            if (b.time < last)
                b.anomalies |= kBackwards;
            else if (usualStep_ > 0 && b.time - last > gapFactor_ * usualStep_)
                b.anomalies |= kGap;
        }
        last = b.time;
        seen = true;
    }
}

} // namespace demo
