// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history; see history.h.
#include "demo/history.h"

namespace demo {

// Keeps a document's changes in one list, where position_ counts the steps now applied: undo runs
// the step before it, redo the one at it. A push discards the redoable steps, then trims the
// oldest to the limits. clean_ is the position of the unmodified state, or -1 once that is out of
// reach.
History::History(std::size_t maxSteps, std::size_t maxBytes)
    : maxSteps_(maxSteps < 1 ? 1 : maxSteps), maxBytes_(maxBytes) {}

void History::push(std::unique_ptr<Change> change) {
    if (!change) return;
    ++version_;
    while (steps_.size() > position_) {
        bytes_ -= steps_.back()->size();
        steps_.pop_back();
    }
    // With position_ 2 and clean_ 4, the clean state needed steps that were just discarded.
    if (clean_ > static_cast<std::ptrdiff_t>(position_)) clean_ = -1;
    bytes_ += change->size();
    steps_.push_back(std::move(change));
    ++position_;
    // The newest step stays even if it alone exceeds maxBytes_, so the latest change can be
    // undone.
    while (steps_.size() > maxSteps_ || (steps_.size() > 1 && bytes_ > maxBytes_))
        dropOldest();
}

void History::dropOldest() {
    bytes_ -= steps_.front()->size();
    steps_.pop_front();
    --position_;
    // A clean state before the dropped step can no longer be reached.
    clean_ = clean_ > 0 ? clean_ - 1 : -1;
}

std::string History::undoName() const {
    return canUndo() ? steps_[position_ - 1]->name() : std::string();
}

std::string History::redoName() const {
    return canRedo() ? steps_[position_]->name() : std::string();
}

EditResult History::undo(Document& doc) {
    if (!canUndo()) return {};
    ++version_;
    EditResult r = steps_[position_ - 1]->undo(doc);
    --position_;
    doc.modified = !isClean();
    r.modified = doc.modified;
    return r;
}

EditResult History::redo(Document& doc) {
    if (!canRedo()) return {};
    ++version_;
    EditResult r = steps_[position_]->redo(doc);
    ++position_;
    doc.modified = !isClean();
    r.modified = doc.modified;
    return r;
}

void History::clear() {
    ++version_;
    steps_.clear();
    position_ = 0;
    clean_ = 0;
    bytes_ = 0;
}

} // namespace demo
