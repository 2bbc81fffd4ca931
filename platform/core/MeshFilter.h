#pragma once
// Holds the mesh of a node. Renderers draw it, convex colliders and the slicer read it.
#include "platform/core/Component.h"
#include "platform/core/Mesh.h"

namespace arc {

class MeshFilter : public Component {
  ARC_COMPONENT(MeshFilter)
  MeshPtr mesh;
  void reflect(Reflector& r) override { r.field("mesh", mesh); }
};

// Registers the component types of the core (MeshFilter).
void registerCoreComponents();

}  // namespace arc
