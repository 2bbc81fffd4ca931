#include "platform/slicer/EarClipper.h"
#include "platform/slicer/SliceIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace arc {
namespace {

float cross2(const Vec2& a, const Vec2& b) {
  return a.x * b.y - a.y * b.x;
}

// Closed test for a counter-clockwise triangle: points on an edge count as inside.
bool insideCcw(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
  return cross2(b - a, p - a) >= 0 && cross2(c - b, p - b) >= 0 && cross2(a - c, p - c) >= 0;
}

bool insideEither(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
  return insideCcw(p, a, b, c) || insideCcw(p, a, c, b);
}

}  // namespace

void EarClipper::begin(const std::vector<Vec2>& points, float flatDistance) {
  points_ = &points;
  flatDistance_ = flatDistance;
  verts_.clear();
  holes_.clear();
  blockers_.clear();
  sortedBlockers_ = 0;
  outline_ = kNone;
}

uint32_t EarClipper::addRing(const uint32_t* ids, uint32_t count) {
  uint32_t first = uint32_t(verts_.size());
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t prev = first + (i + count - 1) % count;
    uint32_t next = first + (i + 1) % count;
    verts_.push_back({ids[i], (*points_)[ids[i]], prev, next, true, false});
  }
  return first;
}

void EarClipper::setOutline(const uint32_t* ids, uint32_t count) {
  if (count < 3) return;
  outline_ = addRing(ids, count);
}

void EarClipper::addHole(const uint32_t* ids, uint32_t count) {
  if (count < 3) return;
  uint32_t first = addRing(ids, count);
  uint32_t right = first;
  for (uint32_t i = first; i < first + count; ++i)
    if (verts_[i].p.x > verts_[right].p.x) right = i;
  holes_.push_back({first, right});
}

float EarClipper::cornerArea(uint32_t v) const {
  const Vertex& b = verts_[v];
  const Vec2& a = verts_[b.prev].p;
  const Vec2& c = verts_[b.next].p;
  return cross2(b.p - a, c - a);
}

// The outline vertex that the rightmost hole vertex h can see along +x (Eberly's bridge).
uint32_t EarClipper::findBridge(uint32_t start, uint32_t h) const {
  const Vec2 m = verts_[h].p;
  float nearestX = std::numeric_limits<float>::infinity();
  uint32_t candidate = kNone;
  uint32_t v = start;
  do {
    const Vec2& p = verts_[v].p;
    const Vec2& q = verts_[verts_[v].next].p;
    if (p.y != q.y && m.y >= std::min(p.y, q.y) && m.y <= std::max(p.y, q.y)) {
      float x = p.x + (m.y - p.y) * (q.x - p.x) / (q.y - p.y);
      if (x >= m.x && x < nearestX) {
        nearestX = x;
        candidate = p.x > q.x ? v : verts_[v].next;
      }
    }
    v = verts_[v].next;
  } while (v != start);
  if (candidate == kNone) return kNone;

  // Outline vertices inside the triangle (hole vertex, ray hit, candidate) would cut the bridge:
  // take the one closest in angle to the ray instead.
  const Vec2 hit{nearestX, m.y};
  const Vec2 cp = verts_[candidate].p;
  uint32_t best = candidate;
  float bestTan = std::numeric_limits<float>::infinity();
  v = start;
  do {
    const Vertex& pv = verts_[v];
    if (v != candidate && pv.p.x > m.x && insideEither(pv.p, m, hit, cp)) {
      float tan = std::fabs(m.y - pv.p.y) / (pv.p.x - m.x);
      const Vec2 d = m - pv.p;
      const Vec2& prev = verts_[pv.prev].p;
      const Vec2& next = verts_[pv.next].p;
      bool convex = cross2(pv.p - prev, next - pv.p) > 0;
      bool leftOfIn = cross2(pv.p - prev, d) >= 0, leftOfOut = cross2(next - pv.p, d) >= 0;
      bool visible = convex ? (leftOfIn && leftOfOut) : (leftOfIn || leftOfOut);
      if (visible && (tan < bestTan || (tan == bestTan && pv.p.x < verts_[best].p.x))) {
        best = v;
        bestTan = tan;
      }
    }
    v = pv.next;
  } while (v != start);
  return best;
}

// Joins ring b into ring a through the bridge a-b (both ends duplicated).
uint32_t EarClipper::splice(uint32_t a, uint32_t b) {
  uint32_t a2 = uint32_t(verts_.size());
  verts_.push_back(verts_[a]);
  uint32_t b2 = uint32_t(verts_.size());
  verts_.push_back(verts_[b]);
  uint32_t an = verts_[a].next, bp = verts_[b].prev;
  verts_[a].next = b;
  verts_[b].prev = a;
  verts_[a2].next = an;
  verts_[an].prev = a2;
  verts_[b2].next = a2;
  verts_[a2].prev = b2;
  verts_[bp].next = b2;
  verts_[b2].prev = bp;
  return a2;
}

void EarClipper::joinHole(uint32_t start, uint32_t h) {
  uint32_t bridge = findBridge(start, h);
  if (bridge == kNone) {
    // Broken nesting (the hole is not inside): bridge to the nearest vertex to stay watertight.
    float best = std::numeric_limits<float>::infinity();
    uint32_t v = start;
    do {
      Vec2 d = verts_[v].p - verts_[h].p;
      if (float dd = glm::dot(d, d); dd < best) {
        best = dd;
        bridge = v;
      }
      v = verts_[v].next;
    } while (v != start);
  }
  splice(bridge, h);
}

