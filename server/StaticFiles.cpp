// The web folder's files: the request's path decoded and checked segment by segment, then resolved
// through any links and checked again against the folder.
#include "server/StaticFiles.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace fl::server {

namespace {

// Turns a request's method and target into a status, a content type and a body read from disk.
// Answer drops the query, then passes the path through Decode and RelativePath, which work on text
// alone, before the file system resolves links and Inside compares the result with the folder.
// That order matters: the segment checks must see decoded bytes, and the folder check must see the
// resolved path. Refused paths and missing files get the same 404. The only state is the root set
// by the constructor, and files are read afresh for each request.
constexpr std::string_view kIndexFile = "index.html";

// Gives 0 to 15, or -1 for a character that is no hex digit, which Decode takes as a broken
// escape.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path's bytes with %XX escapes decoded; nothing on a broken escape.
std::optional<std::string> Decode(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            out += path[i];
            continue;
        }
        // Both digits must lie inside the path: for "%4" at the end, i + 2 equals the size and the
        // path is refused.
        if (i + 2 >= path.size()) return std::nullopt;
        const int high = HexDigit(path[i + 1]), low = HexDigit(path[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // For "%2e" this is 2 * 16 + 14 = 46, a dot. The result is not decoded again, so "%252e"
        // ends as the plain text "%2e".
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// The file's path under the folder named by a decoded request path, or nothing when the request
// path could name anything but a file under it: every segment a plain name (no "", ".", "..",
// hidden name, back-slash or NUL).
std::optional<std::filesystem::path> RelativePath(std::string_view decoded) {
    if (decoded.empty() || decoded.front() != '/') return std::nullopt;
    if (decoded == "/") return std::filesystem::path(kIndexFile);
    if (decoded.find('\0') != std::string_view::npos || decoded.find('\\') != std::string_view::npos)
        return std::nullopt;
    std::filesystem::path relative;
    std::string_view rest = decoded.substr(1);
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        // An empty segment also comes from a trailing slash, so "/sub/" is refused while "/" alone
        // was answered above.
        if (segment.empty() || segment.front() == '.') return std::nullopt;
        relative /= std::filesystem::path(std::string(segment));
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
    }
    return relative;
}

// Compares whole path components, not characters: with the folder /srv/web, the file /srv/web2/a
// differs at the second name and is outside. The folder itself is not inside either, as nothing of
// the file's path is left over.
bool Inside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    const auto [f, r] = std::mismatch(file.begin(), file.end(), folder.begin(), folder.end());
    return r == folder.end() && f != file.end();
}

StaticAnswer NotFound() {
    return StaticAnswer{404, "text/plain; charset=utf-8", "not found"};
}

}  // namespace

StaticFiles::StaticFiles(const std::filesystem::path& root) {
    std::error_code error;
    // Inside compares components literally, so the root needs its links resolved just as Answer
    // resolves each file's.
    root_ = std::filesystem::canonical(root, error);
    if (error || !std::filesystem::is_directory(root_, error))
        throw std::invalid_argument("--web: " + root.string() + " is not a folder");
}

std::string_view StaticFiles::ContentType(const std::filesystem::path& file) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kTypes{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".txt", "text/plain; charset=utf-8"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".webmanifest", "application/manifest+json"},
        {".ogg", "audio/ogg"},
        {".data", "application/octet-stream"},
    }};
    const std::string extension = file.extension().string();
    // Only the extension's letters are lowered, so the endings in the table must stay lower case:
    // ".PNG" finds ".png". A name without an extension matches nothing and falls through to the
    // default.
    for (const auto& [ending, type] : kTypes)
        if (std::equal(extension.begin(), extension.end(), ending.begin(), ending.end(),
                       [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; }))
            return type;
    return "application/octet-stream";
}

StaticAnswer StaticFiles::Answer(std::string_view method, std::string_view target) const {
    if (method != "GET") return StaticAnswer{405, "text/plain; charset=utf-8", "method not allowed"};
    // Cut before decoding, so an escaped "%3F" stays part of the file name instead of starting a
    // query.
    const std::string_view path = target.substr(0, target.find_first_of("?#"));
    const std::optional<std::string> decoded = Decode(path);
    if (!decoded) return NotFound();
    const std::optional<std::filesystem::path> relative = RelativePath(*decoded);
    if (!relative) return NotFound();
    // Links inside the folder are followed, but what they lead to must be inside it too.
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(root_ / *relative, error);
    if (error || !Inside(file, root_) || !std::filesystem::is_regular_file(file, error)) return NotFound();
    std::ifstream in(file, std::ios::binary);
    if (!in) return StaticAnswer{500, "text/plain; charset=utf-8", "cannot read the file"};
    std::string body{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return StaticAnswer{500, "text/plain; charset=utf-8", "cannot read the file"};
    // The type follows the resolved file: a link a.html leading to b.txt is sent as plain text.
    return StaticAnswer{200, std::string(ContentType(file)), std::move(body)};
}

}  // namespace fl::server
