#pragma once
// Named float and colour properties of a shader ("_Rotation", "_Tint"). Unknown names read as
// their fallback, so the game can set properties before anything draws.
#include <map>
#include <string>

#include "platform/math/Math.h"

namespace arc {

class Material {
 public:
  void setFloat(const std::string& name, float value) { floats_[name] = value; }
  float getFloat(const std::string& name, float fallback = 0) const;
  bool hasFloat(const std::string& name) const { return floats_.count(name) != 0; }
  void setColor(const std::string& name, const Color& value) { colors_[name] = value; }
  Color getColor(const std::string& name, const Color& fallback = {}) const;

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
};

}  // namespace arc
