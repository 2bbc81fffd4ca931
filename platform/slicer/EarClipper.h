#pragma once
// Triangulates one outline with its holes by ear clipping. Holes are first joined to the outline
// by bridges (rightmost hole vertex to a visible outline vertex), then ears are cut. Buffers are
// kept between calls so that a warmed-up clipper does not allocate.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace arc {

class EarClipper {
 public:
  // Starts a new polygon over the point table `points` (indices below refer to it). Corners
  // closer than `flatDistance` to the line through their neighbours count as straight.
  void begin(const std::vector<Vec2>& points, float flatDistance);
  // The outline counter-clockwise, holes clockwise (callers orient them).
  void setOutline(const uint32_t* ids, uint32_t count);
  void addHole(const uint32_t* ids, uint32_t count);
  // Appends counter-clockwise triangles (point ids) to `out`. Returns how many ears had to be
  // forced past a failed test (self-touching or broken outlines); 0 for clean input.
  uint32_t triangulate(std::vector<uint32_t>& out);

 private:
  struct Vertex {
    uint32_t id;
    Vec2 p;
    uint32_t prev, next;
    bool alive;
    bool reflex;  // not strictly convex: may block an ear
  };
  struct Hole {
    uint32_t first;  // a vertex of the hole ring
    uint32_t rightmost;
  };
  uint32_t addRing(const uint32_t* ids, uint32_t count);
  void joinHole(uint32_t outlineStart, uint32_t holeVertex);
  uint32_t findBridge(uint32_t outlineStart, uint32_t holeVertex) const;
  uint32_t splice(uint32_t a, uint32_t b);
  float cornerArea(uint32_t v) const;
  bool isFlat(uint32_t v) const;
  bool isEar(uint32_t v) const;
  void clip(uint32_t v, std::vector<uint32_t>& out);

  const std::vector<Vec2>* points_ = nullptr;
  std::vector<Vertex> verts_;
  std::vector<Hole> holes_;
  struct Blocker {  // a reflex vertex, with its point at hand for scanning
    Vec2 p;
    uint32_t v;
  };
  bool blocks(const Blocker& r, uint32_t v, const Vec2& pa, const Vec2& pc) const;
  std::vector<Blocker> blockers_;  // the first sortedBlockers_ sorted by x
  size_t sortedBlockers_ = 0;
  uint32_t outline_ = UINT32_MAX;
  float flatDistance_ = 0;
};

}  // namespace arc
