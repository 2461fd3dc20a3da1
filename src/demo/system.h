// SPDX-License-Identifier: GPL-3.0-or-later
// The few calls of the operating system that differ between POSIX systems and Windows, so that
// the rest of the library is written once. Paths are UTF-8 strings everywhere in the library;
// on Windows they become wide paths here, so that any name the file system holds can be opened.
// Failures are reported as errno values (ENOENT, EACCES, ...), also for the calls of Windows
// that have codes of their own, so that one error text serves both systems.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace demo::sys {

// A UTF-8 path as the file system's own path, and back.
std::filesystem::path PathOf(std::string_view utf8);
std::string TextOf(const std::filesystem::path& path);

// The system's text for an errno value, e.g. "No such file or directory".
std::string ErrorText(int error);

// fopen with a UTF-8 path; nullptr and errno on failure. Files are always opened in binary
// mode and not inherited by programs the process starts. A file opened for reading alone ("rb")
// is opened without waiting (a pipe nobody writes to does not hold the open up; see
// KindIfNotRegular), and on Windows lets other programs and the process itself remove or rename
// it meanwhile, as POSIX systems do.
std::FILE* OpenFile(const std::string& path, const char* mode);
// What an open file is when it is not a regular file on a disk ("a pipe", "a device", "a
// socket", "a folder"), or an empty string for a regular file.
std::string KindIfNotRegular(std::FILE* f);
// 64-bit size and seek of an open file: -1 / false with errno on failure.
std::int64_t SizeOf(std::FILE* f);
bool Seek(std::FILE* f, std::int64_t offset);

// The file's bytes to the disk: 0, or the errno value. A file system that cannot do it counts as
// done.
int FlushFile(std::FILE* f);
// Advice that the disk may start on bytes [from, from + n) already written. Does nothing where
// the system has no such call.
void StartWriteback(std::FILE* f, std::int64_t from, std::int64_t n);
// A folder's entries to the disk, after a file was moved into it: 0 or the errno value. Where
// folders cannot be flushed (Windows flushes the move itself) it does nothing.
int FlushFolder(const std::string& dir);

// Creates a new file "<prefix>XXXXXX" with a random tail that names no existing file, opened
// for binary writing; its name is stored in created. nullptr and errno on failure.
std::FILE* CreateUniqueFile(const std::string& prefix, std::string& created);
// Creates a new folder "<prefix>XXXXXX" readable by its owner only; returns its name, or an
// empty string and errno.
std::string CreateUniqueFolder(const std::string& prefix);
// Gives file the permissions of like when that exists, and its owner and group where the process
// may set them; else the usual permissions of a new file.
void CopyPermissions(std::FILE* file, const std::string& like);
// True when path is a file that its user is not to write: no write permission for anybody (the
// read-only attribute on Windows), or none for this process.
bool IsReadOnly(const std::string& path);
// Makes a read-only file writable by its owner; its identity stays.
void MakeWritable(const std::string& path);
// Moves from over to, replacing a file there (also a read-only one): 0 or the errno value.
int Replace(const std::string& from, const std::string& to);
// Removes a file: 0 or the errno value.
int Remove(const std::string& path);
// Copies from over to, replacing the bytes of a file there (which stays the same file, so that
// a lock held on it stays): 0 or the errno value. copied, when given, is told how many bytes are
// in to: 0 once to is open and empty, then after each part of the copy (under Windows, once the
// whole is copied); it stops the copy, which then gives ECANCELED, by returning false.
int CopyOver(const std::string& from, const std::string& to,
             const std::function<bool(std::int64_t copied)>& copied = {});

// This process's id, and whether the process with that id has ended (false when unsure).
long ProcessId();
bool ProcessEnded(long pid);

// Memory aligned to align (a power of two), released with FreeAligned.
void* AllocateAligned(std::size_t align, std::size_t n);
void FreeAligned(void* p) noexcept;

// Address space of n bytes aligned to align, kept for the life of the process. Pages are only
// usable after FaultIn. Throws std::bad_alloc.
char* ReservePages(std::size_t n, std::size_t align);
// Makes [from, from + n) of reserved space usable and present in memory at once, with as few
// calls into the system as it allows (a huge page where there are such). Throws std::bad_alloc.
void FaultIn(char* from, std::size_t n);
// The same by a write to each page in turn, for threads that bring pages in beside others at
// work: a single call for the whole range may hold the process's lock of its mappings
// throughout, where a page fault takes only that of the one mapping.
void TouchPages(char* from, std::size_t n);
// Gives the pages of [from, from + n) back to the system; the space stays reserved, and
// FaultIn or TouchPages make it usable again (as fresh zeroed pages).
void ReleasePages(char* from, std::size_t n) noexcept;

// Identity and state of a file: which file it is (volume and file number), its size and its last
// change to the nanosecond where the file system keeps it that fine. size -1: no such file.
struct FileState {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;
};
FileState StateOf(const std::string& path);

// An exclusive lock held on a file while the object lives; the file's bytes stay readable and
// writable through other handles.
class FileLock {
  public:
    // Opens (creating when missing) and locks path. Returns the lock, or nullptr with error set
    // to EWOULDBLOCK when another process holds it, or to the errno value of the failure, and
    // opened telling whether that came after the file was opened (a failure to lock it).
    static std::unique_ptr<FileLock> TryLock(const std::string& path, int& error, bool& opened);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    explicit FileLock(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_;
};

} // namespace demo::sys
