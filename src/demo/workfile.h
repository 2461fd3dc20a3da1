// SPDX-License-Identifier: GPL-3.0-or-later
// The work copy of the open demo. Unchanged messages are copied from it at every save, so the
// program must notice when it was replaced or changed behind its back (another program, or a
// second Reelwick using the same work folder), and keeps it locked while a demo is open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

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
// read).
std::error_code CopyToWorkFile(const std::string& source, const std::string& workFile);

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
