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

namespace demo {

// The platform's text for a failed open, e.g. Cannot open file "x.dem". No such file or directory
std::string OpenErrorText(const std::string& path, int error);

// A buffer from std::aligned_alloc, released with std::free.
struct FreeBuffer {
    void operator()(unsigned char* p) const noexcept;
};
using AlignedBuffer = std::unique_ptr<unsigned char[], FreeBuffer>;

// Reads a file front to back through a large buffer; seeks inside the buffer cost nothing.
class InFile {
public:
    explicit InFile(const std::string& path); // throws Error when the file cannot be opened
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
    bool fill();

    std::string path_;
    std::FILE* f_ = nullptr;
    std::int64_t size_ = 0;
    // Aligned to a cache line: the kernel copies into a misaligned buffer several times slower.
    AlignedBuffer buf_;
    std::size_t bufCap_ = 0;
    std::int64_t bufStart_ = 0; // file offset of buf_[0]
    std::size_t bufLen_ = 0;
    std::size_t bufPos_ = 0;
};

// Writes to a temporary file beside the target and moves it over the target in commit().
// Without commit() (an error on the way) the temporary file is removed and the target is
// untouched.
class OutFile {
public:
    explicit OutFile(const std::string& target); // throws Error when the folder is not writable
    ~OutFile();
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;

    void write(const void* src, std::size_t n);
    // Writes out what is buffered and closes the temporary file, freeing the buffer; commit()
    // then only moves it over the target. For runs that finish many outputs before committing
    // any of them.
    void close();
    void commit();
    const std::string& target() const { return target_; }
    std::int64_t written() const { return written_; }

private:
    void flush();
    [[noreturn]] void fail(int error);

    std::string target_;
    std::string temp_;
    std::FILE* f_ = nullptr;
    std::unique_ptr<unsigned char[]> buf_;
    std::size_t bufCap_ = 0;
    std::size_t bufLen_ = 0;
    std::int64_t written_ = 0;
    bool committed_ = false;
};

// Faults of the file system, for tests: when a hook is set, every write of an OutFile to disk
// asks it first, with the target's path and the output's size so far; a non-zero answer fails
// that write with the answer as its error number (ENOSPC for a full disk, EIO, ...). The final
// move over the target asks with the offset -1.
using WriteFaultHook = std::function<int(const std::string& target, std::int64_t offset)>;
void SetWriteFaultHook(WriteFaultHook hook);

// True when a and b name the same file (or, for files that do not exist, the same path).
bool SameFile(const std::string& a, const std::string& b);

} // namespace demo
