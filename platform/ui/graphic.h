#pragma once
// Graphics: what a canvas draws. A graphic builds its mesh in local space (OnPopulateMesh), the
// mesh modifiers on its object edit it, and the canvas copies it into its batch every frame. The
// mesh is rebuilt only when something it depends on changed: the colour, the rectangle, the
// subclass's own inputs (sprite, fill, text ...) or an explicit SetVerticesDirty.
//
// Colour: `color` is baked into the vertices; the tint of transitions and cross fades
// (canvasRendererColor) and the alpha of canvas groups multiply the whole mesh when it is drawn.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/types.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect.h"
#include "platform/ui/vertex_helper.h"

namespace engine {

class Camera;
class Canvas;
class GlyphAtlas;
class Material;
class RectTransform;
class Texture;

// What a graphic samples: a texture from the renderer, the glyph atlas of text, or neither
// (plain white).
struct GraphicTexture {
  std::shared_ptr<Texture> texture;
  const GlyphAtlas* atlas = nullptr;
  bool operator==(const GraphicTexture& o) const {
    return texture.get() == o.texture.get() && atlas == o.atlas;
  }
};

// Edits a graphic's mesh after it is built (outline, shadow and the game's own modifiers). A
// modifier whose settings change calls SetVerticesDirty on its graphic.
class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

// Decides whether a screen point may hit graphics in this object's subtree (canvas groups,
// masks).
class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(const Vector2& screenPoint, const Camera* camera) const = 0;
};

// Sizes a layout asks of an element; -1 means "no opinion".
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual float minWidth() const { return -1; }
  virtual float preferredWidth() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  virtual int layoutPriority() const { return 0; }
};

class Graphic : public Component, public ILayoutElement {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  // Null draws with the default UI material; a swap (the greyscale one) batches apart.
  Material* material = nullptr;

  Graphic() = default;
  Graphic(const Graphic& o);

  RectTransform* rectTransform() const;
  // The nearest canvas above (or on) this object.
  Canvas* canvas() const;
  // Draw order in its root canvas as last laid out (higher draws on top); -1 when not drawn.
  int depth() const { return depth_; }

  void SetVerticesDirty() { verticesDirty_ = true; }
  void SetMaterialDirty() { verticesDirty_ = true; }
  void SetAllDirty() { verticesDirty_ = true; }
  virtual GraphicTexture mainTexture() const { return {}; }

  Color canvasRendererColor() const { return tint_; }
  void SetCanvasRendererColor(const Color& c) { tint_ = c; }
  // Tweens the tint to target (alpha too when useAlpha); duration 0 sets it at once.
  void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

  // Whether a screen point hits this graphic: inside its rectangle and let through by every
  // filter above it (canvas groups, masks).
  virtual bool Raycast(const Vector2& screenPoint, const Camera* camera) const;

  // The mesh, rebuilt first when needed. Returns whether it was rebuilt.
  bool UpdateMesh();
  const VertexHelper& mesh() const { return mesh_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;

  // The canvas step writes them.
  void SetDepth(int d) { depth_ = d; }
  void SetCanvasScale(float pixelsPerUnit) { canvasScale_ = pixelsPerUnit; }
  // Pixels per unit of the root canvas as last drawn (looked up when never drawn).
  float canvasScale() const;

 protected:
  // Fills vh in local space; the base draws the rectangle in `color`.
  virtual void OnPopulateMesh(VertexHelper& vh);
  // True when the subclass's own mesh inputs changed since the last call (it keeps a copy).
  virtual bool ContentChanged() { return false; }

 private:
  VertexHelper mesh_;
  bool verticesDirty_ = true;
  Color builtColor_;
  Rect builtRect_;
  Color tint_ = Color::white();
  Tween tintTween_;
  int depth_ = -1;
  float canvasScale_ = 0;
  mutable RectTransform* rectTransform_ = nullptr;
};

}  // namespace engine
