// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/gamestates.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <utility>

#include "demo/errors.h"
#include "demo/kindcodes.h"
#include "demo/messagetexts.h"
#include "demo/protocol.h"

namespace demo::game {

namespace {

constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

// The kinds whose messages make a level's row: its start and clock, the kills and secrets, the
// screens, and the players' names. A replay for the rows alone reads no other message.
constexpr std::array<bool, 256> kMakesLevels = [] {
    std::array<bool, 256> t{};
    for (int k :
         {kind::Time, kind::Serverinfo, kind::UpdateStat, kind::Killedmonster, kind::Foundsecret,
          kind::Intermission, kind::Finale, kind::Cutscene, kind::Updatename, kind::Disconnect})
        t[static_cast<std::size_t>(k)] = true;
    return t;
}();

} // namespace

void GameStates::BeginLevel(Run& run, std::vector<LevelSummary>* done) {
    LevelMaking& m = run.making;
    if (m.row.number != 0 && done) done->push_back(std::move(m.row));
    m = {};
    m.row.number = run.state.levelNumber;
    if (run.state.level) {
        m.row.map = run.state.level->map();
        m.row.title = run.state.level->title;
    }
    m.row.firstBlock = m.row.lastBlock = run.block;
    m.namesMoved = true;
}

inline void GameStates::Step(Run& run, std::span<const std::uint8_t> message,
                             const Protocol& protocol, std::vector<LevelSummary>* done) {
    if (message.empty()) return;
    Apply(run.state, message, protocol);
    switch (message[0]) {
    case kind::Time:
        run.making.timed = true;
        break;
    case kind::Updatename:
        run.making.namesMoved = true;
        break;
    case kind::Serverinfo:
        // A serverinfo the client takes begins a level; one it refuses changes nothing.
        if (run.state.levelNumber != run.making.row.number) BeginLevel(run, done);
        break;
    default:
        break;
    }
}

void GameStates::endRunBlock(Run& run) {
    LevelMaking& m = run.making;
    const GameState& s = run.state;
    if (m.row.number != 0) {
        LevelSummary& row = m.row;
        row.lastBlock = run.block;
        if (m.timed) {
            if (!m.anyTimed) row.startTime = s.time;
            row.endTime = s.time;
            m.anyTimed = true;
        }
        if (!m.atIntermission) {
            row.kills = s.stats[stat::Monsters];
            row.totalKills = s.stats[stat::TotalMonsters];
            row.secrets = s.stats[stat::Secrets];
            row.totalSecrets = s.stats[stat::TotalSecrets];
            if (s.screen == Screen::Intermission) {
                m.atIntermission = true;
                row.intermissionTime = s.completedTime;
            }
        }
        if (m.namesMoved) {
            // Each name once, by slot; a slot's names in the order they came.
            for (std::size_t slot = 0; slot < s.players.size(); ++slot) {
                const std::string& name = s.players[slot].name;
                if (name.empty()) continue;
                bool known = false;
                for (std::size_t k = 0; k < row.players.size() && !known; ++k)
                    known = m.playerSlots[k] == static_cast<int>(slot) && row.players[k] == name;
                if (known) continue;
                const auto at = std::upper_bound(m.playerSlots.begin(), m.playerSlots.end(),
                                                 static_cast<int>(slot)) -
                                m.playerSlots.begin();
                m.playerSlots.insert(m.playerSlots.begin() + at, static_cast<int>(slot));
                row.players.insert(row.players.begin() + at, name);
            }
        }
    }
    m.timed = false;
    m.namesMoved = false;
    // The checkpoints are at fixed blocks and always the first ones: a new one follows the last.
    const std::size_t after = run.block + 1;
    if (run.whole && after % kSpacing == 0 && checkpoints_.size() + 1 == after / kSpacing)
        checkpoints_.push_back({run.block, s, m});
    run.block = after;
}

void GameStates::replay(const Document& doc, Run& run, std::size_t end,
                        std::vector<LevelSummary>* done) {
    MessageTexts texts(doc);
    while (run.block < end) {
        const MessageBlock& block = *doc.blocks[run.block].block;
        // As the reader reads them: the block's protocol, changed by a serverinfo in it.
        Protocol protocol = block.protocol;
        for (const Message* r = block.m.get(); !r->isTerminator(); r = r->next.get()) {
            if (!run.whole && !kMakesLevels[static_cast<std::uint8_t>(r->kind)]) continue;
            std::span<const std::uint8_t> bytes;
            try {
                bytes = texts.bytes(*r);
            } catch (const Error&) {
                // The work file no longer holds the message: it changes nothing, as bytes a
                // client refuses.
                continue;
            }
            Step(run, bytes, protocol, done);
            if (r->kind == kind::Serverinfo)
                if (const auto p = ServerinfoProtocol(bytes.data(), bytes.size())) protocol = *p;
        }
        endRunBlock(run);
    }
}

GameStates::Run GameStates::startFor(std::size_t index, std::size_t before) const {
    std::size_t have = std::min(checkpoints_.size(), (index + 1) / kSpacing);
    while (have > 0 && checkpoints_[have - 1].block >= before)
        --have;
    Run run;
    if (have == 0) return run;
    const Checkpoint& c = checkpoints_[have - 1];
    run.state = c.state;
    run.making = c.making;
    run.block = c.block + 1;
    return run;
}

void GameStates::build(const Document& doc) {
    clear();
    Run run;
    replay(doc, run, doc.blocks.size(), &levels_);
    if (run.making.row.number != 0) levels_.push_back(std::move(run.making.row));
    levelsCurrent_ = true;
    levelsSameBefore_ = kAll;
}

void GameStates::beginBlock() {
    inBlock_ = true;
}

void GameStates::note(std::span<const std::uint8_t> message, const Protocol& protocol) {
    Step(running_, message, protocol, &levels_);
}

void GameStates::endBlock() {
    endRunBlock(running_);
    inBlock_ = false;
}

void GameStates::finish(const Document& doc) {
    // A load that stopped at a bad message keeps the block it was in with the messages before
    // it: the ones noted.
    if (inBlock_ && running_.block + 1 == doc.blocks.size()) endBlock();
    if (inBlock_ || running_.block > doc.blocks.size()) return build(doc);
    replay(doc, running_, doc.blocks.size(), &levels_);
    if (running_.making.row.number != 0) levels_.push_back(std::move(running_.making.row));
    running_ = {};
    levelsCurrent_ = true;
    levelsSameBefore_ = kAll;
}

void GameStates::clear() {
    checkpoints_.clear();
    levels_.clear();
    levelsCurrent_ = false;
    levelsSameBefore_ = 0;
    replayed_ = 0;
    running_ = {};
    inBlock_ = false;
}

GameState GameStates::at(const Document& doc, std::size_t index) {
    if (index >= doc.blocks.size())
        throw std::out_of_range("no block " + std::to_string(index) + " in a document of " +
                                std::to_string(doc.blocks.size()));
    Run run = startFor(index, kAll);
    const std::size_t from = run.block;
    replay(doc, run, index + 1, nullptr);
    replayed_ += index + 1 - from;
    return std::move(run.state);
}

bool GameStates::extend(const Document& doc, std::size_t blocks) {
    if (complete(doc)) return true;
    // Whole stretches between checkpoints: a replay starts at one, and each call keeps one more.
    const std::size_t stretches = (std::max<std::size_t>(blocks, 1) + kSpacing - 1) / kSpacing;
    Run run = startFor(doc.blocks.size() - 1, kAll);
    replay(doc, run, std::min(doc.blocks.size(), run.block + stretches * kSpacing), nullptr);
    return complete(doc);
}

const std::vector<LevelSummary>& GameStates::levels(const Document& doc) {
    if (levelsCurrent_) return levels_;
    // The rows of the levels that ended before the checkpoint the replay starts from are those
    // of the same blocks still.
    Run run = startFor(doc.blocks.empty() ? 0 : doc.blocks.size() - 1, levelsSameBefore_);
    // Only the rows are made: the messages that change nothing of them are passed over unread.
    run.whole = false;
    const std::int32_t current = run.making.row.number;
    std::erase_if(levels_,
                  [&](const LevelSummary& l) { return current == 0 || l.number >= current; });
    const std::size_t from = run.block;
    replay(doc, run, doc.blocks.size(), &levels_);
    replayed_ += doc.blocks.size() - from;
    if (run.making.row.number != 0) levels_.push_back(std::move(run.making.row));
    levelsCurrent_ = true;
    levelsSameBefore_ = kAll;
    return levels_;
}

void GameStates::dropFrom(std::size_t block) {
    while (!checkpoints_.empty() && checkpoints_.back().block >= block)
        checkpoints_.pop_back();
    levelsCurrent_ = false;
    levelsSameBefore_ = std::min(levelsSameBefore_, block);
}

void GameStates::follow(const Document&, const EditResult& r) {
    const BlockListChange& c = r.blocks;
    auto index = [](int i) { return static_cast<std::size_t>(std::max(i, 0)); };
    std::size_t first = kAll;
    if (!c.removed.empty()) first = std::min(first, index(c.removed.front()));
    if (c.insertedCount > 0) first = std::min(first, index(c.insertedAt));
    if (!c.restored.empty()) first = std::min(first, index(c.restored.front()));
    // No block list change: one block's messages, or (a time fix) every block.
    if (first == kAll) first = r.block >= 0 ? index(r.block) : 0;
    dropFrom(first);
}

void GameStates::refresh(std::size_t index) {
    dropFrom(index);
}

} // namespace demo::game
