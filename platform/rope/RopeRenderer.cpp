/*
 * Keeps a tube mesh in step with a rope's particles. Each frame lateUpdate reads the particles,
 * copies the public settings into style_, and rebuilds when the particles, the style, the node's
 * pose or the filter's mesh differ from the last build; rebuild does the same without that test.
 * Particles and style must be refreshed before build, which uses both as they stand.
 */
#include "platform/rope/RopeRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/Node.h"
#include "platform/render/MeshRenderer.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeSection.h"

namespace arc {

void RopeRenderer::reflect(Reflector& r) {
  r.field("radius", radius);
  r.field("sides", sides);
  r.field("resolution", resolution);
  r.field("color", color);
  r.field("section", section);
  r.field("uvScale", uvScale);
  r.field("normalizeV", normalizeV);
  r.field("uvAnchor", uvAnchor);
  r.field("caps", caps);
  r.op("Rebuild", this, &RopeRenderer::rebuild);
}

void RopeRenderer::awake() {
  meshRenderer();
}

MeshRenderer* RopeRenderer::meshRenderer() {
  if (!getComponent<MeshFilter>()) node().addComponent<MeshFilter>();
  auto* r = getComponent<MeshRenderer>();
  return r ? r : node().addComponent<MeshRenderer>();
}

Rope* RopeRenderer::rope() const {
  return getComponent<Rope>();
}

// Out-of-range settings are reported once (naming the node and field) and held in range.
void RopeRenderer::validate() {
  auto report = [this](const char* field, const auto& value, const char* why) {
    log::error("RopeRenderer on '", node().name, "': field '", field, "' = ", value, " ", why);
  };
  // The comma keeps report and correction under the same condition. The public field itself is
  // overwritten, so the next frame finds it in range and logs nothing.
  if (sides < 3) report("sides", sides, "needs at least 3; using 3"), sides = 3;
  if (resolution < 1) report("resolution", resolution, "needs at least 1; using 1"), resolution = 1;
  // Written as a negated >= so that a NaN radius, which fails every ordered comparison, also
  // becomes 0.
  if (!(radius >= 0)) report("radius", radius, "cannot be negative; using 0"), radius = 0;
}

bool RopeRenderer::refreshStyle() {
  validate();
  TubeStyle& s = style_;
  bool changed = false;
  auto set = [&changed](auto& field, const auto& value) {
    if (field == value) return;
    field = value;
    changed = true;
  };
  set(s.radius, radius);
  set(s.subdivisions, resolution);
  set(s.caps, caps);
  set(s.color, color);
  set(s.uvScale, uvScale);
  set(s.normalizeV, normalizeV);
  set(s.uvAnchor, uvAnchor);
  if (section && section->points.size() >= 3) {
    set(s.profile, section->points);
    profileFromSection_ = true;
    return changed;
  }
  if (section && !warnedSection_) {
    log::error("RopeRenderer on '", node().name, "': field 'section' has ", section->points.size(),
               " points (needs 3); drawing a round rope");
    warnedSection_ = true;
  }
  // The point count alone cannot tell a section's outline from a circle: a section of 8 points
  // with sides at 8 would stay in use after being removed. The flag forces the round profile back.
  if (profileFromSection_ || s.profile.size() != size_t(sides)) {
    s.profile = RopeSection::circle(sides);
    profileFromSection_ = false;
    changed = true;
  }
  return changed;
}

// Without a Rope the list is emptied, so the next build gives an empty mesh instead of leaving the
// last tube in place.
void RopeRenderer::readParticles() {
  if (Rope* r = rope())
    r->particlePositions(particles_);
  else
    particles_.clear();
}

void RopeRenderer::rebuild() {
  readParticles();
  refreshStyle();
  build();
}

void RopeRenderer::build() {
  // The vertices are stored in the node's frame, so the pose is remembered along with the
  // particles: moving the node alone already makes the mesh out of date.
  builtPose_ = node().localToWorld();
  builtParticles_ = particles_;
  builder_.build(particles_, style_, node().worldToLocal(), *mesh_);
  mesh_->markChanged();  // the GPU copy refreshes from the rebuilt arrays
  ++rebuilds_;
  if (auto* filter = getComponent<MeshFilter>()) filter->mesh = mesh_;
}

void RopeRenderer::lateUpdate() {
  readParticles();
  bool styleChanged = refreshStyle();
  auto* filter = getComponent<MeshFilter>();
  // A filter holding some other mesh counts as a change, so build runs and puts mesh_ back.
  bool handedOver = filter && filter->mesh == mesh_;
  if (handedOver && !styleChanged && particles_ == builtParticles_ &&
      node().localToWorld() == builtPose_)
    return;
  build();
}

}  // namespace arc
