/*
 * Copies a node tree in two passes: copyNodes builds the new nodes and components while noting
 * each original and its copy in one map, then cloneTree runs remapReferences over the copied
 * components. The second pass has to wait for the finished map, since a field may refer to a node
 * or component that is copied later. Field values travel through reflect, which lists them for
 * source and copy, and are paired by position.
 */
#include "platform/core/Clone.h"

#include <vector>

namespace arc {
namespace {

struct FieldCollector : Reflector {
  std::vector<std::pair<const FieldType*, void*>> fields;
  void visitField(const char*, const FieldType& t, void* v) override { fields.push_back({&t, v}); }
};

struct RefRemapper : Reflector {
  const std::unordered_map<const Object*, Object*>& map;
  explicit RefRemapper(const std::unordered_map<const Object*, Object*>& m) : map(m) {}
  // Lists of lists recurse, so a reference at any depth is reached; lists of plain values are not
  // walked.
  void remap(const FieldType& t, void* v) {
    if (t.kind == FieldKind::Ref) {
      Object* target = t.getRef(v);
      if (!target) return;
      auto it = map.find(target);
      if (it != map.end()) t.setRef(v, it->second);
    } else if (t.kind == FieldKind::List && t.element &&
               (t.element->kind == FieldKind::Ref || t.element->kind == FieldKind::List)) {
      size_t n = t.size(v);
      for (size_t i = 0; i < n; ++i)
        remap(*t.element, t.at(v, i));
    }
  }
  void visitField(const char*, const FieldType& t, void* v) override { remap(t, v); }
};

std::unique_ptr<Node> copyNodes(const Node& src, std::unordered_map<const Object*, Object*>& map,
                                std::vector<Component*>& copies) {
  auto dst = std::make_unique<Node>(src.name);
  dst->tag = src.tag;
  dst->setLayer(src.layer());
  dst->setActive(src.activeSelf());
  dst->setLocalPosition(src.localPosition());
  dst->setLocalRotation(src.localRotation());
  dst->setLocalScale(src.localScale());
  map[&src] = dst.get();
  for (auto& c : src.components()) {
    // Objects already marked for destruction get no copy and no map entry.
    if (c->destroyPending()) continue;
    std::unique_ptr<Component> copy = cloneComponent(*c);
    if (!copy) continue;
    map[c.get()] = copy.get();
    // The raw pointer is taken before the move below empties `copy`; cloneTree needs it for the
    // second pass.
    copies.push_back(copy.get());
    dst->addComponent(std::move(copy));
  }
  for (auto& ch : src.children()) {
    if (ch->destroyPending()) continue;
    dst->addChild(copyNodes(*ch, map, copies));
  }
  return dst;
}

}  // namespace

std::unique_ptr<Component> cloneComponent(const Component& original) {
  const TypeInfo& t = original.type();
  if (!t.create) return nullptr;
  std::unique_ptr<Component> copy(t.create());
  // Kept between copies (a field copy never clones): a tree copies hundreds of components.
  thread_local FieldCollector from, to;
  // The collectors still hold the previous call's field addresses, which would otherwise be paired
  // again.
  from.fields.clear();
  to.fields.clear();
  // reflect is not const, but the collector only stores addresses, so the original stays
  // unchanged.
  const_cast<Component&>(original).reflect(from);
  copy->reflect(to);
  size_t n = std::min(from.fields.size(), to.fields.size());
  for (size_t i = 0; i < n; ++i)
    from.fields[i].first->copy(to.fields[i].second, from.fields[i].second);
  copy->setEnabled(original.enabled());
  return copy;
}

void remapReferences(Component& c, const std::unordered_map<const Object*, Object*>& map) {
  RefRemapper r(map);
  c.reflect(r);
}

std::unique_ptr<Node> cloneTree(const Node& original) {
  std::unordered_map<const Object*, Object*> map;
  std::vector<Component*> copies;
  std::unique_ptr<Node> root = copyNodes(original, map, copies);
  for (Component* c : copies)
    remapReferences(*c, map);
  return root;
}

}  // namespace arc
