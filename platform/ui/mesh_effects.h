#pragma once
// Mesh modifiers on a graphic's object. BaseMeshEffect re-dirties its graphic when it is switched
// on or off; Shadow adds one offset copy of the mesh below it in effectColor, Outline four.
#include "platform/core/component.h"
#include "platform/ui/graphic.h"

namespace engine {

class BaseMeshEffect : public Component, public IMeshModifier {
 public:
  Graphic* graphic() const { return GetComponent<Graphic>(); }
  void OnEnable() override;
  void OnDisable() override;
};

class Shadow : public BaseMeshEffect {
  ENGINE_COMPONENT(Shadow)

 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{1, -1};
  // The copy's alpha follows the graphic's vertices.
  bool useGraphicAlpha = true;

  void ModifyMesh(VertexHelper& vh) override;
  void Fields(FieldVisitor& v) override;

 protected:
  // Copies the last vertexCount vertices and indexCount indices, moved by offset and coloured,
  // in front of them, so the copy draws first and the original stays on top.
  void AddShadowCopy(VertexHelper& vh, int vertexCount, int indexCount, const Vector2& offset);
};

class Outline : public Shadow {
  ENGINE_COMPONENT(Outline)

 public:
  void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace engine
