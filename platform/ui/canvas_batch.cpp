/*
 * Flattens a canvas's tree into one list of screen-space triangles, grouped into batches. Walk
 * visits a node before its children and passes group alpha and the clip rectangle down; Emit turns
 * each graphic's mesh into vertices and indices and joins them to the last batch or opens a new
 * one. The list and the depth counter are shared by the whole walk, so the order of visits is the
 * draw order.
 */
#include "platform/ui/canvas_batch.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

UIVertex Mix(const UIVertex& a, const UIVertex& b, float t) {
  return {a.position + (b.position - a.position) * t, Color::LerpUnclamped(a.color, b.color, t),
          a.uv0 + (b.uv0 - a.uv0) * t};
}

// Cuts a screen-space polygon to the side of one clip edge that is kept.
void ClipEdge(std::vector<UIVertex>& poly, int axis, float limit, bool keepBelow) {
  std::vector<UIVertex> out;
  size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    const UIVertex& a = poly[i];
    const UIVertex& b = poly[(i + 1) % n];
    float da = a.position[axis] - limit, db = b.position[axis] - limit;
    if (keepBelow) da = -da, db = -db;
    if (da >= 0) out.push_back(a);
    // One end is kept and the other is not, so da - db cannot be zero. With limit 10, keeping
    // above, an edge from 4 to 14 gives da = -6, db = 4 and t = 0.6, which lands on 10.
    if ((da >= 0) != (db >= 0)) out.push_back(Mix(a, b, da / (da - db)));
  }
  poly.swap(out);
}

// Triangles of a mesh cut to the clip rectangle on the CPU, so drawing needs no scissor.
void AppendClipped(CanvasDrawList& list, const std::vector<UIVertex>& verts,
                   const std::vector<uint32_t>& indices, const Rect& clip) {
  std::vector<UIVertex> poly;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    poly = {verts[indices[t]], verts[indices[t + 1]], verts[indices[t + 2]]};
    ClipEdge(poly, 0, clip.xMin(), false);
    if (poly.size() >= 3) ClipEdge(poly, 0, clip.xMax(), true);
    if (poly.size() >= 3) ClipEdge(poly, 1, clip.yMin(), false);
    if (poly.size() >= 3) ClipEdge(poly, 1, clip.yMax(), true);
    if (poly.size() < 3) continue;
    uint32_t base = static_cast<uint32_t>(list.vertices.size());
    list.vertices.insert(list.vertices.end(), poly.begin(), poly.end());
    // Cutting a triangle by straight edges leaves it convex, so a fan from its first corner fills
    // it: five corners give (0,1,2), (0,2,3) and (0,3,4).
    for (uint32_t k = 1; k + 1 < poly.size(); ++k) {
      list.indices.push_back(base);
      list.indices.push_back(base + k);
      list.indices.push_back(base + k + 1);
    }
  }
}

struct Walker {
  CanvasDrawList& list;
  float scale = 1;
  int depth = 0;
  std::vector<UIVertex> scratch;

  void Emit(Graphic* g, const Matrix4x4& m, float alpha, bool clipped, const Rect& clip,
            bool visible) {
    // Done ahead of the early returns, so hidden, clipped-out and transparent graphics still take
    // a depth number and get their mesh updated.
    g->SetDepth(depth++);
    g->SetCanvasScale(scale);
    g->UpdateMesh();
    if (!visible) return;
    Color tint = g->canvasRendererColor();
    Color multiply(tint.r, tint.g, tint.b, tint.a * alpha);
    Rect bounds = ScreenBounds(g->rectTransform());
    bool cut = false;
    if (clipped) {
      if (!bounds.Overlaps(clip)) return;
      Rect inside = bounds.Intersect(clip);
      cut = !(inside == bounds);
      bounds = inside;
    }
    if (multiply.a <= 0 || g->color.a <= 0) return;  // transparent: nothing to draw
    const VertexHelper& mesh = g->mesh();
    if (mesh.currentIndexCount() == 0) return;

    UIDrawBatch key;
    key.material = g->material;
    key.texture = g->mainTexture();
    key.clipped = clipped;
    key.clipRect = clipped ? clip : Rect();
    // Just the last batch is a candidate, since joining an earlier one would change the draw
    // order: materials A, B, A make three batches.
    if (list.batches.empty() || list.batches.back().material != key.material ||
        !(list.batches.back().texture == key.texture) || list.batches.back().clipped != clipped ||
        (clipped && !(list.batches.back().clipRect == clip))) {
      key.firstIndex = static_cast<uint32_t>(list.indices.size());
      list.batches.push_back(key);
    }
    size_t indexStart = list.indices.size();
    if (cut) {
      // Vertices are transformed before cutting because the clip rectangle is in screen pixels.
      scratch.clear();
      for (const UIVertex& v : mesh.vertices()) {
        Vector4 p = m * Vector4(v.position, 1);
        scratch.push_back({Vector3(p.x, p.y, p.z), v.color * multiply, v.uv0});
      }
      AppendClipped(list, scratch, mesh.indices(), clip);
    } else {
      uint32_t base = static_cast<uint32_t>(list.vertices.size());
      for (const UIVertex& v : mesh.vertices()) {
        Vector4 p = m * Vector4(v.position, 1);
        list.vertices.push_back({Vector3(p.x, p.y, p.z), v.color * multiply, v.uv0});
      }
      for (uint32_t i : mesh.indices()) list.indices.push_back(base + i);
    }
    // Measured from the list, as clipping can change the number of indices.
    list.batches.back().indexCount += static_cast<uint32_t>(list.indices.size() - indexStart);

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
    // With a parent alpha of 0.5, a group of 0.5 yields 0.25, or 0.5 if it ignores its parents.
    float alpha = parentAlpha;
    if (CanvasGroup* group = node.group)
      alpha = group->ignoreParentGroups ? group->alpha : parentAlpha * group->alpha;
    if (Graphic* g = node.graphic) {
      bool visible = !(node.mask && !node.mask->showMaskGraphic);
      Emit(g, rt->transform()->localToWorldMatrix(), alpha, clipped, clip, visible);
    }
    // Comes after Emit, so a mask does not cut its own graphic, only what is below it. The clip is
    // a by-value copy, so siblings of this node keep the wider one. The first mask met sets the
    // rectangle, since there is none to intersect with yet.
    if (node.rectMask || node.mask) {
      Rect own = ScreenBounds(rt);
      clip = clipped ? clip.Intersect(own) : own;
      clipped = true;
    }
    for (RectTransform* child : rt->childRects()) {
      // An inactive object ends the descent here, so checking each child's own flag is enough.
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
