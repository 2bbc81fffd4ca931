/*
 * Generates the evenly spaced corners of a round profile; zero or negative sides give an empty
 * list.
 */
#include "platform/rope/RopeSection.h"

#include <cmath>

namespace arc {

std::vector<Vec2> RopeSection::circle(int sides) {
  std::vector<Vec2> out;
  out.reserve(size_t(std::max(sides, 0)));
  for (int i = 0; i < sides; ++i) {
    float a = 2 * glm::pi<float>() * float(i) / float(sides);
    out.emplace_back(std::cos(a), std::sin(a));
  }
  return out;
}

}  // namespace arc
