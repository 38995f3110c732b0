// Small files that must never be seen half-written, and keeping a bad file aside instead of deleting it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fl {

class AtomicFile {
  public:
    enum class CreateResult { Created, AlreadyExists, Failed };

    // Replaces `file` with `content`: written to a temporary file beside it, synced, renamed over it
    // and the folder synced, so a reader (or the next start after a power cut) finds either the old
    // file or the whole new one. The temporary file's name is unique to this process and this call,
    // so writers never share one; on failure it is removed, false is returned and `error` says why.
    // `mode` is the new file's permission bits (less the process's umask): owner-only by default.
    static bool Write(const std::filesystem::path& file, std::string_view content, std::string& error,
                      unsigned mode = 0600);

    // Like Write, but only when `file` does not exist yet; when two processes race, exactly one
    // creates it and the other gets AlreadyExists (then reads the winner's file).
    static CreateResult CreateNew(const std::filesystem::path& file, std::string_view content,
                                  std::string& error);

    // The whole file, or std::nullopt when it is missing, cannot be read or is not a regular file.
    static std::optional<std::string> Read(const std::filesystem::path& file);

    // Renames `file` to "<name>.<tag>-YYYYMMDD-HHMMSS" in the same folder (with "-2", "-3"... when that
    // name is taken) and returns the new path; an empty path when the rename failed, with the reason
    // in `error` when one is given.
    static std::filesystem::path MoveAside(const std::filesystem::path& file, std::string_view tag,
                                           std::string* error = nullptr);
};

}  // namespace fl
