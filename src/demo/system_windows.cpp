// SPDX-License-Identifier: GPL-3.0-or-later
// The system layer on Windows. Every path goes to the system as UTF-16, so names outside the
// ANSI code page work; sizes and offsets are 64-bit; Windows' error codes become errno values.
#ifdef _WIN32

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <random>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <io.h>
#include <malloc.h>
#include <sys/stat.h>

#include "demo/win32.h"

#include "demo/system.h"

namespace demo::sys {

namespace {

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

std::string Narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), s.data(), n,
                          nullptr, nullptr);
    return s;
}

// The errno value closest to a Windows error code.
int ErrnoOf(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANNOT_MAKE:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_COMMITMENT_LIMIT:
        return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    default:
        return EIO;
    }
}

int LastErrno() {
    return ErrnoOf(::GetLastError());
}

HANDLE HandleOf(std::FILE* f) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(f)));
}

// Six letters and digits from a generator seeded once per process.
std::string RandomTail() {
    static std::mt19937_64 generator{std::random_device{}() ^
                                     static_cast<std::uint64_t>(::GetCurrentProcessId()) ^
                                     static_cast<std::uint64_t>(::GetTickCount64())};
    static constexpr char kChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string tail(6, ' ');
    for (char& c : tail)
        c = kChars[generator() % (sizeof kChars - 1)];
    return tail;
}

} // namespace

std::filesystem::path PathOf(std::string_view utf8) {
    return std::filesystem::path(Wide(utf8));
}

std::string TextOf(const std::filesystem::path& path) {
    return Narrow(path.native());
}

std::string ErrorText(int error) {
    // The texts of the C library on Linux, so that a message reads the same on both systems;
    // Windows' own library words several of them differently.
    switch (error) {
    case ENOENT:
        return "No such file or directory";
    case EACCES:
        return "Permission denied";
    case EBUSY:
        return "The file is in use by another program";
    case EEXIST:
        return "File exists";
    case ENOSPC:
        return "No space left on device";
    case ENOMEM:
        return "Cannot allocate memory";
    case EMFILE:
        return "Too many open files";
    case ENAMETOOLONG:
        return "File name too long";
    case ENOTDIR:
        return "Not a directory";
    case EISDIR:
        return "Is a directory";
    case EXDEV:
        return "Invalid cross-device link";
    case ENOTEMPTY:
        return "Directory not empty";
    case EINVAL:
        return "Invalid argument";
    case EIO:
        return "Input/output error";
    case EROFS:
        return "Read-only file system";
    case EFBIG:
        return "File too large";
    default:
        return std::generic_category().message(error);
    }
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    if (std::strcmp(mode, "rb") != 0) return ::_wfopen(Wide(path).c_str(), Wide(mode).c_str());
    // With delete sharing, so that the console's stop handler can remove a work file that is
    // being read (it goes when the process ends), as on POSIX systems.
    HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errno = LastErrno();
        return nullptr;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(h);
        errno = EMFILE;
        return nullptr;
    }
    std::FILE* f = ::_fdopen(fd, "rb");
    if (!f) {
        const int e = errno;
        ::_close(fd);
        errno = e;
    }
    return f;
}

std::string KindIfNotRegular(std::FILE* f) {
    switch (::GetFileType(HandleOf(f))) {
    case FILE_TYPE_DISK:
        return {};
    case FILE_TYPE_PIPE:
        return "a pipe";
    default:
        return "a device";
    }
}

std::int64_t SizeOf(std::FILE* f) {
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(HandleOf(f), &size)) {
        errno = LastErrno();
        return -1;
    }
    return size.QuadPart;
}

bool Seek(std::FILE* f, std::int64_t offset) {
    return ::_fseeki64(f, offset, SEEK_SET) == 0;
}

int FlushFile(std::FILE* f) {
    if (::FlushFileBuffers(HandleOf(f))) return 0;
    const DWORD code = ::GetLastError();
    // Devices and some network file systems cannot be flushed.
    if (code == ERROR_INVALID_HANDLE || code == ERROR_INVALID_FUNCTION ||
        code == ERROR_NOT_SUPPORTED)
        return 0;
    return ErrnoOf(code);
}

