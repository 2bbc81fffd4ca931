#pragma once
// Asset files under the asset folder: templates (prefabs, level templates) loaded once and kept
// outside the scene, shared meshes (procedural primitives and OBJ files) and JSON documents.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Mesh.h"
#include "platform/core/Node.h"

namespace arc {

class Assets {
 public:
  static Assets& instance();

  void setRoot(const std::string& folder) { root_ = folder; }
  const std::string& root() const { return root_; }
  // Absolute paths stay; others are under the asset folder.
  std::string resolve(const std::string& path) const;

  // A template's root node (inactive outside the scene, never ticked). On failure: nullptr and
  // the error in `error`.
  Node* loadTemplate(const std::string& path, std::string& error);
  // "box", "sphere", ... or "obj:meshes/name.obj". nullptr and `error` when unknown.
  MeshPtr mesh(const std::string& name, std::string& error);
  // Reads a JSON file; false with `error` naming the file and the JSON path.
  bool readJson(const std::string& path, nlohmann::json& out, std::string& error) const;

  // Whether the template of this file has been read.
  bool hasTemplate(const std::string& path) const { return templates_.count(resolve(path)) > 0; }
  // Drops every template (tests that rewrite fixture files).
  void clearTemplates();

 private:
  friend class SceneFileLoader;
  std::string root_ = ARC_ASSET_DIR;
  std::map<std::string, std::unique_ptr<Node>> templates_;
  static constexpr size_t kMaxTemplateNesting = 32;
  std::vector<std::string> loading_;  // templates being built now, to catch nesting cycles
  std::map<std::string, MeshPtr> meshes_;
};

// Reads a Wavefront OBJ file (v, vn, vt, f with polygons fanned into triangles). A file with no
// faces, or with a line it cannot read, is an error.
bool loadObj(const std::string& path, Mesh& out, std::string& error);
// The same from the file's text; `path` labels errors and the mesh's source.
bool parseObj(const std::string& text, const std::string& path, Mesh& out, std::string& error);
bool saveObj(const std::string& path, const Mesh& mesh, std::string& error);

}  // namespace arc
