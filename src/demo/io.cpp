// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/io.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>

#include "demo/errors.h"
#include "demo/system.h"

namespace fs = std::filesystem;

namespace demo {

namespace {
constexpr std::size_t kBufferSize = 1 << 20;
// Reads go through a smaller buffer: it stays in the cache between the copy and the parsing, and a
// first read in a process brings a quarter of the pages in.
constexpr std::size_t kReadBufferSize = 256 << 10;

WriteFaultHook& FaultHook() {
    static WriteFaultHook hook;
    return hook;
}
int InjectedFault(const std::string& target, std::int64_t offset) {
    return FaultHook() ? FaultHook()(target, offset) : 0;
}
} // namespace

void SetWriteFaultHook(WriteFaultHook hook) {
    FaultHook() = std::move(hook);
}

std::string OpenErrorText(const std::string& path, int error) {
    return "Cannot open file \"" + path + "\". " + sys::ErrorText(error);
}

InFile::InFile(const std::string& path) : path_(path) {
    open();
}

InFile::InFile(const std::string& path, Arriving& arriving, std::int64_t size)
    : path_(path), arriving_(&arriving), size_(size) {
    open();
}

void InFile::open() {
    std::error_code ec;
    const std::string& path = path_;
    if (fs::is_directory(sys::PathOf(path), ec)) throw Error(OpenErrorText(path, EISDIR));
    if (IsTemporaryName(path))
        throw Error("\"" + path +
                    "\" is the temporary file of a save that did not finish, not a demo.");
    f_ = sys::OpenFile(path, "rb");
    if (!f_) throw Error(OpenErrorText(path, errno));
    if (const std::string kind = sys::KindIfNotRegular(f_); !kind.empty()) {
        std::fclose(f_);
        throw Error("Cannot open file \"" + path + "\". It is " + kind +
                    ", not a regular file: no demo can be read from it.");
    }
    std::setvbuf(f_, nullptr, _IONBF, 0);
    const std::int64_t size = sys::SizeOf(f_);
    if (size < 0) {
        int e = errno;
        std::fclose(f_);
        f_ = nullptr;
        throw Error(OpenErrorText(path, e));
    }
    if (!arriving_) size_ = size;
    // Small files get a buffer of their own size: opening one must stay cheap.
    bufCap_ = static_cast<std::size_t>(std::clamp<std::int64_t>(size_, 1, kReadBufferSize));
    constexpr std::size_t kAlign = 64;
    buf_.reset(static_cast<unsigned char*>(sys::AllocateAligned(kAlign, bufCap_)));
    if (!buf_) {
        std::fclose(f_);
        f_ = nullptr;
        throw std::bad_alloc();
    }
    data_ = buf_.get();
}

InFile::InFile(std::string name, const std::uint8_t* data, std::size_t size)
    : path_(std::move(name)), size_(static_cast<std::int64_t>(size)), data_(data), bufCap_(size),
      bufLen_(size) {}

void FreeBuffer::operator()(unsigned char* p) const noexcept {
    sys::FreeAligned(p);
}

InFile::~InFile() {
    if (f_) std::fclose(f_);
}

bool InFile::fill() {
    bufStart_ += static_cast<std::int64_t>(bufLen_);
    bufPos_ = 0;
    bufLen_ = 0;
    if (!f_) return false; // bytes in memory are all in the buffer from the start
    const std::size_t want = readable(bufCap_);
    if (want == 0) return false;
    bufLen_ = std::fread(buf_.get(), 1, want, f_);
    if (bufLen_ == 0 && std::ferror(f_))
        throw Error("Read error in file \"" + path_ + "\". " + sys::ErrorText(errno));
    return bufLen_ > 0;
}

void InFile::seek(std::int64_t offset) {
    if (offset >= bufStart_ && offset <= bufStart_ + static_cast<std::int64_t>(bufLen_)) {
        bufPos_ = static_cast<std::size_t>(offset - bufStart_);
        return;
    }
    if (!f_) {
        // In memory: the buffer is the whole again, or nothing past its end.
        const bool inside = offset >= 0 && offset <= size_;
        bufStart_ = inside ? 0 : offset;
        bufLen_ = inside ? static_cast<std::size_t>(size_) : 0;
        bufPos_ = inside ? static_cast<std::size_t>(offset) : 0;
        return;
    }
    if (!sys::Seek(f_, offset))
        throw Error("Seek error in file \"" + path_ + "\". " + sys::ErrorText(errno));
    bufStart_ = offset;
    bufLen_ = 0;
    bufPos_ = 0;
}

std::size_t InFile::read(void* dst, std::size_t n) {
    auto* out = static_cast<unsigned char*>(dst);
    std::size_t done = 0;
    while (done < n) {
        if (bufPos_ == bufLen_) {
            // Large reads go straight to the destination.
            if (f_ && n - done >= bufCap_) {
                bufStart_ += static_cast<std::int64_t>(bufLen_);
                bufLen_ = bufPos_ = 0;
                const std::size_t want = readable(n - done);
                if (want == 0) break;
                std::size_t got = std::fread(out + done, 1, want, f_);
                if (got == 0 && std::ferror(f_))
                    throw Error("Read error in file \"" + path_ + "\". " + sys::ErrorText(errno));
                bufStart_ += static_cast<std::int64_t>(got);
                done += got;
                if (got < want) break;
                continue;
            }
            if (!fill()) break;
        }
        std::size_t take = std::min(n - done, bufLen_ - bufPos_);
        std::memcpy(out + done, data_ + bufPos_, take);
        bufPos_ += take;
        done += take;
    }
    return done;
}

std::size_t InFile::readable(std::size_t n) {
    if (!arriving_) return n;
    const std::int64_t at = bufStart_ + static_cast<std::int64_t>(bufLen_);
    const std::int64_t end = std::min(size_, at + static_cast<std::int64_t>(n));
    const std::int64_t there = std::min(end, arriving_->waitFor(end));
    return there > at ? static_cast<std::size_t>(there - at) : 0;
}

int InFile::get() {
    if (bufPos_ == bufLen_ && !fill()) return -1;
    return data_[bufPos_++];
}

namespace {
constexpr std::string_view kTempMark = ".reelwick-tmp-";
// A replaced file kept aside while the other outputs of a CommitAll are moved.
constexpr std::string_view kOldMark = ".reelwick-old-";
constexpr std::size_t kMaxNameBytes = 255;

// ".NAME<mark>": what every temporary file of target NAME starts with. A long NAME is cut so that
// the whole name still fits the file system's limit.
std::string MarkedPrefix(const std::string& name, std::string_view mark) {
    const std::size_t tail = mark.size() + 1 + 20 + 1 + 6;
    std::string prefix = ".";
    prefix += name.substr(0, kMaxNameBytes > tail ? kMaxNameBytes - tail : 0);
    prefix += mark;
    return prefix;
}
std::string TempPrefix(const std::string& name) {
    return MarkedPrefix(name, kTempMark);
}

// The process id in a marked file's name ("PID-XXXXXX" after the mark), or 0.
long MarkedOwner(std::string_view name, std::string_view mark) {
    const std::size_t at = name.rfind(mark);
    if (name.empty() || name[0] != '.' || at == std::string_view::npos) return 0;
    std::string_view rest = name.substr(at + mark.size());
    if (rest.size() < 8 || rest[rest.size() - 7] != '-') return 0;
    rest.remove_suffix(7);
    long long pid = 0;
    for (char c : rest) {
        if (c < '0' || c > '9' || pid > 1'000'000'000) return 0;
        pid = pid * 10 + (c - '0');
    }
    return static_cast<long>(pid);
}
long TempOwner(std::string_view name) {
    return MarkedOwner(name, kTempMark);
}

// The file names beside a target that outputs to it leave: each starts with prefix and carries
// mark before the process id.
struct Marked {
    std::string prefix;
    std::string_view mark;
};

// In one walk of dir: calls visit(path, i) with each regular file whose name is of kinds[i] and
// whose process (by its mark) has ended. One of a live process is left alone, also when only
// the reuse of its number keeps it alive.
template <typename Visit>
void ForEachStale(const fs::path& dir, const std::vector<Marked>& kinds, Visit visit) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = sys::TextOf(it->path().filename());
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (name.compare(0, kinds[i].prefix.size(), kinds[i].prefix) != 0) continue;
            const long owner = MarkedOwner(name, kinds[i].mark);
            if (owner <= 0 || owner == sys::ProcessId() || !sys::ProcessEnded(owner)) continue;
            std::error_code typeError;
            if (it->symlink_status(typeError).type() == fs::file_type::regular)
                visit(sys::TextOf(it->path()), i);
        }
    }
}

