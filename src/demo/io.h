// SPDX-License-Identifier: GPL-3.0-or-later
// Files as the demo operations use them: a buffered reader with cheap seeks, and an output that
// only replaces its target once everything was written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "demo/errors.h"

namespace demo {

// The platform's text for a failed open, e.g. Cannot open file "x.dem". No such file or directory
std::string OpenErrorText(const std::string& path, int error);

// A buffer from sys::AllocateAligned, released with sys::FreeAligned.
struct FreeBuffer {
    void operator()(unsigned char* p) const noexcept;
};
using AlignedBuffer = std::unique_ptr<unsigned char[], FreeBuffer>;

// A file that another thread is still writing, front to back.
class Arriving {
  public:
    // Waits until the file holds its first `end` bytes, or until no more are coming; returns how
    // many it holds then. Throws when the writing failed.
    virtual std::int64_t waitFor(std::int64_t end) = 0;

  protected:
    ~Arriving() = default;
};

// Reads a file front to back through a large buffer; seeks inside the buffer cost nothing. The
// same reader serves bytes that are already in memory, which are then its buffer, and a file
// still being written, whose reads wait for its bytes.
class InFile {
  public:
    explicit InFile(const std::string& path); // throws Error when the file cannot be opened
    // The file at path, which is to hold size bytes once arriving has written them; reads wait
    // for them, and end where the writing ended when it ends short.
    InFile(const std::string& path, Arriving& arriving, std::int64_t size);
    // The size bytes at data, read as a file named name (the name its errors give). No copy is
    // made: they must stay while the object lives.
    InFile(std::string name, const std::uint8_t* data, std::size_t size);
    ~InFile();
    InFile(const InFile&) = delete;
    InFile& operator=(const InFile&) = delete;

    std::int64_t size() const { return size_; }
    std::int64_t tell() const { return bufStart_ + static_cast<std::int64_t>(bufPos_); }
    bool atEnd() const { return tell() >= size_; }
    void seek(std::int64_t offset);
    // Reads up to n bytes; returns how many there were (fewer only at the end of the file).
    std::size_t read(void* dst, std::size_t n);
    // Reads one byte; -1 at the end of the file.
    int get();
    const std::string& path() const { return path_; }

  private:
    void open();
    bool fill();
    // How many of the n bytes from the file's position on are there to be read.
    std::size_t readable(std::size_t n);

    std::string path_;
    std::FILE* f_ = nullptr; // none for bytes in memory
    Arriving* arriving_ = nullptr;
    std::int64_t size_ = 0;
    // Aligned to a cache line: the kernel copies into a misaligned buffer several times slower.
    AlignedBuffer buf_;
    const unsigned char* data_ = nullptr; // buf_, or the bytes in memory
    std::size_t bufCap_ = 0;
    std::int64_t bufStart_ = 0; // file offset of data_[0]
    std::size_t bufLen_ = 0;
    std::size_t bufPos_ = 0;
};

// Where the operations that stream blocks write them: an OutFile, or bytes in memory.
class ByteSink {
  public:
    virtual void write(const void* src, std::size_t n) = 0;

  protected:
    ~ByteSink() = default;
};

// A ByteSink that keeps what is written.
class MemorySink final : public ByteSink {
  public:
    void write(const void* src, std::size_t n) override {
        const auto* p = static_cast<const std::uint8_t*>(src);
        bytes.insert(bytes.end(), p, p + n);
    }
    std::vector<std::uint8_t> bytes;
};

// Writes to a temporary file beside the target and moves it over the target in commit().
// Without commit() (an error on the way) the temporary file is removed and the target is
// untouched. The new file's bytes reach the disk before the move, and the folder's entry after
// it, so that after a crash or a power cut the target is either the old file or the complete new
// one.
//
// The temporary file is ".NAME.reelwick-tmp-PID-XXXXXX" beside NAME: hidden, named after its
// target and the process that writes it. One left behind by a process that was killed is
// removed by the next output to the same target.
//
// The target keeps its identity: through a symbolic link the file it points to is replaced and
// the link stays; the new file gets the old one's permissions, and its owner and group where
// the process may set them. A read-only target is refused with ReadOnlyTarget unless
// replaceReadOnly is given, as cp refuses it.
class OutFile final : public ByteSink {
  public:
    // Throws ReadOnlyTarget (see above), and Error when the folder is not writable.
    explicit OutFile(const std::string& target, bool replaceReadOnly = false);
    ~OutFile();
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;

