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
#include <fstream>
#include <sstream>

namespace fl {
namespace {

std::string ErrnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes `content` into a new temporary file beside `file` and syncs it; returns its path or empty.
std::filesystem::path WriteTemporary(const std::filesystem::path& file, std::string_view content,
                                     std::string& error) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = file;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = ErrnoText("create temporary file");
        return {};
    }
    const char* data = content.data();
    std::size_t left = content.size();
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        ok = written > 0;
        if (ok) {
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    if (!ok) error = ErrnoText("write temporary file");
    if (ok && ::fsync(fd) != 0) {
        error = ErrnoText("sync temporary file");
        ok = false;
    }
    ::close(fd);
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

bool AtomicFile::Write(const std::filesystem::path& file, std::string_view content, std::string& error) {
    const auto temp = WriteTemporary(file, content, error);
    if (temp.empty()) return false;
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        error = ErrnoText("rename into place");
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(file.parent_path());
    return true;
}

AtomicFile::CreateResult AtomicFile::CreateNew(const std::filesystem::path& file, std::string_view content,
                                               std::string& error) {
    const auto temp = WriteTemporary(file, content, error);
    if (temp.empty()) return CreateResult::Failed;
    // link() refuses an existing target, which makes "first writer wins" atomic.
    CreateResult result = CreateResult::Created;
    if (::link(temp.c_str(), file.c_str()) != 0) {
        if (errno == EEXIST) {
            result = CreateResult::AlreadyExists;
        } else {
            error = ErrnoText("link into place");
            result = CreateResult::Failed;
        }
    }
    ::unlink(temp.c_str());
    if (result == CreateResult::Created) SyncFolder(file.parent_path());
    return result;
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return content.str();
}

std::filesystem::path AtomicFile::MoveAside(const std::filesystem::path& file, std::string_view tag) {
    const std::string base = file.filename().string() + "." + std::string(tag) + "-" + TimeStamp();
    for (int attempt = 1; attempt < 100; ++attempt) {
        std::filesystem::path aside = file.parent_path() / base;
        if (attempt > 1) aside += "-" + std::to_string(attempt);
        // RENAME_NOREPLACE keeps an earlier kept copy from being overwritten by a racing process.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            SyncFolder(file.parent_path());
            return aside;
        }
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return {};
        // The file system cannot refuse a replace: check first, then rename.
        std::error_code ec;
        if (std::filesystem::exists(aside, ec) || ec) continue;
        if (::rename(file.c_str(), aside.c_str()) != 0) return {};
        SyncFolder(file.parent_path());
        return aside;
    }
    return {};
}

}  // namespace fl
