// The files of one folder served beside the score scripts (--web DIR), so one command serves the
// browser build of the game and the scripts it calls. Only regular files under the folder answer:
// no path leaves it (by "..", an escaped "..", or a link pointing out), folders are never listed,
// hidden names are never served.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace fl::server {

struct StaticAnswer {
    int status = 404;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
};

class StaticFiles {
  public:
    // Throws std::invalid_argument when `root` is not a folder.
    explicit StaticFiles(const std::filesystem::path& root);

    // The answer to a GET of `target` (path and query as sent): the file with its content type,
    // 404 for anything that is not a file under the folder, 405 for other methods. "/" is the
    // folder's index.html.
    StaticAnswer Answer(std::string_view method, std::string_view target) const;

    static std::string_view ContentType(const std::filesystem::path& file);

  private:
    std::filesystem::path root_;  // canonical
};

}  // namespace fl::server
