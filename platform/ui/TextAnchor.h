#pragma once
// Where text sits in its rectangle.

namespace arc {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// 0 left / 0.5 centre / 1 right, and 1 upper / 0.5 middle / 0 lower.
inline float horizontalOf(TextAnchor a) {
  return float(int(a) % 3) * 0.5f;
}
inline float verticalOf(TextAnchor a) {
  return 1.0f - float(int(a) / 3) * 0.5f;
}

}  // namespace arc
