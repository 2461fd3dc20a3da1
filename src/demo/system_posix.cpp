// SPDX-License-Identifier: GPL-3.0-or-later
// The system layer on POSIX systems (Linux, the BSDs, macOS).
#ifndef _WIN32

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "demo/system.h"

namespace demo::sys {

std::filesystem::path PathOf(std::string_view utf8) {
    return std::filesystem::path(utf8);
}

std::string TextOf(const std::filesystem::path& path) {
    return path.string();
}

std::string ErrorText(int error) {
    return std::generic_category().message(error);
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    if (std::strcmp(mode, "rb") != 0) {
        std::string m = mode;
        m += 'e'; // O_CLOEXEC
        return std::fopen(path.c_str(), m.c_str());
    }
    // Without O_NONBLOCK the open of a pipe waits for a writer, and a stop request cannot end
    // that wait; the flag changes nothing for regular files.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        const int e = errno;
        ::close(fd);
        errno = e;
    }
    return f;
}

std::string KindIfNotRegular(std::FILE* f) {
    struct stat st {};
    if (::fstat(fileno(f), &st) != 0 || S_ISREG(st.st_mode)) return {};
    if (S_ISFIFO(st.st_mode)) return "a pipe";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISDIR(st.st_mode)) return "a folder";
    return "a device";
}

std::int64_t SizeOf(std::FILE* f) {
    struct stat st {};
    if (::fstat(fileno(f), &st) != 0) return -1;
    return st.st_size;
}

bool Seek(std::FILE* f, std::int64_t offset) {
    return ::fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
}

namespace {
// A file system that cannot flush a folder (or a file of this kind) says so with these.
bool FlushUnsupported(int error) {
    return error == EINVAL || error == ENOTSUP || error == EBADF;
}
} // namespace

int FlushFile(std::FILE* f) {
    if (::fdatasync(fileno(f)) == 0 || FlushUnsupported(errno)) return 0;
    return errno;
}

void StartWriteback(std::FILE* f, std::int64_t from, std::int64_t n) {
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(fileno(f), from, n, SYNC_FILE_RANGE_WRITE);
#else
    static_cast<void>(f), static_cast<void>(from), static_cast<void>(n);
#endif
}

int FlushFolder(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that may be written but not read cannot be flushed by its users at all.
    if (fd < 0) return 0;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return FlushUnsupported(error) ? 0 : error;
}

std::FILE* CreateUniqueFile(const std::string& prefix, std::string& created) {
    std::string name = prefix + "XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        const int e = errno;
        ::close(fd);
        ::unlink(name.c_str());
        errno = e;
        return nullptr;
    }
    created = name;
    return f;
}

std::string CreateUniqueFolder(const std::string& prefix) {
    std::string name = prefix + "XXXXXX";
    return ::mkdtemp(name.data()) ? name : std::string();
}

void CopyPermissions(std::FILE* file, const std::string& like) {
    struct stat st {};
    mode_t mode;
    if (::stat(like.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
        // Only root may give a file away, and a group only to one its members are in; the new
        // file then stays the process's own. Set before the mode, which a change of owner may
        // clear bits of.
        if (::fchown(fileno(file), st.st_uid, st.st_gid) != 0) {
            // EPERM: the new file keeps the process's owner and group.
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fileno(file), mode);
}

bool IsReadOnly(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return (st.st_mode & 0222) == 0 || (::access(path.c_str(), W_OK) != 0 && errno == EACCES);
}

void MakeWritable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0)
        ::chmod(path.c_str(), (st.st_mode & 07777) | S_IRUSR | S_IWUSR);
}

