#include "demo/io.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "demo/errors.h"

namespace fs = std::filesystem;

namespace demo {

namespace {
constexpr std::size_t kBufferSize = 1 << 20;

std::string SystemText(int error) { return std::generic_category().message(error); }
} // namespace

namespace {
WriteFaultHook& FaultHook() {
    static WriteFaultHook hook;
    return hook;
}
int InjectedFault(const std::string& target, std::int64_t offset) {
    return FaultHook() ? FaultHook()(target, offset) : 0;
}
} // namespace

void SetWriteFaultHook(WriteFaultHook hook) { FaultHook() = std::move(hook); }

std::string OpenErrorText(const std::string& path, int error) {
    return "Cannot open file \"" + path + "\". " + SystemText(error);
}

InFile::InFile(const std::string& path) : path_(path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) throw Error(OpenErrorText(path, EISDIR));
    f_ = std::fopen(path.c_str(), "rb");
    if (!f_) throw Error(OpenErrorText(path, errno));
    std::setvbuf(f_, nullptr, _IONBF, 0);
    struct stat st {};
    if (fstat(fileno(f_), &st) != 0) {
        int e = errno;
        std::fclose(f_);
        throw Error(OpenErrorText(path, e));
    }
    size_ = st.st_size;
    // Small files get a buffer of their own size: opening one must stay cheap.
    bufCap_ = static_cast<std::size_t>(std::clamp<std::int64_t>(size_, 1, kBufferSize));
    constexpr std::size_t kAlign = 64;
    buf_.reset(static_cast<unsigned char*>(
        std::aligned_alloc(kAlign, (bufCap_ + kAlign - 1) / kAlign * kAlign)));
    if (!buf_) {
        std::fclose(f_);
        throw std::bad_alloc();
    }
}

void FreeBuffer::operator()(unsigned char* p) const noexcept { std::free(p); }

InFile::~InFile() {
    if (f_) std::fclose(f_);
}

bool InFile::fill() {
    bufStart_ += static_cast<std::int64_t>(bufLen_);
    bufPos_ = 0;
    bufLen_ = std::fread(buf_.get(), 1, bufCap_, f_);
    if (bufLen_ == 0 && std::ferror(f_))
        throw Error("Read error in file \"" + path_ + "\". " + SystemText(errno));
    return bufLen_ > 0;
}

void InFile::seek(std::int64_t offset) {
    if (offset >= bufStart_ && offset <= bufStart_ + static_cast<std::int64_t>(bufLen_)) {
        bufPos_ = static_cast<std::size_t>(offset - bufStart_);
        return;
    }
    if (fseeko(f_, offset, SEEK_SET) != 0)
        throw Error("Seek error in file \"" + path_ + "\". " + SystemText(errno));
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
            if (n - done >= bufCap_) {
                bufStart_ += static_cast<std::int64_t>(bufLen_);
                bufLen_ = bufPos_ = 0;
                std::size_t want = n - done;
                std::size_t got = std::fread(out + done, 1, want, f_);
                if (got == 0 && std::ferror(f_))
                    throw Error("Read error in file \"" + path_ + "\". " + SystemText(errno));
                bufStart_ += static_cast<std::int64_t>(got);
                done += got;
                if (got < want) break;
                continue;
            }
            if (!fill()) break;
        }
        std::size_t take = std::min(n - done, bufLen_ - bufPos_);
        std::memcpy(out + done, buf_.get() + bufPos_, take);
        bufPos_ += take;
        done += take;
    }
    return done;
}

int InFile::get() {
    if (bufPos_ == bufLen_ && !fill()) return -1;
    return buf_[bufPos_++];
}

OutFile::OutFile(const std::string& target) : target_(target) {
    fs::path t(target);
    fs::path dir = t.parent_path();
    if (dir.empty()) dir = ".";
    std::string hidden = ".";
    hidden += t.filename().string();
    hidden += ".XXXXXX";
    std::string pattern = (dir / hidden).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) throw Error("Cannot create file \"" + target + "\". " + SystemText(errno));
    temp_ = name.data();
    // A new file gets the usual permissions; a replaced one keeps its own.
    struct stat st {};
    mode_t mode;
    if (stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    f_ = fdopen(fd, "wb");
    if (!f_) {
        int e = errno;
        ::close(fd);
        std::remove(temp_.c_str());
        throw Error("Cannot create file \"" + target + "\". " + SystemText(e));
    }
    std::setvbuf(f_, nullptr, _IONBF, 0);
}

OutFile::~OutFile() {
    if (f_) std::fclose(f_);
    if (!committed_ && !temp_.empty()) std::remove(temp_.c_str());
}

void OutFile::fail(int error) {
    throw Error("Cannot write file \"" + target_ + "\". " + SystemText(error));
}

void OutFile::flush() {
    if (bufLen_ == 0) return;
    if (int e = InjectedFault(target_, written_ - static_cast<std::int64_t>(bufLen_))) fail(e);
    if (std::fwrite(buf_.get(), 1, bufLen_, f_) != bufLen_) fail(errno ? errno : EIO);
    bufLen_ = 0;
}

void OutFile::write(const void* src, std::size_t n) {
    if (n == 0) return; // an empty buffer may have no address at all
    written_ += static_cast<std::int64_t>(n);
    if (n > bufCap_ - bufLen_) {
        // The buffer grows up to its full size only for outputs that need it.
        if (bufCap_ < kBufferSize && bufLen_ + n <= kBufferSize) {
            std::size_t cap = std::max<std::size_t>(bufCap_ * 4, 4096);
            while (cap < bufLen_ + n) cap *= 2;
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
    std::FILE* f = f_;
    f_ = nullptr;
    buf_.reset();
    bufCap_ = 0;
    if (std::fclose(f) != 0) fail(errno ? errno : EIO);
}

void OutFile::commit() {
    close();
    std::error_code ec;
    if (int e = InjectedFault(target_, -1)) fail(e);
    fs::rename(temp_, target_, ec);
    if (ec) fail(ec.value());
    committed_ = true;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
    return fs::weakly_canonical(fs::absolute(a), ec) == fs::weakly_canonical(fs::absolute(b), ec);
}

} // namespace demo
