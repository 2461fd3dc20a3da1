// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/writer.h"

#include <cstring>

#include "demo/byteorder.h"
#include "demo/errors.h"
#include "demo/io.h"
#include "demo/kinds.h"
#include "demo/workfile.h"

namespace demo {

namespace {
// Turns a document in memory back into a demo file. WriteDemo only gathers pointers to the
// document's blocks; WriteBlocks does the writing: the header line, then for each block a 16-byte
// header and its messages, taken from a record's own data or else read from the work file at the
// record's position. The output goes through an OutFile that is closed and then committed, so an
// exception on the way leaves before the commit. Neither writing function calls
// ConfirmSaveOfLoadedPart, so a caller has to ask it before it writes a document that was loaded
// only in part.
constexpr int kProgressEvery = 200;

// A saved clientdata announces its items (bit 9 of its flag word, in its third byte), which the
// engines read whether or not the bit says so.
void SetClientdataItemsFlag(std::uint8_t* msg, std::size_t len) {
    // Bit 9 is 0x200 in the whole word, so shifted down by 8 it is 0x02 in the high byte. A
    // message of fewer than 3 bytes has no such byte and stays as it is.
    if (len >= 3) msg[2] |= static_cast<std::uint8_t>(kClientFlagItems >> 8);
}
} // namespace

std::string LoadedPartText(const Document& doc) {
    const LoadExtent& e = doc.loaded;
    return "Only part of \"" + e.source + "\" was loaded: " + std::to_string(e.loadedBlocks) +
           (e.loadedBlocks == 1 ? " block, " : " blocks, ") + std::to_string(e.loadedBytes) +
           " of its " + std::to_string(e.fileBytes) + " bytes (the load stopped " +
           (e.stop.empty() ? std::string("before the end of the file") : "at " + e.stop) +
           "). The other " + std::to_string(e.fileBytes - e.loadedBytes) +
           " bytes are not in the editor.";
}

bool ConfirmSaveOfLoadedPart(const Document& doc, const std::string& outPath, Prompter& prompter) {
    if (!doc.loaded.partial) return true;
    // A partial document with an empty source has nothing to compare with, so it goes on to the
    // question below.
    if (!doc.loaded.source.empty() && SameFile(outPath, doc.loaded.source))
        throw Error(LoadedPartText(doc) + " Saving over \"" + outPath +
                    "\" would lose them, so nothing was saved. Save under another name to keep "
                    "the loaded part.");
    return prompter.ask(LoadedPartText(doc) + " The file \"" + outPath +
                        "\" will hold the loaded part only. Save it?");
}

void WriteDemo(Document& doc, const std::string& outPath, const std::string& workFile,
               Progress* progress, bool replaceReadOnly) {
    // Pointers avoid copying the blocks. They stay good because doc.blocks is neither grown nor
    // reordered before WriteBlocks returns.
    std::vector<const BlockItem*> items;
    items.reserve(doc.blocks.size());
    for (const BlockItem& item : doc.blocks)
        items.push_back(&item);
    WriteBlocks(doc, items, outPath, workFile, progress, replaceReadOnly);
}

void WriteBlocks(const Document& doc, const std::vector<const BlockItem*>& items,
                 const std::string& outPath, const std::string& workFile, Progress* progress,
                 bool replaceReadOnly) {
    Progress& bar = ProgressOrNone(progress);
    const int C = static_cast<int>(items.size());
    const BarScale scale(C);
    ProgressScope shown(bar, scale.maximum());

    // Must come before the output is opened: the work file is the source of the unchanged
    // messages, so it cannot be the target too.
    if (SameFile(outPath, workFile))
        throw Error("\"" + outPath +
                    "\" is the work file of the open demo and cannot be saved over. Choose "
                    "another name.");

    // A document without a stamp (size -1) skips this check; for it, only the short reads further
    // down show that bytes are missing.
    if (doc.workStamp.valid()) CheckWorkFile(workFile, doc.workStamp);
    OutFile out(outPath, replaceReadOnly);
    InFile source(workFile);

    // The track number in decimal and a newline: track 2 gives the two bytes "2\n".
    std::string headerLine = std::to_string(doc.cdTrack) + "\n";
    out.write(headerLine.data(), headerLine.size());

    std::uint8_t fixed[256];
    Bytes large;
    for (int I = 0; I < C; ++I) {
        const BlockItem& item = *items[static_cast<std::size_t>(I)];
        const MessageBlock& block = *item.block;
        // Four bytes of length, then 12 bytes of angles. The length is written as stored, not
        // summed from the messages, so code that edits messages has to keep it current.
        std::uint8_t header[16];
        WriteI32(header, block.len);
        std::memcpy(header + 4, block.angles.data(), 12);
        out.write(header, sizeof header);

        // Reports at blocks 0, 200, 400 and so on, so that short blocks do not spend their time on
        // the bar.
        if (I % kProgressEvery == 0)
            Report(bar, "Writing " + std::to_string(I) + " of " + std::to_string(C), scale.at(I));

        // The last record of the chain, the one without a next, is a terminator and is not
        // written. A block without messages still needs that record, as the chain's head is read
        // unchecked.
        for (Message* r = block.m.get(); r->next;) {
            // Unedited messages lie back to back in the work file: a run of them is copied
            // with one read and one write through the fixed buffer, which costs a fraction of
            // copying them one by one. A run that the work file no longer holds falls back to
            // the single message below, which names the missing one.
            if (!r->data && r->pos >= 0 && r->len >= 0 &&
                static_cast<std::size_t>(r->len) <= sizeof fixed) {
                const std::int64_t start = r->pos;
                std::size_t n = 0, clientdata = 0;
                std::uint8_t clientdataAt[sizeof fixed / 15];
                Message* q = r;
                // A record joins while it starts where the run ends and still fits in the 256
                // bytes. From start 100, lengths 20 and 30 at positions 100 and 120 give n = 50,
                // and the next must be at 150. The first record passes by the test above, so q
                // moves on by at least one and the outer loop cannot stall.
                for (; q->next && !q->data && q->pos == start + static_cast<std::int64_t>(n) &&
                       q->len >= 0 && n + static_cast<std::size_t>(q->len) <= sizeof fixed;
                     q = q->next.get()) {
                    if (q->kind == kind::Clientdata && q->len >= 3)
                        clientdataAt[clientdata++] = static_cast<std::uint8_t>(n);
                    n += static_cast<std::size_t>(q->len);
                }
                // After the previous read the file often stands at the right place already, and
                // the seek is spared.
                if (source.tell() != start) source.seek(start);
                // On a short read nothing of the run has been written and r has not moved, so the
                // code below can try its first message alone.
                if (source.read(fixed, n) == n) {
                    for (std::size_t i = 0; i < clientdata; ++i)
                        SetClientdataItemsFlag(fixed + clientdataAt[i], 3);
                    out.write(fixed, n);
                    r = q;
                    continue;
                }
            }
            const auto len = static_cast<std::size_t>(r->len);
            if (r->data) {
                // The block's length is already written, so bytes that disagree with len would
                // shift all that follows in the output.
                if (r->data->size() != len)
                    throw Error("Message at offset " + std::to_string(r->pos) + " of " +
                                item.text() +
                                " is inconsistent: its length differs from its bytes.");
                if (r->kind == kind::Clientdata) SetClientdataItemsFlag(r->data->data(), len);
                out.write(r->data->data(), len);
                r = r->next.get();
                continue;
            }
            // The larger buffer is kept between messages and used only for those over 256 bytes.
            std::uint8_t* buf = fixed;
            if (len > sizeof fixed) {
                large.resize(len);
                buf = large.data();
            }
            // After a failed run the file stands elsewhere, so the position is compared again. A
            // record with neither data nor a position (pos below 0) skips the read and ends in the
            // error.
            if (r->pos >= 0 && source.tell() != r->pos) source.seek(r->pos);
            if (r->pos < 0 || source.read(buf, len) != len)
                throw Error("The work file \"" + workFile +
                            "\" has changed since the demo was opened: it no longer holds the " +
                            std::to_string(len) + " bytes of the message at offset " +
                            std::to_string(r->pos) + " (" + item.text() +
                            "). Nothing was saved; open the demo again.");
            // Only the copy in the buffer is changed; the work file keeps its bytes.
            if (r->kind == kind::Clientdata) SetClientdataItemsFlag(buf, len);
            out.write(buf, len);
            r = r->next.get();
        }
    }
    // The last chance to stop comes once the bytes are on the disk: the move that follows is
    // quick and leaves the target old or new, never a mix.
    out.close();
    StopPoint(bar);
    out.commit();
}

} // namespace demo
