// SPDX-License-Identifier: GPL-3.0-or-later
// The work copy of the open demo. Unchanged messages are copied from it at every save, so the
// program must notice when it was replaced or changed behind its back (another program, or a
// second Reelwick using the same work folder), and keeps it locked while a demo is open.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "demo/errors.h"
#include "demo/io.h"

namespace demo {

namespace sys {
class FileLock;
}
struct Message;

// Identity and state of a file when it was read.
struct WorkFileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1; // -1: no stamp taken, or the file did not exist
    std::int64_t modifiedNs = 0;

    bool valid() const { return size >= 0; }
    friend bool operator==(const WorkFileStamp&, const WorkFileStamp&) = default;
};

WorkFileStamp StampOf(const std::string& path);

// Throws Error when path is no longer the file that was stamped.
void CheckWorkFile(const std::string& path, const WorkFileStamp& stamp);

// Gives each of the records that has no data its bytes, read from workFile at pos, so they no
// longer depend on that file (terminators need none). The file is only opened when a record
// needs it. Throws Error when it cannot be opened, when a record's bytes are not all there, or
// when the byte at pos is not the record's kind; no record is changed then.
void OwnBytes(const std::vector<Message*>& records, const std::string& workFile);

inline constexpr const char* kWorkFileInUseText =
    "The work file is in use by another Reelwick. Choose another work directory in "
    "File/Options, or close the other Reelwick first.";

// Copies the demo the user opens to the work file, replacing it. The work file is always left
// one the program can replace at the next open, whatever the permissions of the demo or of a
// work file an earlier run left behind. Returns the failure (the work file is then not to be
// read). copied is told of the copy's progress as sys::CopyOver tells it.
std::error_code CopyToWorkFile(const std::string& source, const std::string& workFile,
                               const std::function<bool(std::int64_t copied)>& copied = {});

// The demo could not be copied to the work file; the work file is not to be read.
class CopyFailed : public Error {
  public:
    CopyFailed(const std::string& source, const std::string& workFile, std::error_code code);
    std::error_code code;
};

// CopyToWorkFile on a thread of its own, which the work file can be read behind (InFile's
// Arriving): an open then takes about as long as the longer of the copy and the load, not both.
// Where no thread is to be had, and under Windows, the copy is made by the constructor.
class WorkFileCopy final : public Arriving {
  public:
    // Starts the copy. Throws CopyFailed when the source's size cannot be had, or when the copy
    // made at once fails.
    WorkFileCopy(const std::string& source, const std::string& workFile);
    // Stops a copy still running, and waits for it.
    ~WorkFileCopy();
    WorkFileCopy(const WorkFileCopy&) = delete;
    WorkFileCopy& operator=(const WorkFileCopy&) = delete;

    // The source's size when the copy began: what the work file is to hold.
    std::int64_t size() const { return size_; }
    // Throws CopyFailed once the copy failed. waitFor(0) waits for the work file to be open and
    // emptied, after which it can be opened for reading.
    std::int64_t waitFor(std::int64_t end) override;
    // Waits for the end of the copy; throws CopyFailed when it failed.
    void finish();
    // Stops the copy where it is, and waits for it; returns how it failed before it was stopped
    // (nothing when it was still going or had ended well).
    std::error_code stop();

  private:
    void copy();

    std::string source_;
    std::string workFile_;
    std::int64_t size_ = 0;
    std::mutex lock_;
    std::condition_variable changed_;
    std::int64_t copied_ = -1; // -1 until the work file is open and empty
    bool ended_ = false;
    bool stopping_ = false;
    std::error_code failure_;
    std::thread thread_;
};

// An exclusive advisory lock on the work file for as long as the object lives.
class WorkFileLock {
  public:
    // Creates the file when missing (and makes a read-only one writable). Throws
    // Error(kWorkFileInUseText) when another process holds the lock, and Error with the system's
    // text when the file cannot be opened.
    static std::unique_ptr<WorkFileLock> Acquire(const std::string& path);
    // Each Reelwick's own work file in the folder of path: path itself, or while other
    // processes hold that, the first of its numbered siblings ("workfile-2.rwk" up to
    // kMaxWorkFiles) that none holds. Throws as Acquire does when all are held, or when the
    // file cannot be opened.
    static std::unique_ptr<WorkFileLock> AcquireOwn(const std::string& path);
    static constexpr int kMaxWorkFiles = 64;
    // The file asked for, and the one locked.
    const std::string& requested() const { return requested_; }
    const std::string& path() const { return path_; }
    ~WorkFileLock();
    WorkFileLock(const WorkFileLock&) = delete;
    WorkFileLock& operator=(const WorkFileLock&) = delete;

  private:
    WorkFileLock(std::unique_ptr<sys::FileLock> lock, std::string path);
    std::unique_ptr<sys::FileLock> lock_;
    std::string requested_;
    std::string path_;
};

} // namespace demo
