/*
 * Answers queries about a component by walking its reflect() list with a small visitor: one keeps
 * the first operation whose name matches, the other gathers the fields.
 */
#include "platform/core/Reflect.h"

#include "platform/core/Component.h"

namespace arc {
namespace {

struct OpFinder : Reflector {
  const std::string& wanted;
  OpFn found;
  explicit OpFinder(const std::string& w) : wanted(w) {}
  // Without this, Reflector::op() would skip visitOp() and nothing could be found.
  bool wantsOps() const override { return true; }
  void visitField(const char*, const FieldType&, void*) override {}
  void visitOp(const char* name, const OpFn& fn) override {
    if (!found && wanted == name) found = fn;
  }
};

struct FieldLister : Reflector {
  std::vector<FieldInfo> fields;
  void visitField(const char* name, const FieldType& t, void* v) override {
    fields.push_back({name, &t, v});
  }
};

}  // namespace

OpFn findOperation(Component& component, const std::string& name) {
  OpFinder f(name);
  component.reflect(f);
  return f.found;
}

// Each value points at the live field, so it is good only while the component exists.
std::vector<FieldInfo> listFields(Component& component) {
  FieldLister l;
  component.reflect(l);
  return l.fields;
}

}  // namespace arc
