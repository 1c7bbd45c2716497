/*
 * Turns the registered canvases and layout controllers into laid-out rectangles and ordered draw
 * lists. Both registries hold raw pointers they don't own, so OnObjectDestroyed has to purge a
 * dying object from them and from the batches already built. OnInput lays out before events are
 * processed, while OnRender lays out again and batches, at most once per frame number. OnShutdown
 * empties this state, and a later Get can register the same instance with the engine again.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_overlay.h"
#include "platform/ui/event_system.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

// Counts the transform itself, so a root gives 1, its child 2, and null 0.
int HierarchyDepth(const Transform* t) {
  int d = 0;
  for (; t; t = t->parent()) ++d;
  return d;
}

}  // namespace

UISystem::UISystem() : overlay_(std::make_unique<CanvasOverlay>()) {}
UISystem::~UISystem() = default;

UISystem& UISystem::Get() {
  // Never destroyed: components may be torn down after static destructors have run.
  static UISystem* system = new UISystem;
  // Checked on every call, not just the first: a Get before the engine runs returns a usable but
  // unregistered system, and the first Get once it is running hooks it up.
  if (!system->registered_ && Engine::IsRunning()) {
    Engine::AddSystem(system);
    RenderSystem::Get().AddOverlay(system->overlay_.get(), CanvasOverlay::kOrder);
    system->registered_ = true;
  }
  return *system;
}

void UISystem::AddCanvas(Canvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end())
    canvases_.push_back(canvas);
}

void UISystem::RemoveCanvas(Canvas* canvas) { std::erase(canvases_, canvas); }

void UISystem::AddLayoutController(LayoutController* c) {
  if (std::find(layoutControllers_.begin(), layoutControllers_.end(), c) ==
      layoutControllers_.end())
    layoutControllers_.push_back(c);
}

void UISystem::RemoveLayoutController(LayoutController* c) { std::erase(layoutControllers_, c); }

std::vector<Canvas*> UISystem::RootCanvasesInOrder() const {
  std::vector<Canvas*> roots;
  for (Canvas* c : canvases_)
    if (c->isRootCanvas()) roots.push_back(c);
  // Stable, so canvases with equal sortingOrder keep the order they were added in: orders 5, 0, 5
  // come out as 0, then the first 5, then the second.
  std::stable_sort(roots.begin(), roots.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return roots;
}

void UISystem::UpdateCanvases() {
  for (Canvas* c : RootCanvasesInOrder()) {
    if (auto* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
      scaler->Handle();
    c->FitToScreen();
  }
  if (layoutControllers_.empty()) return;
  // Parents before children; on one object the fitter sizes it before its group places the
  // children inside.
  struct Entry {
    int depth;
    int order;
    LayoutController* c;
  };
  std::vector<Entry> entries;
  for (LayoutController* c : layoutControllers_)
    entries.push_back({HierarchyDepth(c->transform()), c->layoutOrder(), c});
  // Depth decides first, layoutOrder only between equals: (depth 2, order 1), (3, 0), (2, 0) run
  // as (2, 0), (2, 1), (3, 0). Full ties keep registration order.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
  });
  for (const Entry& e : entries) e.c->ApplyLayout();
}

const std::vector<const CanvasDrawList*>& UISystem::BuildDrawLists() {
  UpdateCanvases();
  std::vector<Canvas*> roots = RootCanvasesInOrder();
  while (lists_.size() < roots.size()) lists_.push_back(std::make_unique<CanvasDrawList>());
  ordered_.clear();
  // The pool in lists_ never shrinks here, so with fewer roots than before the spare lists stay
  // unused; ordered_ points only at those filled now.
  for (size_t i = 0; i < roots.size(); ++i) {
    BatchCanvas(roots[i], *lists_[i]);
    ordered_.push_back(lists_[i].get());
  }
  return ordered_;
}

const std::vector<const CanvasDrawList*>& UISystem::BuildDrawListsOnce() {
  if (builtFrame_ == Time::frameCount()) return ordered_;
  builtFrame_ = Time::frameCount();
  return BuildDrawLists();
}

// Searches the last batch. The pointer leads into a draw list, so don't keep it across a rebuild
// or an object's destruction.
const DrawnGraphic* UISystem::FindDrawn(const Graphic* g) const {
  for (const CanvasDrawList* list : ordered_)
    for (const DrawnGraphic& d : list->drawn)
      if (d.graphic == g) return &d;
  return nullptr;
}

void UISystem::OnInput() {
  Input::BeginFrame();
  UpdateCanvases();
  if (EventSystem* es = EventSystem::current(); es && es->isActiveAndEnabled()) es->Process();
}

void UISystem::OnRender() { BuildDrawListsOnce(); }

void UISystem::OnObjectDestroyed(Object* object) {
  std::erase(canvases_, object);
  std::erase_if(layoutControllers_,
                [object](LayoutController* c) { return static_cast<Object*>(c) == object; });
  // The draw lists point at graphics; a destroyed one must not be read from the last batch.
  for (auto& list : lists_)
    std::erase_if(list->drawn, [object](const DrawnGraphic& d) {
      return static_cast<Object*>(d.graphic) == object;
    });
}

void UISystem::OnShutdown() {
  canvases_.clear();
  layoutControllers_.clear();
  for (auto& list : lists_) list->Clear();
  ordered_.clear();
  // No longer matches the last built frame, so a later run that reaches the same frame number
  // still builds its lists.
  builtFrame_ = -1;
  // The render system drops its overlays at shutdown itself; the next Get adds this one again.
  registered_ = false;
}

}  // namespace engine
