#pragma once
// Which layers meet in the physics world: a symmetric 32 × 32 matrix kept as one bit row per
// layer. A collider's Bullet group is 1 << its layer and its mask that layer's row, so the
// broadphase never makes a pair of layers that do not meet; triggers obey the same matrix.
// The game's matrix is a project setting (settings/physics.json).
#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace arc {

class LayerMatrix {
 public:
  static constexpr int kLayers = 32;

  // Every layer meets every layer.
  LayerMatrix();
  // No layer meets any.
  static LayerMatrix none();

  bool meets(int a, int b) const;
  // Bit n set: the layer meets layer n.
  uint32_t row(int layer) const;
  void set(int a, int b, bool meet);
  bool operator==(const LayerMatrix&) const = default;

 private:
  std::array<uint32_t, kLayers> rows_;
};

inline constexpr const char* kPhysicsSettingsPath = "settings/physics.json";

// Reads {"layerCollisions": {"<layer>": [<layers it meets>], ...}}. A pair meets when either
// row lists the other; a layer no row names meets nothing. False with `error` naming the file
// and the field on any problem; `out` is then untouched.
bool parseLayerMatrix(const nlohmann::json& doc, const std::string& fileName, LayerMatrix& out,
                      std::string& error);
// Reads the physics settings file (a path under the asset folder, or absolute) and makes its
// matrix the one every physics world uses.
bool loadPhysicsSettings(const std::string& path, std::string& error);

}  // namespace arc
