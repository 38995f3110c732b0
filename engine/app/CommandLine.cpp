// Command-line parsing for the game.
#include "engine/app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace fl {

namespace {

// Turns argv into a CommandLineResult in one pass and builds the matching help text. The loop
// takes one option at a time, with a lambda fetching its value; engine options are tried first and
// the game's flags after them. Parsing stops at the first error, so callers look at `error` before
// they use the config. Game callbacks run during the pass, so those of earlier flags have already
// run when a later argument fails. Numbers must fill their whole string: "12x" and "" are both
// refused.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// Splits at the first 'x', so "540x960" gives "540" and "960", while "1x2x3" leaves "2x3" for the
// height and fails. `w` may already be written when this returns false. Both sides must lie in 1
// to 16384.
bool ParseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(s.substr(0, x), w) && ParseNumber(s.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= 16384 && h <= 16384;
}

}  // namespace

CommandLineResult ParseCommandLine(int argc, const char* const* argv,
                                   std::span<const CommandLineFlag> gameFlags) {
    CommandLineResult r;
    AppConfig& c = r.config;
    // argv[0] is the program's own name. `value` also advances `i`, so an option's value is not
    // read again as an option.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An empty value is refused rather than read as "not given": `--data-dir ""` from a script
        // with an unset variable must not quietly fall back to the default folder.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                r.error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            if (out.empty()) {
                r.error = arg + " needs a value, not an empty one";
                return false;
            }
            // `--data-dir --headless` forgot the folder: the next option is not taken as one.
            if (out.rfind("--", 0) == 0) {
                // Only a leading "--" is refused. A value such as "-1" passes here and is left to
                // the option's own range check.
                r.error = arg + " needs a value, not the option " + out;
                return false;
            }
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after --help, so a later mistake can set `error` together with
            // showHelp.
            r.showHelp = true;
        } else if (arg == "--headless") {
            c.headless = true;
        } else if (arg == "--fullscreen") {
            c.fullscreen = true;
        } else if (arg == "--physics-debug") {
            c.physicsDebug = true;
        } else if (arg == "--frames") {
            // `value` has already set the error; this break leaves the argument loop.
            if (!value(v)) break;
            if (!ParseNumber(v, c.frames) || c.frames < 1)
                r.error = "--frames needs a whole number of frames, at least 1";
        } else if (arg == "--seed") {
            if (!value(v)) break;
            uint64_t seed = 0;
            if (!ParseNumber(v, seed)) r.error = "--seed needs a whole number";
            // The seed is optional, so `--seed 0` is a real seed and differs from giving none.
            c.seed = seed;
        } else if (arg == "--frame-time") {
            if (!value(v)) break;
            double t = 0;
            // from_chars reads "nan" and "inf"; a NaN passes every comparison below, so test it first.
            // Below a tenth of a millisecond a headless run would crawl through billions of frames.
            if (!ParseNumber(v, t) || !std::isfinite(t) || t < 1e-4 || t > 1)
                r.error = "--frame-time needs seconds from 0.0001 to 1";
            c.fixedFrameSeconds = t;
        } else if (arg == "--size") {
            if (!value(v)) break;
            if (!ParseSize(v, c.width, c.height)) r.error = "--size needs WIDTHxHEIGHT, for example 540x960";
            // Headless runs see the screen the size asks for: what is framed is what a window shows.
            c.virtualWidth = c.width;
            c.virtualHeight = c.height;
        } else if (arg == "--data-dir") {
            if (!value(c.dataDir)) break;
        } else if (arg == "--content-dir") {
            if (!value(c.contentDir)) break;
        } else if (arg == "--stats") {
            if (!value(c.statsFile)) break;
        } else if (arg == "--screenshot") {
            if (!value(c.screenshotFile)) break;
        } else if (arg == "--script") {
            if (!value(c.scriptFile)) break;
        } else {
            // Reached only when no engine option matched, so a game flag with an engine option's
            // name would not get its callback.
            const auto flag = std::find_if(gameFlags.begin(), gameFlags.end(),
                                           [&](const CommandLineFlag& f) { return f.name == arg; });
            if (flag == gameFlags.end()) {
                r.error = "unknown option " + arg + " (see --help)";
            } else if (!flag->valueName.empty()) {
                if (!value(v)) break;
                // Callbacks may be left empty; calling an empty std::function would throw.
                if (flag->givenValue) flag->givenValue(v);
            } else if (flag->given) {
                flag->given();
            }
        }
        if (!r.error.empty()) break;
    }
    // Checked after the loop so that --screenshot and --frames may come in either order. A
    // negative count is the default -1, meaning --frames was not given.
    if (r.error.empty() && !c.screenshotFile.empty() && c.frames < 0)
        r.error = "--screenshot needs --frames N (the frame after which the picture is taken)";
    return r;
}

std::string CommandLineHelp(const std::string& program, std::span<const CommandLineFlag> gameFlags) {
    std::string help = "Usage: " + program + R"( [options]

  --headless          run without window, GPU or sound device (virtual 480x800 screen,
                      fixed frame time); for tests, bots and benchmarks
  --frames N          exit after N frames
  --frame-time S      headless frame time in seconds (default 1/60)
  --seed S            make every random draw reproducible
  --size WxH          window size in points (default 540x960)
  --fullscreen        open full screen
  --data-dir DIR      keep saves and settings in DIR instead of ~/.local/share/ferrolane
  --content-dir DIR   read game content from DIR
  --stats FILE        write run statistics (JSON) to FILE at exit
  --screenshot FILE   write a PNG of the screen after --frames N frames
  --script FILE       replay timed input from FILE
  --physics-debug     draw collider outlines
)";
    for (const CommandLineFlag& f : gameFlags) {
        std::string line = "  " + f.name + (f.valueName.empty() ? "" : " " + f.valueName);
        // Pads to column 22, where the engine's descriptions start: "  --autopilot" has 13
        // characters and gets 9 spaces. A 25-character line grows to 26, keeping one space before
        // its help.
        line.resize(std::max<size_t>(line.size() + 1, 22), ' ');
        help += line + f.help + "\n";
    }
    return help + "  --help              this text\n";
}

}  // namespace fl
