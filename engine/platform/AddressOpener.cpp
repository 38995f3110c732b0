// Double fork so the opener never becomes a zombie; everything the child needs is prepared beforehand
// because after fork() only async-signal-safe calls are allowed.
#include "engine/platform/AddressOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace fl {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char expected, char actual) {
               return std::tolower(static_cast<unsigned char>(actual)) == expected;
           });
}

// The first executable "xdg-open" on PATH, or empty.
std::string FindOpener() {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        const auto colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
        if (dir.empty() || dir.front() != '/') continue;  // relative PATH entries are not trusted
        std::string candidate = std::string(dir) + "/xdg-open";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

}  // namespace

bool AddressOpener::IsOpenable(std::string_view address) {
    if (address.size() > 8192) return false;
    std::string_view rest;
    if (StartsWithNoCase(address, "https://")) {
        rest = address.substr(8);
    } else if (StartsWithNoCase(address, "http://")) {
        rest = address.substr(7);
    } else {
        return false;
    }
    const auto hostEnd = rest.find_first_of("/?#");
    if (rest.substr(0, hostEnd).empty()) return false;
    return std::all_of(address.begin(), address.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

bool AddressOpener::Open(std::string_view address) {
    if (!IsOpenable(address)) return false;
    const std::string opener = FindOpener();
    if (opener.empty()) {
        std::cerr << "ferrolane: xdg-open not found on PATH; cannot open " << address << '\n';
        return false;
    }
    std::string argument(address);
    char* argv[] = {const_cast<char*>("xdg-open"), argument.data(), nullptr};
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        // Intermediate child: start the opener in a grandchild and leave at once, so the
        // grandchild is adopted by init and the game never has to reap it.
        if (::fork() == 0) {
            const int devNull = ::open("/dev/null", O_RDWR);
            if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
            ::execv(opener.c_str(), argv);
            ::_exit(127);
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace fl
