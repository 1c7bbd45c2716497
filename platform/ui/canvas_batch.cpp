#include "platform/ui/canvas_batch.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

struct Walker {
  CanvasDrawList& list;
  float scale = 1;
  int depth = 0;

  void Emit(Graphic* g, const Matrix4x4& m, float alpha, bool clipped, const Rect& clip,
            bool visible) {
    g->SetDepth(depth++);
    g->SetCanvasScale(scale);
    g->UpdateMesh();
    if (!visible) return;
    Color tint = g->canvasRendererColor();
    Color multiply(tint.r, tint.g, tint.b, tint.a * alpha);
    Rect bounds = ScreenBounds(g->rectTransform());
    if (clipped) {
      if (!bounds.Overlaps(clip)) return;
      bounds = bounds.Intersect(clip);
    }
    if (multiply.a <= 0 || g->color.a <= 0) return;  // transparent: nothing to draw
    const VertexHelper& mesh = g->mesh();
    if (mesh.currentIndexCount() == 0) return;

    UIDrawBatch key;
    key.material = g->material;
    key.texture = g->mainTexture();
    key.clipped = clipped;
    key.clipRect = clipped ? clip : Rect();
    if (list.batches.empty() || list.batches.back().material != key.material ||
        !(list.batches.back().texture == key.texture) || list.batches.back().clipped != clipped ||
        (clipped && !(list.batches.back().clipRect == clip))) {
      key.firstIndex = static_cast<uint32_t>(list.indices.size());
      list.batches.push_back(key);
    }
    uint32_t base = static_cast<uint32_t>(list.vertices.size());
    for (const UIVertex& v : mesh.vertices()) {
      Vector4 p = m * Vector4(v.position, 1);
      list.vertices.push_back({Vector3(p.x, p.y, p.z), v.color * multiply, v.uv0});
    }
    for (uint32_t i : mesh.indices()) list.indices.push_back(base + i);
    list.batches.back().indexCount += static_cast<uint32_t>(mesh.indices().size());

    DrawnGraphic d;
    d.graphic = g;
    d.screenRect = bounds;
    d.color = g->color * multiply;
    d.alpha = alpha;
    d.depth = g->depth();
    d.batch = static_cast<int>(list.batches.size()) - 1;
    list.drawn.push_back(d);
  }

  void Walk(RectTransform* rt, float parentAlpha, bool clipped, Rect clip) {
    rt->ApplyLocalPosition();  // objects moved to a new parent since their last layout
    RectTransform::Node& node = rt->node();
    float alpha = parentAlpha;
    if (CanvasGroup* group = node.group)
      alpha = group->ignoreParentGroups ? group->alpha : parentAlpha * group->alpha;
    if (Graphic* g = node.graphic) {
      bool visible = !(node.mask && !node.mask->showMaskGraphic);
      Emit(g, rt->transform()->localToWorldMatrix(), alpha, clipped, clip, visible);
    }
    if (node.rectMask || node.mask) {
      Rect own = ScreenBounds(rt);
      clip = clipped ? clip.Intersect(own) : own;
      clipped = true;
    }
    for (RectTransform* child : rt->childRects()) {
      if (!child || !child->gameObject()->activeSelf()) continue;
      Walk(child, alpha, clipped, clip);
    }
  }
};

}  // namespace

void BatchCanvas(Canvas* canvas, CanvasDrawList& list) {
  list.Clear();
  list.canvas = canvas;
  list.sortingOrder = canvas->sortingOrder;
  Walker w{list, canvas->scaleFactor()};
  w.Walk(canvas->rectTransform(), 1.0f, false, Rect());
}

}  // namespace engine
