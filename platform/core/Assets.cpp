/*
 * Loads prefab templates and meshes on first request and hands out the cached copy afterwards,
 * templates keyed by resolved path and meshes by the name asked for. loadTemplate reads the JSON
 * and lets buildPrefabInto fill a root node that is already in the cache, with loading_ tracking
 * the builds under way. Meshes come from the built-in primitives or from OBJ text, which parseObj
 * turns into flat vertex arrays and saveObj writes back out. Failures are reported through the
 * error string and are not cached.
 */
#include "platform/core/Assets.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/FileRead.h"
#include "platform/core/JsonRead.h"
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
  return readJsonFile(resolve(path), kMaxAssetFileBytes, out, error);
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
  // Cached templates have returned by now, so the limit counts only builds nested inside one
  // another.
  if (loading_.size() >= kMaxTemplateNesting) {
    error = key + ": prefabs nested more than " + std::to_string(kMaxTemplateNesting) + " deep";
    return nullptr;
  }
  nlohmann::json doc;
  if (!readJson(key, doc, error)) return nullptr;
  auto root = std::make_unique<Node>();
  Node* raw = root.get();
  // Registered before it is built, so a prefab that refers back to itself, directly or through
  // others, finds this root instead of loading without end. Such a caller may see a node that is
  // not filled in yet.
  templates_[key] = std::move(root);
  loading_.push_back(key);
  // An empty string means success, so this also wipes any text the caller left in error.
  error = buildPrefabInto(*raw, doc, key);
  loading_.erase(std::find(loading_.begin(), loading_.end(), key));
  if (!error.empty()) {
    // Forgetting the failed template lets a later call read the file again.
    templates_.erase(key);
    return nullptr;
  }
  return raw;
}

void Assets::clearTemplates() {
  // Destroys the nodes loadTemplate returned, so no such pointer may be used after this. Meshes
  // are shared and live on while someone holds them.
  templates_.clear();
  meshes_.clear();
}

MeshPtr Assets::mesh(const std::string& name, std::string& error) {
  if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
  auto m = std::make_shared<Mesh>();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  if (name.rfind("obj:", 0) == 0) {
    if (!loadObj(resolve(name.substr(4)), *m, error)) return nullptr;
  } else if (!primitives::byName(name, *m)) {
    error = "unknown mesh \"" + name +
            "\" (box, sphere, capsule, cylinder, cone, plane, quad, torus or obj:path)";
    return nullptr;
  }
  // Replaces the resolved path that parseObj stored with the name the caller used, prefix
  // included.
  m->source = name;
  meshes_[name] = m;
  return m;
}

namespace {

// One "v/t/n" corner of a face: 1-based indices, negative ones counted from the end, 0 absent.
bool parseCorner(const std::string& text, int64_t idx[3]) {
  idx[0] = idx[1] = idx[2] = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  // "7//3" gives 7, 0, 3 and "7/2" gives 7, 2, 0. A corner must name a position, so "/2" and "0"
  // are refused, as is a number too large for 64 bits.
  for (int part = 0; part < 3 && p <= end; ++part) {
    if (p < end && *p != '/') {
      auto [next, ec] = std::from_chars(p, end, idx[part]);
      if (ec != std::errc()) return false;
      p = next;
    }
    if (p == end) return idx[0] != 0;
    if (*p != '/') return false;
    ++p;
  }
  return false;  // more than three parts
}

// The element an OBJ index names, or -1 when it is out of range.
int64_t objIndex(int64_t i, size_t count) {
  // With 8 elements, -1 becomes 8 and then index 7, the last one; -9 becomes 0 and is out of
  // range.
  if (i < 0) i += int64_t(count) + 1;
  return i >= 1 && uint64_t(i) <= count ? i - 1 : -1;
}

bool finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

bool loadObj(const std::string& path, Mesh& out, std::string& error) {
  std::string text;
  if (!readRegularFile(path, kMaxAssetFileBytes, text, error)) return false;
  return parseObj(text, path, out, error);
}

bool parseObj(const std::string& text, const std::string& path, Mesh& out, std::string& error) {
  std::istringstream in(text);
  std::vector<Vec3> pos, nrm;
  std::vector<Vec2> tex;
  out.clear();
  std::string line;
  int lineNo = 0;
  // Empties the mesh as well, so a caller never gets the part read before the bad line.
  auto fail = [&](const std::string& what) {
    error = path + ": line " + std::to_string(lineNo) + ": " + what;
    out.clear();
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ls(line);
    std::string tag;
    if (!(ls >> tag) || tag[0] == '#') continue;
    if (tag == "v") {
      Vec3 p;
      if (!(ls >> p.x >> p.y >> p.z) || !finite(p)) return fail("bad vertex");
      pos.push_back(p);
    } else if (tag == "vn") {
      Vec3 n;
      if (!(ls >> n.x >> n.y >> n.z) || !finite(n)) return fail("bad normal");
      nrm.push_back(n);
    } else if (tag == "vt") {
      Vec2 t;
      if (!(ls >> t.x >> t.y) || !std::isfinite(t.x) || !std::isfinite(t.y))
        return fail("bad texture coordinate");
      tex.push_back(t);
    } else if (tag == "f") {
      std::vector<uint32_t> poly;
      std::string corner;
      while (ls >> corner) {
        int64_t idx[3];
        if (!parseCorner(corner, idx)) return fail("bad face corner \"" + corner + "\"");
        // Indices are checked against the elements read so far, so a face must come after the
        // vertices it uses, and negative ones count back from this line.
        int64_t vi = objIndex(idx[0], pos.size());
        int64_t ti = idx[1] ? objIndex(idx[1], tex.size()) : -1;
        int64_t ni = idx[2] ? objIndex(idx[2], nrm.size()) : -1;
        if (vi < 0 || (idx[1] && ti < 0) || (idx[2] && ni < 0))
          return fail("index out of range in \"" + corner + "\"");
        // Each corner becomes a vertex of its own, even when faces share a position. This keeps
        // the three arrays equally long, with zeros standing in for a normal or texture coordinate
        // the corner does not name.
        out.positions.push_back(pos[size_t(vi)]);
        out.normals.push_back(ni >= 0 ? nrm[size_t(ni)] : Vec3(0));
        out.uvs.push_back(ti >= 0 ? tex[size_t(ti)] : Vec2(0));
        poly.push_back(uint32_t(out.positions.size() - 1));
      }
      if (poly.size() < 3) return fail("a face needs at least three corners");
      // Splits the polygon into a fan around its first corner: a quad gives triangles 0 1 2 and 0
      // 2 3. This suits convex faces.
      for (size_t i = 1; i + 1 < poly.size(); ++i)
        out.indices.insert(out.indices.end(), {poly[0], poly[i], poly[i + 1]});
    } else if (tag != "o" && tag != "g" && tag != "s" && tag != "usemtl" && tag != "mtllib") {
      return fail("unknown line \"" + tag.substr(0, 16) + "\"");
    }
  }
  if (out.indices.empty()) {
    error = path + ": no faces (not an OBJ mesh)";
    return false;
  }
  // One vn line anywhere in the file is enough to keep the normals as read.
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
      // OBJ counts from 1. Position and normal share the index, so vertex 4 is written as "5//5";
      // texture coordinates are not saved.
      uint32_t v = mesh.indices[i + size_t(k)] + 1;
      out << ' ' << v << "//" << v;
    }
    out << '\n';
  }
  out.close();  // a full disk shows only when the last bytes go out
  // A stream stays failed after its first error, so this one test covers the earlier writes too.
  if (!out) error = path + ": could not be written in full";
  return bool(out);
}

}  // namespace arc
