// OBJ meshes and the slicer: a mesh that loads is cut by a plane taken from the input's first
// bytes, and the pieces are cut again.
#include <cstring>

#include "fuzz/FuzzInput.h"
#include "platform/slicer/MeshSlicer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace arc;
  fuzz::setUpOnce();
  float plane[4] = {0, 1, 0, 0};
  if (size >= sizeof plane) {
    std::memcpy(plane, data, sizeof plane);
    data += sizeof plane;
    size -= sizeof plane;
  }
  Mesh mesh;
  std::string error;
  if (!parseObj(fuzz::text(data, size), "fuzz.obj", mesh, error)) return 0;
  MeshSlicer slicer;
  Mesh negative, positive, a, b;
  slicer.cut(mesh, Plane{Vec3(plane[0], plane[1], plane[2]), plane[3]}, negative, positive);
  slicer.cut(positive, Plane{Vec3(plane[2], plane[0], plane[1]), 0}, a, b);
  return 0;
}
