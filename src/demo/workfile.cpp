// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/workfile.h"

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "demo/errors.h"
#include "demo/io.h"
#include "demo/model.h"
#include "demo/system.h"

namespace demo {

// Looks after a demo's working copy on disk: records its identity and checks it later, reads
// message bytes from it, fills it from the source and locks it. Outside Windows, WorkFileCopy
// copies on a thread, so a reader can use waitFor for the bytes it needs while the rest is still
// coming, then finish to learn of a late failure, or stop to give up. The threads share copied_,
// ended_, failure_ and stopping_ under lock_. StampOf returns a default stamp when the state has a
// negative size, and CheckWorkFile takes an invalid stamp as a removed file.
WorkFileStamp StampOf(const std::string& path) {
    const sys::FileState state = sys::StateOf(path);
    WorkFileStamp s;
    if (state.size < 0) return s;
    s.device = state.device;
    s.inode = state.file;
    s.size = state.size;
    s.modifiedNs = state.modifiedNs;
    return s;
}

// Absence is tested first, since a missing file would also differ from the stamp and get the wrong
// message.
void CheckWorkFile(const std::string& path, const WorkFileStamp& stamp) {
    const WorkFileStamp now = StampOf(path);
    if (!now.valid())
        throw Error("The work file \"" + path +
                    "\" has been removed since the demo was opened. Nothing was saved; open the "
                    "demo again.");
    if (now != stamp)
        throw Error("The work file \"" + path +
                    "\" has been changed since the demo was opened (is a second Reelwick using "
                    "the same work directory?). Nothing was saved; open the demo again.");
}

// Gives each record its own copy of its bytes. Records that have one, or have no length, are
// skipped, and the file is opened at the first record that needs it, so a list without such
// records never touches it.
void OwnBytes(const std::vector<Message*>& records, const std::string& workFile) {
    std::unique_ptr<InFile> in;
    // All bytes are read before any record takes them, so a failure leaves every record as it
    // was.
    std::vector<std::unique_ptr<MsgBytes>> fetched(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Message& r = *records[i];
        if (r.data || r.len <= 0) continue;
        if (!in) in = std::make_unique<InFile>(workFile);
        auto bytes = MsgBytes::Zeroed(static_cast<std::size_t>(r.len));
        // The whole record must lie inside the file: offset 100 and length 5 need a size of at
        // least 105. The sum is made in 64 bits.
        bool whole = r.pos >= 0 && r.pos + static_cast<std::int64_t>(r.len) <= in->size();
        if (whole) {
            // Records that follow one another in the file are read without a seek.
            if (in->tell() != r.pos) in->seek(r.pos);
            whole = in->read(bytes->data(), bytes->size()) == bytes->size();
        }
        if (!whole)
            throw Error("The work file \"" + workFile + "\" is too short: the message at offset " +
                        std::to_string(r.pos) + " needs " + std::to_string(r.len) +
                        " bytes, the file holds " + std::to_string(in->size()));
        // A cheap test that the offset still points at the same message. The first byte exists
        // because records without a length were skipped above.
        if ((*bytes)[0] != static_cast<std::uint8_t>(r.kind))
            throw Error("The work file \"" + workFile + "\" has changed: the message at offset " +
                        std::to_string(r.pos) + " starts with " + std::to_string((*bytes)[0]) +
                        " instead of its kind " + std::to_string(r.kind));
        fetched[i] = std::move(bytes);
    }
    for (std::size_t i = 0; i < records.size(); ++i)
        if (fetched[i]) records[i]->data = std::move(fetched[i]);
}

std::error_code CopyToWorkFile(const std::string& source, const std::string& workFile,
                               const std::function<bool(std::int64_t copied)>& copied) {
    // A work file left read-only (copied from a read-only demo by an earlier run, or by another
    // program) is made writable again; its identity stays, so a lock held on it stays too.
    sys::MakeWritable(workFile);
    // Failure comes back as a code, not as an exception, so that the copying thread can store it
    // for whoever waits.
    if (int e = sys::CopyOver(source, workFile, copied))
        return std::error_code(e, std::generic_category());
    // The copy takes the source's permissions: a read-only demo would give a work file that
    // the next open could not replace (nor, on Windows, a work folder that could be removed).
    sys::MakeWritable(workFile);
    return {};
}

CopyFailed::CopyFailed(const std::string& source, const std::string& workFile,
                       std::error_code failure)
    : Error("Cannot copy \"" + source + "\" to the work file \"" + workFile + "\". " +
            failure.message()),
      code(failure) {}

WorkFileCopy::WorkFileCopy(const std::string& source, const std::string& workFile)
    : source_(source), workFile_(workFile) {
    std::error_code error;
    // Asked before any thread starts, so a source that cannot be examined fails here in the
    // constructor.
    const auto size = std::filesystem::file_size(sys::PathOf(source), error);
    if (error) throw CopyFailed(source, workFile, error);
    size_ = static_cast<std::int64_t>(size);
#ifndef _WIN32
    // Under Windows no thread: see the record pool's helpers.
    try {
        thread_ = std::thread([this] { copy(); });
        return;
    } catch (const std::system_error&) {
    }
#endif
    // Reached under Windows, or when no thread could be started: the copy is then complete when
    // the constructor returns, and finish throws its failure at once.
    copy();
    finish();
}

WorkFileCopy::~WorkFileCopy() {
    stop();
}

void WorkFileCopy::copy() {
    const std::error_code failure = CopyToWorkFile(source_, workFile_, [this](std::int64_t n) {
        // Each progress report wakes the waiting readers, and its return value carries a stop
        // request back to the copier.
        std::lock_guard<std::mutex> held(lock_);
        copied_ = n;
        changed_.notify_all();
        return !stopping_;
    });
    // The failure and the end are set under one lock, so a reader that sees ended_ also sees how
    // the copy ended.
    std::lock_guard<std::mutex> held(lock_);
    failure_ = failure;
    ended_ = true;
    changed_.notify_all();
}

// Blocks until end bytes are copied or the copy is over. The result may be larger than end, or
// smaller when the source turned out shorter, so the caller has to look at it.
std::int64_t WorkFileCopy::waitFor(std::int64_t end) {
    std::unique_lock<std::mutex> held(lock_);
    changed_.wait(held, [&] { return copied_ >= end || ended_; });
    if (failure_) throw CopyFailed(source_, workFile_, failure_);
    return copied_;
}

void WorkFileCopy::finish() {
    // After the join no other thread writes failure_, so it is read without the lock.
    if (thread_.joinable()) thread_.join();
    if (failure_) throw CopyFailed(source_, workFile_, failure_);
}

std::error_code WorkFileCopy::stop() {
    bool failedBefore = false;
    {
        std::lock_guard<std::mutex> held(lock_);
        // Only a failure from before the stop request is reported; an error that comes from the
        // stop itself is not. This must be read before stopping_ is set.
        failedBefore = ended_ && failure_ && !stopping_;
        stopping_ = true;
    }
    // The lock is released by now: copy needs it to report and to end, and joining while holding
    // it would wait forever.
    if (thread_.joinable()) thread_.join();
    return failedBefore ? failure_ : std::error_code{};
}

std::unique_ptr<WorkFileLock> WorkFileLock::Acquire(const std::string& path) {
    sys::MakeWritable(path);
    int error = 0;
    bool opened = false;
    std::unique_ptr<sys::FileLock> lock = sys::FileLock::TryLock(path, error, opened);
    if (lock) return std::unique_ptr<WorkFileLock>(new WorkFileLock(std::move(lock), path));
    // AcquireOwn recognizes this case by its exact text, so a file in use must keep this message
    // and other errors must not take it.
    if (error == EWOULDBLOCK) throw Error(kWorkFileInUseText);
    throw Error(std::string(opened ? "Cannot lock file \"" : "Cannot open file \"") + path +
                "\". " + sys::ErrorText(error));
}

std::unique_ptr<WorkFileLock> WorkFileLock::AcquireOwn(const std::string& path) {
    // The number goes before the name's extension: "workfile.rwk" has "workfile-2.rwk".
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // A dot counts only after the last slash: "a.b/workfile" has no extension and becomes
    // "a.b/workfile-2".
    const std::size_t at =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : path.size();
    for (int n = 1;; ++n) {
        const std::string candidate =
            n == 1 ? path : path.substr(0, at) + "-" + std::to_string(n) + path.substr(at);
        try {
            std::unique_ptr<WorkFileLock> lock = Acquire(candidate);
            // requested_ keeps the name asked for, while path_ holds the candidate that was
            // locked.
            lock->requested_ = path;
            return lock;
        } catch (const Error& e) {
            // Only a file in use leads to the next number. Any other error ends the search, as
            // does the last allowed number.
            if (n == kMaxWorkFiles || std::string_view(e.what()) != kWorkFileInUseText) throw;
        }
    }
}

// path is copied into requested_ before it is moved into path_. Members are initialized in the
// order of their declaration, so requested_ has to be declared first.
WorkFileLock::WorkFileLock(std::unique_ptr<sys::FileLock> lock, std::string path)
    : lock_(std::move(lock)), requested_(path), path_(std::move(path)) {}

WorkFileLock::~WorkFileLock() = default;

} // namespace demo