// The folder's entries to the disk, so that a move into it survives a power cut. 0 or the error.
int FlushFolder(const fs::path& dir, const std::string& target) {
    if (int e = InjectedFault(target, kFaultAtFolderFlush)) return e;
    return sys::FlushFolder(sys::TextOf(dir));
}

fs::path FolderOf(const std::string& path) {
    fs::path dir = sys::PathOf(path).parent_path();
    return dir.empty() ? fs::path(".") : dir;
}
} // namespace

bool IsTemporaryName(const std::string& path) {
    return TempOwner(sys::TextOf(sys::PathOf(path).filename())) > 0;
}

ReadOnlyTarget::ReadOnlyTarget(const std::string& target)
    : Error("\"" + target + "\" is read-only, so it was not replaced.") {}

std::string ReplacedFile(const std::string& path) {
    fs::path p = sys::PathOf(path);
    // As many links as the system itself follows before it gives up on a loop.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return sys::TextOf(p);
}

bool IsReadOnlyTarget(const std::string& path) {
    return sys::IsReadOnly(ReplacedFile(path));
}

bool RestoreInterruptedReplace(const std::string& path) {
    // The temporary files of earlier outputs whose process has ended (killed in the middle, or
    // the machine went down) go in the same walk of the folder.
    const std::string dest = ReplacedFile(path);
    const std::string name = sys::TextOf(sys::PathOf(dest).filename());
    bool restored = false;
    ForEachStale(FolderOf(dest),
                 {{TempPrefix(name), kTempMark}, {MarkedPrefix(name, kOldMark), kOldMark}},
                 [&](const std::string& file, std::size_t kind) {
                     if (kind == 0)
                         sys::Remove(file);
                     else if (!restored && sys::Replace(file, dest) == 0)
                         restored = true;
                 });
    return restored;
}

