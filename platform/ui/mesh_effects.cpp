#include "platform/ui/mesh_effects.h"

#include "platform/core/game_object.h"

namespace engine {

void BaseMeshEffect::OnEnable() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}
void BaseMeshEffect::OnDisable() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void Shadow::Fields(FieldVisitor& v) {
  v("effectColor", effectColor);
  v("effectDistance", effectDistance);
  v("useGraphicAlpha", useGraphicAlpha);
}

void Shadow::AddShadowCopy(VertexHelper& vh, int vertexCount, int indexCount,
                           const Vector2& offset) {
  auto& verts = vh.vertices();
  auto& idx = vh.indices();
  // The copies go in front of the original in the vertex stream: earlier triangles draw first,
  // so the original mesh stays on top of its shadow.
  std::vector<UIVertex> copy(verts.end() - vertexCount, verts.end());
  std::vector<uint32_t> copyIdx(idx.end() - indexCount, idx.end());
  for (UIVertex& v : copy) {
    v.position.x += offset.x;
    v.position.y += offset.y;
    Color c = effectColor;
    if (useGraphicAlpha) c.a *= v.color.a;
    v.color = c;
  }
  // The copy takes the originals' slots (so their triangles' indices stay), the originals move
  // up by vertexCount.
  verts.insert(verts.end() - vertexCount, copy.begin(), copy.end());
  for (auto it = idx.end() - indexCount; it != idx.end(); ++it) *it += vertexCount;
  idx.insert(idx.end() - indexCount, copyIdx.begin(), copyIdx.end());
}

void Shadow::ModifyMesh(VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  AddShadowCopy(vh, vh.currentVertCount(), vh.currentIndexCount(), effectDistance);
}

void Outline::ModifyMesh(VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  int verts = vh.currentVertCount(), indices = vh.currentIndexCount();
  const Vector2 d = effectDistance;
  const Vector2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
  // Each copy is taken from the original mesh, which AddShadowCopy keeps at the end.
  for (const Vector2& o : offsets) AddShadowCopy(vh, verts, indices, o);
}

}  // namespace engine
