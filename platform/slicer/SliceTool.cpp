#include "platform/slicer/SliceTool.h"

#include <chrono>
#include <filesystem>
#include <iostream>

#include "platform/core/Assets.h"
#include "platform/slicer/MeshSlicer.h"

namespace arc {

int runSliceTool(const std::string& objPath, Vec3 normal, float d, const std::string& outDir) {
  Mesh mesh;
  std::string error;
  if (!loadObj(objPath, mesh, error)) {
    std::cerr << "slice: " << error << '\n';
    return 1;
  }
  Mesh negative, positive;
  MeshSlicer slicer;
  auto start = std::chrono::steady_clock::now();
  SliceReport r = slicer.cut(mesh, {normal, d}, negative, positive);
  double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (r.outcome == SliceReport::Outcome::Invalid) {
    std::cerr << "slice: " << objPath << ": " << r.error << '\n';
    return 1;
  }
  if (!r.cut()) {
    std::cout << "slice: the plane misses " << objPath << " (it lies on the "
              << (r.side > 0 ? "positive" : "negative") << " side); nothing written\n";
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  std::string stem = std::filesystem::path(objPath).stem().string();
  for (auto [mesh, side] : {std::pair{&negative, "negative"}, std::pair{&positive, "positive"}}) {
    std::string path = (std::filesystem::path(outDir) / (stem + "_" + side + ".obj")).string();
    if (!saveObj(path, *mesh, error)) {
      std::cerr << "slice: " << error << '\n';
      return 1;
    }
  }
  std::cout << "slice: " << mesh.triangleCount() << " triangles in " << ms << " ms -> "
            << negative.triangleCount() << " + " << positive.triangleCount() << " triangles, "
            << r.capTriangles << " cap triangles, " << r.cap.outlines << " outlines, "
            << r.cap.holes << " holes";
  if (!r.clean()) std::cout << ", " << r.cap.openChains << " open chains (cut face left open)";
  std::cout << '\n';
  return 0;
}

}  // namespace arc
