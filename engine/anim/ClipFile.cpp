// Clip and controller files: strict JSON readers (unknown keys, bad values and unsorted keys are
// refused, so a typo in content fails at load, not silently at run time).
#include "engine/anim/ClipFile.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimProperty.h"
#include "engine/content/Assets.h"
#include "engine/content/JsonFields.h"

namespace fl {
namespace {

using nlohmann::json;

// Turns JSON into clips and controllers, checking each field before it is used. The load functions
// read a file and hand its JSON to the parse functions, which walk it from the top object down to
// keys, events, states and transitions. One Reader travels through each parse and carries the file
// label and the first error; a step that returns false ends the parse, and the half-filled asset
// is dropped. A controller's state can name a clip file, loaded through Assets, or hold a clip
// object, which goes through ParseClip with a Reader of its own.
struct Reader {
    std::string label;
    std::string error;
    // Returns false so that callers can report and leave in one statement. The first message wins,
    // so the precise reason found deep inside is kept when an outer reader fails again with a
    // broader one.
    bool Fail(const std::string& where, const std::string& message) {
        if (error.empty()) error = label + ": " + where + ": " + message;
        return false;
    }
    // Comes first in each object reader, because the lookups by key that follow need `j` to be an
    // object.
    bool OnlyKeys(const json& j, const std::string& where, std::initializer_list<const char*> keys) {
        if (!j.is_object()) return Fail(where, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) return Fail(where, "unknown field '" + it.key() + "'");
        }
        return true;
    }
    // True means nothing is wrong, not that the key was found: an absent key leaves `out` alone,
    // so the caller puts the default there beforehand.
    bool Number(const json& j, const char* key, float& out, const std::string& where) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_number()) return Fail(where, std::string("'") + key + "' must be a number");
        out = it->get<float>();
        return true;
    }
    bool Wrap(const json& j, WrapMode& out, const std::string& where) {
        auto it = j.find("wrap");
        if (it == j.end()) return true;
        // A value of another type simply compares unequal, so a number here ends in the same
        // message as a misspelt word.
        if (*it == "once")
            out = WrapMode::Once;
        else if (*it == "loop")
            out = WrapMode::Loop;
        else
            return Fail(where, "'wrap' must be \"once\" or \"loop\"");
        return true;
    }
};

// A key value: a number, a bool, 2..4 numbers, or a colour string. Returns the size, 0 when bad.
int ReadKeyValue(const json& v, float* out) {
    if (v.is_boolean()) {
        // A flag becomes a one-value curve of 1 and 0, so it can share a track with plain numbers.
        out[0] = v.get<bool>() ? 1.0f : 0.0f;
        return 1;
    }
    if (v.is_number()) {
        out[0] = v.get<float>();
        return 1;
    }
    if (v.is_string()) {
        Color c;
        if (!ReadColor(v, c)) return 0;
        out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
        // A colour counts as four values even when written without alpha, so a track cannot mix
        // "#ff0000" with [1, 0, 0], which has three.
        return 4;
    }
    // The upper limit is the room in a key's value array. A list of one number is refused; a
    // single value is written without brackets.
    if (!v.is_array() || v.size() < 2 || v.size() > 4) return 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return 0;
        out[i] = v[i].get<float>();
    }
    return static_cast<int>(v.size());
}

// An absent field keeps the track's default, Linear.
bool ReadInterpolation(Reader& r, const json& j, AnimTrack& track, const std::string& where) {
    auto it = j.find("interpolation");
    if (it == j.end()) return true;
    if (*it == "linear")
        track.interpolation = Interpolation::Linear;
    else if (*it == "step")
        track.interpolation = Interpolation::Step;
    else if (*it == "smooth")
        track.interpolation = Interpolation::Smooth;
    else
        return r.Fail(where, "'interpolation' must be \"linear\", \"step\" or \"smooth\"");
    return true;
}

