#pragma once
// One mesh rebuilt in place and handed out under a fresh MeshPtr after each rebuild. GPU copies
// are keyed by the handle's lifetime, so a fresh handle to the same storage makes them upload
// the new contents. The handles' control blocks come from a small pool, so renewing allocates
// nothing once warm.
#include <memory>

#include "platform/core/Mesh.h"

namespace arc {

class RenewableMesh {
 public:
  RenewableMesh();
  RenewableMesh(const RenewableMesh&) = delete;
  RenewableMesh& operator=(const RenewableMesh&) = delete;

  Mesh& mesh() { return *mesh_; }
  const Mesh& mesh() const { return *mesh_; }
  // A new handle to the mesh. Older handles stay valid (they see the same storage) until their
  // holders drop them; the mesh lives while any handle does.
  MeshPtr renew();

  struct Pool;

 private:
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Pool> pool_;
};

}  // namespace arc
