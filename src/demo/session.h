// SPDX-License-Identifier: GPL-3.0-or-later
// Session: one open demo and everything that goes with it: the document, its undo history, its
// timeline, the game's state at its blocks, the clipboard store, and the work file it is read from,
// held locked while it is open. The window and each command of reelwick-cli drive one; every change
// goes through it, so that the document, the history, the timeline, the game's states and the
// modified mark stay in step.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <system_error>

#include "demo/change.h"
#include "demo/clipboard.h"
#include "demo/editing.h"
#include "demo/errors.h"
#include "demo/gamestates.h"
#include "demo/history.h"
#include "demo/model.h"
#include "demo/reader.h"
#include "demo/timefix.h"
#include "demo/timeline.h"
#include "demo/ui.h"
#include "demo/workfile.h"

namespace demo {

class Session {
  public:
    // What the session keeps beside the document. A command line run that only edits and
    // saves needs neither an undo history nor a timeline nor the game's states.
    struct Keeps {
        bool history = true;
        bool timeline = true;
        // The load replays the game as it reads, so that the state at any block is at hand at
        // once; without it the states are made by the first query that needs them.
        bool game = true;
        // The history's limits (see History).
        std::size_t historySteps = History::kDefaultMaxSteps;
        std::size_t historyBytes = History::kDefaultMaxBytes;
    };
    Session();
    explicit Session(Keeps keeps);
    // Closes the session (see close).
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // What the views show. Their rows point into the document's chains; they read, and leave
    // every change to the session's commands (the message editor gives a record new bytes and
    // then tells the session: fieldsEdited).
    Document& document() { return doc_; }
    const Document& document() const { return doc_; }
    const History& history() const { return history_; }
    const Timeline& timeline() const { return timeline_; }
    // The game's state at every block, following every change; a query may replay blocks, so
    // it is not const.
    game::GameStates& game() { return game_; }
    const Clipboard& clipboard() const { return clip_; }
    bool modified() const { return doc_.modified; }
    // The work copy the records' offsets point into; empty before the first open.
    const std::string& workFile() const { return doc_.workFile; }

    // Opens source: empties the document, its history, timeline and game's states, takes the work
    // file asked for (or, while other processes hold it, one of its own beside it), copies source
    // to it and reads the copy with options (its timeline and game's states are the session's),
    // behind the copy as it is made. A work file of another folder than the last one is removed
    // first: it would never be removed otherwise. Throws Error(kWorkFileInUseText) when every work
    // file there is held (nothing is copied, none removed), CopyFailed (the document is empty
    // then), and what ReadDemo throws; the document then holds what was read, partial.
    LoadResult open(const std::string& source, const std::string& wantedWorkFile,
                    ReadOptions options);
    // Reads path itself, for a look that changes nothing: no work copy is made, and the
    // session never removes path. Throws what ReadDemo throws.
    LoadResult openInPlace(const std::string& path, ReadOptions options);
    // Empties the document, its history, timeline and game's states; the work file and the
    // clipboard stay.
    void clear();
    // The end of the session: empties the clipboard store and the document, removes the work
    // copy and gives up its lock.
    void close();

    // Writes the document to target and takes it as the saved state. A partial document is
    // saved only where ConfirmSaveOfLoadedPart lets it: false, and nothing written, when the
    // prompter declines. Throws as WriteDemo and ConfirmSaveOfLoadedPart do.
    bool save(const std::string& target, Prompter& prompter, Progress* progress,
              bool replaceReadOnly);
    // A copy of the document as it is to path; the session does not change.
    void writeCopy(const std::string& path, Progress* progress);

    // The editing commands (see editing.h). Each follows its change in the timeline and the
    // game's states and records it in the history; the result says what changed in the document
    // (its change is in the history then).
    EditResult copy(const Selection& sel);
    EditResult cut(const Selection& sel);
    EditResult paste(const Selection& sel);
    EditResult remove(const Selection& sel);
    // Insert Msg in two halves, as in editing.h: the kind is chosen in between.
    bool beginInsert(const Selection& sel);
    EditResult insert(const Selection& sel, std::unique_ptr<Message> msg);
    // The record at row of block was given new bytes (by the message editor); before are the
    // bytes it had, fetched whether they were read from the work file for the edit.
    void fieldsEdited(int block, int row, Bytes before, bool fetched);
    // The record at row of block, new since the last recorded change, got its values: the
    // timeline and the game's states read the block again.
    void valuesSet(int block);
    // Fix Time; every clock may move. Throws as FixTime does, with nothing changed.
    void fixTime(const TimeFixOptions& options);
    // Empties the clipboard store.
    void clearClipboard() { clip_.clear(); }

    // One step back or forward in the history, the timeline and the game's states following.
    EditResult undo();
    EditResult redo();

  private:
    LoadResult read(InFile& in, ReadOptions& options);
    // Removes the work copy the session made, if any, and gives up its lock.
    void releaseWorkCopy();
    // The timeline and the game's states follow a change of the document.
    void follow(const EditResult& r);
    EditResult recorded(EditResult r);
    void record(std::unique_ptr<Change> change);

    Keeps keeps_;
    Document doc_;
    History history_;
    Timeline timeline_;
    game::GameStates game_;
    Clipboard clip_;
    // Held from an open until close, so that a second program with the same work folder cannot
    // overwrite the copy this one still reads from.
    std::unique_ptr<WorkFileLock> workLock_;
    bool ownsWorkFile_ = false; // the work file is a copy the session made
};

} // namespace demo
