// Finds font files by file name. Search order: the folders in FL_FONT_DIR (colon-separated), the
// folders set with SetSearchDirs (the game's setting), <content>/fonts, then the system font folders
// (/usr/share/fonts, /usr/local/share/fonts, the user's font folders). Folders are searched with
// their subfolders; each folder's listing is read once.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fl {

class FontLocator {
  public:
    static void SetSearchDirs(std::vector<std::filesystem::path> dirs);
    static std::vector<std::filesystem::path> SearchDirs();
    // The full path of `fileName`, or empty with `error` saying where it looked.
    static std::filesystem::path Find(std::string_view fileName, std::string& error);
    // Forgets the folder listings (after fonts were installed or the settings changed).
    static void Rescan();
};

}  // namespace fl
