#pragma once
// The mesh of one graphic in its local space: vertices (position, colour, uv0) and triangles.
// Graphics fill it, mesh modifiers on the same object then edit it in component order (outline,
// shadow, the game's own modifiers), and the canvas copies it into its batch.
#include <cstdint>
#include <vector>

#include "platform/math/types.h"

namespace engine {

struct UIVertex {
  Vector3 position{0, 0, 0};
  Color color = Color::white();
  Vector2 uv0{0, 0};
};

class VertexHelper {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }

  void AddVert(const Vector3& position, const Color& color, const Vector2& uv0) {
    vertices_.push_back({position, color, uv0});
  }
  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  void AddTriangle(int a, int b, int c) {
    indices_.push_back(static_cast<uint32_t>(a));
    indices_.push_back(static_cast<uint32_t>(b));
    indices_.push_back(static_cast<uint32_t>(c));
  }
  // Four corners in order lower-left, upper-left, upper-right, lower-right.
  void AddUIVertexQuad(const UIVertex (&quad)[4]) {
    int start = currentVertCount();
    for (const UIVertex& v : quad) vertices_.push_back(v);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
  }
  void AddQuad(const Vector2& min, const Vector2& max, const Vector2& uvMin, const Vector2& uvMax,
               const Color& color) {
    UIVertex q[4] = {{{min.x, min.y, 0}, color, {uvMin.x, uvMin.y}},
                     {{min.x, max.y, 0}, color, {uvMin.x, uvMax.y}},
                     {{max.x, max.y, 0}, color, {uvMax.x, uvMax.y}},
                     {{max.x, min.y, 0}, color, {uvMax.x, uvMin.y}}};
    AddUIVertexQuad(q);
  }

  UIVertex PopulateUIVertex(int i) const { return vertices_[i]; }
  void SetUIVertex(const UIVertex& v, int i) { vertices_[i] = v; }

  // Direct access for modifiers that rewrite the whole mesh.
  std::vector<UIVertex>& vertices() { return vertices_; }
  const std::vector<UIVertex>& vertices() const { return vertices_; }
  std::vector<uint32_t>& indices() { return indices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace engine