    void write(const void* src, std::size_t n) override;
    // Writes out what is buffered and closes the temporary file, freeing the buffer; commit()
    // then only moves it over the target. For runs that finish many outputs before committing
    // any of them.
    void close();
    // Moves the file over the target and flushes the target's folder. A failure before the move
    // leaves the target as it was; a failed flush of the folder after it is reported too (the
    // new file is in place, but a power cut may still take it).
    void commit();
    const std::string& target() const { return target_; }
    std::int64_t written() const { return written_; }

    // Replaces the targets of several outputs all or nothing: every file is written and flushed
    // and every target checked replaceable (no folder in the way, a name the file system takes)
    // before the first move. Each replaced file is kept aside until all moves are done; when a
    // move fails, the files already replaced are put back and the Error says so. Then each
    // folder is flushed once. Only a crash between two moves leaves old and new targets side by
    // side; the next output to such a target puts the old file back first (see
    // RestoreInterruptedReplace).
    static void CommitAll(const std::vector<OutFile*>& files);

  private:
    void flush();
    void startWriteback();
    void rename();
    void checkReplaceable() const;
    [[noreturn]] void fail(int error);

    std::string target_;
    std::string dest_; // the file replaced: the target, or the file a symbolic link points to
    std::string temp_;
    std::FILE* f_ = nullptr;
    std::unique_ptr<unsigned char[]> buf_;
    std::size_t bufCap_ = 0;
    std::size_t bufLen_ = 0;
    std::int64_t written_ = 0;
    std::int64_t writebackFrom_ = 0; // the disk was told to start on everything before
    bool committed_ = false;
};

// Faults of the file system, for tests: when a hook is set, every write of an OutFile to disk
// asks it first, with the target's path and the output's size so far; a non-zero answer fails
// that write with the answer as its error number (ENOSPC for a full disk, EIO, ...). The steps
// after the last write ask with the negative offsets below.
inline constexpr std::int64_t kFaultAtMove = -1;        // the move over the target
inline constexpr std::int64_t kFaultAtFileFlush = -2;   // the new file's bytes to the disk
inline constexpr std::int64_t kFaultAtFolderFlush = -3; // the folder's entries, after the move
using WriteFaultHook = std::function<int(const std::string& target, std::int64_t offset)>;
void SetWriteFaultHook(WriteFaultHook hook);

// The Error of an output whose target is read-only (see OutFile): the caller may ask and write
// again with replaceReadOnly.
class ReadOnlyTarget final : public Error {
  public:
    explicit ReadOnlyTarget(const std::string& target);
};

// The file an output to path replaces: path itself, or the end of the chain of symbolic links
// that path is.
std::string ReplacedFile(const std::string& path);

// True when an output to path would meet a read-only file (through symbolic links too).
bool IsReadOnlyTarget(const std::string& path);

// Puts back the file that an output of several (CommitAll) kept aside before it replaced path,
// when the process that made it ended in the middle of the moves. Returns true when it put one
// back. The temporary files that ended outputs to path left go in the same walk of its folder.
bool RestoreInterruptedReplace(const std::string& path);

// True when path's file name is that of an OutFile's temporary file: never a demo of the user's.
bool IsTemporaryName(const std::string& path);

// True when a and b name the same file (or, for files that do not exist, the same path).
bool SameFile(const std::string& a, const std::string& b);

} // namespace demo
