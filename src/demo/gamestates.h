// SPDX-License-Identifier: GPL-3.0-or-later
// The game's state at every block of a document, and the table of its levels. A replay of the
// whole document keeps a checkpoint (the state after a block) every kSpacing blocks, so that the
// state at any block is had by replaying at most that many blocks from the checkpoint before it.
// An edit, undo or redo drops only the checkpoints at and after the first block it touched; the
// next query replays from the last one that is left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "demo/change.h"
#include "demo/gamestate.h"
#include "demo/model.h"

namespace demo::game {

// One level of a demo: from its serverinfo's block to the block before the next serverinfo (or
// the last block).
struct LevelSummary {
    std::int32_t number = 0; // 1, 2 ... as GameState::levelNumber
    std::string map;         // Level::map()
    std::string title;
    std::size_t firstBlock = 0; // block indices
    std::size_t lastBlock = 0;
    float startTime = 0; // the clock of the first and last timed block of the level
    float endTime = 0;
    // The time the intermission screen shows (GameState::completedTime), when the level has one.
    std::optional<float> intermissionTime;
    // At the intermission when the level has one, else at its last block.
    std::int32_t kills = 0, totalKills = 0;
    std::int32_t secrets = 0, totalSecrets = 0;
    std::vector<std::string> players; // every name that played in the level, in slot order

    friend bool operator==(const LevelSummary&, const LevelSummary&) = default;
};

class GameStates {
  public:
    static constexpr std::size_t kSpacing = 512;

    // A whole replay of doc: its checkpoints and levels. The work file is read for the records
    // without data.
    void build(const Document& doc);
    // The same in steps, as a load reads the messages (like Timeline's): beginBlock, note of
    // each message with its bytes and the protocol it is read under, endBlock; finish after the
    // load.
    void beginBlock();
    void note(std::span<const std::uint8_t> message, const Protocol& protocol);
    void endBlock();
    void finish(const Document& doc);
    void clear();

    // The state after the messages of the block at index. Replays from the checkpoint before it
    // (at most kSpacing blocks when the checkpoints reach it); index must be below the document's
    // block count.
    GameState at(const Document& doc, std::size_t index);
    // Replays about blocks more blocks after the last checkpoint (whole stretches of kSpacing),
    // keeping the checkpoints due on the way, so that a caller can make them a little at a time
    // (while a window is idle); true once every checkpoint of the document is kept.
    bool extend(const Document& doc, std::size_t blocks);
    // Every checkpoint of doc is kept.
    bool complete(const Document& doc) const {
        return checkpoints_.size() >= doc.blocks.size() / kSpacing;
    }
    // The levels of the document, in order; after an edit they are made again from the
    // checkpoints that are left, reading only the messages the rows are made of.
    const std::vector<LevelSummary>& levels(const Document& doc);

    // Follows a change the document went through (as Timeline::follow): the checkpoints from
    // its first touched block on are dropped; a change in no one block and of no block list (a
    // time fix) drops them all.
    void follow(const Document& doc, const EditResult& r);
    // The block at index got other messages.
    void refresh(std::size_t index);

    // Blocks replayed by queries since the last build (for the benchmarks and tests).
    std::size_t replayed() const { return replayed_; }

  private:
    // A level's row as a replay makes it, block by block.
    struct LevelMaking {
        LevelSummary row;             // number 0: before the first serverinfo
        std::vector<int> playerSlots; // the slot of each of row.players
        bool timed = false;           // a time message of the level in the block being replayed
        bool anyTimed = false;        // the level had a timed block
        bool namesMoved = false;      // the block being replayed gave a name
        bool atIntermission = false;
    };
    // Where a replay stands: after the blocks before block, inside block while it is replayed.
    struct Run {
        GameState state;
        LevelMaking making;
        std::size_t block = 0;
        // The whole state is replayed (and checkpoints are kept); else only what the levels'
        // rows are made of.
        bool whole = true;
    };
    struct Checkpoint {
        std::size_t block; // the state after this block's messages
        GameState state;
        LevelMaking making;
    };
    // A serverinfo in run's block began a level: the row of the one before goes to done, when
    // given.
    static void BeginLevel(Run& run, std::vector<LevelSummary>* done);
    // Replays one message of run's block; a level the message ends goes to done, when given.
    static void Step(Run& run, std::span<const std::uint8_t> message, const Protocol& protocol,
                     std::vector<LevelSummary>* done);
    // The end of run's block: the level's row takes what the block changed; a checkpoint is
    // kept when one is due there and the ones before it are kept.
    void endRunBlock(Run& run);
    // Replays doc's blocks from run's block up to (not including) end.
    void replay(const Document& doc, Run& run, std::size_t end, std::vector<LevelSummary>* done);
    // Where a replay that is to reach the state after block index starts: from the last
    // checkpoint at or before index whose block is below before, else from the document's start.
    Run startFor(std::size_t index, std::size_t before) const;
    void dropFrom(std::size_t block);

    std::vector<Checkpoint> checkpoints_; // at blocks kSpacing - 1, 2 * kSpacing - 1 ...
    std::vector<LevelSummary> levels_;
    bool levelsCurrent_ = false;
    // levels_ were made of a document whose blocks before this one are still the same.
    std::size_t levelsSameBefore_ = 0;
    std::size_t replayed_ = 0;
    // The stepwise replay of a load.
    Run running_;
    bool inBlock_ = false;
};

} // namespace demo::game
