// Write-to-temporary, sync, rename (or link for create-only): the standard crash-safe file update.
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include "engine/platform/DataFolder.h"

namespace fl {
namespace {

// `err` is errno as the failing call left it (read before anything else can change it).
std::string ErrnoText(const std::string& what, int err) {
    return what + ": " + std::strerror(err);
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    DataFolder::Persist();
}

int RenameNoReplace(const char* from, const char* to) {
#if defined(__EMSCRIPTEN__)
    // The browser's file system has no renameat2 (and one tab per save): check, then rename.
    (void)from;
    (void)to;
    errno = ENOSYS;
    return -1;
#else
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#endif
}

// Puts `temp` at `file` unless `file` exists (EEXIST): link() refuses an existing target, which makes
// "first writer wins" atomic. The browser's file system has no links, and one tab per save (the
// page's lock) makes a check first enough there.
int PlaceNew(const char* temp, const char* file) {
#if defined(__EMSCRIPTEN__)
    struct stat info {};
    if (::lstat(file, &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(temp, file);
#else
    return ::link(temp, file);
#endif
}

// A name beside `file` no other writer uses: this process's id, a counter and random bits, so a
// temporary file left by a killed process whose id was reused is never in the way.
std::filesystem::path TemporaryName(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u-%08x", static_cast<long>(::getpid()), counter++,
                  salt ^ static_cast<unsigned>(std::random_device{}()));
    std::filesystem::path temp = file;
    temp += suffix;
    return temp;
}

// Writes `content` into a new temporary file beside `file` and syncs it; returns its path or empty.
// On failure nothing is left behind.
std::filesystem::path WriteTemporary(const std::filesystem::path& file, std::string_view content,
                                     unsigned mode, std::string& error) {
    std::filesystem::path temp;
    int fd = -1;
    int lastErrno = 0;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = TemporaryName(file);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        lastErrno = errno;
        if (fd < 0 && lastErrno != EEXIST) break;
    }
    if (fd < 0) {
        error = ErrnoText("create a temporary file beside " + file.string(), lastErrno);
        return {};
    }
    const char* data = content.data();
    std::size_t left = content.size();
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        // A write of nothing with no error (a full device) says no more than ENOSPC would.
        if (written <= 0) {
            const int err = written < 0 ? errno : ENOSPC;
            error = ErrnoText("write " + temp.string(), err);
            ok = false;
        } else {
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    if (ok && ::fsync(fd) != 0) {
        const int err = errno;
        error = ErrnoText("sync " + temp.string(), err);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        const int err = errno;
        error = ErrnoText("close " + temp.string(), err);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return {};
    }
    return temp;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

}  // namespace

bool AtomicFile::Write(const std::filesystem::path& file, std::string_view content, std::string& error,
                       unsigned mode) {
    const auto temp = WriteTemporary(file, content, mode, error);
    if (temp.empty()) return false;
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int err = errno;
        error = ErrnoText("rename " + temp.string() + " to " + file.string(), err);
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(file.parent_path());
    return true;
}

AtomicFile::CreateResult AtomicFile::CreateNew(const std::filesystem::path& file, std::string_view content,
                                               std::string& error) {
    const auto temp = WriteTemporary(file, content, 0600, error);
    if (temp.empty()) return CreateResult::Failed;
    CreateResult result = CreateResult::Created;
    if (PlaceNew(temp.c_str(), file.c_str()) != 0) {
        const int err = errno;
        if (err == EEXIST) {
            result = CreateResult::AlreadyExists;
        } else {
            error = ErrnoText("link " + temp.string() + " to " + file.string(), err);
            result = CreateResult::Failed;
        }
    }
    ::unlink(temp.c_str());
    if (result == CreateResult::Created) SyncFolder(file.parent_path());
    return result;
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Only a regular file has contents to read: a folder or a device in its place reads as unreadable.
    struct stat info {};
    std::optional<std::string> content;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        content.emplace();
        char buffer[8192];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                content.reset();
                break;
            }
            if (got == 0) break;
            content->append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return content;
}

std::filesystem::path AtomicFile::MoveAside(const std::filesystem::path& file, std::string_view tag,
                                            std::string* error) {
    const std::string base = file.filename().string() + "." + std::string(tag) + "-" + TimeStamp();
    auto fail = [&](int err) {
        if (error != nullptr) *error = std::strerror(err);
        return std::filesystem::path();
    };
    for (int attempt = 1; attempt < 100; ++attempt) {
        std::filesystem::path aside = file.parent_path() / base;
        if (attempt > 1) aside += "-" + std::to_string(attempt);
        // RENAME_NOREPLACE keeps an earlier kept copy from being overwritten by a racing process.
        if (RenameNoReplace(file.c_str(), aside.c_str()) == 0) {
            SyncFolder(file.parent_path());
            return aside;
        }
        const int err = errno;
        if (err == EEXIST) continue;
        if (err != EINVAL && err != ENOSYS) return fail(err);
        // The file system cannot refuse a replace: check first, then rename.
        std::error_code ec;
        if (std::filesystem::exists(aside, ec) || ec) continue;
        if (::rename(file.c_str(), aside.c_str()) != 0) return fail(errno);
        SyncFolder(file.parent_path());
        return aside;
    }
    return fail(EEXIST);
}

}  // namespace fl
