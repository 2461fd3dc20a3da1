// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/workfile.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "demo/errors.h"
#include "demo/io.h"
#include "demo/model.h"

namespace demo {

WorkFileStamp StampOf(const std::string& path) {
    struct stat st {};
    WorkFileStamp s;
    if (::stat(path.c_str(), &st) != 0) return s;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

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

void OwnBytes(const std::vector<TMsg*>& records, const std::string& workFile) {
    std::unique_ptr<InFile> in;
    // All bytes are read before any record takes them, so a failure leaves every record as it
    // was.
    std::vector<std::unique_ptr<Bytes>> fetched(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TMsg& r = *records[i];
        if (r.data || r.len <= 0) continue;
        if (!in) in = std::make_unique<InFile>(workFile);
        auto bytes = std::make_unique<Bytes>(static_cast<std::size_t>(r.len));
        bool whole = r.pos >= 0 && r.pos + static_cast<std::int64_t>(r.len) <= in->size();
        if (whole) {
            if (in->tell() != r.pos) in->seek(r.pos);
            whole = in->read(bytes->data(), bytes->size()) == bytes->size();
        }
        if (!whole)
            throw Error("The work file \"" + workFile + "\" is too short: the message at offset " +
                        std::to_string(r.pos) + " needs " + std::to_string(r.len) +
                        " bytes, the file holds " + std::to_string(in->size()));
        if ((*bytes)[0] != static_cast<std::uint8_t>(r.kind))
            throw Error("The work file \"" + workFile + "\" has changed: the message at offset " +
                        std::to_string(r.pos) + " starts with " + std::to_string((*bytes)[0]) +
                        " instead of its kind " + std::to_string(r.kind));
        fetched[i] = std::move(bytes);
    }
    for (std::size_t i = 0; i < records.size(); ++i)
        if (fetched[i]) records[i]->data = std::move(fetched[i]);
}

namespace {
// A work file left read-only (copied from a read-only demo by an earlier run, or by another
// program) is made writable again; its inode stays, so a lock held on it stays too.
void MakeWritable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0)
        ::chmod(path.c_str(), (st.st_mode & 07777) | S_IRUSR | S_IWUSR);
}
} // namespace

std::error_code CopyToWorkFile(const std::string& source, const std::string& workFile) {
    std::error_code ec;
    MakeWritable(workFile);
    std::filesystem::copy_file(std::filesystem::path(source), std::filesystem::path(workFile),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return ec;
    // The copy takes the source's permissions: a read-only demo would give a work file that
    // the next open could not replace.
    std::filesystem::permissions(std::filesystem::path(workFile),
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ec);
    return ec;
}

std::unique_ptr<WorkFileLock> WorkFileLock::Acquire(const std::string& path) {
    MakeWritable(path);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw Error("Cannot open file \"" + path + "\". " + std::generic_category().message(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) throw Error(kWorkFileInUseText);
        throw Error("Cannot lock file \"" + path + "\". " + std::generic_category().message(e));
    }
    return std::unique_ptr<WorkFileLock>(new WorkFileLock(fd));
}

WorkFileLock::~WorkFileLock() {
    ::close(fd_);
}

} // namespace demo