bool ReadKeys(Reader& r, const json& keys, AnimTrack& track, const std::string& where) {
    if (!keys.is_array() || keys.empty())
        return r.Fail(where, "'keys' must be a non-empty list of [time, value]");
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string at = where + ": key " + std::to_string(i);
        const json& k = keys[i];
        if (!k.is_array() || k.size() != 2 || !k[0].is_number()) return r.Fail(at, "expected [time, value]");
        AnimKey key;
        key.time = k[0].get<float>();
        const int size = ReadKeyValue(k[1], key.value);
        if (size == 0) return r.Fail(at, "value must be a number, 2 to 4 numbers or \"#rrggbb(aa)\"");
        // The first key sets the track's value count, and the others are held to it.
        if (i == 0) track.size = size;
        if (size != track.size) return r.Fail(at, "every key of a track needs the same number of values");
        // Equal times are allowed and make a jump: with keys [1, 0] and [1, 5] inside a longer
        // curve, values approach 0 before time 1 and are 5 at it. Sample searches the keys by
        // halving, so a falling time would break it.
        if (i > 0 && key.time < track.keys.back().time) return r.Fail(at, "keys must be in time order");
        track.keys.push_back(key);
    }
    return true;
}

bool ReadTrack(Reader& r, const json& j, AnimTrack& track, const std::string& where) {
    if (!r.OnlyKeys(j, where, {"path", "component", "property", "interpolation", "keys"})) return false;
    // Types are checked before the reads below, because value() throws when a present field has
    // another type than its default.
    if (j.contains("path") && !j["path"].is_string()) return r.Fail(where, "'path' must be a string");
    if (j.contains("component") && !j["component"].is_string())
        return r.Fail(where, "'component' must be a string");
    if (!j.contains("property") || !j["property"].is_string())
        return r.Fail(where, "'property' (a string) is required");
    track.path = j.value("path", "");
    track.component = j.value("component", "");
    track.property = j["property"].get<std::string>();
    // The order matters: 'keys' is looked up only once it is known to exist. When
    // ReadInterpolation or ReadKeys has already failed, its own message stands and this one is
    // ignored.
    if (!ReadInterpolation(r, j, track, where) || !j.contains("keys") ||
        !ReadKeys(r, j["keys"], track, where))
        return r.Fail(where, "'keys' is required");
    // Built-in properties are known now; those of other modules are checked when a clip is bound.
    if (AnimProperty::IsBuiltIn(track.component)) {
        const AnimProperty::Binding* b = AnimProperty::Find(track.component, track.property);
        if (!b) return r.Fail(where, "no built-in property '" + track.property + "'");
        if (b->size != track.size)
            return r.Fail(where, "'" + track.property + "' takes " + std::to_string(b->size) + " value(s)");
        // Overrides whatever interpolation the file gave, since a stepped property takes no values
        // in between.
        if (b->stepped) track.interpolation = Interpolation::Step;
    }
    return true;
}

bool ReadEvent(Reader& r, const json& j, AnimEvent& e, const std::string& where) {
    if (!r.OnlyKeys(j, where, {"time", "function", "path", "arg"})) return false;
    if (!j.contains("time") || !j["time"].is_number()) return r.Fail(where, "'time' (a number) is required");
    if (!j.contains("function") || !j["function"].is_string() || j["function"].get<std::string>().empty())
        return r.Fail(where, "'function' (an operation name) is required");
    e.time = j["time"].get<float>();
    e.function = j["function"].get<std::string>();
    e.path = j.value("path", "");
    if (auto it = j.find("arg"); it != j.end()) {
        // Integers are tested before numbers in general, as is_number() is true for both: 3
        // arrives as an int and 3.0 as a float. A null argument is refused; leaving the field out
        // gives the event its default argument.
        if (it->is_boolean())
            e.arg = it->get<bool>();
        else if (it->is_number_integer())
            e.arg = it->get<int>();
        else if (it->is_number())
            e.arg = it->get<float>();
        else if (it->is_string())
            e.arg = it->get<std::string>();
        else
            return r.Fail(where, "'arg' must be a number, a bool or a string");
    }
    return true;
}

