// Parsing and replaying input scripts.
#include "engine/input/InputScript.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/time/Time.h"

namespace fl {

namespace {

// Holds the named predicates shared by RegisterCondition, Check and the waitfor command. The map
// is built on first use, so code running during static initialisation can already register. The
// std::less<> comparator lets Check search by string_view without building a string.
std::map<std::string, std::function<bool()>, std::less<>>& Conditions() {
    static std::map<std::string, std::function<bool()>, std::less<>> conditions;
    return conditions;
}

// Empty until SetScreenshotHandler fills it, so the screenshot command tests it before calling.
std::function<void(const std::string&)>& ScreenshotHandler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

constexpr double kDefaultSwipeSeconds = 0.15;
constexpr double kDefaultTimeout = 30;

// Splits on any whitespace, so tabs, runs of spaces and a carriage return at the line's end all
// vanish. A blank line gives an empty list.
std::vector<std::string> Tokens(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for the negative
    // values a plain char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The whole token must be a finite number: "12px" stops strtod before the end, and "inf" or "nan"
// fails isfinite. `out` may be overwritten even when the result is false.
bool Number(const std::string& token, double& out) {
    if (token.empty()) return false;
    char* end = nullptr;
    out = std::strtod(token.c_str(), &end);
    return end == token.c_str() + token.size() && std::isfinite(out);
}

// Letter case does not matter, and two names may share a key, as "back" and "escape" do. `key`
// keeps its value when the name is unknown.
bool KeyByName(const std::string& name, Key& key) {
    static const std::map<std::string, Key, std::less<>> keys = {
        {"left", Key::Left},    {"right", Key::Right},   {"up", Key::Up},       {"down", Key::Down},
        {"w", Key::W},          {"a", Key::A},           {"s", Key::S},         {"d", Key::D},
        {"space", Key::Space},  {"escape", Key::Escape}, {"back", Key::Escape}, {"return", Key::Return},
        {"enter", Key::Return}, {"f3", Key::F3}};
    auto it = keys.find(Lower(name));
    if (it == keys.end()) return false;
    key = it->second;
    return true;
}

}  // namespace

// --- parsing -------------------------------------------------------------------------------------

bool InputScript::ParseLine(std::string_view line, Command& c, std::string& error) {
    // The line must hold at least one token, because t[0] is read unchecked; Parse skips blank
    // lines before calling.
    std::vector<std::string> t = Tokens(line);
    const std::string verb = Lower(t[0]);
    // `at` is the next unread token, shared by the helpers below. need only checks that enough
    // tokens remain, while coord and seconds consume one each without a bounds check, so need has
    // to come first.
    size_t at = 1;
    auto need = [&](size_t n, const char* usage) {
        if (t.size() < at + n) {
            error = std::string("expected: ") + usage;
            return false;
        }
        return true;
    };
    // A percentage is kept as a fraction and becomes pixels only at replay: "50%" gives 0.5 with
    // percent set, while "50" gives 50 pixels.
    auto coord = [&](Coord& out) {
        std::string s = t[at++];
        out.percent = !s.empty() && s.back() == '%';
        if (out.percent) s.pop_back();
        double v = 0;
        if (!Number(s, v)) {
            error = "'" + t[at - 1] + "' is not a number of pixels or a percentage";
            return false;
        }
        out.value = static_cast<float>(out.percent ? v / 100.0 : v);
        return true;
    };
    auto seconds = [&](double& out) {
        if (!Number(t[at++], out) || out < 0) {
            error = "'" + t[at - 1] + "' is not a number of seconds";
            return false;
        }
        return true;
    };

    static const std::map<std::string, Kind, std::less<>> verbs = {{"wait", Kind::Wait},
                                                                   {"waitfor", Kind::WaitFor},
                                                                   {"tap", Kind::Tap},
                                                                   {"press", Kind::Press},
                                                                   {"move", Kind::Move},
                                                                   {"release", Kind::Release},
                                                                   {"swipe", Kind::Swipe},
                                                                   {"key", Kind::KeyTap},
                                                                   {"keydown", Kind::KeyDown},
                                                                   {"keyup", Kind::KeyUp},
                                                                   {"type", Kind::Type},
                                                                   {"screenshot", Kind::Screenshot},
                                                                   {"quit", Kind::Quit}};
    auto v = verbs.find(verb);
    if (v == verbs.end()) {
        error = "unknown command '" + t[0] + "'";
        return false;
    }
    c.kind = v->second;
    std::vector<std::string> options;  // the options this command takes
    switch (c.kind) {
        case Kind::Wait:
            if (!need(1, "wait SECONDS") || !seconds(c.seconds)) return false;
            options = {"real"};
            break;
        case Kind::WaitFor:
            if (!need(1, "waitfor CONDITION [timeout SECONDS]")) return false;
            c.text = t[at++];
            // The default goes in first so that the option loop can overwrite it when a timeout is
            // given.
            c.seconds = kDefaultTimeout;
            options = {"timeout"};
            break;
        case Kind::Tap:
            // Only this form fills c.text, which is how RunCommand tells a named tap from one at
            // coordinates. A lone "@" is too short to be a name and is read as a coordinate
            // instead.
            if (at < t.size() && t[at].size() > 1 && t[at][0] == '@') {
                c.text = t[at++].substr(1);
                options = {"finger"};
                break;
            }
            [[fallthrough]];
        case Kind::Press:
        case Kind::Move:
            if (!need(2, "X Y") || !coord(c.x) || !coord(c.y)) return false;
            options = c.kind == Kind::Move ? std::vector<std::string>{"finger", "in"}
                                           : std::vector<std::string>{"finger"};
            break;
        case Kind::Release:
            options = {"finger"};
            break;
        case Kind::Swipe: {
            if (!need(2, "swipe left|right|up|down LENGTH [from X Y] [in SECONDS] [finger N]")) return false;
            // The word becomes a unit step with y up. Replay multiplies it by the length, and its
            // x decides whether a percentage is taken of the width or the height.
            const std::string dir = Lower(t[at++]);
            if (dir == "left")
                c.direction = {-1, 0};
            else if (dir == "right")
                c.direction = {1, 0};
            else if (dir == "up")
                c.direction = {0, 1};
            else if (dir == "down")
                c.direction = {0, -1};
            else {
                error = "a swipe goes left, right, up or down, not '" + dir + "'";
                return false;
            }
            if (!coord(c.length)) return false;
            c.seconds = kDefaultSwipeSeconds;
            options = {"finger", "in", "from"};
            break;
        }
        case Kind::KeyTap:
        case Kind::KeyDown:
        case Kind::KeyUp:
            if (!need(1, "key NAME")) return false;
            if (!KeyByName(t[at], c.key)) {
                error = "unknown key '" + t[at] + "' (left right up down w a s d space escape return f3)";
                return false;
            }
            ++at;
            break;
        case Kind::Type: {
            // The rest of the line, words joined by one space; "\n" is the Return key, "\b" the
            // backspace key.
            if (!need(1, "type TEXT")) return false;
            std::string text;
            // Takes every remaining token, so the option loop finds nothing left and a word such
            // as "finger" is typed, not read as an option.
            for (; at < t.size(); ++at) text += (text.empty() ? "" : " ") + t[at];
            // Each two-character escape shrinks to one control character, so ab\n goes from 4
            // characters to 3. The search resumes where the replacement was made, which no longer
            // holds a backslash.
            for (const auto& [escape, key] : {std::pair{"\\n", '\n'}, std::pair{"\\b", '\b'}})
                for (std::size_t i = 0; (i = text.find(escape, i)) != std::string::npos;) text.replace(i, 2, 1, key);
            c.text = std::move(text);
            break;
        }
        case Kind::Screenshot:
            if (!need(1, "screenshot FILE")) return false;
            c.text = t[at++];
            break;
        case Kind::Quit:
            break;
    }
    // Options may come in any order, and a repeated one overrides the earlier value. A token that
    // is not in the command's list, such as a third coordinate, fails the line.
    while (at < t.size()) {
        const std::string opt = Lower(t[at++]);
        if (std::find(options.begin(), options.end(), opt) == options.end()) {
            error = "'" + opt + "' does not belong here";
            return false;
        }
        if (opt == "finger") {
            double n = 0;
            // need must stay first, since it guards the read of t[at++]. The later tests refuse
            // "-1", "1.5" and "100", and one message covers every case, replacing what need wrote.
            if (!need(1, "finger N") || !Number(t[at++], n) || n < 0 || n != std::floor(n) || n > 99) {
                error = "finger needs a whole number from 0 to 99";
                return false;
            }
            c.finger = static_cast<int>(n);
        } else if (opt == "real") {
            c.real = true;
        } else if (opt == "in" || opt == "timeout") {
            // Both words write the same field: the travel time of a move or swipe, or the limit of
            // a waitfor.
            if (!need(1, "SECONDS") || !seconds(c.seconds)) return false;
        } else if (opt == "from") {
            if (!need(2, "from X Y") || !coord(c.x) || !coord(c.y)) return false;
            // Without this flag, replay starts the swipe at the screen centre and does not look at
            // x and y.
            c.hasFrom = true;
        }
    }
    return true;
}

std::unique_ptr<InputScript> InputScript::Parse(std::string_view text, const std::string& label,
                                                std::string& error) {
    std::unique_ptr<InputScript> script(new InputScript());
    script->label_ = label;
    int lineNumber = 0;
    size_t at = 0;
    // After the last line `at` is size + 1, which ends the loop. Empty text passes once as a blank
    // line and gives a script without commands, which finishes on its first Advance.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Counted before blank and comment lines are skipped, so that error messages point at the
        // real line of the file.
        ++lineNumber;
        // The cut comes before the line is split, so a '#' ends the line even inside typed text or
        // a file name.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        if (Tokens(line).empty()) continue;
        Command c;
        c.line = lineNumber;
        std::string why;
        if (!ParseLine(line, c, why)) {
            error = label + ":" + std::to_string(lineNumber) + ": " + why;
            // One bad line rejects the whole script, so none of its commands run.
            return nullptr;
        }
        script->commands_.push_back(std::move(c));
    }
    return script;
}

std::unique_ptr<InputScript> InputScript::LoadFile(const std::string& path, std::string& error) {
    // A folder opens as a stream that reads nothing, which would replay as an empty script.
    std::error_code ec;
    // This overload reports trouble through `ec` instead of throwing. A path that does not exist
    // gives false here and fails at the open below.
    if (std::filesystem::is_directory(path, ec)) {
        error = "input script " + path + " is a folder, not a file";
        return nullptr;
    }
    std::ifstream in(path);
    if (!in) {
        error = "cannot open input script " + path;
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "cannot read input script " + path;
        return nullptr;
    }
    return Parse(text.str(), path, error);
}

// --- replay --------------------------------------------------------------------------------------

void InputScript::RegisterCondition(std::string name, std::function<bool()> predicate) {
    // Registering a name again replaces its predicate. An empty predicate is stored, but Check and
    // waitfor treat it as not registered.
    Conditions()[std::move(name)] = std::move(predicate);
}
void InputScript::UnregisterCondition(const std::string& name) {
    Conditions().erase(name);
}
InputScript::TargetFinder& InputScript::TargetFinderSlot() {
    static TargetFinder finder;
    return finder;
}

void InputScript::SetTargetFinder(TargetFinder finder) { TargetFinderSlot() = std::move(finder); }

std::optional<bool> InputScript::Check(std::string_view name) {
    const auto it = Conditions().find(name);
    if (it == Conditions().end() || !it->second) return std::nullopt;
    return it->second();
}

std::string InputScript::FindTarget(std::string_view name, Vec2& screenPoint) {
    // The result is a reason for failure, so an empty string means success. Without a finder the
    // reason is never empty and screenPoint is left alone.
    return TargetFinderSlot() ? TargetFinderSlot()(name, screenPoint) : std::string("no UI to tap");
}

void InputScript::SetScreenshotHandler(std::function<void(const std::string&)> handler) {
    ScreenshotHandler() = std::move(handler);
}

float InputScript::Resolve(Coord c, int side) {
    // On a side of 800 pixels, "25%" (stored as 0.25) gives 200, while a plain 25 stays 25.
    return c.percent ? c.value * static_cast<float>(side) : c.value;
}

Vec2 InputScript::Point(Coord x, Coord y) const {
    // The screen size is read at each call, so percentages follow the size the screen has when the
    // command runs, not when the script was parsed.
    return {Resolve(x, Screen::Width()), Resolve(y, Screen::Height())};
}

Vec2& InputScript::FingerPosition(int finger) {
    // Remembers where each finger was last put, so that release and a timed move know where to
    // start; a new finger begins at the screen centre. The reference points into the vector and
    // may dangle once another finger is added.
    for (auto& [id, p] : fingers_)
        if (id == finger) return p;
    fingers_.push_back({finger, Vec2{Screen::Width() * 0.5f, Screen::Height() * 0.5f}});
    return fingers_.back().second;
}

// Returns false so that RunCommand can return the call directly. The Failed status then keeps
// Advance from running anything more.
bool InputScript::Fail(const Command& c, const std::string& message) {
    status_ = Status::Failed;
    error_ = label_ + ":" + std::to_string(c.line) + ": " + message;
    std::fprintf(stderr, "input script failed: %s\n", error_.c_str());
    Application::Quit();
    return false;
}

void InputScript::OnFrameStart() {
    Advance(Time::unscaledTime());
}

void InputScript::Advance(double now) {
    // Runs as many commands as fit in this frame. Two keydown lines in a row both happen now,
    // whereas a press followed by a release takes two frames.
    while (status_ == Status::Running && next_ < commands_.size()) {
        Command& c = commands_[next_];
        const Kind kind = c.kind;
        if (!RunCommand(c, now)) return;  // still running, or failed
        ++next_;
        // phase_ and the fields set with it belong to the current command alone; the next one must
        // start from phase 0 to set them up again.
        phase_ = 0;
        // A pointer event or typing takes its frame: the next command starts on the next frame.
        const bool ownFrame = kind == Kind::Tap || kind == Kind::Press || kind == Kind::Move ||
                              kind == Kind::Release || kind == Kind::Swipe || kind == Kind::Type;
        if (ownFrame) break;
    }
    // Also reached by a script with no commands, and in the same frame in which the last command
    // completes.
    if (status_ == Status::Running && next_ >= commands_.size()) status_ = Status::Finished;
}

// Called once a frame for the current command until it returns true. phase_ is 0 on the first
// call, and commands that span frames raise it to remember how far they are.
bool InputScript::RunCommand(Command& c, double now) {
    // Writing through this reference is what updates the remembered position. No other finger is
    // looked up during the call, so it stays valid.
    Vec2& finger = FingerPosition(c.finger);
    switch (c.kind) {
        case Kind::Wait: {
            // Both clocks start on the first call: started_ in script time, realStarted_ on the
            // wall clock.
            if (phase_ == 0) started_ = now, realStarted_ = std::chrono::steady_clock::now(), phase_ = 1;
            // True at once unless the command asked for the wall clock, so a plain wait depends on
            // script time alone.
            const bool real = !c.real || std::chrono::steady_clock::now() - realStarted_ >=
                                             std::chrono::duration<double>(c.seconds);
            return real && now - started_ + kTimeEpsilon >= c.seconds;
        }
        case Kind::WaitFor: {
            // Looked up again each frame, so a condition that is unregistered during the wait
            // fails the script at that point.
            auto it = Conditions().find(c.text);
            if (it == Conditions().end() || !it->second)
                return Fail(c, "waitfor " + c.text + ": no condition of that name is registered");
            if (phase_ == 0) started_ = now, phase_ = 1;
            // Tested before the time limit, so a condition that turns true on the very last frame
            // still passes, and "timeout 0" gives it exactly one try.
            if (it->second()) return true;
            if (now - started_ + kTimeEpsilon >= c.seconds)
                return Fail(c,
                            "waitfor " + c.text + ": still false after " + std::to_string(c.seconds) + " s");
            return false;
        }
        case Kind::Tap:
            // The press goes out on the first call and the release on the next frame, at the
            // position stored in `finger`, even if the target has moved since.
            if (phase_ == 0) {
                if (!c.text.empty()) {
                    const std::string why = FindTarget(c.text, finger);
                    if (!why.empty()) return Fail(c, "tap @" + c.text + ": " + why);
                } else {
                    finger = Point(c.x, c.y);
                }
                Input::PointerDown(c.finger, finger);
                phase_ = 1;
                return false;
            }
            Input::PointerUp(c.finger, finger);
            return true;
        case Kind::Press:
            finger = Point(c.x, c.y);
            Input::PointerDown(c.finger, finger);
            return true;
        case Kind::Release:
            Input::PointerUp(c.finger, finger);
            return true;
        case Kind::Move:
        case Kind::Swipe: {
            if (phase_ == 0) {
                if (c.kind == Kind::Swipe) {
                    // On an 800 by 600 screen, "swipe left 25%" starts at (400, 300), resolves its
                    // length to 200 and ends at (200, 300).
                    from_ =
                        c.hasFrom ? Point(c.x, c.y) : Vec2{Screen::Width() * 0.5f, Screen::Height() * 0.5f};
                    const int side = c.direction.x != 0 ? Screen::Width() : Screen::Height();
                    to_ = from_ + c.direction * Resolve(c.length, side);
                    finger = from_;
                    Input::PointerDown(c.finger, from_);
                } else {
                    from_ = finger;
                    to_ = Point(c.x, c.y);
                }
                started_ = now;
                phase_ = 1;
                // A swipe's press has used this frame, and a timed move has covered no distance
                // yet. A move without a time goes straight on and arrives in this same frame.
                if (c.kind == Kind::Swipe || c.seconds > 0) return false;
            }
            if (phase_ == 1) {
                // The fraction of the way covered, from elapsed time and not from a frame count.
                // With frames 0.05 s apart, the default 0.15 s swipe presses, moves to 1/3, 2/3
                // and 1, then releases on the fifth frame.
                const double t = c.seconds > 0 ? std::clamp((now - started_) / c.seconds, 0.0, 1.0) : 1.0;
                finger = from_ + (to_ - from_) * static_cast<float>(t);
                Input::PointerMove(c.finger, finger);
                if (t + kTimeEpsilon < 1) return false;
                if (c.kind == Kind::Move) return true;
                // A swipe keeps its release for the next frame, so the final move is seen while
                // the finger is still down.
                phase_ = 2;
                return false;
            }
            // Uses to_ itself, because the tolerance above may accept a last move that is a hair
            // short of it.
            Input::PointerUp(c.finger, to_);
            return true;
        }
        case Kind::KeyTap:
            // The key stays down until the next frame. The command after it may then start in the
            // same frame as the key-up, since keys do not claim a frame of their own in Advance.
            if (phase_ == 0) {
                Input::KeyDown(c.key);
                phase_ = 1;
                return false;
            }
            Input::KeyUp(c.key);
            return true;
        case Kind::KeyDown:
            Input::KeyDown(c.key);
            return true;
        case Kind::KeyUp:
            Input::KeyUp(c.key);
            return true;
        case Kind::Type:
            Input::TextTyped(c.text);
            return true;
        case Kind::Screenshot:
            // Without a handler the script only prints a note and carries on, so a headless run
            // does not fail over a picture.
            if (ScreenshotHandler())
                ScreenshotHandler()(c.text);
            else
                std::fprintf(stderr, "%s:%d: screenshot %s: no renderer to take it\n", label_.c_str(), c.line,
                             c.text.c_str());
            return true;
        case Kind::Quit:
            Application::Quit();
            return true;
    }
    return true;
}

bool InstallInputScript(World& world, const std::string& scriptFile, std::string& error) {
    if (scriptFile.empty()) return true;
    // The file is parsed in full before the world is touched, so on failure no system has been
    // added. On success the world takes over the script.
    std::unique_ptr<InputScript> script = InputScript::LoadFile(scriptFile, error);
    if (!script) return false;
    world.AddSystem(std::move(script));
    return true;
}

}  // namespace fl
