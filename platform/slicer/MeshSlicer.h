#pragma once
// Cuts an indexed triangle mesh by a plane into two closed pieces. The cut face of each piece
// is capped (outlines, holes, several islands) with flat normals and planar UVs that match on
// both halves, and its triangles go to material slot 1. Bone weights, colours and UVs of cut
// edges are interpolated with the edge's own parameter. A slicer keeps its working buffers, so
// cuts after the first few allocate nothing when the output meshes are reused too.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Mesh.h"
#include "platform/slicer/CapBuilder.h"
#include "platform/slicer/VertexSides.h"

namespace arc {

struct SliceReport {
  enum class Outcome { Cut, Missed, Invalid };
  Outcome outcome = Outcome::Missed;
  // Missed: the side the whole mesh lies on (+1 positive, -1 negative, 0 empty or flat in it).
  int side = 0;
  uint32_t capTriangles = 0;
  uint32_t degenerateTriangles = 0;  // input triangles with a repeated corner, dropped
  CapStats cap;
  std::string error;  // Invalid: what is wrong with the input

  bool cut() const { return outcome == Outcome::Cut; }
  // False when the cap could not be closed cleanly (open or broken input).
  bool clean() const { return cap.openChains == 0 && cap.forcedEars == 0; }
};

// Submesh slot that holds the cap triangles of a piece.
inline constexpr uint32_t kCapSubmesh = 1;

class MeshSlicer {
 public:
  // The plane is n·x = d in the mesh's own space; the positive piece is where n·x > d.
  // On a miss or invalid input both outputs are left empty.
  SliceReport cut(const Mesh& mesh, const Plane& plane, Mesh& negative, Mesh& positive);

  // Distance below which a vertex counts as lying on the plane, relative to the mesh's size.
  static constexpr float kRelativeTolerance = 1e-5f;

 private:
  struct CutVertex {
    uint32_t neg, pos, weld;
  };
  struct EdgeSlot {
    uint64_t key;
    uint32_t stamp;
    CutVertex cut;
  };
  struct Corner {
    uint32_t index;  // in the piece being built
    uint32_t weld;   // welded cap point, or none for a corner off the plane
  };

  bool checkInput(const Mesh& mesh, const Plane& plane, SliceReport& report);
  bool classify(const Mesh& mesh, SliceReport& report);
  bool indicesInRange(const Mesh& mesh, SliceReport& report);
  void prepareOutputs(const Mesh& mesh, Mesh& negative, Mesh& positive);
  void copyRun(const Mesh& from, Mesh& to, const VertexSides::Run& run);
  bool splitTriangles(uint32_t first, uint32_t count, SliceReport& report);
  bool splitBlock(uint32_t first, uint32_t end, SliceReport& report);
  void addBoundaryTriangle(const uint32_t* tri, SliceReport& report);
  void addWhole(Mesh& piece, std::vector<uint32_t>& map, uint32_t a, uint32_t b, uint32_t c);
  void splitCrossing(const uint32_t* tri);
  void emitFan(Mesh& piece, const Corner* poly, int n, bool recordSegment);
  uint32_t mapped(Mesh& piece, std::vector<uint32_t>& map, uint32_t v) {
    return sides_.side(v) != 0 ? sides_.pieceIndexOf(v)
                               : (map[v] != UINT32_MAX ? map[v] : mapSlow(piece, map, v));
  }
  uint32_t mapSlow(Mesh& piece, std::vector<uint32_t>& map, uint32_t v);
  uint32_t weldOf(uint32_t v);
  uint32_t weldPoint(const Vec3& p);
  const CutVertex& cutEdge(uint32_t a, uint32_t b);
  CutVertex makeCutVertex(uint32_t from, uint32_t to);
  template <class T>
  void addToBoth(std::vector<T> Mesh::*field, T value) {
    (neg_->*field).push_back(value);
    (pos_->*field).push_back(value);
  }
  void addCaps(SliceReport& report);
  void finishSubmesh(uint32_t firstNeg, uint32_t firstPos);

  const Mesh* in_ = nullptr;
  Mesh* neg_ = nullptr;
  Mesh* pos_ = nullptr;
  Plane plane_;

  VertexSides sides_;
  // Writes one body triangle from its corners' places; returns the advanced cursor.
  static uint32_t* writeTriangle(uint32_t* out, uint32_t pa, uint32_t pb, uint32_t pc) {
    out[0] = VertexSides::pieceIndex(pa);
    out[1] = VertexSides::pieceIndex(pb);
    out[2] = VertexSides::pieceIndex(pc);
    return out + 3;
  }
  std::vector<uint32_t> negMap_, posMap_, weld_;  // on-plane vertex -> index in each piece, weld
  static constexpr uint32_t kTrianglesPerBlock = 1024;
  static constexpr uint32_t kBlockIndices = kTrianglesPerBlock * 6;  // two triangles each
  std::vector<uint32_t> negIndices_, posIndices_;
  uint32_t* negOut_ = nullptr;
  uint32_t* posOut_ = nullptr;
  std::vector<EdgeSlot> edges_;
  uint32_t edgeStamp_ = 0, edgeCount_ = 0;
  std::vector<Vec3> weldPos_;      // welded cap point -> its position
  std::vector<uint32_t> weldNeg_;  // welded cap point -> a vertex of the negative piece
  std::vector<uint32_t> capNeg_, capPos_;
  CapBuilder cap_;
};

// Cuts with a slicer kept for the calling thread.
SliceReport sliceMesh(const Mesh& mesh, const Plane& plane, Mesh& negative, Mesh& positive);

}  // namespace arc
