// SPDX-License-Identifier: GPL-3.0-or-later
// The timeline of a document: for every block its clock (the last Time message in it) and the
// events its messages make, and where the clock misbehaves. Built once after a load and kept
// current through the edits, undos and redos block by block.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "demo/change.h"
#include "demo/kinds.h"
#include "demo/model.h"

namespace demo {

// The event classes (EventKind) and the kinds that make them are in kinds.h.

// "frag", "name", "print" ... as the command line and the legend name them.
std::string_view EventName(EventKind kind);
// The kind of a name, or false.
bool EventByName(std::string_view name, EventKind& kind);

inline constexpr std::uint32_t EventBit(EventKind k) {
    return 1u << static_cast<unsigned>(k);
}
inline constexpr std::uint32_t kAllEvents = (1u << kEventKinds) - 1;

// What is wrong with a block's clock.
enum Anomaly : std::uint8_t {
    kNoTime = 1,    // the block has no Time message
    kBackwards = 2, // its time is below the last time before it
    kGap = 4,       // the step from the last time is larger than gapFactor usual steps
};

struct TimelineEvent {
    EventKind kind;
    std::string text; // the message's display text
    std::string map;  // a serverinfo's level change: the map it loads (ServerinfoMap)
};

// The events of one block, in message order. Most blocks have none: the list is a pointer until
// it holds one, so that an entry of a long demo's timeline stays small.
class EventList {
  public:
    EventList() = default;
    EventList(const EventList& other) { *this = other; }
    EventList& operator=(const EventList& other) {
        if (this != &other)
            events_ = other.events_ ? std::make_unique<std::vector<TimelineEvent>>(*other.events_)
                                    : nullptr;
        return *this;
    }
    EventList(EventList&&) noexcept = default;
    EventList& operator=(EventList&&) noexcept = default;

    void push_back(TimelineEvent e) {
        if (!events_) events_ = std::make_unique<std::vector<TimelineEvent>>();
        events_->push_back(std::move(e));
    }
    std::size_t size() const { return events_ ? events_->size() : 0; }
    bool empty() const { return size() == 0; }
    const TimelineEvent* begin() const { return events_ ? events_->data() : nullptr; }
    const TimelineEvent* end() const { return begin() + size(); }
    const TimelineEvent& operator[](std::size_t i) const { return (*events_)[i]; }

  private:
    std::unique_ptr<std::vector<TimelineEvent>> events_;
};

// A block's entry: 32 bytes, one per block of the demo.
struct TimelineBlock {
    float time = 0;           // the last Time message's value, when hasTime
    std::uint32_t events = 0; // EventBit of each kind present
    bool hasTime = false;
    std::uint8_t anomalies = 0;
    EventList list;
    // The block it was made of: the entries of removed blocks are known again by it when an
    // undo puts the blocks back.
    const MessageBlock* block = nullptr;
};

// The map a block's level change loads, from its serverinfo; empty when it has none.
std::string_view MapOf(const TimelineBlock& block);

class MessageTexts;

// The timeline entry of one block, as build() makes it; the events' texts are made from the
// bytes that texts gives (the work file is read for the event messages only).
TimelineBlock BlockTimeline(const MessageBlock& block, MessageTexts& texts);

class Timeline {
  public:
    // Steps larger than this many usual steps (the median step) are gaps.
    static constexpr double kDefaultGapFactor = 5.0;

    explicit Timeline(double gapFactor = kDefaultGapFactor) : gapFactor_(gapFactor) {}

    void build(const Document& doc);
    // The same in steps, as a load reads the messages: for each block in document order
    // beginBlock, note of each message (its bytes, its record and the protocol it is read
    // under), endBlock; then
    // finish, which adds what the steps missed (a load that stopped inside a block) and checks
    // the clocks.
    void beginBlock(const MessageBlock& block) {
        current_ = {};
        current_.block = &block;
    }
    void note(const std::uint8_t* bytes, const Message& record, const Protocol& protocol) {
        // Most messages make no event: one lookup sends them away.
        if (kEventOf[bytes[0]] != kNoEvent) noteEvent(bytes, record, protocol);
    }
    void endBlock() { blocks_.push_back(std::move(current_)); }
    // Room for blocks entries in all, so that a long load does not move the entries it made.
    void reserve(std::size_t blocks) { blocks_.reserve(blocks); }
    void finish(const Document& doc);
    void clear();
    // Follows a change the document went through (a command's or an undo's or redo's result):
    // removed, inserted or restored blocks, or the block whose messages changed; a change that
    // touches every block (a time fix) rebuilds.
    void follow(const Document& doc, const EditResult& r);
    // The block at index got other messages (an edit of one message's fields).
    void refresh(const Document& doc, std::size_t index);

    const std::vector<TimelineBlock>& blocks() const { return blocks_; }
    // Grows with every change of the entries, so that a view can keep what it made of them.
    std::uint64_t version() const { return version_; }
    // The median of the positive steps between the clocks of consecutive timed blocks; 0 when
    // there is none.
    double usualStep() const { return usualStep_; }
    // The first Time value of the demo, when there is one.
    bool firstTime(float& t) const;

    // The event a message kind makes (a Time message counts as one here), else kNoEvent, from
    // the kinds' table. Kinds up to 34 mean the same in every protocol.
    static constexpr std::uint8_t kNoEvent = 0xFF;
    static constexpr std::uint8_t kTimeMark = 0xFE;
    static const std::array<std::uint8_t, 256> kEventOf;

  private:
    void noteEvent(const std::uint8_t* bytes, const Message& record, const Protocol& protocol);
    // The anomalies from the clocks, and the usual step with them unless usual is given.
    void recheck(std::optional<double> usual = std::nullopt);
    TimelineBlock current_;
    double gapFactor_;
    double usualStep_ = 0;
    std::vector<TimelineBlock> blocks_;
    // The entries of the blocks the last follow removed, in their order: an undo that restores
    // those very blocks next takes them back instead of making them again.
    std::vector<TimelineBlock> removed_;
    // With removed_: the usual step while they were in the list, unless a change since may
    // have moved it.
    std::optional<double> usualBeforeRemoval_;
    std::vector<TimelineBlock> spare_; // empty, with the room of an earlier stash
    std::uint64_t version_ = 0;
    std::vector<double> steps_; // recheck's, kept for the next one
};

} // namespace demo
