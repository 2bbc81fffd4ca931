/*
 * Turns parsed JSON into node trees, either as a scene's roots or as a prefab's single root.
 * Building comes first: keys and fields are written into nodes and components, while references
 * are queued and loaded components listed. Once the whole tree stands, resolve() looks up the
 * queued references, and checkNamedOperations() then tests operation names against their targets.
 * Failures inside the loader are thrown from any depth and become a returned string in the entry
 * functions. Scene nodes are handed over after both passes succeed, so a failed load leaves the
 * scene's nodes as they were.
 */
#include "platform/core/SceneLoader.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/Assets.h"
#include "platform/core/Clone.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Registry.h"

namespace arc {

using nlohmann::json;

// Thrown by fail() with a complete message, so the entry functions return its text unchanged,
// whereas other exceptions get the file name put in front.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Marks an error that already names its own file (a prefab or a mesh used by this one).
const std::string kNestedError = "\x01nested:";

namespace {

std::string describe(const json& v) {
  return jsonKind(v);
}

// Keys starting with "//" or "_" are notes for people and skip the unknown-key checks. Searching
// backwards from position 0 can match at the start alone, which makes rfind a prefix test.
bool isComment(const std::string& key) {
  return key.rfind("//", 0) == 0 || key.rfind("_", 0) == 0;
}

// Returns "" on success, otherwise the detail for the caller's message. Entries of `out` beyond
// the array's length keep their values, so callers can preset defaults. A failure may leave `out`
// partly written, which is why callers pass a local buffer and not the field.
std::string readNumbers(const json& v, size_t minN, size_t maxN, float* out) {
  if (!v.is_array() || v.size() < minN || v.size() > maxN) return "wrong length";
  for (size_t i = 0; i < v.size(); ++i) {
    if (!jsonFloat(v[i], out[i]))
      return "element " + std::to_string(i) + " is not a number in the float range";
  }
  return "";
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes "#rrggbb" or "#rrggbbaa", and alpha stays 1 when left out. "#ff8000" has 7 characters, so
// the loop runs for i = 0 to 2 and gives 1, 128/255 (about 0.502) and 0. `c` is written only after
// all digits have passed.
bool parseHexColor(const std::string& s, Color& c) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  float ch[4] = {1, 1, 1, 1};
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    ch[i] = float(hi * 16 + lo) / 255.0f;
  }
  c = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

}  // namespace

// Applies a value that needs no scene context (everything but references).
std::string applyFieldValue(const FieldType& t, void* f, const json& v) {
  // Built on demand, as the message is needed on failure alone.
  auto expected = [&]() { return "expected " + std::string(t.typeName) + ", got " + describe(v); };
  switch (t.kind) {
    case FieldKind::Bool:
      if (!v.is_boolean()) return expected();
      *static_cast<bool*>(f) = v.get<bool>();
      return "";
    case FieldKind::Int: {
      // Tests the JSON type, not the value: 3.0 is stored as a floating-point number and is
      // refused here, even though it is whole.
      if (!v.is_number_integer()) return expected();
      int64_t i = 0;
      if (!jsonInt(v, INT32_MIN, INT32_MAX, i)) return "integer out of range for int";
      *static_cast<int*>(f) = int(i);
      return "";
    }
    case FieldKind::Float:
      if (!v.is_number()) return expected();
      if (!jsonFloat(v, *static_cast<float*>(f))) return "number out of range for float";
      return "";
    case FieldKind::Double:
      if (!v.is_number()) return expected();
      if (!std::isfinite(v.get<double>())) return "number out of range for double";
      *static_cast<double*>(f) = v.get<double>();
      return "";
    case FieldKind::String:
      if (!v.is_string()) return expected();
      *static_cast<std::string*>(f) = v.get<std::string>();
      return "";
    case FieldKind::Vec2: {
      float n[2];
      if (auto e = readNumbers(v, 2, 2, n); !e.empty()) return expected() + " (" + e + ")";
      *static_cast<Vec2*>(f) = {n[0], n[1]};
      return "";
    }
    case FieldKind::Vec3: {
      float n[3];
      if (auto e = readNumbers(v, 3, 3, n); !e.empty()) return expected() + " (" + e + ")";
      *static_cast<Vec3*>(f) = {n[0], n[1], n[2]};
      return "";
    }
    case FieldKind::Vec4: {
      float n[4];
      if (auto e = readNumbers(v, 4, 4, n); !e.empty()) return expected() + " (" + e + ")";
      *static_cast<Vec4*>(f) = {n[0], n[1], n[2], n[3]};
      return "";
    }
    case FieldKind::Quat: {
      float n[4];
      // Three numbers are Euler angles and four are a quaternion in x, y, z, w order. The
      // constructor takes w first, hence n[3] in front. Normalizing lets the file hold unscaled
      // values: [0, 0, 0, 2] becomes the identity rotation.
      if (auto e = readNumbers(v, 3, 4, n); !e.empty()) return expected() + " (" + e + ")";
      *static_cast<Quat*>(f) = v.size() == 3 ? fromEuler(n[0], n[1], n[2])
                                             : glm::normalize(Quat(n[3], n[0], n[1], n[2]));
      return "";
    }
    case FieldKind::Color: {
      Color c;
      if (v.is_string()) {
        if (!parseHexColor(v.get<std::string>(), c)) return expected();
      } else {
        // Alpha is preset to 1 for arrays of three numbers. Array channels are not limited to
        // 0..1, unlike those from a hex string.
        float n[4] = {1, 1, 1, 1};
        if (auto e = readNumbers(v, 3, 4, n); !e.empty()) return expected() + " (" + e + ")";
        c = {n[0], n[1], n[2], n[3]};
      }
      *static_cast<Color*>(f) = c;
      return "";
    }
    case FieldKind::Mesh: {
      if (v.is_null()) {
        static_cast<MeshPtr*>(f)->reset();
        return "";
      }
      if (!v.is_string()) return expected();
      std::string err;
      MeshPtr m = Assets::instance().mesh(v.get<std::string>(), err);
      // The prefix tells fail() that this text already names the mesh file, so the current file is
      // appended as the user and not put in front.
      if (!m) return kNestedError + err;
      *static_cast<MeshPtr*>(f) = m;
      return "";
    }
    // applyValue() handles both kinds before it calls this function, so this is reached by callers
    // that apply a field directly, without a loader to queue references.
    case FieldKind::List:
    case FieldKind::Ref:
      return "needs a scene context";
  }
  return "unsupported field";
}

// Keeps raw pointers to nodes, components and fields that the caller's tree owns. That tree must
// stay alive, and the queued fields must not move, until resolve() and checkNamedOperations() have
// run.
class SceneFileLoader {
 public:
  explicit SceneFileLoader(std::string file) : file_(std::move(file)) {}