bool ReadClip(Reader& r, const json& j, AnimationClip& clip) {
    if (!r.OnlyKeys(j, "clip", {"name", "length", "wrap", "speed", "tracks", "events"})) return false;
    if (j.contains("name") && !j["name"].is_string()) return r.Fail("clip", "'name' must be a string");
    if (j.contains("name")) clip.name = j["name"].get<std::string>();
    // Below 0 stands for "not given"; the real length is settled after the tracks are read.
    float length = -1;
    if (!r.Number(j, "length", length, "clip") || !r.Number(j, "speed", clip.speed, "clip") ||
        !r.Wrap(j, clip.wrapMode, "clip"))
        return false;
    // A named local, so that the references below have something that outlives them when a list is
    // absent.
    const json empty = json::array();
    const json& tracks = j.contains("tracks") ? j["tracks"] : empty;
    const json& events = j.contains("events") ? j["events"] : empty;
    if (!tracks.is_array() || !events.is_array())
        return r.Fail("clip", "'tracks' and 'events' must be lists");
    float lastKey = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        AnimTrack& t = clip.tracks.emplace_back();
        if (!ReadTrack(r, tracks[i], t, "track " + std::to_string(i))) return false;
        // The last key is the latest one and exists, because ReadKeys refuses empty and unordered
        // lists.
        lastKey = std::max(lastKey, t.keys.back().time);
    }
    for (size_t i = 0; i < events.size(); ++i)
        if (!ReadEvent(r, events[i], clip.events.emplace_back(), "event " + std::to_string(i))) return false;
    // Events may be written in any order, unlike keys, but FireEvents stops at the first one past
    // its range and so needs them sorted. The stable sort keeps calls at the same time in file
    // order.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    // With last keys at 0.5 and 1.25 and no length given, the clip lasts 1.25 seconds. A given
    // length of 2 holds the final pose until 2, and a given 0 is kept as 0.
    clip.length = length >= 0 ? length : lastKey;
    // Looping takes whole lengths off the playback time, which gets nowhere with a length of 0.
    if (clip.wrapMode == WrapMode::Loop && clip.length <= 0)
        return r.Fail("clip", "a looping clip needs a length above 0");
    return true;
}

bool ReadState(Reader& r, const json& j, AnimatorStateInfo& st, const std::string& label,
               const std::string& where) {
    if (!r.OnlyKeys(j, where, {"name", "clip", "speed", "wrap"})) return false;
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        return r.Fail(where, "'name' (a string) is required");
    st.name = j["name"].get<std::string>();
    // A null clip counts as none: the state is accepted and keeps its default speed and wrap mode.
    if (auto it = j.find("clip"); it != j.end() && !it->is_null()) {
        std::string err;
        if (it->is_string()) {
            st.clip = Assets::Load<AnimationClip>(it->get<std::string>(), &err);
        } else if (it->is_object()) {
            auto clip = ClipFile::ParseClip(*it, label + ": " + where, err);
            // Asks the JSON rather than the clip, because ParseClip has already filled an absent
            // name from the label.
            if (clip && !it->contains("name")) clip->name = st.name;
            st.clip = clip;
        } else {
            return r.Fail(where, "'clip' must be a clip file path or a clip object");
        }
        if (!st.clip) return r.Fail(where, "clip: " + err);
        // The clip's speed and wrap mode become the state's defaults, and must be copied before
        // the state's own fields are read. For a clip at speed 2, a state without 'speed' runs at
        // 2 and one with 0.5 runs at 0.5, not at their product.
        st.speed = st.clip->speed;
        st.wrapMode = st.clip->wrapMode;
    }
    return r.Number(j, "speed", st.speed, where) && r.Wrap(j, st.wrapMode, where);
}

// Turns state names into indices, so every state must have been read into `c` already.
bool ReadTransition(Reader& r, const json& j, const AnimatorController& c, AnimatorTransition& t,
                    const std::string& where) {
    if (!r.OnlyKeys(j, where, {"from", "to", "trigger", "atEnd"})) return false;
    if (!j.contains("from") || !j["from"].is_string() || !j.contains("to") || !j["to"].is_string())
        return r.Fail(where, "'from' and 'to' (state names) are required");
    const std::string from = j["from"].get<std::string>();
    t.from = from == "any" ? -1 : c.FindState(from);
    t.to = c.FindState(j["to"].get<std::string>());
    // FindState also answers -1 for an unknown name, the same number that means any state, so the
    // text itself is compared to tell a typo from "any".
    if ((from != "any" && t.from < 0) || t.to < 0)
        return r.Fail(where, "names a state the controller does not have");
    if (j.contains("trigger") && !j["trigger"].is_string())
        return r.Fail(where, "'trigger' must be a string");
    if (j.contains("atEnd") && !j["atEnd"].is_boolean())
        return r.Fail(where, "'atEnd' must be true or false");
    t.trigger = j.value("trigger", "");
    t.atEnd = j.value("atEnd", false);
    // Matches never takes a transition that has neither, so one is refused here at load.
    if (t.trigger.empty() && !t.atEnd) return r.Fail(where, "needs a 'trigger', 'atEnd': true, or both");
    return true;
}

