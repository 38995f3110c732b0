// Reading clips and animator controllers from JSON data assets (content/anim/...).
//
// clip:  {"name": "Run" (default: the file name without extension), "length": 0.8 (default: the
//         last key), "wrap": "once" | "loop", "speed": 1,
//         "tracks": [{"path": "Body/ArmL" ("" = the animated object), "component": "Image" (omit
//                     for the transform and "active"), "property": "rotation",
//                     "interpolation": "linear" | "step" | "smooth",
//                     "keys": [[0, [30, 0, 0]], [0.4, [-30, 0, 0]]]}],   value: number, [2..4
//                     numbers] or "#rrggbb(aa)"; "active" keys are 0 or 1 (or true/false)
//         "events": [{"time": 0.8, "function": "StartMainGame", "path": "", "arg": 1}]}
// controller: {"default": "Closed",
//         "states": [{"name": "Open", "clip": "anim/dialog_open.json" or an inline clip object,
//                     "speed": 1, "wrap": "once"}],
//         "transitions": [{"from": "Closed" or "any", "to": "Open", "trigger": "TriOpen",
//                          "atEnd": false}]}
// Every problem is refused with a message naming the file and the place.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace fl {

class ClipFile {
  public:
    static std::shared_ptr<AnimationClip> ParseClip(const nlohmann::json& j, const std::string& label,
                                                    std::string& error);
    static std::shared_ptr<AnimatorController> ParseController(const nlohmann::json& j,
                                                               const std::string& label, std::string& error);
    // Asset loaders: `name` is a path below the content folder.
    static std::shared_ptr<AnimationClip> LoadClip(const std::string& name, std::string& error);
    static std::shared_ptr<AnimatorController> LoadController(const std::string& name, std::string& error);
    static void RegisterLoaders();
};

}  // namespace fl
