#pragma once
// A colour gradient over 0..1: colour keys and alpha keys, blended linearly between keys and held
// beyond the first and last. Particles take their colour over lifetime from one.
#include <vector>

#include "platform/math/types.h"

namespace engine {

struct GradientColorKey {
  Color color;
  float time = 0;
};
struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
};

class Gradient {
 public:
  Gradient() = default;
  // From one colour to another, alpha included.
  Gradient(const Color& from, const Color& to);

  // Kept sorted by time.
  void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
  const std::vector<GradientColorKey>& colorKeys() const { return colors_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphas_; }

  // White and opaque with no keys.
  Color Evaluate(float time) const;

 private:
  std::vector<GradientColorKey> colors_;
  std::vector<GradientAlphaKey> alphas_;
};

}  // namespace engine
