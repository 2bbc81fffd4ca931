/*
 * Runs the slicing tool on a torus saved to a scratch directory, reads both pieces back to check
 * that they are closed and together hold the torus's volume, then checks the codes of two failing
 * runs.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "MeshChecks.h"
#include "platform/core/Assets.h"
#include "platform/core/MeshPrimitives.h"
#include "platform/slicer/MeshVolume.h"
#include "platform/slicer/SliceTool.h"

namespace arc {
namespace {

TEST(SliceTool, WritesBothPiecesOrExplainsWhy) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes running at once out of each other's files.
  fs::path dir = fs::temp_directory_path() / ("arc_slice_tool_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string error;
  std::string input = (dir / "torus.obj").string();
  ASSERT_TRUE(saveObj(input, primitives::torus(), error)) << error;

  EXPECT_EQ(runSliceTool(input, kUp, 0.05f, (dir / "out").string()), 0);
  float volume = 0;
  for (const char* side : {"negative", "positive"}) {
    Mesh piece;
    ASSERT_TRUE(
        loadObj((dir / "out" / (std::string("torus_") + side + ".obj")).string(), piece, error))
        << error;
    // OBJ text keeps six digits: weld at that precision.
    EXPECT_EQ(test::openEdges(piece, 1e-5f), "") << side;
    volume += meshVolume(piece).volume;
  }
  EXPECT_NEAR(volume, meshVolume(primitives::torus()).volume, 1e-4f);

  // A plane at 5 misses the torus: code 2, with no output directory left behind. An unreadable
  // input gives 1.
  EXPECT_EQ(runSliceTool(input, kUp, 5, (dir / "miss").string()), 2);
  EXPECT_FALSE(fs::exists(dir / "miss"));
  EXPECT_EQ(runSliceTool((dir / "absent.obj").string(), kUp, 0, (dir / "x").string()), 1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace arc