OutFile::OutFile(const std::string& target, bool replaceReadOnly)
    : target_(target), dest_(ReplacedFile(target)) {
    const fs::path dir = FolderOf(dest_);
    const std::string prefix = TempPrefix(sys::TextOf(sys::PathOf(dest_).filename()));
    RestoreInterruptedReplace(dest_);
    if (!replaceReadOnly && sys::IsReadOnly(dest_)) throw ReadOnlyTarget(target);
    f_ = sys::CreateUniqueFile(
        sys::TextOf(dir / sys::PathOf(prefix + std::to_string(sys::ProcessId()) + "-")), temp_);
    if (!f_) throw Error("Cannot create file \"" + target + "\". " + sys::ErrorText(errno));
    // A new file gets the usual permissions; a replaced one keeps its own, and its owner.
    sys::CopyPermissions(f_, dest_);
    std::setvbuf(f_, nullptr, _IONBF, 0);
}

OutFile::~OutFile() {
    if (f_) std::fclose(f_);
    if (!committed_ && !temp_.empty()) sys::Remove(temp_);
}

void OutFile::fail(int error) {
    throw Error("Cannot write file \"" + target_ + "\". " + sys::ErrorText(error));
}

void OutFile::flush() {
    if (bufLen_ == 0) return;
    if (int e = InjectedFault(target_, written_ - static_cast<std::int64_t>(bufLen_))) fail(e);
    if (std::fwrite(buf_.get(), 1, bufLen_, f_) != bufLen_) fail(errno ? errno : EIO);
    bufLen_ = 0;
    startWriteback();
}

