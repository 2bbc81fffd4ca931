#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"

namespace arc {
namespace {

Vec2 screenSize() {
  if (!Engine::exists()) return {1080, 1920};
  const Engine& e = engine();
  return {float(std::max(e.screenWidth, 1)), float(std::max(e.screenHeight, 1))};
}

}  // namespace

namespace {
Camera* firstInTree() {
  for (Node* node : engine().scene().findAllWithTag("MainCamera")) {
    if (!node->activeInHierarchy()) continue;
    if (auto* cam = node->getComponent<Camera>(); cam && cam->enabled()) return cam;
  }
  return nullptr;
}
}  // namespace

Camera* Camera::main() {
  if (!Engine::exists()) return nullptr;
  // The registry holds exactly the enabled cameras of active nodes; the scene is searched (for
  // the first in tree order) only when more than one of them is a main camera.
  const RenderRegistry* r = engine().scene().findSystem<RenderRegistry>();
  if (!r) return nullptr;
  Camera* found = nullptr;
  for (Camera* cam : r->cameras()) {
    if (!cam->node().compareTag("MainCamera")) continue;
    if (found) return firstInTree();
    found = cam;
  }
  return found;
}

float Camera::aspect() const {
  Vec2 s = screenSize();
  return s.x / s.y;
}

Mat4 Camera::viewMatrix() const {
  // Camera space is the node's own frame without scale: x right, y up, z forward.
  return glm::inverse(trs(node().position(), node().rotation(), Vec3(1)));
}

Mat4 Camera::projectionMatrix() const {
  float nearZ = std::max(near, 1e-4f);
  float farZ = std::max(far, nearZ * 1.001f);
  return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect(), nearZ, farZ);
}

Ray Camera::viewportPointToRay(Vec2 v) const {
  Mat4 inv = glm::inverse(viewProjection());
  Vec2 ndc = v * 2.0f - 1.0f;
  Vec4 nearH = inv * Vec4(ndc, -1, 1);
  Vec4 farH = inv * Vec4(ndc, 1, 1);
  Vec3 nearP = Vec3(nearH) / nearH.w;
  Vec3 farP = Vec3(farH) / farH.w;
  return Ray{nearP, normalizeSafe(farP - nearP)};
}

Ray Camera::screenPointToRay(Vec2 pixels) const {
  return viewportPointToRay(screenToViewportPoint(pixels));
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
  Vec4 clip = viewProjection() * Vec4(world, 1);
  float depth = transformPoint(viewMatrix(), world).z;
  // A point on the camera plane has no projection; keep it finite.
  float w = std::abs(clip.w) < 1e-7f ? 1e-7f : clip.w;
  Vec2 ndc = Vec2(clip) / w;
  return Vec3(ndc * 0.5f + 0.5f, depth);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
  Vec3 v = worldToViewportPoint(world);
  Vec2 s = viewportToScreenPoint(Vec2(v));
  return {s.x, s.y, v.z};
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
  Vec2 v = screenToViewportPoint(Vec2(screen));
  float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  Vec2 ndc = v * 2.0f - 1.0f;
  Vec3 local{ndc.x * tanHalf * aspect() * screen.z, ndc.y * tanHalf * screen.z, screen.z};
  return node().position() + node().rotation() * local;
}

Vec2 Camera::screenToViewportPoint(Vec2 pixels) const {
  return pixels / screenSize();
}
Vec2 Camera::viewportToScreenPoint(Vec2 viewport) const {
  return viewport * screenSize();
}

}  // namespace arc
