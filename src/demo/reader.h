// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a demo file into a document: blocks, message chains, work-file offsets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/model.h"
#include "demo/ui.h"

namespace demo {

inline constexpr const char* kBadMessageText = "Bad message encountered! Aborting.";
inline constexpr const char* kMultiLevelQuestion =
    "This demo has multiple levels. Do you wish to split it?";

enum class LoadEnd {
    Empty,      // a file of 0 bytes: nothing was read
    Normal,     // read to the end
    BadMessage, // stopped at a message that cannot be read
};

// A serverinfo and the protocol it set, by the block that holds it.
struct ProtocolChange {
    int block = 0;
    Protocol protocol;
    friend bool operator==(const ProtocolChange&, const ProtocolChange&) = default;
};

// The protocols of a demo for the user: "666 (FitzQuake)" when one protocol holds throughout,
// else each with the block its serverinfo is in: "15 (NetQuake) from block 0, 666 (FitzQuake)
// from block 3424". A demo without a serverinfo is read under 15.
std::string DescribeProtocols(const std::vector<ProtocolChange>& changes);

struct LoadResult {
    LoadEnd end = LoadEnd::Empty;
    int blocks = 0;              // B: blocks added to the document
    std::int64_t messages = 0;   // N: messages read, terminators not counted
    std::string status;          // the status bar text, for Normal only
    std::string problem;         // for BadMessage: where and what, e.g. "block 5, offset 1234: ..."
    bool splitRequested = false; // the user answered Yes to the multi-level question
    std::vector<ProtocolChange> protocols; // every serverinfo read, in file order
    // For Normal: when blocks hold more than engines take, or nothing (see limits.h), which (as
    // OversizedBlocksText and EmptyBlocksText say), else empty. The status text ends with it.
    std::string oversized;
};

class Timeline;
namespace game {
class GameStates;
}

struct ReadOptions {
    std::string displayName;     // the opened file's name, for the status text
    char decimalSeparator = '.'; // for the time display texts
    Progress* progress = nullptr;
    Prompter* prompter = nullptr; // messages and the multi-level question (asked once per load)
    // When given, each block read is added to it while its records are fresh in the cache;
    // the caller finishes it (Timeline::finish) after the load.
    Timeline* timeline = nullptr;
    // The same for the game's state: each message read is replayed in it (GameStates::finish
    // after the load).
    game::GameStates* game = nullptr;
};

// The most records a load of a file of `bytes` bytes is expected to take, for RecordPoolAhead: a
// message takes 4 bytes of the file or more in nearly every demo. A caller that copies the demo
// first opens its own RecordPoolAhead before the copy, so that the records' memory is faulted
// in meanwhile; the load's own one then only joins it.
inline std::size_t RecordsAtMost(std::int64_t bytes) {
    return bytes > 0 ? static_cast<std::size_t>(bytes / 4) + 1 : 1;
}

// Reads the work file into doc (whose block list the caller has emptied): sets cdTrack,
// workFile (the file the records' offsets are in) and appends the blocks. Throws Error when the
// file cannot be opened or its first line is not an integer. After a bad message the block being
// parsed is kept with the messages before the bad one, and its len is cut to their sum, so that the
// document stays consistent. doc.loaded says how far the load got: it is partial from the start and
// whole only once the end of the file is reached, so that a load left by an exception (no memory, a
// stop) counts as partial too. Its source is left to the caller, which knows the file the work copy
// was made of.
LoadResult ReadDemo(Document& doc, const std::string& workFile, const ReadOptions& options);

// The same from a reader that is open already, such as bytes in memory: workFile becomes
// in's name, and the document's stamp of the work file is left to the caller.
class InFile;
LoadResult ReadDemo(Document& doc, InFile& in, const ReadOptions& options);

// Reads the header line: the bytes before the first byte 10, which is consumed; at most keep of
// them are returned. Throws Error when the file has no byte 10.
std::string ReadHeaderLine(InFile& in, std::size_t keep = std::string::npos);

// The CD track number of a demo's header line, as the loader takes it (the first 4096 bytes, an
// integer of 32 bits). Throws Error(InvalidInteger(...)) when it is none: then the file is not a
// demo.
int HeaderLineNumber(const std::string& line);

// What the loader says of the first message that cannot be measured in a block's bytes, read
// under protocol from its start (a serverinfo in them changes it), as "block 0, file offset
// 21: ..."; empty when every message can be. dataOffset: where the bytes start in the file.
std::string BlockProblem(const std::uint8_t* data, std::size_t len, int block,
                         std::int64_t dataOffset, Protocol protocol);

// True for a stufftext message whose text is exactly "reconnect\n".
bool IsReconnect(const std::uint8_t* msg, std::size_t len);

} // namespace demo
