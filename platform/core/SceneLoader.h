#pragma once
// Scene and prefab files.
//
// A scene file: {"nodes": [NODE, ...]}. A prefab file: {"node": NODE}.
// NODE: {"name", "tag", "layer", "active", "position", "rotation" (Euler degrees), "scale",
//        "components": [{"type": "Name", field: value, ...}], "children": [NODE, ...]}
//   or an instance of a prefab: {"prefab": "prefabs/x.json", plus any NODE keys above, which
//        override the prefab root, and "overrides": {"Child/Path:Type": {field: value},
//        "Child/Path": {node keys}}} (an empty path is the instance root).
// References: "/A/B" (from the file's roots; in a prefab "/" is its root), "B/C" or "." or
//   ".." (from the component's node), "@prefabs/x.json" (a template) and "@x.json#A/B", each
//   optionally followed by ":Type" to name a component; null for none.
// Errors name the file, the JSON path and what was expected.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace arc {

// Builds the file's nodes into the scene (components wake as they would for a clone).
// Returns "" or the error; on error the scene holds nothing from the file.
std::string loadSceneFile(const std::string& path, Scene& scene);
// The same from a parsed document; `fileName` is used in errors.
std::string loadSceneJson(const nlohmann::json& doc, const std::string& fileName, Scene& scene);

// Builds a prefab document's tree outside any scene.
std::unique_ptr<Node> buildPrefab(const nlohmann::json& doc, const std::string& fileName,
                                  std::string& error);

// Applies a JSON value to one reflected field (also used by tests and tools).
std::string applyFieldValue(const FieldType& type, void* field, const nlohmann::json& value);

}  // namespace arc
