/*
 * Lookups use find(), since operator[] would add the missing name and hasFloat() would then report
 * it.
 */
#include "platform/render/Material.h"

namespace arc {

float Material::getFloat(const std::string& name, float fallback) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? fallback : it->second;
}

Color Material::getColor(const std::string& name, const Color& fallback) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? fallback : it->second;
}

}  // namespace arc
