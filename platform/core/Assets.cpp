#include "platform/core/Assets.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/MeshPrimitives.h"

namespace arc {

std::string buildPrefabInto(Node& root, const nlohmann::json& doc, const std::string& fileName);

Assets& Assets::instance() {
  static Assets a;
  return a;
}

std::string Assets::resolve(const std::string& path) const {
  if (path.empty() || path[0] == '/') return path;
  return root_ + "/" + path;
}

bool Assets::readJson(const std::string& path, nlohmann::json& out, std::string& error) const {
  std::string full = resolve(path);
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    error = full + ": cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    out = nlohmann::json::parse(ss.str());
  } catch (const nlohmann::json::parse_error& e) {
    error = full + ": not valid JSON (byte " + std::to_string(e.byte) + ")";
    return false;
  }
  return true;
}

Node* Assets::loadTemplate(const std::string& path, std::string& error) {
  std::string key = resolve(path);
  if (auto it = templates_.find(key); it != templates_.end()) {
    if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
      // Referenced while it is being built: fine for a reference, which only needs the root.
      return it->second.get();
    }
    return it->second.get();
  }
  nlohmann::json doc;
  if (!readJson(key, doc, error)) return nullptr;
  auto root = std::make_unique<Node>();
  Node* raw = root.get();
  templates_[key] = std::move(root);
  loading_.push_back(key);
  error = buildPrefabInto(*raw, doc, key);
  loading_.erase(std::find(loading_.begin(), loading_.end(), key));
  if (!error.empty()) {
    templates_.erase(key);
    return nullptr;
  }
  return raw;
}

void Assets::clearTemplates() {
  templates_.clear();
  meshes_.clear();
}

MeshPtr Assets::mesh(const std::string& name, std::string& error) {
  if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
  auto m = std::make_shared<Mesh>();
  if (name.rfind("obj:", 0) == 0) {
    if (!loadObj(resolve(name.substr(4)), *m, error)) return nullptr;
  } else if (!primitives::byName(name, *m)) {
    error = "unknown mesh \"" + name +
            "\" (box, sphere, capsule, cylinder, cone, plane, quad, torus or obj:path)";
    return nullptr;
  }
  m->source = name;
  meshes_[name] = m;
  return m;
}

bool loadObj(const std::string& path, Mesh& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::vector<Vec3> pos, nrm;
  std::vector<Vec2> tex;
  out.clear();
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ls(line);
    std::string tag;
    ls >> tag;
    if (tag == "v") {
      Vec3 p;
      if (!(ls >> p.x >> p.y >> p.z)) {
        error = path + ": line " + std::to_string(lineNo) + ": bad vertex";
        return false;
      }
      pos.push_back(p);
    } else if (tag == "vn") {
      Vec3 n;
      ls >> n.x >> n.y >> n.z;
      nrm.push_back(n);
    } else if (tag == "vt") {
      Vec2 t;
      ls >> t.x >> t.y;
      tex.push_back(t);
    } else if (tag == "f") {
      std::vector<uint32_t> poly;
      std::string vert;
      while (ls >> vert) {
        int vi = 0, ti = 0, ni = 0;
        std::sscanf(vert.c_str(), "%d/%d/%d", &vi, &ti, &ni);
        if (vert.find("//") != std::string::npos) std::sscanf(vert.c_str(), "%d//%d", &vi, &ni);
        if (vi < 0) vi = int(pos.size()) + vi + 1;
        if (ni < 0) ni = int(nrm.size()) + ni + 1;
        if (ti < 0) ti = int(tex.size()) + ti + 1;
        if (vi < 1 || size_t(vi) > pos.size()) {
          error = path + ": line " + std::to_string(lineNo) + ": vertex index out of range";
          return false;
        }
        out.positions.push_back(pos[size_t(vi - 1)]);
        out.normals.push_back(ni >= 1 && size_t(ni) <= nrm.size() ? nrm[size_t(ni - 1)] : Vec3(0));
        out.uvs.push_back(ti >= 1 && size_t(ti) <= tex.size() ? tex[size_t(ti - 1)] : Vec2(0));
        poly.push_back(uint32_t(out.positions.size() - 1));
      }
      for (size_t i = 1; i + 1 < poly.size(); ++i)
        out.indices.insert(out.indices.end(), {poly[0], poly[i], poly[i + 1]});
    }
  }
  if (nrm.empty()) out.recalculateNormals();
  out.source = "obj:" + path;
  return true;
}

bool saveObj(const std::string& path, const Mesh& mesh, std::string& error) {
  std::ofstream out(path);
  if (!out) {
    error = path + ": cannot be written";
    return false;
  }
  for (const Vec3& p : mesh.positions)
    out << "v " << p.x << ' ' << p.y << ' ' << p.z << '\n';
  for (const Vec3& n : mesh.normals)
    out << "vn " << n.x << ' ' << n.y << ' ' << n.z << '\n';
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    out << 'f';
    for (int k = 0; k < 3; ++k) {
      uint32_t v = mesh.indices[i + size_t(k)] + 1;
      out << ' ' << v << "//" << v;
    }
    out << '\n';
  }
  return bool(out);
}

}  // namespace arc
