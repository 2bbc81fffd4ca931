/*
 * Splits an indexed triangle mesh by a plane and closes the opening of both pieces. cut() checks
 * the input, has sides_ classify the vertices, copies those off the plane to their piece and then
 * walks the triangles slot by slot. Triangles on one side go over whole, while crossing ones are
 * clipped with shared vertices from cutEdge(). The negative piece's boundary reaches cap_ as
 * welded points, which addCaps() turns into faces for both pieces. The steps share the maps, the
 * edge table and the weld lists, so prepareOutputs() must come before any triangle, and the caps
 * after the last one.
 */
#include "platform/slicer/MeshSlicer.h"
#include "platform/slicer/SliceIndex.h"

#include <algorithm>
#include <cmath>

namespace arc {
namespace {

// Blends two sets of four bone weights and keeps the four strongest, renormalised.
BoneWeights blendWeights(const BoneWeights& a, const BoneWeights& b, float t) {
  // Four bones from each side can all differ, so eight slots are enough.
  std::array<uint16_t, 8> bone{};
  std::array<float, 8> weight{};
  int n = 0;
  // A bone present in both sets is summed into one entry. With t = 0.5, bone 3 at 1.0 in a, and
  // bones 3 and 7 at 0.5 each in b, bone 3 ends at 0.5 + 0.25 = 0.75 and bone 7 at 0.25.
  auto add = [&](uint16_t id, float w) {
    if (w <= 0) return;
    for (int i = 0; i < n; ++i)
      if (bone[size_t(i)] == id) {
        weight[size_t(i)] += w;
        return;
      }
    bone[size_t(n)] = id;
    weight[size_t(n++)] = w;
  };
  for (size_t i = 0; i < 4; ++i)
    add(a.bone[i], a.weight[i] * (1 - t));
  for (size_t i = 0; i < 4; ++i)
    add(b.bone[i], b.weight[i] * t);
  BoneWeights out;
  float total = 0;
  // Picks the largest remaining weight each round and fills its place with the last entry, so no
  // full sort is needed. With fewer than four bones the loop ends early and the other slots keep
  // their defaults.
  for (size_t k = 0; k < 4 && n > 0; ++k) {
    int best = 0;
    for (int i = 1; i < n; ++i)
      if (weight[size_t(i)] > weight[size_t(best)]) best = i;
    out.bone[k] = bone[size_t(best)];
    out.weight[k] = weight[size_t(best)];
    total += out.weight[k];
    bone[size_t(best)] = bone[size_t(n - 1)];
    weight[size_t(best)] = weight[size_t(--n)];
  }
  // Dropping a fifth or later bone leaves the sum short, and this restores it to 1. A zero total
  // is left alone, as dividing by it would give NaN.
  if (total > 0)
    for (float& w : out.weight)
      w /= total;
  return out;
}

// Optional attributes are appended exactly when the source has them, which keeps the piece's
// arrays parallel to its positions.
void copyVertex(const Mesh& from, uint32_t v, Mesh& to) {
  to.positions.push_back(from.positions[v]);
  to.normals.push_back(from.normals[v]);
  if (!from.uvs.empty()) to.uvs.push_back(from.uvs[v]);
  if (!from.colors.empty()) to.colors.push_back(from.colors[v]);
  if (!from.weights.empty()) to.weights.push_back(from.weights[v]);
}

// The smaller index goes in the high half, so the two triangles of an edge, which usually run
// along it in opposite directions, get the same key: (5, 2) and (2, 5) both give 2 << 32 | 5.
uint64_t edgeKey(uint32_t a, uint32_t b) {
  return a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
}

// The table masks off the low bits only, so the high half of the key is folded down into them.
size_t edgeHash(uint64_t key) {
  key ^= key >> 31;
  key *= 0x9E3779B97F4A7C15ull;
  return size_t(key ^ (key >> 29));
}

template <class T>
void reserveLike(std::vector<T>& v, size_t n, bool wanted) {
  // Clearing happens even for an unwanted attribute, or a reused output mesh could keep elements
  // of an earlier result.
  v.clear();
  if (wanted) v.reserve(n);
}

// Appends the source elements of one run of vertices, as one block.
template <class T>
void appendRun(std::vector<T>& out, const std::vector<T>& source, uint32_t first, uint32_t end) {
  // An absent attribute has no elements to offset into, so its run must be skipped.
  if (!source.empty()) out.insert(out.end(), source.begin() + first, source.begin() + end);
}

uint32_t firstNonFinite(const std::vector<Vec3>& positions) {
  for (uint32_t i = 0; i < positions.size(); ++i) {
    const Vec3& p = positions[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return i;
  }
  return kNone;
}

}  // namespace

// Sizes are checked here; positions while classifying; indices while splitting, so that the
// mesh is read as few times as possible.
bool MeshSlicer::checkInput(const Mesh& mesh, const Plane& plane, SliceReport& report) {
  size_t n = mesh.positions.size();
  if (mesh.normals.size() != n)
    report.error = "normals do not match positions";
  else if (!mesh.uvs.empty() && mesh.uvs.size() != n)
    report.error = "uvs do not match positions";
  else if (!mesh.colors.empty() && mesh.colors.size() != n)
    report.error = "colors do not match positions";
  else if (!mesh.weights.empty() && mesh.weights.size() != n)
    report.error = "bone weights do not match positions";
  else if (mesh.indices.size() % 3 != 0)
    report.error = "index count is not a multiple of 3";
  // The sum is taken in 64 bits because first = 4294967295 with count = 3 would wrap to 2 in 32
  // bits and pass.
  for (const SubMesh& sub : mesh.submeshes)
    if (report.error.empty() && uint64_t(sub.first) + sub.count > mesh.indices.size())
      report.error = "submesh out of range";
  // Scaling normal and d together keeps the same plane but makes n·x - d a true length: normal (0,
  // 2, 0) with d = 6 becomes (0, 1, 0) with d = 3.
  float len = glm::length(plane.normal);
  if (report.error.empty() && !(std::isfinite(len) && len > 0 && std::isfinite(plane.d)))
    report.error = "cutting plane has no direction (zero or non-finite normal)";
  if (!report.error.empty()) {
    report.outcome = SliceReport::Outcome::Invalid;
    return false;
  }
  plane_ = {plane.normal / len, plane.d / len};
  return true;
}

bool MeshSlicer::indicesInRange(const Mesh& mesh, SliceReport& report) {
  uint32_t n = uint32_t(mesh.positions.size()), worst = 0;
  // Taking the maximum leaves a single comparison for the whole list. This pass serves a missed
  // cut, where splitBlock() and its own range check never run.
  for (uint32_t i : mesh.indices)
    worst = std::max(worst, i);
  if (mesh.indices.empty() || worst < n) return true;
  report.error = "index out of range";
  report.outcome = SliceReport::Outcome::Invalid;
  return false;
}

bool MeshSlicer::classify(const Mesh& mesh, SliceReport& report) {
  // A false result only starts the search for the culprit; the mesh is rejected when a non-finite
  // vertex is really found.
  if (!sides_.measure(mesh.positions, plane_)) {
    uint32_t bad = firstNonFinite(mesh.positions);
    if (bad != kNone) {
      report.error = "vertex " + std::to_string(bad) + " has a non-finite position";
      report.outcome = SliceReport::Outcome::Invalid;
      return false;
    }
  }
  sides_.sort(kRelativeTolerance);
  // This side is final only if one of the counts is zero. Otherwise cut() sets it again once the
  // triangles are sorted.
  report.side = sides_.positiveCount() > 0 ? 1 : (sides_.negativeCount() > 0 ? -1 : 0);
  return true;
}

void MeshSlicer::prepareOutputs(const Mesh& mesh, Mesh& negative, Mesh& positive) {
  size_t n = mesh.positions.size();
  for (Mesh* piece : {&negative, &positive}) {
    size_t count = piece == &negative ? sides_.negativeCount() : sides_.positiveCount();
    // Room for the copied vertices plus a margin for cut and cap vertices: 400 of 1000 vertices on
    // one side reserve 400 + 125 + 16 = 541. It is only a reservation, and the arrays may still
    // outgrow it.
    size_t guess = count + n / 8 + 16;
    reserveLike(piece->positions, guess, true);
    reserveLike(piece->normals, guess, true);
    reserveLike(piece->uvs, guess, !mesh.uvs.empty());
    reserveLike(piece->colors, guess, !mesh.colors.empty());
    reserveLike(piece->weights, guess, mesh.skinned());
    reserveLike(piece->indices, mesh.indices.size() / 2 + mesh.indices.size() / 8 + 48, true);
    piece->submeshes.clear();
    piece->source = "slice";
  }
  // Vertices off the plane are copied in order, run by run; those on the plane are appended to
  // a piece when one of its triangles uses them.
  negMap_.resize(n);
  // Resizing leaves old entries in place. Only those of on-plane vertices are reset below, which
  // is enough because mapped() asks for the side first and weldOf() is called for on-plane
  // vertices only.
  posMap_.resize(n);
  weld_.resize(n);
  for (const VertexSides::Run& run : sides_.runs()) {
    if (run.side != 0) {
      copyRun(mesh, run.side < 0 ? negative : positive, run);
      continue;
    }
    for (uint32_t v = run.first; v < run.end; ++v)
      negMap_[v] = posMap_[v] = weld_[v] = kNone;
  }
  // Body triangles are written through raw cursors into small scratch blocks that stay in
  // cache, and appended to the pieces block by block (a split triangle gives at most two
  // triangles per side).
  negIndices_.resize(kBlockIndices);
  posIndices_.resize(kBlockIndices);
  negOut_ = negIndices_.data();
  posOut_ = posIndices_.data();
  // A new stamp empties the edge table without touching it, since a slot with another stamp counts
  // as free. When the counter wraps to 0, slots from long ago could match again, so they are
  // cleared once and counting restarts at 1.
  if (++edgeStamp_ == 0) {
    for (EdgeSlot& e : edges_)
      e.stamp = 0;
    edgeStamp_ = 1;
  }
  // The size must stay a power of two, because cutEdge() wraps its probes with size - 1; doubling
  // preserves that.
  if (edges_.empty()) edges_.resize(1024);
  edgeCount_ = 0;
  weldPos_.clear();
  weldNeg_.clear();
}

// Runs have to be copied in the order in which sides_ numbers the vertices, as body triangles use
// those piece indices without consulting the maps.
void MeshSlicer::copyRun(const Mesh& from, Mesh& to, const VertexSides::Run& run) {
  appendRun(to.positions, from.positions, run.first, run.end);
  appendRun(to.normals, from.normals, run.first, run.end);
  appendRun(to.uvs, from.uvs, run.first, run.end);
  appendRun(to.colors, from.colors, run.first, run.end);
  appendRun(to.weights, from.weights, run.first, run.end);
}

uint32_t MeshSlicer::mapSlow(Mesh& piece, std::vector<uint32_t>& map, uint32_t v) {
  if (sides_.side(v) != 0) return sides_.pieceIndexOf(v);
  // The index is taken before copyVertex() appends, so it names the new vertex. Later triangles
  // find it in the map and share it.
  map[v] = uint32_t(piece.positions.size());
  copyVertex(*in_, v, piece);
  if (sides_.side(v) == 0) {
    // Points on the plane take their welded position, so that body and cap meet exactly.
    uint32_t w = weldOf(v);
    piece.positions.back() = weldPos_[w];
    // Only vertices of the negative piece are noted, because addCaps() takes colours and weights
    // from there. The first one at a weld point is kept.
    if (&piece == neg_ && weldNeg_[w] == kNone) weldNeg_[w] = map[v];
  }
  return map[v];
}

// A new point gets the next free number, which is what the size test detects, so both lists grow
// in step with the points of cap_. A point welded to an earlier one takes that one's position.
uint32_t MeshSlicer::weldPoint(const Vec3& p) {
  uint32_t w = cap_.addPoint(p);
  if (w == weldPos_.size()) {
    weldPos_.push_back(p);
    weldNeg_.push_back(kNone);
  }
  return w;
}

uint32_t MeshSlicer::weldOf(uint32_t v) {
  if (weld_[v] == kNone) weld_[v] = weldPoint(in_->positions[v]);
  return weld_[v];
}

// One cut vertex per crossing edge, shared by both triangles of the edge. It is computed from
// the edge's negative end so that seam duplicates of an edge give the very same point.
const MeshSlicer::CutVertex& MeshSlicer::cutEdge(uint32_t a, uint32_t b) {
  uint64_t key = edgeKey(a, b);
  size_t mask = edges_.size() - 1;
  size_t i = edgeHash(key) & mask;
  // Probing stops at the first free slot. The table is kept at most half full, so there is always
  // one.
  while (edges_[i].stamp == edgeStamp_) {
    if (edges_[i].key == key) return edges_[i].cut;
    i = (i + 1) & mask;
  }
  // With 1024 slots the 513th edge triggers the doubling. Entries move to new places, so the
  // insertion slot is searched again afterwards, and a reference returned earlier is no longer
  // valid; callers must finish with it before the next call.
  if ((edgeCount_ + 1) * 2 > edges_.size()) {
    std::vector<EdgeSlot> old(edges_.size() * 2);
    old.swap(edges_);
    mask = edges_.size() - 1;
    for (const EdgeSlot& e : old) {
      if (e.stamp != edgeStamp_) continue;
      size_t j = edgeHash(e.key) & mask;
      while (edges_[j].stamp == edgeStamp_)
        j = (j + 1) & mask;
      edges_[j] = e;
    }
    i = edgeHash(key) & mask;
    while (edges_[i].stamp == edgeStamp_)
      i = (i + 1) & mask;
  }
  uint32_t from = sides_.distance(a) < 0 ? a : b, to = from == a ? b : a;
  CutVertex cv = makeCutVertex(from, to);
  if (weldNeg_[cv.weld] == kNone) weldNeg_[cv.weld] = cv.neg;
  edges_[i] = {key, edgeStamp_, cv};
  ++edgeCount_;
  return edges_[i].cut;
}

// The point where the edge from -> to meets the plane: its attributes are interpolated once
// and the same vertex is added to both pieces.
MeshSlicer::CutVertex MeshSlicer::makeCutVertex(uint32_t from, uint32_t to) {
  // The signed distances have opposite signs, so the divisor cannot be zero and t measures from
  // the negative end: distances -1 and 3 give -1 / -4 = 0.25.
  const float t = sides_.distance(from) / (sides_.distance(from) - sides_.distance(to));
  const Mesh& m = *in_;
  CutVertex cv;
  cv.weld = weldPoint(m.positions[from] + (m.positions[to] - m.positions[from]) * t);
  // Both indices must be read before anything is appended. They usually differ, since the pieces
  // hold different numbers of vertices.
  cv.neg = uint32_t(neg_->positions.size());
  cv.pos = uint32_t(pos_->positions.size());
  addToBoth(&Mesh::positions, weldPos_[cv.weld]);
  // A linear blend of two unit normals is shorter than one unless they are equal, hence the
  // normalising.
  addToBoth(&Mesh::normals, normalizeSafe(m.normals[from] + (m.normals[to] - m.normals[from]) * t));
  if (!m.uvs.empty()) addToBoth(&Mesh::uvs, m.uvs[from] + (m.uvs[to] - m.uvs[from]) * t);
  if (!m.colors.empty()) {
    const Color& ca = m.colors[from];
    const Color& cb = m.colors[to];
    addToBoth(&Mesh::colors, Color{ca.r + (cb.r - ca.r) * t, ca.g + (cb.g - ca.g) * t,
                                   ca.b + (cb.b - ca.b) * t, ca.a + (cb.a - ca.a) * t});
  }
  if (!m.weights.empty())
    addToBoth(&Mesh::weights, blendWeights(m.weights[from], m.weights[to], t));
  return cv;
}

void MeshSlicer::addWhole(Mesh& piece, std::vector<uint32_t>& map, uint32_t a, uint32_t b,
                          uint32_t c) {
  // A reference to the member cursor, so that the advance below is seen by the next writer.
  uint32_t*& out = &piece == neg_ ? negOut_ : posOut_;
  out[0] = mapped(piece, map, a);
  out[1] = mapped(piece, map, b);
  out[2] = mapped(piece, map, c);
  out += 3;
}

void MeshSlicer::emitFan(Mesh& piece, const Corner* poly, int n, bool recordSegment) {
  uint32_t*& out = &piece == neg_ ? negOut_ : posOut_;
  // A quad becomes (0, 1, 2) and (0, 2, 3), which keeps the winding of the source triangle; fewer
  // than three corners give nothing.
  for (int k = 1; k + 1 < n; ++k) {
    out[0] = poly[0].index;
    out[1] = poly[k].index;
    out[2] = poly[k + 1].index;
    out += 3;
  }
  if (!recordSegment) return;
  // The pair may wrap from the last corner to the first. The segment runs in the polygon's own
  // winding, which gives the boundary a consistent direction.
  for (int k = 0; k < n; ++k) {
    const Corner& a = poly[k];
    const Corner& b = poly[(k + 1) % n];
    if (a.weld != kNone && b.weld != kNone) {
      cap_.addSegment(a.weld, b.weld);
      return;
    }
  }
}

// Clips the triangle against both half-spaces; the corners on the plane of the negative part
// are consecutive and give its boundary segment.
void MeshSlicer::splitCrossing(const uint32_t* tri) {
  // Clipping a triangle by one plane leaves at most four corners per side. For sides (-1, 1, 1)
  // the negative part is v0, cut01, cut20 and the positive part is cut01, v1, v2, cut20.
  Corner negPoly[4], posPoly[4];
  int nn = 0, np = 0;
  for (int k = 0; k < 3; ++k) {
    uint32_t i = tri[k], j = tri[(k + 1) % 3];
    int si = sides_.side(i), sj = sides_.side(j);
    if (si <= 0) {
      uint32_t index = mapped(*neg_, negMap_, i);
      negPoly[nn++] = {index, si == 0 ? weldOf(i) : kNone};
    }
    if (si >= 0) posPoly[np++] = {mapped(*pos_, posMap_, i), kNone};
    // The product is negative only for strictly opposite sides. An edge that ends on the plane
    // needs no cut vertex, as its on-plane corner already enters both polygons.
    if (si * sj < 0) {
      const CutVertex& cv = cutEdge(i, j);
      negPoly[nn++] = {cv.neg, cv.weld};
      posPoly[np++] = {cv.pos, cv.weld};
    }
  }
  emitFan(*neg_, negPoly, nn, true);
  emitFan(*pos_, posPoly, np, false);
}

bool MeshSlicer::splitTriangles(uint32_t first, uint32_t count, SliceReport& report) {
  const uint32_t end = first + count / 3 * 3;
  // The scratch blocks are written without bounds checks, so a block must never cover more than
  // kTrianglesPerBlock triangles before it is flushed and the cursors rewound.
  for (uint32_t t = first; t < end; t += 3 * kTrianglesPerBlock) {
    bool fine = splitBlock(t, std::min(end, t + 3 * kTrianglesPerBlock), report);
    neg_->indices.insert(neg_->indices.end(), negIndices_.data(), negOut_);
    pos_->indices.insert(pos_->indices.end(), posIndices_.data(), posOut_);
    negOut_ = negIndices_.data();
    posOut_ = posIndices_.data();
    if (!fine) return false;
  }
  return true;
}

// Most triangles lie wholly off the plane on one side, their corners already copied: they are
// written here through local cursors. The rest (touching or crossing the plane) are rare.
bool MeshSlicer::splitBlock(uint32_t first, uint32_t end, SliceReport& report) {
  const uint32_t* idx = in_->indices.data();
  const uint32_t n = uint32_t(in_->positions.size());
  const uint32_t* place = sides_.places();
  uint32_t* negOut = negOut_;
  uint32_t* posOut = posOut_;
  for (const uint32_t* tri = idx + first; tri != idx + end; tri += 3) {
    const uint32_t a = tri[0], b = tri[1], c = tri[2];
    // This has to precede the reads of place[], which has no entry for an index past the last
    // vertex.
    if (std::max({a, b, c}) >= n) {
      report.error = "index out of range";
      report.outcome = SliceReport::Outcome::Invalid;
      return false;
    }
    const uint32_t pa = place[a], pb = place[b], pc = place[c];
    // A side bit survives the masking only if all three corners carry it, so a single corner on
    // the plane or across it sends the triangle down the slow path.
    const uint32_t sharedSide = pa & pb & pc & VertexSides::kSideBits;
    if (sharedSide != 0 && a != b && b != c && a != c) {
      // Two plain branches keep both cursors in registers.
      if (sharedSide == VertexSides::kNegativeBit)
        negOut = writeTriangle(negOut, pa, pb, pc);
      else
        posOut = writeTriangle(posOut, pa, pb, pc);
      continue;
    }
    // addBoundaryTriangle() writes through the member cursors. Without storing the local ones
    // before and reloading them after, triangles would overwrite each other.
    negOut_ = negOut;
    posOut_ = posOut;
    addBoundaryTriangle(tri, report);
    negOut = negOut_;
    posOut = posOut_;
  }
  negOut_ = negOut;
  posOut_ = posOut;
  return true;
}

// A triangle with a repeated corner, one touching the plane, or one crossing it.
void MeshSlicer::addBoundaryTriangle(const uint32_t* tri, SliceReport& report) {
  const uint32_t a = tri[0], b = tri[1], c = tri[2];
  if (a == b || b == c || a == c) {
    ++report.degenerateTriangles;
    return;
  }
  const int sa = sides_.side(a), sb = sides_.side(b), sc = sides_.side(c);
  const int lo = std::min({sa, sb, sc}), hi = std::max({sa, sb, sc});
  // Sides such as (0, 1, 1) or (0, 0, 1) touch the plane without crossing. No boundary edge is
  // recorded here, because the outline is taken from the negative piece alone.
  if (lo >= 0 && hi > 0) {
    addWhole(*pos_, posMap_, a, b, c);
    return;
  }
  const bool flat = lo == 0 && hi == 0;
  bool negative = hi <= 0 && lo < 0;
  // A face lying in the plane bounds the piece its normal points away from.
  if (flat) {
    const std::vector<Vec3>& p = in_->positions;
    negative = glm::dot(glm::cross(p[b] - p[a], p[c] - p[a]), plane_.normal) > 0;
  }
  if (flat && !negative) {
    addWhole(*pos_, posMap_, a, b, c);
  } else if (negative) {
    addWhole(*neg_, negMap_, a, b, c);
    // A triangle with a corner below the plane has at most one edge in it, while a flat face
    // contributes all three.
    if (sa == 0 && sb == 0) cap_.addPlaneEdge(weldOf(a), weldOf(b));
    if (sb == 0 && sc == 0) cap_.addPlaneEdge(weldOf(b), weldOf(c));
    if (sc == 0 && sa == 0) cap_.addPlaneEdge(weldOf(c), weldOf(a));
  } else {
    splitCrossing(tri);
  }
}

void MeshSlicer::addCaps(SliceReport& report) {
  report.cap = cap_.build();
  const std::vector<uint32_t>& tris = cap_.triangles();
  report.capTriangles = uint32_t(tris.size() / 3);
  // Cap vertices get maps of their own rather than reusing body vertices, so the flat cap normal
  // does not disturb the shading of the sides.
  capNeg_.assign(cap_.points().size(), kNone);
  capPos_.assign(cap_.points().size(), kNone);
  const Vec3 n = plane_.normal;
  auto capVertex = [&](Mesh& piece, std::vector<uint32_t>& map, uint32_t w, const Vec3& normal) {
    if (map[w] != kNone) return map[w];
    uint32_t src = weldNeg_[w];  // set for every point of the negative piece's boundary
    map[w] = uint32_t(piece.positions.size());
    piece.positions.push_back(weldPos_[w]);
    piece.normals.push_back(normal);
    if (!in_->uvs.empty()) piece.uvs.push_back(cap_.uvOf(w));
    // Both halves read from the negative piece, so a cap point has the same colour and weights on
    // either side of the cut.
    if (!in_->colors.empty()) piece.colors.push_back(src != kNone ? neg_->colors[src] : Color{});
    if (!in_->weights.empty())
      piece.weights.push_back(src != kNone ? neg_->weights[src] : BoneWeights{});
    return map[w];
  };
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
    neg_->indices.push_back(capVertex(*neg_, capNeg_, a, n));
    neg_->indices.push_back(capVertex(*neg_, capNeg_, b, n));
    neg_->indices.push_back(capVertex(*neg_, capNeg_, c, n));
    // The positive cap faces the other way, so its normal is negated and b and c change places to
    // reverse the winding.
    pos_->indices.push_back(capVertex(*pos_, capPos_, a, -n));
    pos_->indices.push_back(capVertex(*pos_, capPos_, c, -n));
    pos_->indices.push_back(capVertex(*pos_, capPos_, b, -n));
  }
}

// Cap triangles were appended last; move them into slot 1, after the body's slots 0 and 1.
void MeshSlicer::finishSubmesh(uint32_t capNegFirst, uint32_t capPosFirst) {
  for (auto [piece, capFirst] : {std::pair{neg_, capNegFirst}, std::pair{pos_, capPosFirst}}) {
    auto& subs = piece->submeshes;
    uint32_t capCount = uint32_t(piece->indices.size()) - capFirst;
    // With a single body slot the cap simply becomes slot 1 and no indices have to move.
    if (subs.size() <= kCapSubmesh) {
      subs.resize(kCapSubmesh, SubMesh{capFirst, 0});
      subs.push_back({capFirst, capCount});
      continue;
    }
    uint32_t insertAt = subs[kCapSubmesh].first + subs[kCapSubmesh].count;
    // Relies on the slots lying back to back in order. With slots 0, 1 and 2 of 30 indices each
    // and 12 cap indices at 90, the cap moves to 60, slot 1 grows to 42 and slot 2 starts at 72.
    std::rotate(piece->indices.begin() + insertAt, piece->indices.begin() + capFirst,
                piece->indices.end());
    subs[kCapSubmesh].count += capCount;
    for (size_t s = kCapSubmesh + 1; s < subs.size(); ++s)
      subs[s].first += capCount;
  }
}

// The input must be a different object from both outputs, since they are emptied before it is
// read.
SliceReport MeshSlicer::cut(const Mesh& mesh, const Plane& plane, Mesh& negative, Mesh& positive) {
  SliceReport report;
  negative.clear();
  positive.clear();
  if (!checkInput(mesh, plane, report) || !classify(mesh, report)) return report;
  // Nothing is split on a miss, but bad indices still turn the result into Invalid.
  if (sides_.negativeCount() == 0 || sides_.positiveCount() == 0) {
    indicesInRange(mesh, report);
    return report;
  }

  in_ = &mesh;
  neg_ = &negative;
  pos_ = &positive;
  prepareOutputs(mesh, negative, positive);
  cap_.begin(plane_.normal, sides_.tolerance());
  uint32_t slots = mesh.submeshes.empty() ? 1u : uint32_t(mesh.submeshes.size());
  for (uint32_t s = 0; s < slots; ++s) {
    SubMesh range =
        mesh.submeshes.empty() ? SubMesh{0, uint32_t(mesh.indices.size())} : mesh.submeshes[s];
    uint32_t negFirst = uint32_t(negative.indices.size());
    uint32_t posFirst = uint32_t(positive.indices.size());
    if (!splitTriangles(range.first, range.count, report)) {
      negative.clear();
      positive.clear();
      return report;
    }
    // A slot is recorded even when it received no triangles, so that slot numbers mean the same in
    // both pieces as in the source.
    negative.submeshes.push_back({negFirst, uint32_t(negative.indices.size()) - negFirst});
    positive.submeshes.push_back({posFirst, uint32_t(positive.indices.size()) - posFirst});
  }
  bool bothSides = !negative.indices.empty() && !positive.indices.empty();
  // Vertices on both sides do not guarantee triangles on both: some may be unused or belong only
  // to dropped triangles. The result then stays a miss.
  if (!bothSides) {
    report.side = negative.indices.empty() ? 1 : -1;
    negative.clear();
    positive.clear();
    return report;
  }
  // The cap ranges start here, so these sizes must be read before addCaps() appends to the
  // indices.
  uint32_t capNegFirst = uint32_t(negative.indices.size());
  uint32_t capPosFirst = uint32_t(positive.indices.size());
  addCaps(report);
  finishSubmesh(capNegFirst, capPosFirst);
  report.outcome = SliceReport::Outcome::Cut;
  report.side = 0;
  return report;
}

SliceReport sliceMesh(const Mesh& mesh, const Plane& plane, Mesh& negative, Mesh& positive) {
  // Each thread reuses its own working buffers, so calls on different threads share no slicer
  // state.
  thread_local MeshSlicer slicer;
  return slicer.cut(mesh, plane, negative, positive);
}

}  // namespace arc
