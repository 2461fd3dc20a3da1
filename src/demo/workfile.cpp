#include "demo/workfile.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "demo/errors.h"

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

std::unique_ptr<WorkFileLock> WorkFileLock::Acquire(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw Error("Cannot open file \"" + path + "\". " +
                    std::generic_category().message(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) throw Error(kWorkFileInUseText);
        throw Error("Cannot lock file \"" + path + "\". " + std::generic_category().message(e));
    }
    return std::unique_ptr<WorkFileLock>(new WorkFileLock(fd));
}

WorkFileLock::~WorkFileLock() { ::close(fd_); }

} // namespace demo
