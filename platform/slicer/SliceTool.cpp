/*
 * Loads an OBJ mesh, turns down one without faces or with extreme coordinates, cuts it with a
 * slicer of its own and saves the two halves. Errors go to stderr, the summary and the miss
 * message to stdout. The output folder is created only after a successful cut, so a miss or a
 * refused mesh writes nothing.
 */
#include "platform/slicer/SliceTool.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>

#include "platform/core/Assets.h"
#include "platform/slicer/MeshSlicer.h"

namespace arc {
namespace {

// Beyond this the products of the cut's arithmetic leave the range of a float.
constexpr float kLargestCoordinate = 1e9f;

// Why the mesh cannot be cut at all, or empty when it can.
std::string unusable(const Mesh& mesh) {
  if (mesh.triangleCount() == 0) return "no faces to cut";
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vec3& p = mesh.positions[i];
    // The finite test is needed beside the limit: NaN compares false with it and would otherwise
    // pass.
    for (int k = 0; k < 3; ++k)
      if (!std::isfinite(p[k]) || std::fabs(p[k]) > kLargestCoordinate)
        return "a vertex lies beyond " + std::to_string(int(kLargestCoordinate)) + " m";
  }
  return {};
}

}  // namespace

int runSliceTool(const std::string& objPath, Vec3 normal, float d, const std::string& outDir) {
  Mesh mesh;
  std::string error;
  if (!loadObj(objPath, mesh, error)) {
    std::cerr << "slice: " << error << '\n';
    return 1;
  }
  if (std::string why = unusable(mesh); !why.empty()) {
    std::cerr << "slice: " << objPath << ": " << why << '\n';
    return 1;
  }
  Mesh negative, positive;
  MeshSlicer slicer;
  // The clock spans the cut alone; loading, checking and saving are left out of the reported time.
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
  // Inside the loop `mesh` is the half being saved and hides the loaded mesh, which the summary
  // reads again afterwards. An input cup.obj gives cup_negative.obj and cup_positive.obj; if the
  // second save fails, the first file stays.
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