  // Never returns normally, and callers rely on that: they use the value right after the check. A
  // nested fault reads like "x.json: at /node: ... (used by level.json at /nodes/0/prefab)", and
  // the chain grows by one such part for each file it passes through.
  void fail(const std::string& jsonPath, const std::string& what) const {
    const std::string at = jsonPath.empty() ? "/" : jsonPath;
    // A fault inside another file (a prefab, a mesh) names that file first.
    if (what.rfind(kNestedError, 0) == 0)
      throw LoadError(what.substr(kNestedError.size()) + " (used by " + file_ + " at " + at + ")");
    throw LoadError(file_ + ": at " + at + ": " + what);
  }

  // Fills `node` from a NODE object.
  void buildInto(Node& node, const json& j, const std::string& jp) {
    if (!j.is_object()) fail(jp, "expected a node object, got " + describe(j));
    // The prefab is looked up and copied in before the other keys, so that the node's own keys
    // override what the template set.
    if (auto it = j.find("prefab"); it != j.end()) {
      if (!it->is_string()) fail(jp + "/prefab", "expected a prefab path string");
      instantiatePrefabInto(node, it->get<std::string>(), jp + "/prefab");
    }
    applyNodeProps(node, j, jp, true);
  }

  // With `structure` false, as for overrides, "components", "children" and "overrides" fall
  // through to the unknown-key error: an override may change a node's properties but not its
  // make-up. Keys come in the sorted order of the JSON object, so "children" and "components" are
  // done before "overrides".
  void applyNodeProps(Node& node, const json& j, const std::string& jp, bool structure) {
    for (auto& [key, v] : j.items()) {
      std::string kp = jp + "/" + key;
      if (isComment(key) || key == "prefab") continue;
      if (key == "name") {
        if (!v.is_string()) fail(kp, "expected a string");
        node.name = v.get<std::string>();
      } else if (key == "tag") {
        if (!v.is_string()) fail(kp, "expected a string");
        node.tag = v.get<std::string>();
      } else if (key == "layer") {
        int64_t layer = 0;
        if (!jsonInt(v, 0, 31, layer)) fail(kp, "expected a layer number 0..31");
        node.setLayer(int(layer));
      } else if (key == "active") {
        if (!v.is_boolean()) fail(kp, "expected true or false");
        node.setActive(v.get<bool>());
      } else if (key == "position") {
        Vec3 p;
        if (auto e = applyFieldValue(fieldTypeOf<Vec3>(), &p, v); !e.empty()) fail(kp, e);
        node.setLocalPosition(p);
      } else if (key == "rotation") {
        Quat q;
        if (auto e = applyFieldValue(fieldTypeOf<Quat>(), &q, v); !e.empty()) fail(kp, e);
        node.setLocalRotation(q);
      } else if (key == "scale") {
        Vec3 s;
        float uniform = 0;
        // A single number scales all axes alike: 2 gives (2, 2, 2).
        if (v.is_number()) {
          if (!jsonFloat(v, uniform)) fail(kp, "number out of range for float");
          s = Vec3(uniform);
        } else if (auto e = applyFieldValue(fieldTypeOf<Vec3>(), &s, v); !e.empty())
          fail(kp, e);
        node.setLocalScale(s);
      } else if (structure && key == "components") {
        if (!v.is_array()) fail(kp, "expected an array of components");
        for (size_t i = 0; i < v.size(); ++i)
          addComponent(node, v[i], kp + "/" + std::to_string(i));
      } else if (structure && key == "children") {
        if (!v.is_array()) fail(kp, "expected an array of nodes");
        for (size_t i = 0; i < v.size(); ++i) {
          // The child is filled while it has no parent yet. References such as ".." still work,
          // because they are looked up in resolve(), after the tree has been joined.
          auto child = std::make_unique<Node>();
          buildInto(*child, v[i], kp + "/" + std::to_string(i));
          node.addChild(std::move(child));
        }
      } else if (structure && key == "overrides") {
        if (!j.contains("prefab")) fail(kp, "overrides need a \"prefab\"");
        applyOverrides(node, v, kp);
      } else {
        fail(kp, "unknown node key \"" + key + "\"");
      }
    }
  }