bool ReadController(Reader& r, const json& j, AnimatorController& c) {
    if (!r.OnlyKeys(j, "controller", {"default", "states", "transitions"})) return false;
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        return r.Fail("controller", "'states' must be a non-empty list");
    const json& states = j["states"];
    for (size_t i = 0; i < states.size(); ++i) {
        AnimatorStateInfo& st = c.states.emplace_back();
        if (!ReadState(r, states[i], st, r.label, "state " + std::to_string(i))) return false;
        // FindState returns the first state of that name, so another index means an earlier state
        // has it: in idle, run, idle the third state finds 0 instead of 2.
        if (c.FindState(st.name) != static_cast<int>(i)) return r.Fail("state " + st.name, "name used twice");
    }
    if (auto it = j.find("default"); it != j.end()) {
        // A value that is not a string becomes -1 and shares the error for unknown names. Without
        // the field, the default stays 0, the first state.
        c.defaultState = it->is_string() ? c.FindState(it->get<std::string>()) : -1;
        if (c.defaultState < 0) return r.Fail("controller", "'default' must name one of the states");
    }
    const json empty = json::array();
    const json& transitions = j.contains("transitions") ? j["transitions"] : empty;
    if (!transitions.is_array()) return r.Fail("controller", "'transitions' must be a list");
    for (size_t i = 0; i < transitions.size(); ++i)
        if (!ReadTransition(r, transitions[i], c, c.transitions.emplace_back(),
                            "transition " + std::to_string(i)))
            return false;
    return true;
}

bool ReadFile(const std::string& name, json& out, std::string& error) {
    const std::filesystem::path path = Assets::Resolve(name);
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path.string();
        return false;
    }
    // The arguments ask for no callback, no exceptions and comments skipped. Bad JSON therefore
    // comes back as a discarded value, which is tested next, instead of being thrown.
    out = json::parse(in, nullptr, false, true);
    if (out.is_discarded()) {
        error = name + ": not valid JSON";
        return false;
    }
    return true;
}

// Drops folders and the last extension: "anim/Jump.json" gives "Jump".
std::string Stem(const std::string& name) {
    return std::filesystem::path(name).stem().string();
}

}  // namespace

// `error` is written only on failure, when the result is null. The label opens each message and
// also names a clip whose JSON gives no name or an empty one.
std::shared_ptr<AnimationClip> ClipFile::ParseClip(const json& j, const std::string& label,
                                                   std::string& error) {
    Reader r{label, {}};
    auto clip = std::make_shared<AnimationClip>();
    if (!ReadClip(r, j, *clip)) {
        error = r.error;
        return nullptr;
    }
    if (clip->name.empty()) clip->name = Stem(label);
    return clip;
}

std::shared_ptr<AnimatorController> ClipFile::ParseController(const json& j, const std::string& label,
                                                              std::string& error) {
    Reader r{label, {}};
    auto controller = std::make_shared<AnimatorController>();
    if (!ReadController(r, j, *controller)) {
        error = r.error;
        return nullptr;
    }
    // Controller files have no name field, so the name comes from the label alone.
    controller->name = Stem(label);
    return controller;
}

// `name` serves twice: it is resolved to a path for reading, then used as the label for messages
// and the fallback name.
std::shared_ptr<AnimationClip> ClipFile::LoadClip(const std::string& name, std::string& error) {
    json j;
    if (!ReadFile(name, j, error)) return nullptr;
    return ParseClip(j, name, error);
}

std::shared_ptr<AnimatorController> ClipFile::LoadController(const std::string& name, std::string& error) {
    json j;
    if (!ReadFile(name, j, error)) return nullptr;
    return ParseController(j, name, error);
}

// Hands both load functions to Assets, so that loading a clip or controller by name can end up in
// the readers above.
void ClipFile::RegisterLoaders() {
    Assets::RegisterLoader<AnimationClip>(&ClipFile::LoadClip);
    Assets::RegisterLoader<AnimatorController>(&ClipFile::LoadController);
}

}  // namespace fl