void OutFile::startWriteback() {
    // The disk starts on what was written while the rest is still being made, so that the flush
    // before the move only waits for the tail. Advice only: the flush checks for errors.
    const std::int64_t onDisk = written_ - static_cast<std::int64_t>(bufLen_);
    if (onDisk - writebackFrom_ < static_cast<std::int64_t>(kBufferSize)) return;
    sys::StartWriteback(f_, writebackFrom_, onDisk - writebackFrom_);
    writebackFrom_ = onDisk;
}

void OutFile::write(const void* src, std::size_t n) {
    if (n == 0) return; // an empty buffer may have no address at all
    written_ += static_cast<std::int64_t>(n);
    if (n > bufCap_ - bufLen_) {
        // The buffer grows up to its full size only for outputs that need it.
        if (bufCap_ < kBufferSize && bufLen_ + n <= kBufferSize) {
            std::size_t cap = std::max<std::size_t>(bufCap_ * 4, 4096);
            while (cap < bufLen_ + n)
                cap *= 2;
            cap = std::min(cap, kBufferSize);
            auto grown = std::make_unique_for_overwrite<unsigned char[]>(cap);
            if (bufLen_) std::memcpy(grown.get(), buf_.get(), bufLen_);
            buf_ = std::move(grown);
            bufCap_ = cap;
        } else {
            flush();
            if (n >= bufCap_) {
                if (int e = InjectedFault(target_, written_ - static_cast<std::int64_t>(n)))
                    fail(e);
                if (std::fwrite(src, 1, n, f_) != n) fail(errno ? errno : EIO);
                startWriteback();
                return;
            }
        }
    }
    std::memcpy(buf_.get() + bufLen_, src, n);
    bufLen_ += n;
}

void OutFile::close() {
    if (!f_) return;
    flush();
    // The bytes reach the disk before the move over the target: a crash after the move must not
    // leave an empty or partial file in the target's place.
    int error = InjectedFault(target_, kFaultAtFileFlush);
    if (!error) error = sys::FlushFile(f_);
    if (error) fail(error);
    std::FILE* f = f_;
    f_ = nullptr;
    buf_.reset();
    bufCap_ = 0;
    if (std::fclose(f) != 0) fail(errno ? errno : EIO);
}

void OutFile::rename() {
    close();
    if (int e = InjectedFault(target_, kFaultAtMove)) fail(e);
    if (int e = sys::Replace(temp_, dest_)) fail(e);
    committed_ = true;
}

void OutFile::checkReplaceable() const {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(sys::PathOf(dest_), ec);
    int error = 0;
    // A name above the usual limit of a file name (255 bytes, or UTF-16 units on Windows) is
    // refused here: some systems would only say at the move that there is no such file.
    if (sys::PathOf(dest_).filename().native().size() > kMaxNameBytes)
        error = ENAMETOOLONG;
    else if (st.type() == fs::file_type::directory)
        error = EISDIR;
    else if (ec && ec != std::errc::no_such_file_or_directory)
        error = ec.value();
    if (error)
        throw Error("Cannot replace \"" + target_ + "\". " + sys::ErrorText(error) +
                    ". Nothing was replaced; every existing file is as it was.");
}

void OutFile::commit() {
    CommitAll({this});
}

