#pragma once
// Procedural meshes for scene data. Sizes: box 1 m, sphere 1 m across, capsule and cylinder
// 2 m tall and 1 m across along y, plane 10 × 10 m facing up, quad 1 × 1 m facing −z.
#include <string>

#include "platform/core/Mesh.h"

namespace arc::primitives {

Mesh box(Vec3 size = Vec3(1));
Mesh sphere(float radius = 0.5f, int segments = 16, int rings = 12);
Mesh capsule(float radius = 0.5f, float height = 2.0f, int segments = 16, int rings = 8);
Mesh cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16);
Mesh cone(float radius = 0.5f, float height = 1.0f, int segments = 16);
Mesh plane(float size = 10.0f);
Mesh quad();
Mesh torus(float major = 0.5f, float minor = 0.2f, int segments = 24, int sides = 12);

// "box", "sphere", "capsule", "cylinder", "cone", "plane", "quad", "torus"; false if unknown.
bool byName(const std::string& name, Mesh& out);

}  // namespace arc::primitives