  // The caller already holds `node`, perhaps listed as a root, so the copy cannot simply take its
  // place. Properties are copied over, children are moved, and root components are cloned once
  // more. References to the discarded root and its components then have to be redirected.
  void instantiatePrefabInto(Node& node, const std::string& path, const std::string& jp) {
    std::string err;
    Node* tmpl = Assets::instance().loadTemplate(path, err);
    if (!tmpl) fail(jp, kNestedError + err);
    std::unique_ptr<Node> copy = cloneTree(*tmpl);
    // Move the copy's contents into `node` (the caller owns it already).
    node.name = copy->name;
    node.tag = copy->tag;
    node.setLayer(copy->layer());
    node.setActive(copy->activeSelf());
    node.setLocalPosition(copy->localPosition());
    node.setLocalRotation(copy->localRotation());
    node.setLocalScale(copy->localScale());
    // Maps old objects to their replacements. Only the root and its components need entries, since
    // the children are moved and keep their addresses.
    std::unordered_map<const Object*, Object*> map{{copy.get(), &node}};
    std::vector<std::unique_ptr<Component>> comps;
    for (auto& c : copy->components()) {
      std::unique_ptr<Component> moved = cloneComponent(*c);
      map[c.get()] = moved.get();
      comps.push_back(std::move(moved));
    }
    std::vector<Node*> kids;
    // Releasing a child shortens the list, so index 0 is the next one each time and the children
    // keep their order.
    while (copy->childCount() > 0) {
      Node* ch = copy->child(0);
      kids.push_back(ch);
      node.addChild(copy->releaseChild(ch));
    }
    // Refs inside the children point at the copy's root and components: re-point them.
    std::vector<Component*> all;
    // Collects the components whose references need redirecting: the new root components, not yet
    // attached, and those below the moved children.
    for (auto& c : comps)
      all.push_back(c.get());
    for (Node* k : kids) {
      std::vector<Component*> sub;
      k->getComponentsInChildren(sub, true);
      all.insert(all.end(), sub.begin(), sub.end());
    }
    // `copy` is destroyed when this function returns, so a reference still aimed at its root or
    // components would dangle.
    for (Component* c : all)
      remapReferences(*c, map);
    for (auto& c : comps)
      node.addComponent(std::move(c));
  }

