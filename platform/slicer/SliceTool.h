#pragma once
// Command-line cut of an OBJ file, to compare the slicer with other tools on the same mesh.
#include <string>

#include "platform/math/Math.h"

namespace arc {

// Cuts the mesh by the plane normal·x = d and writes OUTDIR/<name>_negative.obj and
// OUTDIR/<name>_positive.obj. Prints one summary line (or the error, naming the file) and
// returns 0 when cut, 2 when the plane misses the mesh (nothing written), 1 on any error.
int runSliceTool(const std::string& objPath, Vec3 normal, float d, const std::string& outDir);

}  // namespace arc
