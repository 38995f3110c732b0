// Read-only folders for tests that may run as root, whom file permissions do not stop: the folder is
// handed to the unprivileged account and the code under test runs in a child process under it.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace fl::test {

inline bool RunningAsRoot() {
    return ::geteuid() == 0;
}

struct Account {
    uid_t uid = 65534;
    gid_t gid = 65534;
};

inline Account UnprivilegedAccount() {
    Account who;
    if (const passwd* entry = ::getpwnam("nobody")) {
        who.uid = entry->pw_uid;
        who.gid = entry->pw_gid;
    }
    return who;
}

// In a child process: becomes the unprivileged account when running as root. False when that failed.
inline bool DropPrivileges() {
    if (!RunningAsRoot()) return true;
    const Account who = UnprivilegedAccount();
    return ::setgroups(0, nullptr) == 0 && ::setresgid(who.gid, who.gid, who.gid) == 0 &&
           ::setresuid(who.uid, who.uid, who.uid) == 0;
}

// Gives `root` and everything in it to the account DropPrivileges becomes (nothing to do unless root).
inline bool GiveToUnprivileged(const std::filesystem::path& root) {
    if (!RunningAsRoot()) return true;
    const Account who = UnprivilegedAccount();
    if (::lchown(root.c_str(), who.uid, who.gid) != 0) return false;
    if (!std::filesystem::is_directory(root)) return true;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (::lchown(entry.path().c_str(), who.uid, who.gid) != 0) return false;
    return true;
}

// Takes every write permission away from `folder`'s files and from the folder itself.
inline void MakeReadOnly(const std::filesystem::path& folder) {
    using std::filesystem::perms;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            std::filesystem::permissions(entry.path(),
                                         perms::owner_read | perms::group_read | perms::others_read);
    std::filesystem::permissions(folder, perms::owner_read | perms::owner_exec | perms::group_read |
                                             perms::group_exec | perms::others_read | perms::others_exec);
}

// Runs `body` in a child process under the unprivileged account, its stderr going to `errLog`; what
// it returns (or "cannot drop privileges") comes back as text.
inline std::string RunUnprivileged(const std::function<std::string()>& body,
                                   const std::filesystem::path& errLog) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        if (std::FILE* f = std::freopen(errLog.c_str(), "w", stderr)) (void)f;
        const std::string result = DropPrivileges() ? body() : "cannot drop privileges";
        const bool ok = ::write(fds[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        ::_exit(ok ? 0 : 1);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[1024];
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(got));
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    return result;
}

}  // namespace fl::test
