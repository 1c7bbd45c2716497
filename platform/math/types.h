/*
 * Gives the math code one vocabulary of value types. The vectors, quaternion and matrix are
 * aliases of glm types, so glm functions and operators work on them directly and no conversion is
 * needed. Color is a struct of its own, with float channels that arithmetic leaves unclamped. The
 * constants sit in the namespaces Vec3, Vec2 and Quat because an alias cannot carry static members
 * of its own.
 */
#pragma once
// The engine's value types: glm underneath, engine names on top.
// Conventions: left-handed, +Y up, +Z forward, +X right.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  // Alpha is scaled along with the colour channels, here and in the other operators: opaque white
  // times 0.5 has alpha 0.5. Set a back afterwards to dim a colour without making it more
  // transparent.
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
  friend Color operator*(float s, const Color& c) { return c * s; }

  static Color LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
  }
  // Comparisons with NaN are false, so a NaN t is not clamped and spreads to the result.
  static Color Lerp(const Color& a, const Color& b, float t) {
    return LerpUnclamped(a, b, t < 0 ? 0 : (t > 1 ? 1 : t));
  }
  // h, s, v in [0, 1]; with hdr false the result is clamped to [0, 1]. In color_math.cpp.
  static Color HSVToRGB(float h, float s, float v, bool hdr = true);
  static void RGBToHSV(const Color& c, float& h, float& s, float& v);
  static Color FromVector4(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
  Vector4 ToVector4() const { return {r, g, b, a}; }
  // The weights add up to 1, so white gives 1; alpha plays no part.
  float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  // Ignores alpha, and can exceed 1 because channels are not clamped.
  float maxColorComponent() const { return r > g ? (r > b ? r : b) : (g > b ? g : b); }

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  // Differs from a default Color, which is black with alpha 1.
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
};

namespace Vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
}  // namespace Vec3

namespace Vec2 {
inline constexpr Vector2 zero{0, 0};
inline constexpr Vector2 one{1, 1};
inline constexpr Vector2 up{0, 1};
inline constexpr Vector2 down{0, -1};
inline constexpr Vector2 right{1, 0};
inline constexpr Vector2 left{-1, 0};
}  // namespace Vec2

namespace Quat {
// glm's constructor order is (w, x, y, z).
inline const Quaternion identity{1, 0, 0, 0};
}  // namespace Quat

}  // namespace engine
