// flock(2) rather than fcntl locks: it belongs to the open file, not to the process, so two
// FolderLocks in one process exclude each other too, and it survives nothing but the process.
#include "engine/platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fl {
namespace {

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// The id the holder wrote, or empty.
std::string HolderId(int fd) {
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) return {};
    std::string id(text, static_cast<std::size_t>(got));
    id = id.substr(0, id.find_first_not_of("0123456789"));
    return id;
}

}  // namespace

FolderLock::~FolderLock() {
    Release();
}

void FolderLock::Release() {
    if (fd >= 0) ::close(fd);  // closing the last descriptor of the open file drops its lock
    fd = -1;
}

FolderLock::Status FolderLock::Take(const std::filesystem::path& folder, std::string& message) {
    Release();
    const std::filesystem::path file = folder / kFileName;
    // O_NOFOLLOW: the file is truncated below, so it must be the folder's own file, never a link.
    bool writable = true;
    int handle = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    int err = errno;
    if (handle < 0 && (err == EACCES || err == EROFS || err == EPERM)) {
        writable = false;
        handle = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        err = errno;
        if (handle < 0 && err == ENOENT) {
            handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            err = errno;
        }
    }
    if (handle < 0) {
        message = "cannot open the lock file " + file.string() + ": " + ErrnoText(err);
        return Status::NotAvailable;
    }
    struct stat info {};
    if (::fstat(handle, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
        ::close(handle);
        message = "the lock file " + file.string() + " is not a regular file";
        return Status::NotAvailable;
    }
    int rc;
    do rc = ::flock(handle, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        err = errno;
        if (err == EWOULDBLOCK) {
            const std::string holder = S_ISREG(info.st_mode) ? HolderId(handle) : "";
            message = "the data folder " + folder.string() + " is in use by " +
                      (holder.empty() ? std::string("another process") : "process " + holder);
            ::close(handle);
            return Status::TakenByAnother;
        }
        ::close(handle);
        message = "cannot lock " + file.string() + ": " + ErrnoText(err);
        return Status::NotAvailable;
    }
    if (writable) {
        // Whatever a killed holder left is replaced; the id is only for the message above.
        const std::string id = std::to_string(::getpid()) + "\n";
        if (::ftruncate(handle, 0) != 0 || ::pwrite(handle, id.data(), id.size(), 0) < 0) {
            // The lock is held all the same; only the other copy's message loses the id.
        }
    }
    fd = handle;
    return Status::Held;
}

}  // namespace fl
