/*
 * Evaluates a gradient whose colour and alpha keys are two independent tracks. SetKeys sorts both,
 * and Evaluate runs the same Sample template over each, which depends on that order.
 */
#include "platform/math/gradient.h"

#include <algorithm>

namespace engine {
namespace {

template <class Key, class Get>
auto Sample(const std::vector<Key>& keys, float t, Get get, decltype(get(keys[0])) fallback) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    // The first segment ending at or after t is used, so where inner keys share a time, t exactly
    // there gives the first of them and later times blend from the last.
    if (t <= b.time) {
      const float span = b.time - a.time;
      const float f = span > 0 ? (t - a.time) / span : 1;
      return get(a) + (get(b) - get(a)) * f;
    }
  }
  return get(keys.back());
}

}  // namespace

Gradient::Gradient(const Color& from, const Color& to) {
  SetKeys({{from, 0}, {to, 1}}, {{from.a, 0}, {to.a, 1}});
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
  std::sort(colors.begin(), colors.end(), [](auto& a, auto& b) { return a.time < b.time; });
  std::sort(alphas.begin(), alphas.end(), [](auto& a, auto& b) { return a.time < b.time; });
  colors_ = std::move(colors);
  alphas_ = std::move(alphas);
}

Color Gradient::Evaluate(float t) const {
  Color c = Sample(
      colors_, t, [](const GradientColorKey& k) { return k.color; }, Color(1, 1, 1, 1));
  // Overwrites the alpha blended from the colour keys; opacity comes from the alpha keys alone.
  c.a = Sample(
      alphas_, t, [](const GradientAlphaKey& k) { return k.alpha; }, 1.0f);
  return c;
}

}  // namespace engine
