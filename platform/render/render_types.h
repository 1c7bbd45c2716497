#pragma once
// Small value types and enumerations shared by the rendering data model.
//
// Conventions (one place for all of rendering):
// - Space: the engine's left-handed, +Y up, +Z forward, +X right. A camera looks along its own +Z.
//   worldToCameraMatrix keeps that handedness (view space: +X right, +Y up, +Z into the screen);
//   projectionMatrix maps view space to OpenGL clip space (x, y, z in -1..1, w = view z), so no
//   axis is flipped between the two: glm's left-handed, negative-one-to-one projections.
// - Winding: a triangle's front face is clockwise as seen by the viewer; RecalculateNormals makes
//   normals point out of clockwise faces. Back faces are culled unless a shader says otherwise.
// - Colour: colours the game writes are the engine's 0..1 RGBA, sRGB-encoded as an artist picks
//   them. Colour textures are sRGB; lighting runs in linear space and the final colour is encoded
//   back to sRGB in the frame target, so a material colour of 0.5 drawn unlit reads back as 0.5.
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/math/rect.h"
#include "platform/math/types.h"
#include "platform/physics/geometry.h"

namespace engine {

struct RectInt {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const RectInt&) const = default;
};

// 8-bit RGBA, as textures store it.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color32&) const = default;
  static Color32 FromColor(const Color& c);
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

enum class ShadowProjection { CloseFit = 0, StableFit = 1 };
enum class ShadowResolution { Low = 0, Medium = 1, High = 2, VeryHigh = 3 };
enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3 };

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2 };

enum class RenderTextureFormat {
  ARGB32 = 0,    // 8 bits per channel, sRGB unless created linear
  Depth = 1,     // depth only, sampled as a float in 0..1
  ARGBHalf = 2,  // 16-bit float per channel, linear
  Default = 7,   // ARGB32
  R8 = 16,
};
enum class RenderTextureReadWrite { Default = 0, Linear = 1, sRGB = 2 };

// Points in a camera's frame where command buffers run.
enum class CameraEvent {
  BeforeDepthTexture = 0,
  AfterDepthTexture = 1,
  BeforeForwardOpaque = 4,
  AfterForwardOpaque = 5,
  BeforeImageEffectsOpaque = 6,
  AfterImageEffectsOpaque = 7,
  BeforeSkybox = 8,
  AfterSkybox = 9,
  BeforeForwardAlpha = 10,
  AfterForwardAlpha = 11,
  BeforeImageEffects = 12,
  AfterImageEffects = 13,
  AfterEverything = 14,
};

enum class DepthTextureMode : uint32_t { None = 0, Depth = 1, DepthNormals = 2 };

// Render queues: opaque below kAlphaTest+... is drawn front to back, transparent back to front.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int GeometryLast = 2500;  // the last opaque queue
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
// A material with this queue takes its shader's.
inline constexpr int FromShader = -1;
}  // namespace RenderQueue

// The six planes of a view volume, each as (normal, distance) with the normal pointing inside.
struct FrustumPlanes {
  std::array<Vector4, 6> planes;
  // True when the box touches the inside of every plane (inline: culling calls it per renderer).
  bool Intersects(const Bounds& b) const {
    for (const auto& p : planes) {
      const float r =
          b.extents.x * std::abs(p.x) + b.extents.y * std::abs(p.y) + b.extents.z * std::abs(p.z);
      if (p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w + r < 0) return false;
    }
    return true;
  }
  bool Intersects(const Vector3& center, float radius) const;
  static FrustumPlanes FromMatrix(const Matrix4x4& viewProjection);
};

// World-space box of a local box under a matrix.
Bounds TransformBounds(const Matrix4x4& m, const Bounds& local);

}  // namespace engine
