// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/timeline.h"

#include <algorithm>

#include "demo/catalogue.h"

namespace demo {

namespace {

constexpr std::array<std::string_view, kEventKinds> kNames{
    "frag",        "name",         "print",         "centerprint", "stufftext",
    "pause",       "damage",       "killedmonster", "foundsecret", "signon",
    "levelchange", "intermission", "finale",        "cutscene",    "disconnect"};

constexpr std::uint8_t kNone = Timeline::kNoEvent;

constexpr std::array<std::uint8_t, 256> MakeEventOf() {
    std::array<std::uint8_t, 256> t{};
    for (auto& e : t)
        e = kNone;
    auto set = [&t](int k, EventKind e) {
        t[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(e);
    };
    set(14, EventKind::Frag);
    set(13, EventKind::Name);
    set(8, EventKind::Print);
    set(26, EventKind::Centerprint);
    set(9, EventKind::Stufftext);
    set(24, EventKind::Pause);
    set(19, EventKind::Damage);
    set(27, EventKind::KilledMonster);
    set(28, EventKind::FoundSecret);
    set(25, EventKind::Signon);
    set(11, EventKind::LevelChange);
    set(30, EventKind::Intermission);
    set(31, EventKind::Finale);
    set(34, EventKind::Cutscene);
    set(2, EventKind::Disconnect);
    t[kind::Time] = Timeline::kTimeMark;
    return t;
}

bool IsReconnectText(std::string_view text) {
    return text == "stufftext \"reconnect\n\"";
}

// A message's part in its block's entry.
void Add(TimelineBlock& b, std::uint8_t mark, const std::uint8_t* bytes, const TMsg& r) {
    if (mark == Timeline::kTimeMark) {
        if (r.len != 5) return;
        b.time = ReadF32(bytes + 1);
        b.hasTime = true;
        return;
    }
    const auto event = static_cast<EventKind>(mark);
    const std::string_view text = r.text.view();
    b.events |= EventBit(event);
    b.list.push_back({event, std::string(text)});
    if (event == EventKind::Stufftext && IsReconnectText(text)) {
        b.events |= EventBit(EventKind::LevelChange);
        b.list.push_back({EventKind::LevelChange, std::string(text)});
    }
}

} // namespace

const std::array<std::uint8_t, 256> Timeline::kEventOf = MakeEventOf();

void Timeline::noteEvent(const std::uint8_t* bytes, const TMsg& record) {
    Add(current_, kEventOf[bytes[0]], bytes, record);
}

std::string_view EventName(EventKind kind) {
    return kNames[static_cast<std::size_t>(kind)];
}

bool EventByName(std::string_view name, EventKind& kind) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) {
            kind = static_cast<EventKind>(i);
            return true;
        }
    return false;
}

TimelineBlock BlockTimeline(const TMessageBlock& block) {
    TimelineBlock b;
    for (const TMsg* r = block.m.get(); r->next; r = r->next.get()) {
        const std::uint8_t mark = Timeline::kEventOf[static_cast<unsigned>(r->kind) & 0xFFu];
        if (mark == kNone) continue;
        // Only a Time message needs its bytes, and the reader gives every one of them its own.
        if (mark == Timeline::kTimeMark && !(r->data && r->data->size() == 5)) continue;
        Add(b, mark, r->data ? r->data->data() : nullptr, *r);
    }
    return b;
}

void Timeline::build(const Document& doc) {
    blocks_.clear();
    blocks_.reserve(doc.blocks.size());
    for (const BlockItem& item : doc.blocks)
        blocks_.push_back(BlockTimeline(*item.block));
    recheck();
}

void Timeline::finish(const Document& doc) {
    if (blocks_.size() > doc.blocks.size()) return build(doc);
    for (std::size_t i = blocks_.size(); i < doc.blocks.size(); ++i)
        blocks_.push_back(BlockTimeline(*doc.blocks[i].block));
    recheck();
}

void Timeline::clear() {
    blocks_.clear();
    usualStep_ = 0;
}

void Timeline::refresh(const Document& doc, std::size_t index) {
    if (index >= doc.blocks.size() || index >= blocks_.size()) return build(doc);
    blocks_[index] = BlockTimeline(*doc.blocks[index].block);
    recheck();
}

void Timeline::follow(const Document& doc, const EditResult& r) {
    const BlockListChange& c = r.blocks;
    const bool listChanged = !c.removed.empty() || c.insertedCount > 0 || !c.restored.empty();
    if (!listChanged) {
        // One block's messages, or (a time fix) the clocks of them all.
        if (r.view == EditResult::View::Rebuild && r.currentBlock >= 0)
            return refresh(doc, static_cast<std::size_t>(r.currentBlock));
        return build(doc);
    }
    for (auto it = c.removed.rbegin(); it != c.removed.rend(); ++it)
        if (static_cast<std::size_t>(*it) < blocks_.size()) blocks_.erase(blocks_.begin() + *it);
    for (int i = 0; i < c.insertedCount; ++i) {
        const auto at = static_cast<std::size_t>(c.insertedAt + i);
        if (at > blocks_.size() || at >= doc.blocks.size()) return build(doc);
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(at),
                       BlockTimeline(*doc.blocks[at].block));
    }
    for (int at : c.restored) {
        const auto i = static_cast<std::size_t>(at);
        if (i > blocks_.size() || i >= doc.blocks.size()) return build(doc);
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(i),
                       BlockTimeline(*doc.blocks[i].block));
    }
    if (blocks_.size() != doc.blocks.size()) return build(doc);
    recheck();
}

bool Timeline::firstTime(float& t) const {
    for (const TimelineBlock& b : blocks_)
        if (b.hasTime) {
            t = b.time;
            return true;
        }
    return false;
}

void Timeline::recheck() {
    std::vector<double> steps;
    steps.reserve(blocks_.size());
    bool seen = false;
    float last = 0;
    for (const TimelineBlock& b : blocks_) {
        if (!b.hasTime) continue;
        if (seen && b.time > last) steps.push_back(static_cast<double>(b.time) - last);
        last = b.time;
        seen = true;
    }
    usualStep_ = 0;
    if (!steps.empty()) {
        auto mid = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
        std::nth_element(steps.begin(), mid, steps.end());
        usualStep_ = *mid;
    }
    seen = false;
    for (TimelineBlock& b : blocks_) {
        b.anomalies = 0;
        if (!b.hasTime) {
            b.anomalies = kNoTime;
            continue;
        }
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
