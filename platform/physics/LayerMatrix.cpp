/*
 * Stores which layers meet as one 32-bit row per layer and fills such a matrix from JSON settings.
 * Parsing checks every key and entry while building a separate matrix, and loading hands it to
 * Physics only after the whole document has passed.
 */
#include "platform/physics/LayerMatrix.h"

#include "platform/core/Assets.h"
#include "platform/physics/Physics.h"

namespace arc {
namespace {

using nlohmann::json;

// Takes a long so that a parsed number is checked before it is cast to int.
bool isLayer(long v) {
  return v >= 0 && v < LayerMatrix::kLayers;
}

// A row key: a decimal layer number, nothing else.
bool layerFromKey(const std::string& key, int& layer) {
  // Two digits are enough for 31, and the limit keeps std::stoi from overflowing. "07" is read as
  // 7; "32" passes here but fails the range check below.
  if (key.empty() || key.size() > 2) return false;
  for (char ch : key)
    if (ch < '0' || ch > '9') return false;
  layer = std::stoi(key);
  return isLayer(layer);
}

}  // namespace

LayerMatrix::LayerMatrix() {
  rows_.fill(0xffffffffu);
}

LayerMatrix LayerMatrix::none() {
  LayerMatrix m;
  m.rows_.fill(0);
  return m;
}

bool LayerMatrix::meets(int a, int b) const {
  if (!isLayer(a) || !isLayer(b)) return false;
  // Bit b of row a holds the answer: meets(2, 5) tests row 2 against 32.
  return rows_[size_t(a)] & (1u << b);
}

uint32_t LayerMatrix::row(int layer) const {
  return isLayer(layer) ? rows_[size_t(layer)] : 0u;
}

// Writes both rows to keep the matrix symmetric: set(2, 5, true) puts bit 5 in row 2 and bit 2 in
// row 5. A layer out of range changes nothing.
void LayerMatrix::set(int a, int b, bool meet) {
  if (!isLayer(a) || !isLayer(b)) return;
  if (meet) {
    rows_[size_t(a)] |= 1u << b;
    rows_[size_t(b)] |= 1u << a;
  } else {
    rows_[size_t(a)] &= ~(1u << b);
    rows_[size_t(b)] &= ~(1u << a);
  }
}

bool parseLayerMatrix(const json& doc, const std::string& fileName, LayerMatrix& out,
                      std::string& error) {
  auto fail = [&](const std::string& field, const std::string& what) {
    error = fileName + ": " + field + ": " + what;
    return false;
  };
  if (!doc.is_object()) return fail("(root)", "expected an object");
  auto table = doc.find("layerCollisions");
  if (table == doc.end()) return fail("layerCollisions", "missing");
  if (!table->is_object()) return fail("layerCollisions", "expected an object of layer rows");
  LayerMatrix m = LayerMatrix::none();
  for (auto& [key, row] : table->items()) {
    const std::string field = "layerCollisions." + key;
    int layer = 0;
    if (!layerFromKey(key, layer)) return fail(field, "expected a layer number 0-31 as the key");
    if (!row.is_array()) return fail(field, "expected a list of layer numbers");
    for (size_t i = 0; i < row.size(); ++i) {
      const json& v = row[i];
      const std::string at = field + "[" + std::to_string(i) + "]";
      // A number written as 3.0 is refused too, since JSON parsing makes it a float.
      if (!v.is_number_integer()) return fail(at, "expected a layer number 0-31, got " + v.dump());
      const long other = v.get<long>();
      if (!isLayer(other)) return fail(at, "expected a layer number 0-31, got " + v.dump());
      m.set(layer, int(other), true);
    }
  }
  out = m;
  return true;
}

bool loadPhysicsSettings(const std::string& path, std::string& error) {
  json doc;
  if (!Assets::instance().readJson(path, doc, error)) return false;
  LayerMatrix m;
  if (!parseLayerMatrix(doc, Assets::instance().resolve(path), m, error)) return false;
  Physics::setLayerCollisions(m);
  return true;
}

}  // namespace arc
