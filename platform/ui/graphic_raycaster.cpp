/*
 * Turns one canvas's rect tree into a flat list of graphics in draw order and tests each candidate
 * at the pointer position. The position in that list becomes the hit's depth, so sorting by
 * falling depth puts the graphic drawn last first. OnEnable and OnDisable add and remove the
 * raycaster at EventSystem.
 */
#include "platform/ui/graphic_raycaster.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

// Graphics of the subtree in draw order (the canvas step's order).
void Collect(RectTransform* rt, std::vector<Graphic*>& out) {
  // A parent goes in before its children, which draw over it; changing this order changes which
  // graphic wins a click.
  if (Graphic* g = rt->node().graphic) out.push_back(g);
  for (RectTransform* child : rt->childRects())
    if (child && child->gameObject()->activeSelf()) Collect(child, out);
}

}  // namespace

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

int GraphicRaycaster::sortOrderPriority() const {
  Canvas* c = canvas();
  return c ? c->rootCanvas()->sortingOrder : 0;
}

void GraphicRaycaster::OnEnable() { EventSystem::AddRaycaster(this); }
void GraphicRaycaster::OnDisable() { EventSystem::RemoveRaycaster(this); }

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
  Canvas* c = canvas();
  if (!c || !c->isActiveAndEnabled()) return;
  std::vector<Graphic*> graphics;
  Collect(c->rectTransform(), graphics);
  std::vector<RaycastResult> hits;
  // Skipped graphics still use up an index, so depths may have gaps but keep their order.
  for (int i = 0; i < static_cast<int>(graphics.size()); ++i) {
    Graphic* g = graphics[i];
    if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
    if (ignoreReversedGraphics) {
      Vector3 forward = g->transform()->TransformDirection(Vector3(0, 0, 1));
      if (forward.z < 0) continue;
    }
    if (!g->Raycast(data.position, c->worldCamera)) continue;
    RaycastResult r;
    r.gameObject = g->gameObject();
    r.module = this;
    r.depth = i;
    r.sortingOrder = sortOrderPriority();
    r.screenPosition = data.position;
    r.worldPosition = Vector3(data.position, 0);
    hits.push_back(r);
  }
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
    return a.depth > b.depth;
  });
  // Appended, not merged: hits already in results keep their places.
  results.insert(results.end(), hits.begin(), hits.end());
}

}  // namespace engine
