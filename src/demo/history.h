// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history of an open document: the changes done to it, in order, with the position
// between what can be undone and what can be redone, and the state that was last opened or saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "demo/change.h"
#include "demo/model.h"

namespace demo {

class History {
  public:
    // The history keeps at most maxSteps changes and, beyond its newest change, at most
    // maxBytes of what they hold; the oldest changes go first, and with them their records.
    // The newest change is always kept, however much it holds, so that it can be undone.
    static constexpr std::size_t kDefaultMaxSteps = 1000;
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{256} << 20;

    explicit History(std::size_t maxSteps = kDefaultMaxSteps,
                     std::size_t maxBytes = kDefaultMaxBytes);

    // A change just done to the document becomes the newest step; the changes that were undone
    // are dropped, as are the oldest beyond the limits. A null change is ignored.
    void push(std::unique_ptr<Change> change);

    bool canUndo() const { return position_ > 0; }
    bool canRedo() const { return position_ < steps_.size(); }
    // Names of the steps undo and redo would take; empty when there is none.
    std::string undoName() const;
    std::string redoName() const;

    // Take back the last done step, or do again the first undone one. Each sets doc.modified to
    // whether the document now differs from its last opened or saved state. Nothing happens
    // (an empty result) when there is no such step.
    EditResult undo(Document& doc);
    EditResult redo(Document& doc);

    // The document is now in the state it was opened or saved in.
    void markClean() { clean_ = static_cast<std::ptrdiff_t>(position_); }
    bool isClean() const { return clean_ == static_cast<std::ptrdiff_t>(position_); }
    // Forgets every step (a new document is open); the current state is the clean one.
    void clear();

    // The steps, oldest first; the first position() of them are done.
    std::size_t count() const { return steps_.size(); }
    std::size_t position() const { return position_; }
    const Change& step(std::size_t i) const { return *steps_[i]; }
    // What the steps hold, in heap bytes.
    std::size_t bytes() const { return bytes_; }
    // Changes with every push, undo, redo and clear: the document may have changed since a
    // caller last looked when this differs from what it saw then.
    std::uint64_t version() const { return version_; }

  private:
    void dropOldest();

    std::deque<std::unique_ptr<Change>> steps_;
    std::size_t position_ = 0;
    std::ptrdiff_t clean_ = 0; // -1: the clean state is no longer reachable
    std::size_t bytes_ = 0;
    std::uint64_t version_ = 0;
    std::size_t maxSteps_;
    std::size_t maxBytes_;
};

} // namespace demo
