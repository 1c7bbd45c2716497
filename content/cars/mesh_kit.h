#pragma once
// A small modelling kit for the cars and wheels: flat-shaded solids (side-profile prisms, tapered
// boxes, bars and lathed rings) added into one mesh, one sub-mesh per material slot. Faces are
// wound to look away from the solid they belong to. Texture coordinates are projected from the
// sides, the top or the ends of a frame box, so a decal drawn in a texture lies along the whole
// car the same way on the sides and the top.
#include <vector>

#include "platform/render/mesh.h"

namespace tervane::content {

class MeshKit {
 public:
  explicit MeshKit(int slots) : tris_(static_cast<size_t>(slots)) {}

  // The box the texture coordinates span: on the sides u runs from the rear (0) to the front (1)
  // and v from the bottom to the top; on the top u the same and v from left to right. Faces
  // looking forward or back lie off the mask, so a decal never smears across the car's ends.
  void SetUvFrame(const engine::Vector3& min, const engine::Vector3& max) {
    uvMin_ = min;
    uvMax_ = max;
  }

  // A flat convex polygon (any winding), facing away from `inside`.
  void Face(int slot, const std::vector<engine::Vector3>& polygon, const engine::Vector3& inside);
  // A side outline in (z, y), any winding, concave allowed (wheel arches), swept across X from
  // xCentre - halfWidth to xCentre + halfWidth.
  void Prism(int slot, const std::vector<engine::Vector2>& outline, float halfWidth,
             float xCentre = 0);
  // A box from y0 to y1 whose bottom spans z in `bottomZ` (rear, front) at half width halfBottom
  // and whose top spans `topZ` at halfTop: cabins, windscreens, scoops, wings.
  void Frustum(int slot, float y0, float y1, engine::Vector2 bottomZ, engine::Vector2 topZ,
               float halfBottom, float halfTop, float xCentre = 0);
  void Box(int slot, const engine::Vector3& centre, const engine::Vector3& size);
  // A round bar from a to b.
  void Bar(int slot, const engine::Vector3& a, const engine::Vector3& b, float radius,
           int sides = 8);
  // A solid of revolution about the X axis: a closed outline of (x, radius) points.
  void Lathe(int slot, const std::vector<engine::Vector2>& outline, int segments, float xCentre = 0);

  int triangleCount() const;
  engine::MeshPtr Finish(const char* name);

 private:
  int Vertex(const engine::Vector3& p, const engine::Vector3& n);
  void Tri(int slot, int a, int b, int c);

  std::vector<engine::Vector3> v_, n_;
  std::vector<engine::Vector2> uv_;
  std::vector<std::vector<int>> tris_;
  engine::Vector3 uvMin_{-1, 0, -2}, uvMax_{1, 1, 2};
};

}  // namespace tervane::content