int Replace(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int Remove(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int CopyOver(const std::string& from, const std::string& to,
             const std::function<bool(std::int64_t copied)>& copied) {
    // Not std::filesystem::copy_file: it reports a copy cut short by a full disk as an
    // input/output error.
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (in < 0) return errno;
    struct stat st {};
    const int statError = ::fstat(in, &st) == 0 ? 0 : errno;
    if (statError || !S_ISREG(st.st_mode)) {
        ::close(in);
        return statError ? statError : ENOTSUP; // a pipe or a device is not copied
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        return e;
    }
    int error = 0;
    bool inKernel = true; // copy_file_range, where the system has it for these files
    std::unique_ptr<char[]> buffer;
    constexpr std::size_t kChunk = 1 << 20;
    // Told in parts of 2 MiB, so that a reader behind the copy waits little for the next one.
    const std::size_t part = copied ? std::size_t{2} << 20 : std::size_t{1} << 30;
    std::int64_t total = 0;
    if (copied && !copied(0)) error = ECANCELED;
    while (!error) {
        ssize_t n;
#ifdef __linux__
        if (inKernel) {
            n = ::copy_file_range(in, nullptr, out, nullptr, part, 0);
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                          errno == EOPNOTSUPP || errno == EBADF)) {
                inKernel = false;
                continue;
            }
        } else
#endif
        {
            inKernel = false;
            if (!buffer) buffer = std::make_unique<char[]>(kChunk);
            n = ::read(in, buffer.get(), kChunk);
            for (ssize_t done = 0; n > 0 && done < n;) {
                const ssize_t w =
                    ::write(out, buffer.get() + done, static_cast<std::size_t>(n - done));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) {
                    n = -1;
                    if (w == 0) errno = ENOSPC;
                    break;
                }
                done += w;
            }
        }
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        total += n;
        if (copied && !copied(total)) {
            error = ECANCELED;
            break;
        }
    }
    // The copy takes the source's permissions, as a copy does; a device it was written to
    // keeps its own.
    struct stat target {};
    if (::fstat(out, &target) == 0 && S_ISREG(target.st_mode)) ::fchmod(out, st.st_mode & 07777);
    if (::close(out) != 0 && error == 0) error = errno;
    ::close(in);
    return error;
}

long ProcessId() {
    return static_cast<long>(::getpid());
}

bool ProcessEnded(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void* AllocateAligned(std::size_t align, std::size_t n) {
    return std::aligned_alloc(align, (n + align - 1) / align * align);
}

void FreeAligned(void* p) noexcept {
    std::free(p);
}

char* ReservePages(std::size_t n, std::size_t align) {
    void* raw = ::mmap(nullptr, n + align, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto at = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (at + align - 1) & ~(std::uintptr_t{align} - 1);
    if (aligned > at) ::munmap(raw, aligned - at);
    if (const std::uintptr_t tail = at + align - aligned; tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + n), tail);
    char* base = reinterpret_cast<char*>(aligned);
#ifdef MADV_HUGEPAGE
    ::madvise(base, n, MADV_HUGEPAGE); // advice: without huge pages the pages still come
#endif
    return base;
}

void FaultIn(char* from, std::size_t n) {
#ifdef MADV_POPULATE_WRITE
    if (::madvise(from, n, MADV_POPULATE_WRITE) == 0) return;
#endif
    // A system without the call: one write per page.
    TouchPages(from, n);
}

void TouchPages(char* from, std::size_t n) {
    // The pages are fresh, so writing a zero changes nothing.
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (std::size_t o = 0; o < n; o += page)
        *static_cast<volatile char*>(from + o) = 0;
}

void ReleasePages(char* from, std::size_t n) noexcept {
    ::madvise(from, n, MADV_DONTNEED);
}

FileState StateOf(const std::string& path) {
    struct stat st {};
    FileState s;
    if (::stat(path.c_str(), &st) != 0) return s;
    s.device = st.st_dev;
    s.file = st.st_ino;
    s.size = st.st_size;
    s.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

std::unique_ptr<FileLock> FileLock::TryLock(const std::string& path, int& error, bool& opened) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    opened = fd >= 0;
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno;
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileLock>(new FileLock(fd));
}

FileLock::~FileLock() {
    ::close(static_cast<int>(handle_));
}

} // namespace demo::sys

#endif