  void applyOverrides(Node& root, const json& v, const std::string& jp) {
    if (!v.is_object()) fail(jp, "expected an object of overrides");
    for (auto& [key, val] : v.items()) {
      std::string kp = jp + "/" + key;
      if (isComment(key)) continue;
      // Splits at the first colon: "Arm/Hand:Light" gives the path "Arm/Hand" and the type
      // "Light", and ":Light" means a component of the instance root. Without a colon, substr
      // takes the whole key as the path.
      size_t colon = key.find(':');
      std::string path = key.substr(0, colon);
      Node* target = path.empty() ? &root : root.find(path);
      if (!target) fail(kp, "no node \"" + path + "\" in the prefab");
      if (colon == std::string::npos) {
        applyNodeProps(*target, val, kp, false);
        continue;
      }
      std::string type = key.substr(colon + 1);
      Component* comp = nullptr;
      // Takes the first component whose type name matches exactly. If a node has two of one type,
      // the second cannot be reached by an override.
      for (auto& c : target->components())
        if (type == c->type().name) {
          comp = c.get();
          break;
        }
      if (!comp) fail(kp, "node \"" + target->name + "\" has no component " + type);
      applyFields(*comp, val, kp, false);
      // Listed again so that operation names changed by the override are checked and reported
      // under the override's own path.
      loaded_.push_back({comp, kp});
    }
  }

  void addComponent(Node& node, const json& j, const std::string& jp) {
    if (!j.is_object()) fail(jp, "expected a component object");
    auto t = j.find("type");
    if (t == j.end() || !t->is_string()) fail(jp + "/type", "expected a component type name");
    const TypeInfo* info = ComponentRegistry::instance().find(t->get<std::string>());
    if (!info) fail(jp + "/type", "unknown component type \"" + t->get<std::string>() + "\"");
    // A type can be registered without a factory, in which case a file cannot add it.
    if (!info->create) fail(jp + "/type", "component type cannot be created from data");
    std::unique_ptr<Component> c(info->create());
    Component* raw = c.get();
    // The component must join its node before its fields are read: a queued reference stores
    // c.node() as the starting point for relative paths. `raw` stays valid because moving the
    // unique_ptr does not move the object.
    node.addComponent(std::move(c));
    applyFields(*raw, j, jp, true);
    loaded_.push_back({raw, jp});
  }

  // Receives the component's fields one by one from reflect() and sets those present in the JSON.
  // A field missing from the JSON keeps its current value, be it the default or one from the
  // prefab.
  struct FieldSetter : Reflector {
    SceneFileLoader& loader;
    Component& comp;
    const json& values;
    std::string jp;
    std::vector<std::string> seen;
    FieldSetter(SceneFileLoader& l, Component& c, const json& v, std::string p)
        : loader(l), comp(c), values(v), jp(std::move(p)) {}
    void visitField(const char* name, const FieldType& t, void* f) override {
      // Recorded before the lookup, so `seen` holds the names of all visited fields and not just
      // those the file sets.
      seen.push_back(name);
      auto it = values.find(name);
      if (it == values.end()) return;
      loader.applyValue(comp, t, f, *it, jp + "/" + name);
    }
  };

  // Works in two passes: reflect() sets the fields, then the JSON keys are compared with the names
  // seen, so that a misspelt key is an error and not silently ignored. `hasType` lets the "type"
  // key of a component entry through; in an override that key counts as a field name.
  void applyFields(Component& c, const json& j, const std::string& jp, bool hasType) {
    if (!j.is_object()) fail(jp, "expected an object of field values");
    FieldSetter setter(*this, c, j, jp);
    c.reflect(setter);
    for (auto& [key, v] : j.items()) {
      if (isComment(key) || (hasType && key == "type")) continue;
      if (key == "enabled") {
        if (!v.is_boolean()) fail(jp + "/enabled", "expected true or false");
        c.setEnabled(v.get<bool>());
        continue;
      }
      if (std::find(setter.seen.begin(), setter.seen.end(), key) == setter.seen.end())
        fail(jp + "/" + key, std::string("unknown field of ") + c.type().name);
    }
  }

  void applyValue(Component& c, const FieldType& t, void* f, const json& v, const std::string& jp) {
    if (t.kind == FieldKind::Ref) {
      // Null and "" both clear the reference at once, which also lets an override remove one that
      // came from the prefab.
      if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) {
        t.setRef(f, nullptr);
        return;
      }
      if (!v.is_string()) fail(jp, "expected a reference string, got " + describe(v));
      // The target may not be built yet, so the field's address is kept and filled in by
      // resolve().
      pending_.push_back({&t, f, v.get<std::string>(), jp, &c.node()});
      return;
    }
    if (t.kind == FieldKind::List) {
      if (!v.is_array()) fail(jp, "expected an array, got " + describe(v));
      // The list gets its full size before any element address is taken, because queued references
      // keep those addresses and later growth could move the elements.
      t.resize(f, v.size());
      for (size_t i = 0; i < v.size(); ++i)
        applyValue(c, *t.element, t.at(f, i), v[i], jp + "/" + std::to_string(i));
      return;
    }
    if (auto e = applyFieldValue(t, f, v); !e.empty()) fail(jp, e);
  }

