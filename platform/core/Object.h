#pragma once
// Base of nodes and components, and the weak handle Ref<T> that reads absent once its object is
// gone. Objects die at the end of the frame in which they were destroyed, so a Ref stays valid
// for the rest of that frame.
#include <cassert>
#include <cstdint>
#include <memory>

namespace arc {

class Object;

struct LifeToken {
  Object* object = nullptr;
};

class Object {
 public:
  Object() : life_(std::make_shared<LifeToken>(LifeToken{this})) {}
  virtual ~Object() { life_->object = nullptr; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }
  // True from the destroy call until the object is freed at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

 protected:
  friend class Scene;
  bool destroyPending_ = false;

 private:
  std::shared_ptr<LifeToken> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    reset(other.get());
  }

  void reset(T* p = nullptr) {
    ptr_ = p;
    life_ = p ? static_cast<const Object*>(p)->lifeToken() : nullptr;
  }

  // The object, or nullptr when it is missing or gone.
  T* get() const { return (life_ && life_->object) ? ptr_ : nullptr; }
  Object* object() const { return (life_ && life_->object) ? life_->object : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const {
    assert(get() && "dereferencing an absent Ref");
    return get();
  }
  T& operator*() const {
    assert(get() && "dereferencing an absent Ref");
    return *get();
  }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  std::shared_ptr<LifeToken> life_;
  T* ptr_ = nullptr;
};

// True when the object is present: not null and not yet freed.
template <class T>
bool alive(const Ref<T>& r) {
  return r.get() != nullptr;
}

}  // namespace arc