namespace {
// A file replaced by CommitAll, kept aside as "old" (empty: there was none) until every move is
// done.
struct Replaced {
    std::string dest;
    std::string old;
};

// Keeps the file at dest aside under a marked name beside it: a second link to it where the
// file system has them, else a copy. The file at dest stays in place until the move replaces
// it. Returns the name, or throws Error.
std::string KeepAside(const std::string& target, const std::string& dest, int index) {
    std::string number = std::to_string(index);
    number.insert(0, number.size() < 6 ? 6 - number.size() : 0, '0');
    const fs::path old =
        FolderOf(dest) /
        sys::PathOf(MarkedPrefix(sys::TextOf(sys::PathOf(dest).filename()), kOldMark) +
                    std::to_string(sys::ProcessId()) + "-" + number);
    const std::string oldName = sys::TextOf(old);
    sys::Remove(oldName);
    std::error_code ec;
    fs::create_hard_link(sys::PathOf(dest), old, ec);
    if (ec) {
        if (int e = sys::CopyOver(dest, oldName)) {
            sys::Remove(oldName);
            throw Error("Cannot keep \"" + target + "\" aside before it is replaced. " +
                        sys::ErrorText(e));
        }
    }
    return oldName;
}

// Undoes the moves of a failed CommitAll; returns what could not be undone, for the user.
std::string PutBack(const std::vector<Replaced>& moved) {
    std::string left;
    for (const Replaced& r : moved) {
        const int e = r.old.empty() ? sys::Remove(r.dest) : sys::Replace(r.old, r.dest);
        if (e && !r.old.empty())
            left += " The old \"" + r.dest + "\" could not be put back (" + sys::ErrorText(e) +
                    "); it is kept as \"" + r.old + "\".";
    }
    return left;
}
} // namespace

void OutFile::CommitAll(const std::vector<OutFile*>& files) {
    for (OutFile* f : files)
        f->close();
    if (files.size() > 1)
        for (const OutFile* f : files)
            f->checkReplaceable();
    // A single move replaces its target at once: nothing to keep aside.
    const bool keepAside = files.size() > 1;
    std::vector<Replaced> moved;
    try {
        for (OutFile* f : files) {
            std::error_code ec;
            const bool exists =
                keepAside && fs::exists(fs::symlink_status(sys::PathOf(f->dest_), ec));
            Replaced r{f->dest_,
                       exists ? KeepAside(f->target_, f->dest_, static_cast<int>(moved.size()))
                              : ""};
            try {
                f->rename();
            } catch (...) {
                if (!r.old.empty()) sys::Remove(r.old);
                throw;
            }
            moved.push_back(std::move(r));
        }
    } catch (const Error& e) {
        if (!keepAside) throw; // a single move: its error says it all
        const std::string left = PutBack(moved);
        std::string text = std::string(e.what()) + ".";
        if (moved.empty())
            text += " Nothing was replaced; every existing file is as it was.";
        else if (left.empty())
            text += " The files already replaced (" + std::to_string(moved.size()) + " of " +
                    std::to_string(files.size()) +
                    ") were put back; every existing file is as it was.";
        else
            text += left;
        throw Error(text);
    }
    for (const Replaced& r : moved)
        if (!r.old.empty()) sys::Remove(r.old);
    std::vector<fs::path> flushed;
    for (OutFile* f : files) {
        fs::path dir = FolderOf(f->dest_);
        if (std::find(flushed.begin(), flushed.end(), dir) != flushed.end()) continue;
        flushed.push_back(dir);
        if (int e = FlushFolder(dir, f->target_))
            throw Error("\"" + f->target_ +
                        "\" was written, but its folder could not be flushed to the disk. " +
                        sys::ErrorText(e) + ". A power cut may still undo the change.");
    }
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    const fs::path pa = sys::PathOf(a), pb = sys::PathOf(b);
    if (fs::exists(pa, ec) && fs::exists(pb, ec)) return fs::equivalent(pa, pb, ec);
    return fs::weakly_canonical(fs::absolute(pa), ec) == fs::weakly_canonical(fs::absolute(pb), ec);
}

} // namespace demo