  // In a prefab the whole path is searched from its root, and an empty path is the root itself. In
  // a scene, "A/B/C" picks the root named "A" and searches it for "B/C". Among roots of the same
  // name the first in the file wins, and later ones are not tried if the rest of the path fails.
  Node* findAbsolute(const std::string& path) const {
    // path starts after the leading '/'
    if (prefabRoot_) return path.empty() ? prefabRoot_ : prefabRoot_->find(path);
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (Node* r : roots_)
      if (r->name == first) return slash == std::string::npos ? r : r->find(path.substr(slash + 1));
    return nullptr;
  }

  // Walks one segment at a time: "../Door/Lock" goes to the parent, then to "Door", then to
  // "Lock". Stepping above the root or missing a name makes `cur` null, which ends the loop and
  // returns null. "." and empty segments stay put, so a trailing slash does no harm.
  Node* findRelative(Node* from, const std::string& path) const {
    Node* cur = from;
    size_t start = 0;
    while (cur && start <= path.size()) {
      size_t slash = path.find('/', start);
      std::string part =
          path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      if (part == "..")
        cur = cur->parent();
      else if (part != "." && !part.empty())
        cur = cur->find(part);
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return cur;
  }

  void resolve() {
    for (auto& p : pending_) {
      std::string target = p.value, typeName;
      Node* node = nullptr;
      // Cuts from the end inwards: "@x.json#A/B:Light" yields the type "Light", then the asset
      // "x.json" and the inner path "A/B". A bare ":Light" leaves an empty target, which means the
      // component's own node.
      size_t colon = target.rfind(':');
      if (colon != std::string::npos) {
        typeName = target.substr(colon + 1);
        target = target.substr(0, colon);
      }
      if (!target.empty() && target[0] == '@') {
        std::string asset = target.substr(1), inner;
        size_t hash = asset.find('#');
        if (hash != std::string::npos) {
          inner = asset.substr(hash + 1);
          asset = asset.substr(0, hash);
        }
        std::string err;
        Node* tmpl = Assets::instance().loadTemplate(asset, err);
        if (!tmpl) fail(p.jsonPath, kNestedError + err);
        // The reference points into the shared template itself; no copy is made here.
        node = inner.empty() ? tmpl : tmpl->find(inner);
      } else if (!target.empty() && target[0] == '/') {
        node = findAbsolute(target.substr(1));
      } else {
        node = findRelative(p.from, target.empty() ? "." : target);
      }
      if (!node) fail(p.jsonPath, "no node at \"" + p.value + "\"");
      // A node reference without a type name takes the node. All other cases go through its
      // components.
      if (p.type->refIsNode && typeName.empty()) {
        if (!p.type->setRef(p.field, node)) fail(p.jsonPath, "node does not fit the reference");
        continue;
      }
      bool done = false;
      for (auto& c : node->components()) {
        if (!typeName.empty() && typeName != c->type().name) continue;
        // setRef() reports whether the component fits the field, so without a type name the first
        // fitting component in node order is used.
        if (p.type->setRef(p.field, c.get())) {
          done = true;
          break;
        }
      }
      if (!done)
        fail(p.jsonPath, "node \"" + node->name + "\" has no " +
                             (typeName.empty() ? std::string("component of the field's type")
                                               : "component " + typeName + " of the field's type"));
    }
    pending_.clear();
  }

  // Run after resolve(): the targets the names refer to are known by then.
  void checkNamedOperations() {
    std::vector<NamedOperation> named;
    for (const auto& [comp, jp] : loaded_) {
      named.clear();
      comp->namedOperations(named);
      for (const NamedOperation& op : named)
        if (std::string e = unknownOperation(*comp, op); !e.empty()) fail(jp + "/" + op.field, e);
    }
    loaded_.clear();
  }

  // Returns "" if the operation exists. With a target, that component alone is asked; without one,
  // any component on the same node may provide it, and the message then lists the types tried, as
  // in: no component of node "Door" (Hinge, Sound) has an operation "Open".
  static std::string unknownOperation(Component& comp, const NamedOperation& op) {
    const std::string quoted = "\"" + op.name + "\"";
    const std::string in = op.writtenIn.empty() ? "" : " (in " + op.writtenIn + ")";
    if (op.target) {
      if (findOperation(*op.target, op.name)) return "";
      return std::string(op.target->type().name) + " has no operation " + quoted + in;
    }
    std::string types;
    for (auto& c : comp.node().components()) {
      if (findOperation(*c, op.name)) return "";
      types += (types.empty() ? "" : ", ") + std::string(c->type().name);
    }
    return "no component of node \"" + comp.node().name + "\" (" + types + ") has an operation " +
           quoted + in;
  }

  // Borrowed pointers in file order, filled for scenes only; loadSceneJson() owns the nodes.
  std::vector<Node*> roots_;
  // Set for prefabs only, and its presence switches findAbsolute() to searching from this one
  // root.
  Node* prefabRoot_ = nullptr;

 private:
  // A reference waiting for resolve(): where to write it, its text, the JSON path for errors, and
  // the node from which relative paths start.
  struct Pending {
    const FieldType* type;
    void* field;
    std::string value, jsonPath;
    Node* from;
  };
  std::string file_;
  std::vector<Pending> pending_;
  std::vector<std::pair<Component*, std::string>> loaded_;  // with their JSON paths
};

std::string loadSceneJson(const json& doc, const std::string& fileName, Scene& scene) {
  try {
    SceneFileLoader loader(fileName);
    if (!doc.is_object()) loader.fail("", "expected an object with \"nodes\"");
    for (auto& [key, v] : doc.items())
      if (!isComment(key) && key != "nodes" && key != "name")
        loader.fail("/" + key, "unknown scene key \"" + key + "\"");
    auto nodes = doc.find("nodes");
    if (nodes == doc.end() || !nodes->is_array())
      loader.fail("/nodes", "expected an array of nodes");
    // Owns the roots until adoptAll(), so an exception on the way frees whatever was built.
    std::vector<std::unique_ptr<Node>> built;
    for (size_t i = 0; i < nodes->size(); ++i) {
      auto n = std::make_unique<Node>();
      loader.roots_.push_back(n.get());
      built.push_back(std::move(n));
    }
    for (size_t i = 0; i < nodes->size(); ++i)
      loader.buildInto(*built[i], (*nodes)[i], "/nodes/" + std::to_string(i));
    // Runs after the loop over all roots, so a reference may name a root that comes later in the
    // file.
    loader.resolve();
    loader.checkNamedOperations();
    if (auto nm = doc.find("name"); nm != doc.end() && nm->is_string()) scene.name = *nm;
    scene.adoptAll(std::move(built));
    return "";
  } catch (const LoadError& e) {
    return e.what();
  } catch (const std::exception& e) {
    return fileName + ": " + e.what();
  }
}

std::string loadSceneFile(const std::string& path, Scene& scene) {
  json doc;
  std::string err;
  if (!Assets::instance().readJson(path, doc, err)) return err;
  return loadSceneJson(doc, path, scene);
}

// Fills `root` (already registered as the template) from a prefab document.
std::string buildPrefabInto(Node& root, const json& doc, const std::string& fileName) {
  try {
    SceneFileLoader loader(fileName);
    if (!doc.is_object()) loader.fail("", "expected an object with \"node\"");
    for (auto& [key, v] : doc.items())
      if (!isComment(key) && key != "node")
        loader.fail("/" + key, "unknown prefab key \"" + key + "\"");
    auto node = doc.find("node");
    if (node == doc.end()) loader.fail("/node", "expected the prefab's root node");
    // Needed before resolve(), which would otherwise look for "/" paths in the empty root list.
    loader.prefabRoot_ = &root;
    loader.buildInto(root, *node, "/node");
    loader.resolve();
    loader.checkNamedOperations();
    return "";
  } catch (const LoadError& e) {
    return e.what();
  } catch (const std::exception& e) {
    return fileName + ": " + e.what();
  }
}

std::unique_ptr<Node> buildPrefab(const json& doc, const std::string& fileName,
                                  std::string& error) {
  auto root = std::make_unique<Node>();
  error = buildPrefabInto(*root, doc, fileName);
  // A failed build leaves the root partly filled, so it is dropped here and the caller gets null
  // with the error text.
  if (!error.empty()) return nullptr;
  return root;
}

}  // namespace arc
