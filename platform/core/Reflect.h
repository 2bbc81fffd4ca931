#pragma once
// Reflection of component fields and operations. A component lists them once in reflect();
// the scene loader, cloning, UI/animation bindings and tests all walk that one list.
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Mesh.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace arc {

class Node;
class Component;

enum class FieldKind {
  Bool,
  Int,
  Float,
  Double,
  String,
  Vec2,
  Vec3,
  Vec4,
  Quat,
  Color,
  Ref,
  Mesh,
  List
};

struct FieldType {
  FieldKind kind;
  const char* typeName;                      // for error messages: "float", "Ref<Node>", ...
  void (*copy)(void* dst, const void* src);  // whole value, lists included
  // Ref fields: the referenced object, and assigning one (false when its type does not fit).
  Object* (*getRef)(const void* field) = nullptr;
  bool (*setRef)(void* field, Object* target) = nullptr;
  bool refIsNode = false;  // Ref<Node> (or Ref<Node-derived>) rather than a component
  // List fields.
  const FieldType* element = nullptr;
  size_t (*size)(const void* list) = nullptr;
  void (*resize)(void* list, size_t n) = nullptr;
  void* (*at)(void* list, size_t i) = nullptr;
};

template <class T>
const FieldType& fieldTypeOf();

namespace detail {
template <class T>
void copyValue(void* d, const void* s) {
  *static_cast<T*>(d) = *static_cast<const T*>(s);
}
template <class T>
const FieldType& plainType(FieldKind k, const char* name) {
  static const FieldType t{k, name, &copyValue<T>};
  return t;
}
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};
}  // namespace detail

template <class T>
const FieldType& fieldTypeOf() {
  using namespace detail;
  if constexpr (std::is_same_v<T, bool>)
    return plainType<T>(FieldKind::Bool, "bool");
  else if constexpr (std::is_enum_v<T> || std::is_same_v<T, int>) {
    static_assert(sizeof(T) == sizeof(int), "enum fields are stored as int");
    return plainType<T>(FieldKind::Int, "int");
  } else if constexpr (std::is_same_v<T, float>)
    return plainType<T>(FieldKind::Float, "float");
  else if constexpr (std::is_same_v<T, double>)
    return plainType<T>(FieldKind::Double, "number");
  else if constexpr (std::is_same_v<T, std::string>)
    return plainType<T>(FieldKind::String, "string");
  else if constexpr (std::is_same_v<T, Vec2>)
    return plainType<T>(FieldKind::Vec2, "[x, y]");
  else if constexpr (std::is_same_v<T, Vec3>)
    return plainType<T>(FieldKind::Vec3, "[x, y, z]");
  else if constexpr (std::is_same_v<T, Vec4>)
    return plainType<T>(FieldKind::Vec4, "[x, y, z, w]");
  else if constexpr (std::is_same_v<T, Quat>)
    return plainType<T>(FieldKind::Quat, "euler [x, y, z]");
  else if constexpr (std::is_same_v<T, Color>)
    return plainType<T>(FieldKind::Color, "colour [r, g, b(, a)] or \"#rrggbb(aa)\"");
  else if constexpr (std::is_same_v<T, MeshPtr>)
    return plainType<T>(FieldKind::Mesh, "mesh");
  else if constexpr (IsRef<T>::value) {
    using Target = typename IsRef<T>::Target;
    static const FieldType t{
        FieldKind::Ref,
        std::is_base_of_v<Node, Target> ? "node reference" : "component reference",
        &copyValue<T>,
        [](const void* f) { return static_cast<const T*>(f)->object(); },
        [](void* f, Object* o) {
          if (!o) {
            static_cast<T*>(f)->reset();
            return true;
          }
          auto* p = dynamic_cast<Target*>(o);
          static_cast<T*>(f)->reset(p);
          return p != nullptr;
        },
        std::is_base_of_v<Node, Target>};
    return t;
  } else if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::Element;
    static const FieldType t{FieldKind::List,
                             "list",
                             &copyValue<T>,
                             nullptr,
                             nullptr,
                             false,
                             &fieldTypeOf<E>(),
                             [](const void* l) { return static_cast<const T*>(l)->size(); },
                             [](void* l, size_t n) { static_cast<T*>(l)->resize(n); },
                             [](void* l, size_t i) -> void* { return &(*static_cast<T*>(l))[i]; }};
    return t;
  } else {
    static_assert(sizeof(T) == 0, "unsupported field type");
  }
}

// The argument of an operation called from scene data (UI controls, animation events).
struct OpArg {
  enum class Kind { None, Int, Float, String } kind = Kind::None;
  int i = 0;
  float f = 0;
  std::string s;
};
using OpFn = std::function<void(const OpArg&)>;

class Reflector {
 public:
  virtual ~Reflector() = default;
  virtual void visitField(const char* name, const FieldType& type, void* value) = 0;
  virtual void visitOp(const char* /*name*/, const OpFn& /*fn*/) {}
  // Set by visitors that only want operations, so reflect() can skip building them otherwise.
  virtual bool wantsOps() const { return false; }

  template <class T>
  void field(const char* name, T& value) {
    visitField(name, fieldTypeOf<T>(), &value);
  }

  template <class C>
  void op(const char* name, C* self, void (C::*fn)()) {
    if (wantsOps()) visitOp(name, [self, fn](const OpArg&) { (self->*fn)(); });
  }
  template <class C>
  void op(const char* name, C* self, void (C::*fn)(int)) {
    if (wantsOps())
      visitOp(name, [self, fn](const OpArg& a) {
        (self->*fn)(a.kind == OpArg::Kind::Float ? int(a.f) : a.i);
      });
  }
  template <class C>
  void op(const char* name, C* self, void (C::*fn)(bool)) {
    if (wantsOps()) visitOp(name, [self, fn](const OpArg& a) { (self->*fn)(a.i != 0); });
  }
  template <class C>
  void op(const char* name, C* self, void (C::*fn)(float)) {
    if (wantsOps())
      visitOp(name, [self, fn](const OpArg& a) {
        (self->*fn)(a.kind == OpArg::Kind::Int ? float(a.i) : a.f);
      });
  }
  template <class C>
  void op(const char* name, C* self, void (C::*fn)(const std::string&)) {
    if (wantsOps()) visitOp(name, [self, fn](const OpArg& a) { (self->*fn)(a.s); });
  }
  // Operations that return something (a started sequence, a flag) are called for their effect.
  template <class C, class R>
  void op(const char* name, C* self, R (C::*fn)()) {
    if (wantsOps()) visitOp(name, [self, fn](const OpArg&) { (void)(self->*fn)(); });
  }
};

// Finds one operation by name; empty when the component has none of that name.
OpFn findOperation(Component& component, const std::string& name);

// Name, type and address of each reflected field, for inspection and tests.
struct FieldInfo {
  std::string name;
  const FieldType* type;
  void* value;
};
std::vector<FieldInfo> listFields(Component& component);

}  // namespace arc
