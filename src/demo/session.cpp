// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/session.h"

#include <filesystem>
#include <string_view>
#include <utility>

#include "demo/io.h"
#include "demo/recordpool.h"
#include "demo/system.h"
#include "demo/writer.h"

namespace demo {

Session::Session() : Session(Keeps{}) {}

Session::Session(Keeps keeps) : keeps_(keeps), history_(keeps.historySteps, keeps.historyBytes) {}

Session::~Session() {
    close();
}

void Session::clear() {
    // The steps hold records of this document, read from the work file a next open replaces.
    history_.clear();
    timeline_.clear();
    game_.clear();
    doc_.clear();
}

void Session::close() {
    clip_.clear();
    clear();
    releaseWorkCopy();
}

void Session::releaseWorkCopy() {
    if (ownsWorkFile_ && !doc_.workFile.empty()) {
        std::error_code ignored;
        std::filesystem::remove(sys::PathOf(doc_.workFile), ignored);
    }
    doc_.workFile.clear();
    workLock_.reset();
    ownsWorkFile_ = false;
}

LoadResult Session::open(const std::string& source, const std::string& wantedWorkFile,
                         ReadOptions options) {
    clear();
    // While other processes hold the work file asked for, this one takes one of its own.
    const std::string taken = workLock_ ? workLock_->requested() : doc_.workFile;
    if (taken != wantedWorkFile || !workLock_) {
        // A copy in another folder than the one asked for now would never be removed.
        if (taken != wantedWorkFile)
            releaseWorkCopy();
        else
            workLock_.reset();
        try {
            workLock_ = WorkFileLock::AcquireOwn(wantedWorkFile);
        } catch (const Error& e) {
            // Every work file there is another one's: none overwritten, none removed.
            if (std::string_view(e.what()) == kWorkFileInUseText) throw;
            // A folder that cannot hold the file shows up as the copy's failure below.
        }
    }
    doc_.workFile = workLock_ ? workLock_->path() : wantedWorkFile;
    ownsWorkFile_ = true;

    // The work file is read behind its copy. The records' memory is faulted in from the start
    // of the copy; the helpers that do it stop when the open returns, before the caller tells of
    // a failure.
    WorkFileCopy copy(source, doc_.workFile);
    const RecordPoolAhead ahead(RecordsAtMost(copy.size()));
    doc_.loaded.source = source;
    try {
        copy.waitFor(0);
        InFile in(doc_.workFile, copy, copy.size());
        LoadResult result = read(in, options);
        copy.finish();
        doc_.workStamp = StampOf(doc_.workFile);
        return result;
    } catch (...) {
        // Nothing is kept of a demo whose copy failed (whatever the load made of that). After
        // any other failure what was read stays, partial, over the part of the copy made.
        if (const std::error_code failed = copy.stop()) {
            clear();
            throw CopyFailed(source, doc_.workFile, failed);
        }
        doc_.workStamp = StampOf(doc_.workFile);
        throw;
    }
}

LoadResult Session::openInPlace(const std::string& path, ReadOptions options) {
    clear();
    releaseWorkCopy();
    doc_.loaded.source = path;
    InFile in(path);
    doc_.workStamp = StampOf(path);
    return read(in, options);
}

LoadResult Session::read(InFile& in, ReadOptions& options) {
    options.timeline = keeps_.timeline ? &timeline_ : nullptr;
    options.game = keeps_.game ? &game_ : nullptr;
    struct Finish {
        Session& s;
        ~Finish() {
            if (s.keeps_.timeline) s.timeline_.finish(s.doc_);
            if (s.keeps_.game) s.game_.finish(s.doc_);
        }
    } finish{*this};
    LoadResult result = ReadDemo(doc_, in, options);
    doc_.modified = false;
    return result;
}

bool Session::save(const std::string& target, Prompter& prompter, Progress* progress,
                   bool replaceReadOnly) {
    if (!ConfirmSaveOfLoadedPart(doc_, target, prompter)) return false;
    WriteDemo(doc_, target, doc_.workFile, progress, replaceReadOnly);
    doc_.modified = false;
    history_.markClean();
    return true;
}

void Session::writeCopy(const std::string& path, Progress* progress) {
    WriteDemo(doc_, path, doc_.workFile, progress);
}

void Session::record(std::unique_ptr<Change> change) {
    if (change && keeps_.history) history_.push(std::move(change));
}

void Session::follow(const EditResult& r) {
    if (keeps_.timeline) timeline_.follow(doc_, r);
    // Cheap (checkpoints are only dropped): also done when the load did not replay, so that a
    // query made later is never answered from states of another document.
    game_.follow(doc_, r);
}

EditResult Session::recorded(EditResult r) {
    if (!r.change) return r;
    follow(r);
    record(std::move(r.change));
    return r;
}

EditResult Session::copy(const Selection& sel) {
    return recorded(CopyItems(doc_, clip_, sel));
}

EditResult Session::cut(const Selection& sel) {
    return recorded(CutItems(doc_, clip_, sel));
}

EditResult Session::paste(const Selection& sel) {
    return recorded(PasteItems(doc_, clip_, sel));
}

EditResult Session::remove(const Selection& sel) {
    return recorded(DeleteItems(doc_, sel));
}

bool Session::beginInsert(const Selection& sel) {
    return BeginInsert(doc_, sel);
}

EditResult Session::insert(const Selection& sel, std::unique_ptr<Message> msg) {
    return recorded(InsertMessage(doc_, sel, std::move(msg)));
}

void Session::fieldsEdited(int block, int row, Bytes before, bool fetched) {
    doc_.modified = true;
    record(FieldsEdited(doc_, block, row, std::move(before), fetched));
    valuesSet(block);
}

void Session::valuesSet(int block) {
    if (keeps_.timeline) timeline_.refresh(doc_, static_cast<std::size_t>(block));
    game_.refresh(static_cast<std::size_t>(block));
}

void Session::fixTime(const TimeFixOptions& options) {
    record(FixTime(doc_, options));
    if (keeps_.timeline) timeline_.build(doc_);
    // A result of no one block and no block list change: every block's clock may have moved.
    game_.follow(doc_, EditResult());
}

EditResult Session::undo() {
    EditResult r = history_.undo(doc_);
    follow(r);
    return r;
}

EditResult Session::redo() {
    EditResult r = history_.redo(doc_);
    follow(r);
    return r;
}

} // namespace demo
