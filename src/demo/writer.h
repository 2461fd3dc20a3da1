// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a document back to a demo file.
#pragma once

#include <string>
#include <vector>

#include "demo/model.h"
#include "demo/ui.h"

namespace demo {

// Writes doc to outPath: the header line, then every block's header and messages, each message
// from its own data or copied from the work file at pos. Sets bit 9 of every clientdata
// message's flag word (in the record too, when it holds data). The file is written beside the
// target and moved over it only when complete, so a failure leaves the target as it was.
// Throws Error when a file cannot be opened or written, when the work file no longer holds a
// record's bytes, and when outPath is the work file itself; ReadOnlyTarget (io.h) when outPath is
// read-only and replaceReadOnly is not given. The target keeps its identity as OutFile says: a
// symbolic link stays and its file is written, the file keeps its permissions and owner.
void WriteDemo(Document& doc, const std::string& outPath, const std::string& workFile,
               Progress* progress = nullptr, bool replaceReadOnly = false);

// The same with the blocks given, which need not be doc's own (doc gives the header line's CD
// track and the work file's stamp): a cut writes some of doc's blocks and blocks of its own.
void WriteBlocks(const Document& doc, const std::vector<const BlockItem*>& blocks,
                 const std::string& outPath, const std::string& workFile,
                 Progress* progress = nullptr, bool replaceReadOnly = false);

// For a document that was loaded only in part (doc.loaded.partial), what was loaded and what
// the rest of the file is, in a sentence for the user.
std::string LoadedPartText(const Document& doc);

// Asked before every save of a partial document: a save over the file it was loaded from (by
// any name or link) would replace the whole with the part, so it throws Error with the reason
// and nothing is to be written. A save to any other file asks whether to write the loaded part
// only and returns the answer; a whole document needs no question and gives true.
bool ConfirmSaveOfLoadedPart(const Document& doc, const std::string& outPath, Prompter& prompter);

} // namespace demo
