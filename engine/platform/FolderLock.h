// One process per data folder: an advisory lock on a file in the folder, which the kernel lets go of
// when the process ends, however it ends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace fl {

class FolderLock {
  public:
    enum class Status {
        Held,            // this object holds the folder until it is destroyed
        TakenByAnother,  // another process (or another FolderLock) holds it
        NotAvailable,    // no lock could be taken (the folder cannot be opened, locks unsupported)
    };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes an exclusive flock on "instance.lock" in `folder` (created when missing) and writes this
    // process's id into it; a lock file left by a process that was killed holds no lock and is simply
    // taken over. A folder that may only be read is locked through the file when it exists, otherwise
    // through the folder itself, so two readers of it still exclude each other. For anything but Held,
    // `message` says why (naming the other process when it wrote its id).
    Status Take(const std::filesystem::path& folder, std::string& message);
    void Release();

    static constexpr std::string_view kFileName = "instance.lock";

  private:
    int fd = -1;
};

}  // namespace fl
