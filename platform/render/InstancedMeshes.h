#pragma once
// Renderers that share a mesh (the primitives characters are built from) drawn as one instanced
// draw per mesh, since a software rasteriser pays dearly per draw. Each instance is a record the
// vertex shader reads from attribute 2 on, as the layout says. Needs a current GL context.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

#include <epoxy/gl.h>

#include "platform/core/Mesh.h"

namespace arc {

class GpuCache;

// One field of the instance record: `components` floats at `offset`; a matrix takes `columns`
// attributes in a row, one column each.
struct InstanceAttribute {
  size_t offset;
  GLint components;
  GLint columns = 1;
};
using InstanceLayout = std::initializer_list<InstanceAttribute>;

// A growing buffer of instance records.
class InstanceBuffer {
 public:
  InstanceBuffer() = default;
  ~InstanceBuffer();
  InstanceBuffer(const InstanceBuffer&) = delete;
  InstanceBuffer& operator=(const InstanceBuffer&) = delete;

  void upload(const void* records, size_t bytes);
  // Draws `count` instances of `mesh`, from record `first` on.
  void draw(GpuCache& cache, const MeshPtr& mesh, size_t first, size_t count, size_t stride,
            InstanceLayout layout);

 private:
  GLuint vbo_ = 0;
  size_t capacity_ = 0;
};

template <class Instance>
class InstancedMeshes {
 public:
  void clear() { items_.clear(); }
  bool empty() const { return items_.empty(); }
  // `mesh` must outlive the next draw.
  void add(const MeshPtr& mesh, const Instance& instance) { items_.push_back({&mesh, instance}); }

  // Groups what was added by mesh and draws each group at once; returns the number of draws.
  int draw(GpuCache& cache, InstanceLayout layout) {
    if (items_.empty()) return 0;
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
      return std::less<const Mesh*>()(a.mesh->get(), b.mesh->get());
    });
    records_.clear();
    for (const Item& item : items_)
      records_.push_back(item.instance);
    buffer_.upload(records_.data(), records_.size() * sizeof(Instance));
    int draws = 0;
    for (size_t first = 0; first < items_.size();) {
      size_t end = first + 1;
      while (end < items_.size() && items_[end].mesh->get() == items_[first].mesh->get())
        ++end;
      buffer_.draw(cache, *items_[first].mesh, first, end - first, sizeof(Instance), layout);
      ++draws;
      first = end;
    }
    glBindVertexArray(0);
    return draws;
  }

 private:
  struct Item {
    const MeshPtr* mesh;
    Instance instance;
  };
  // Reused every frame.
  std::vector<Item> items_;
  std::vector<Instance> records_;
  InstanceBuffer buffer_;
};

}  // namespace arc