bool EarClipper::isFlat(uint32_t v) const {
  const Vertex& b = verts_[v];
  Vec2 e1 = b.p - verts_[b.prev].p, e2 = verts_[b.next].p - b.p;
  // Distance from the chord (or a tiny angle, for points on a long straight run).
  float chord = glm::length(verts_[b.next].p - verts_[b.prev].p);
  float area = std::fabs(cornerArea(v));
  return area <= flatDistance_ * chord || area <= 1e-6f * (glm::dot(e1, e1) + glm::dot(e2, e2));
}

// The inside test comes first: it needs only the blocker's own point, while the rest looks
// the vertex up.
bool EarClipper::blocks(const Blocker& r, uint32_t v, const Vec2& pa, const Vec2& pc) const {
  const Vertex& b = verts_[v];
  if (!insideCcw(r.p, pa, b.p, pc)) return false;
  if (r.p == pa || r.p == b.p || r.p == pc) return false;  // bridge duplicates touch the corners
  const Vertex& x = verts_[r.v];
  return x.alive && x.reflex && r.v != v && r.v != b.prev && r.v != b.next;
}

// Only blockers within the corner's bounds can lie in it: those in its x range are found by
// binary search in the part of the list sorted by x (the few that turned reflex later are all
// tested). The bounds are widened a little so that rounding in the inside test never sees a
// point they missed.
bool EarClipper::isEar(uint32_t v) const {
  const Vertex& b = verts_[v];
  if (cornerArea(v) <= 0) return false;
  const Vec2& pa = verts_[b.prev].p;
  const Vec2& pc = verts_[b.next].p;
  Vec2 lo = glm::min(glm::min(pa, b.p), pc), hi = glm::max(glm::max(pa, b.p), pc);
  Vec2 margin = 1e-4f * (hi - lo + glm::max(glm::abs(lo), glm::abs(hi)));
  lo -= margin;
  hi += margin;
  auto sortedEnd = blockers_.begin() + sortedBlockers_;
  auto first = std::lower_bound(blockers_.begin(), sortedEnd, lo.x,
                                [](const Blocker& r, float x) { return r.p.x < x; });
  for (auto it = first; it != sortedEnd && it->p.x <= hi.x; ++it)
    if (it->p.y >= lo.y && it->p.y <= hi.y && blocks(*it, v, pa, pc)) return false;
  for (auto it = sortedEnd; it != blockers_.end(); ++it)
    if (blocks(*it, v, pa, pc)) return false;
  return true;
}

void EarClipper::clip(uint32_t v, std::vector<uint32_t>& out) {
  Vertex& b = verts_[v];
  out.push_back(verts_[b.prev].id);
  out.push_back(b.id);
  out.push_back(verts_[b.next].id);
  b.alive = false;
  verts_[b.prev].next = b.next;
  verts_[b.next].prev = b.prev;
  for (uint32_t n : {b.prev, b.next}) {
    bool reflex = cornerArea(n) <= 0;
    if (reflex && !verts_[n].reflex) blockers_.push_back({verts_[n].p, n});
    verts_[n].reflex = reflex;
  }
}

uint32_t EarClipper::triangulate(std::vector<uint32_t>& out) {
  if (outline_ == kNone) return 0;
  std::sort(holes_.begin(), holes_.end(), [this](const Hole& a, const Hole& b) {
    return verts_[a.rightmost].p.x > verts_[b.rightmost].p.x;
  });
  for (const Hole& h : holes_)
    joinHole(outline_, h.rightmost);

  uint32_t count = 0;
  uint32_t v = outline_;
  do {
    ++count;
    v = verts_[v].next;
  } while (v != outline_);
  // Straight corners (cut points along one face are collinear) first, as zero-area triangles:
  // float noise would otherwise make half of them reflex and slow every ear test.
  for (uint32_t steps = 0, limit = 2 * count; count > 3 && steps < limit; ++steps) {
    uint32_t next = verts_[v].next;
    if (isFlat(v)) {
      uint32_t prev = verts_[v].prev;
      clip(v, out);
      --count;
      if (v == outline_) outline_ = next;
      next = prev;
    }
    v = next;
  }
  count = 0;
  blockers_.clear();
  v = outline_;
  do {
    verts_[v].reflex = cornerArea(v) <= 0;
    if (verts_[v].reflex) blockers_.push_back({verts_[v].p, v});
    ++count;
    v = verts_[v].next;
  } while (v != outline_);
  std::sort(blockers_.begin(), blockers_.end(),
            [](const Blocker& a, const Blocker& b) { return a.p.x < b.p.x; });
  sortedBlockers_ = blockers_.size();

  // Stages when a whole lap finds no ear: 1 cut a flat corner (a zero-area triangle keeps the
  // cap watertight), 2 cut any convex corner, 3 cut whatever comes next.
  uint32_t forced = 0, stall = 0;
  int stage = 0;
  v = outline_;
  while (count > 3) {
    bool take = false;
    if (stage == 0) {
      take = isEar(v);
    } else if (stage == 1) {
      take = isFlat(v);
    } else {
      take = stage == 3 || cornerArea(v) > 0;
    }
    uint32_t next = verts_[v].next;
    if (take) {
      if (stage >= 2) ++forced;
      clip(v, out);
      --count;
      stall = 0;
      stage = 0;
    } else if (++stall >= count) {
      stall = 0;
      ++stage;
    }
    v = next;
  }
  clip(v, out);
  return forced;
}

}  // namespace arc
