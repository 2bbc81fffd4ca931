#pragma once
// Reads animation clips and controllers from JSON under the asset folder, and keeps each file
// loaded once. Errors name the file, the JSON path and what was expected.
//
// Clip: {"length": s (default: the last key's time), "loop": bool,
//        "bones": {"Hips/Spine": {"position": [[t, x, y, z], ...],
//                                 "rotation": [[t, ex, ey, ez], ...]}},   Euler degrees
//        "rootMotion": [[t, x, y, z], ...],   displacement in the animator node's frame
//        "events": [{"time": normalised, "function": "Release", "int"|"float"|"string": arg}]}
// Controller: {"parameters": {"walking": "bool" | {"type": "float", "default": 0.5}, ...},
//        "defaultState": "Idle" (default: the first state),
//        "states": [{"name", "clip": "anim/x.json" or an inline clip, "speed",
//                    "cycleOffset": number or float parameter name}],
//        "transitions": [{"from": "Idle" or "*", "to", "duration": seconds, "exitTime": n,
//                         "conditions": [{"param", "is": bool} | {"param"} (trigger or true)
//                                        | {"param", "greater": x} | {"param", "less": x}]}]}
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/anim/AnimatorController.h"

namespace arc {

class AnimLibrary {
 public:
  static AnimLibrary& instance();

  // nullptr and `error` on failure; a failed file is read again on the next request.
  std::shared_ptr<const AnimatorController> controller(const std::string& path, std::string& error);
  std::shared_ptr<const AnimationClip> clip(const std::string& path, std::string& error);
  // Tests that rewrite fixture files.
  void clear();

 private:
  std::map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
  std::map<std::string, std::shared_ptr<const AnimationClip>> clips_;
};

// The same from parsed documents; `file` names the source in errors.
std::shared_ptr<AnimationClip> parseClip(const nlohmann::json& doc, const std::string& file,
                                         std::string& error);
std::shared_ptr<AnimatorController> parseController(const nlohmann::json& doc,
                                                    const std::string& file, std::string& error);

}  // namespace arc
