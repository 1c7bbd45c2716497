#pragma once
// Sprites and line strips: renderers that build their own small mesh.
//
// A SpriteRenderer draws a sprite (ui/sprite.h: a rectangle of a texture) as a quad in the
// object's XY plane, sized rect / pixelsPerUnit around `pivot` (0..1 across the quad), tinted by
// `color`, with the sprite material ("Tervane/Sprite" unless another is set). The texture reaches
// the shader as "_MainTex" through the renderer's property block.
//
// A LineRenderer draws a strip through `positions` (world or local space), its width and colour
// running from start to end, turned to face the main camera.
#include <memory>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
  ENGINE_COMPONENT(SpriteRenderer)
 public:
  SpriteRenderer();
  SpriteRenderer(const SpriteRenderer& o);
  // Local bounds of the quad (empty without a sprite).
  Bounds spriteBounds() const;

  Ref<Sprite> sprite;
  Vector2 pivot{0.5f, 0.5f};
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;

  const Mesh* RenderMesh() const override;
  void PrepareForRender() override;

 private:
  void Rebuild() const;
  mutable MeshPtr mesh_;
  mutable const Sprite* builtSprite_ = nullptr;
  mutable Vector2 builtPivot_{0};
  mutable Color builtColor_;
  mutable bool builtFlipX_ = false, builtFlipY_ = false;
};

class LineRenderer : public Renderer {
  ENGINE_COMPONENT(LineRenderer)
 public:
  LineRenderer();
  LineRenderer(const LineRenderer& o);

  std::vector<Vector3> positions;
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::white();
  Color endColor = Color::white();

  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPositions(std::vector<Vector3> p) { positions = std::move(p); }
  void SetPosition(int index, const Vector3& p);

  const Mesh* RenderMesh() const override;
  Matrix4x4 RenderMatrix() const override;
  // Rebuilt every frame: the strip faces the main camera.
  void PrepareForRender() override;

 private:
  MeshPtr mesh_;
};

}  // namespace engine