void StartWriteback(std::FILE*, std::int64_t, std::int64_t) {}

int FlushFolder(const std::string&) {
    return 0; // Replace moves with MOVEFILE_WRITE_THROUGH
}

std::FILE* CreateUniqueFile(const std::string& prefix, std::string& created) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = prefix + RandomTail();
        const int fd =
            ::_wopen(Wide(name).c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                     _S_IREAD | _S_IWRITE);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        std::FILE* f = ::_wfdopen(fd, L"wb");
        if (!f) {
            const int e = errno;
            ::_close(fd);
            ::_wunlink(Wide(name).c_str());
            errno = e;
            return nullptr;
        }
        created = name;
        return f;
    }
    errno = EEXIST;
    return nullptr;
}

std::string CreateUniqueFolder(const std::string& prefix) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = prefix + RandomTail();
        if (::CreateDirectoryW(Wide(name).c_str(), nullptr)) return name;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) {
            errno = LastErrno();
            return {};
        }
    }
    errno = EEXIST;
    return {};
}

// A new file has the usual attributes; a read-only target cannot be replaced on Windows at all,
// so there is nothing to carry over.
void CopyPermissions(std::FILE*, const std::string&) {}

bool IsReadOnly(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void MakeWritable(const std::string& path) {
    const std::wstring w = Wide(path);
    const DWORD attributes = ::GetFileAttributesW(w.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        ::SetFileAttributesW(w.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
}

namespace {
int Move(const std::wstring& wFrom, const std::wstring& wTo) {
    // Whether another handle is open on the target: an open that shares nothing fails then,
    // whatever sharing that handle allows. A target held with delete sharing could otherwise be
    // replaced under its reader on some systems, or fail with "access denied" on others.
    enum class Target { Held, Deletable, Other };
    auto probe = [&wTo] {
        HANDLE h = ::CreateFileW(wTo.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return ::GetLastError() == ERROR_SHARING_VIOLATION ? Target::Held : Target::Other;
        ::CloseHandle(h);
        const DWORD attributes = ::GetFileAttributesW(wTo.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY)
                   ? Target::Deletable
                   : Target::Other;
    };
    // A virus scanner or an indexer may hold the target for a moment; a program that has it
    // open for longer makes the move fail, and the target stays as it was.
    for (int attempt = 0;; ++attempt) {
        const bool held = probe() == Target::Held;
        if (!held && ::MoveFileExW(wFrom.c_str(), wTo.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        const DWORD code = held ? ERROR_SHARING_VIOLATION : ::GetLastError();
        if (code != ERROR_SHARING_VIOLATION && code != ERROR_ACCESS_DENIED &&
            code != ERROR_USER_MAPPED_FILE)
            return ErrnoOf(code);
        if (attempt == 10) {
            // Windows says "access denied" also when the target is only open elsewhere, or
            // mapped by a program that closed its handle: a file that may be deleted and still
            // cannot be replaced is in use.
            const Target now = probe();
            return now == Target::Held || (now == Target::Deletable && code == ERROR_ACCESS_DENIED)
                       ? EBUSY
                       : ErrnoOf(code);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
} // namespace

int Replace(const std::string& from, const std::string& to) {
    const std::wstring wFrom = Wide(from), wTo = Wide(to);
    // Whether a read-only file may be replaced is decided before (see OutFile); the move itself
    // would refuse it. The new file is read-only as the old one was.
    const DWORD old = ::GetFileAttributesW(wTo.c_str());
    const bool readOnly = old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY) != 0;
    if (readOnly) ::SetFileAttributesW(wTo.c_str(), old & ~DWORD{FILE_ATTRIBUTE_READONLY});
    const int error = Move(wFrom, wTo);
    const DWORD now = ::GetFileAttributesW(wTo.c_str());
    if (readOnly && now != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributesW(wTo.c_str(), now | FILE_ATTRIBUTE_READONLY);
    return error;
}

int Remove(const std::string& path) {
    return ::DeleteFileW(Wide(path).c_str()) ? 0 : LastErrno();
}

int CopyOver(const std::string& from, const std::string& to,
             const std::function<bool(std::int64_t copied)>& copied) {
    // The C++ library's copy takes every file on a drive for the same one (Windows' C library
    // gives no file numbers), so it refuses to replace any. The copy is told of at its end only.
    if (!::CopyFileW(Wide(from).c_str(), Wide(to).c_str(), FALSE)) return LastErrno();
    if (copied) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!::GetFileAttributesExW(Wide(to).c_str(), GetFileExInfoStandard, &data))
            return LastErrno();
        copied(static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) |
                                         data.nFileSizeLow));
    }
    return 0;
}

long ProcessId() {
    return static_cast<long>(::GetCurrentProcessId());
}

bool ProcessEnded(long pid) {
    HANDLE process =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process) return ::GetLastError() == ERROR_INVALID_PARAMETER; // no such process
    DWORD code = 0;
    const bool ended = ::GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    ::CloseHandle(process);
    return ended;
}

void* AllocateAligned(std::size_t align, std::size_t n) {
    return ::_aligned_malloc(n, align);
}

void FreeAligned(void* p) noexcept {
    ::_aligned_free(p);
}

char* ReservePages(std::size_t n, std::size_t align) {
    void* raw = ::VirtualAlloc(nullptr, n + align, MEM_RESERVE, PAGE_READWRITE);
    if (!raw) throw std::bad_alloc();
    const auto at = reinterpret_cast<std::uintptr_t>(raw);
    return reinterpret_cast<char*>((at + align - 1) & ~(std::uintptr_t{align} - 1));
}

void FaultIn(char* from, std::size_t n) {
    TouchPages(from, n);
}

// Committing the pages first: reserved space has none behind it until then.
void TouchPages(char* from, std::size_t n) {
    if (!::VirtualAlloc(from, n, MEM_COMMIT, PAGE_READWRITE)) throw std::bad_alloc();
    static const std::size_t page = [] {
        SYSTEM_INFO info;
        ::GetSystemInfo(&info);
        return static_cast<std::size_t>(info.dwPageSize);
    }();
    for (std::size_t o = 0; o < n; o += page)
        *static_cast<volatile char*>(from + o) = 0;
}

void ReleasePages(char* from, std::size_t n) noexcept {
    ::VirtualFree(from, n, MEM_DECOMMIT);
}

FileState StateOf(const std::string& path) {
    FileState s;
    HANDLE h = ::CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return s;
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileInformationByHandle(h, &info)) {
        s.device = info.dwVolumeSerialNumber;
        s.file = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
        s.size = static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) |
                                           info.nFileSizeLow);
        // 100 ns steps since 1601; only differences matter here.
        s.modifiedNs =
            static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                      info.ftLastWriteTime.dwLowDateTime) *
            100;
    }
    ::CloseHandle(h);
    return s;
}

namespace {
// The lock covers one byte far beyond any file's end: Windows' locks keep other handles from
// the bytes they cover, and the locked file must stay readable and writable.
constexpr DWORD kLockOffsetHigh = 0x40000000;
} // namespace

std::unique_ptr<FileLock> FileLock::TryLock(const std::string& path, int& error, bool& opened) {
    HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    opened = h != INVALID_HANDLE_VALUE;
    if (h == INVALID_HANDLE_VALUE) {
        error = LastErrno();
        return nullptr;
    }
    OVERLAPPED at{};
    at.OffsetHigh = kLockOffsetHigh;
    if (!::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD code = ::GetLastError();
        ::CloseHandle(h);
        error =
            code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING ? EWOULDBLOCK : ErrnoOf(code);
        return nullptr;
    }
    return std::unique_ptr<FileLock>(new FileLock(reinterpret_cast<std::intptr_t>(h)));
}

FileLock::~FileLock() {
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

} // namespace demo::sys

#endif
