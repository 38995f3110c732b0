// Command-line parsing for ferrolane-server: "--name value" or "--name=value".
#include "server/ServerOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <stdexcept>

#ifndef FL_DEFAULT_CONTENT_DIR
// A build can define this first; this relative fallback is resolved against the working directory,
// and DefaultOffersFile uses it only when the environment names no directory.
#define FL_DEFAULT_CONTENT_DIR "content"
#endif

namespace fl::server {
namespace {

// Rejections in the parser go through here, so each message starts with the option's name. Being
// noreturn, it lets callers carry on after a failed check without an else branch.
[[noreturn]] void Bad(std::string_view option, std::string_view why) {
    throw std::invalid_argument(std::string(option) + ": " + std::string(why));
}

// Both bounds are inclusive. Callers rely on them to make their narrowing casts lossless, so widen
// a range only together with the type of the field it fills.
long long Integer(std::string_view option, std::string_view text, long long low, long long high) {
    long long value = 0;
    // from_chars needs no terminating zero, which a view cut out of "--name=value" lacks. It skips
    // no leading spaces and takes no "+" sign.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing the end pointer refuses trailing text: "10s" parses as 10 but stops at the "s".
    // Empty text and values too large for long long arrive as an error code.
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high)
        Bad(option, "needs a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    return value;
}

// "HOST:PORT", "[IPV6]:PORT" or ":PORT" (loopback).
void ParseListen(std::string_view text, ServerOptions& options) {
    // Splitting at the last colon keeps those of an IPv6 address in the host: "[::1]:8080" splits
    // at index 5 into "[::1]" and "8080", and the brackets then come off.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) Bad("--listen", "needs ADDRESS:PORT");
    std::string_view host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    options.host = host.empty() ? "127.0.0.1" : std::string(host);
    // An empty port, as in "localhost:", fails in Integer; 0 is allowed and means a free port.
    options.port = static_cast<std::uint16_t>(Integer("--listen", text.substr(colon + 1), 0, 65535));
}

// The result starts and ends with a slash: "" gives "/", "scores" gives "/scores/", and "/scores/"
// stays as it is.
std::string BasePath(std::string_view text) {
    std::string path(text);
    // The empty test must come first, since front() needs a character; after this line there is at
    // least one, so back() below is valid.
    if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
    if (path.back() != '/') path += '/';
    // This matches two dots anywhere, so a name such as "a..b" is refused as well.
    if (path.find("..") != std::string::npos) Bad("--base-path", "must not contain \"..\"");
    return path;
}

// "*" or one origin as a browser sends it: scheme, host and optional port, nothing after.
std::string AllowOrigin(std::string_view text) {
    if (text == "*") return "*";
    const std::size_t scheme = text.find("://");
    const std::string_view s = scheme == std::string_view::npos ? "" : text.substr(0, scheme);
    const std::string_view host = scheme == std::string_view::npos ? "" : text.substr(scheme + 3);
    const bool plain = !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
    if ((s != "http" && s != "https") || !plain)
        Bad("--allow-origin", "must be * or an origin such as https://example.org:8443");
    return std::string(text);
}

// Names must match in full, dashes included. A repeated option replaces its earlier value, except
// --trusted-proxy, which adds to a list. "--threads 0" is refused: one thread per core comes from
// leaving the option out.
void Apply(std::string_view name, std::string_view value, CommandLine& line) {
    ServerOptions& o = line.options;
    ServerLimits& l = o.limits;
    if (name == "--listen")
        ParseListen(value, o);
    else if (name == "--db")
        o.database = std::string(value);
    else if (name == "--offers") {
        // The path alone cannot tell a given file from the default that ParseCommandLine put
        // there, so the flag records it.
        o.offersFile = std::string(value);
        line.offersGiven = true;
    } else if (name == "--threads")
        o.threads = static_cast<int>(Integer(name, value, 1, 1024));
    else if (name == "--base-path")
        o.basePath = BasePath(value);
    else if (name == "--rate-limit")
        l.requestsPerSecond = static_cast<double>(Integer(name, value, 0, 10000000));
    else if (name == "--rate-burst")
        l.requestBurst = static_cast<double>(Integer(name, value, 1, 10000000));
    else if (name == "--max-connections")
        l.maxConnections = static_cast<int>(Integer(name, value, 1, 1000000));
    else if (name == "--max-connections-per-address")
        l.maxConnectionsPerAddress = static_cast<int>(Integer(name, value, 0, 1000000));
    else if (name == "--timeout")
        l.timeout = std::chrono::seconds(Integer(name, value, 1, 3600));
    else if (name == "--max-body")
        l.maxBodyBytes = static_cast<std::size_t>(Integer(name, value, 256, 1 << 20));
    else if (name == "--max-queued-posts")
        l.maxQueuedPosts = static_cast<std::size_t>(Integer(name, value, 1, 10000000));
    else if (name == "--trusted-proxy")
        o.trustedProxies.emplace_back(value);
    else if (name == "--cache-refresh-ms")
        o.cacheRefresh = std::chrono::milliseconds(Integer(name, value, 10, 1000));
    else if (name == "--summary")
        o.summaryInterval = std::chrono::seconds(Integer(name, value, 0, 86400));
    else if (name == "--port-file")
        line.portFile = std::string(value);
    else if (name == "--web")
        o.webRoot = std::string(value);
    else if (name == "--allow-origin")
        o.allowOrigin = AllowOrigin(value);
    else
        Bad(name, "unknown option (see --help)");
}

}  // namespace

// The arguments must not include the program's name, which would be refused as unexpected.
// Settings not mentioned keep the initializers of ServerOptions, and an exception discards the
// partly filled result.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    // Set before the loop so that --offers can replace it.
    line.options.offersFile = DefaultOffersFile();
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Parsing goes on after a help request, so a bad option later in the line still throws.
        if (arg == "--help" || arg == "-h") {
            line.help = true;
            continue;
        }
        // substr clamps its length, so an empty or one-character argument is refused here without
        // an out-of-range error.
        if (arg.substr(0, 2) != "--") Bad(arg, "unexpected argument");
        // The first "=" ends the name and later ones belong to the value: "--db=a=b" gives "--db"
        // and "a=b".
        const std::size_t eq = arg.find('=');
        if (eq != std::string_view::npos) {
            Apply(arg.substr(0, eq), arg.substr(eq + 1), line);
        } else {
            // The next word is an option, not a value: "--db --help" must not name a file "--help".
            // A value that starts with "--" can be given as --name=value.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) Bad(arg, "needs a value");
            // The increment consumes the value so the loop does not read it as an option. A single
            // dash passes: "--rate-limit -5" reaches Integer, which refuses it by range.
            Apply(arg, args[++i], line);
        }
    }
    return line;
}

// The defaults here are plain text, not taken from ServerOptions.h: a changed initializer, or an
// option added to Apply, needs its line here changed too.
std::string CommandLineHelp() {
    return "Usage: ferrolane-server [options]\n"
           "  --listen ADDR:PORT        address to serve on (default 127.0.0.1:8080; port 0 picks one)\n"
           "  --db LOCATION             SQLite file (default ferrolane-scores.db) or "
           "postgresql://user@host/db\n"
           "  --offers FILE             missions and challenges data (default content/server/offers.json)\n"
           "  --threads N               request threads, one io_context each (default: one per core)\n"
           "  --base-path PATH          path in front of the script names (default /)\n"
           "  --rate-limit N            requests per second per address, 0 = off (default 20)\n"
           "  --rate-burst N            requests an address may send at once (default 60)\n"
           "  --max-connections N       open connections in all (default 10000)\n"
           "  --max-connections-per-address N   0 = off (default 64)\n"
           "  --timeout SECONDS         a request must arrive within this; idle connections close (default "
           "10)\n"
           "  --max-body BYTES          largest request body (default 4096)\n"
           "  --max-queued-posts N      posts waiting for the writer before new ones are refused (default "
           "20000)\n"
           "  --trusted-proxy ADDR      a load balancer whose X-Forwarded-For names the client (repeatable)\n"
           "  --cache-refresh-ms MS     ranking cache refresh period, at most 1000 (default 500)\n"
           "  --summary SECONDS         period of the summary log line, 0 = off (default 60)\n"
           "  --port-file FILE          write the port served on to FILE once listening\n"
           "  --web DIR                 also serve the files under DIR (the browser build), \"/\" its index.html\n"
           "  --allow-origin ORIGIN     let pages from ORIGIN (or * for any) call the scripts\n"
           "GET /healthz answers \"ok\" while the writer and the ranking cache work. SIGTERM or SIGINT "
           "stops\n"
           "accepting, finishes the requests in flight and exits.\n";
}

std::filesystem::path DefaultOffersFile() {
    const char* content = std::getenv("FL_CONTENT_DIR");
    // An empty variable counts as unset, and the pointer is tested before it is read. With
    // FL_CONTENT_DIR=/srv/data the result is /srv/data/server/offers.json; whether the file exists
    // is not checked here.
    const std::filesystem::path root = content && *content ? content : FL_DEFAULT_CONTENT_DIR;
    return root / "server" / "offers.json";
}

}  // namespace fl::server
