/*
 * Process takes the frame's touches, finds the topmost object under each one and sends it press,
 * hover, drag and release events. One PointerEventData per finger, kept in pointers_ from press to
 * release, carries state between frames and between steps. The order of the steps matters:
 * ProcessPress picks the press and drag targets that ProcessDrag and ProcessRelease rely on later.
 * The lists of systems and raycasters are shared by the whole process. While Process runs,
 * pointers_ is not emptied under the handlers; OnDisable only marks it for clearing.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/graphic_raycaster.h"

namespace engine {
namespace {

// A function-local static is built on first use, so the list exists however early a component asks
// for it. The last entry is the current system.
std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> systems;
  return systems;
}
std::vector<GraphicRaycaster*>& Raycasters() {
  static std::vector<GraphicRaycaster*> raycasters;
  return raycasters;
}

// The nearest object that is an ancestor of (or is) both.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  // With a at P/Q/R and b at P/S, R and Q match nothing in b's chain (S, P), so P is returned.
  for (Transform* t = a->transform(); t; t = t->parent())
    for (Transform* u = b->transform(); u; u = u->parent())
      if (t == u) return t->gameObject();
  // Separate trees share no object; with a null root the caller's chains run all the way to the
  // top.
  return nullptr;
}

}  // namespace

EventSystem* EventSystem::current() {
  auto& s = Systems();
  return s.empty() ? nullptr : s.back();
}

void EventSystem::OnEnable() {
  auto& s = Systems();
  // A system already listed keeps its place. With A then B enabled, current() is B; disabling B
  // makes it A again.
  if (std::find(s.begin(), s.end(), this) == s.end()) s.push_back(this);
}

void EventSystem::OnDisable() {
  std::erase(Systems(), this);
  // Disabled by a handler while a pointer is processed: the pointers go once it returns.
  if (processing_)
    clearPending_ = true;
  else
    pointers_.clear();
}

void EventSystem::AddRaycaster(GraphicRaycaster* r) {
  auto& v = Raycasters();
  if (std::find(v.begin(), v.end(), r) == v.end()) v.push_back(r);
}

void EventSystem::RemoveRaycaster(GraphicRaycaster* r) { std::erase(Raycasters(), r); }

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  // An entry exists only from press to release, so this is false while the finger or button is up.
  return it != pointers_.end() && it->second.pointerEnter;
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  // The result points into pointers_, so it must not be kept past the finger's release or the
  // disabling of this system.
  return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (selected_.get() == go) return;
  Ref<GameObject> previous = selected_;
  // Stored before the handlers run: a handler that reads the selection sees the new object, and
  // one that selects it again returns at the first line.
  selected_ = go;
  if (previous)
    ExecuteEvents::Execute<IDeselectHandler>(previous.get(),
                                             [](IDeselectHandler& h) { h.OnDeselect(); });
  if (go) ExecuteEvents::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::RaycastAll(const PointerEventData& data,
                             std::vector<RaycastResult>& results) const {
  results.clear();
  for (GraphicRaycaster* r : std::vector<GraphicRaycaster*>(Raycasters()))
    if (r->isActiveAndEnabled()) r->Raycast(data, results);
  // Canvases drawn later (higher sorting order) are on top; inside one, the raycaster's order.
  std::stable_sort(results.begin(), results.end(),
                   [](const RaycastResult& a, const RaycastResult& b) {
                     if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
                     if (a.module != b.module) return false;
                     return a.depth > b.depth;
                   });
}

void EventSystem::Process() {
  processing_ = true;
  for (const Touch& t : std::vector<Touch>(Input::touches())) {
    // A handler for an earlier touch may have disabled this system.
    if (!isActiveAndEnabled()) break;
    ProcessTouch(t);
  }
  if (isActiveAndEnabled()) ProcessScroll();
  processing_ = false;
  // Runs even when a handler disabled the system and enabled it again, so presses from before the
  // disabling do not carry on.
  if (clearPending_) {
    pointers_.clear();
    clearPending_ = false;
  }
}

void EventSystem::ProcessTouch(const Touch& touch) {
  bool pressed = touch.phase == TouchPhase::Began;
  bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
  auto it = pointers_.find(touch.fingerId);
  if (it == pointers_.end()) {
    if (!pressed) return;  // a finger that came down before this system was there
    it = pointers_.emplace(touch.fingerId, PointerEventData{}).first;
    it->second.pointerId = touch.fingerId;
  }
  PointerEventData& data = it->second;
  data.Reset();
  // Must come before the position is overwritten, as it needs the previous one: from (100, 50) to
  // (104, 47) gives (4, -3).
  data.delta = pressed ? Vector2(0, 0) : touch.position - data.position;
  data.position = touch.position;

  std::vector<RaycastResult> hits;
  RaycastAll(data, hits);
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  GameObject* over = data.pointerCurrentRaycast.gameObject.get();

  if (pressed) ProcessPress(data, over);
  if (released) {
    ProcessRelease(data, over);
    // From here data refers to an erased entry, so hover and drag processing must not follow.
    pointers_.erase(touch.fingerId);
    return;
  }
  HandlePointerExitAndEnter(data, over);
  ProcessDrag(data);
}

void EventSystem::ProcessPress(PointerEventData& data, GameObject* over) {
  data.eligibleForClick = true;
  data.delta = {0, 0};
  data.dragging = false;
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  data.pressEventCamera = nullptr;

  GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
  // Pressing where nothing takes selection gives null here, which clears the current selection.
  if (selectable != selected_.get()) SetSelectedGameObject(selectable);

  HandlePointerExitAndEnter(data, over);
  GameObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
      over, [&data](IPointerDownHandler& h) { h.OnPointerDown(data); });
  // An object that handles clicks but not presses still becomes the pressed object; otherwise
  // ProcessRelease would have nothing to match.
  if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);

  float now = Time::unscaledTime();
  if (newPressed && newPressed == data.lastPress.get() && now - data.clickTime < kDoubleClickTime)
    ++data.clickCount;
  else
    data.clickCount = 1;
  data.clickTime = now;
  data.pointerPress = newPressed;
  data.rawPointerPress = over;
  data.lastPress = newPressed;

  // The drag target is fixed at press time, so drags keep going to it after the finger leaves it.
  // The handler called next may clear useDragThreshold, which ProcessDrag reads later.
  data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
  if (data.pointerDrag)
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        data.pointerDrag.get(),
        [&data](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::ProcessRelease(PointerEventData& data, GameObject* over) {
  ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(),
                                            [&data](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // The lift climbs to a click handler just as the press did, so pressing a button's label and
  // lifting on its icon still clicks the button. If a child without a click handler took the
  // press, its parent's click handler does not match and no click is sent.
  GameObject* upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  if (data.pointerPress && data.pointerPress.get() == upHandler && data.eligibleForClick) {
    ExecuteEvents::Execute<IPointerClickHandler>(
        data.pointerPress.get(), [&data](IPointerClickHandler& h) { h.OnPointerClick(data); });
  } else if (data.pointerDrag && data.dragging) {
    // The drop comes before the end of the drag, while pointerDrag and dragging are still set, so
    // OnDrop can read what is being dropped.
    ExecuteEvents::ExecuteHierarchy<IDropHandler>(over,
                                                  [&data](IDropHandler& h) { h.OnDrop(data); });
  }
  data.eligibleForClick = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  if (data.pointerDrag && data.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(),
                                            [&data](IEndDragHandler& h) { h.OnEndDrag(data); });
  data.dragging = false;
  data.pointerDrag = nullptr;
  // A null target sends exits to the objects still in hovered, before the caller erases the entry.
  HandlePointerExitAndEnter(data, nullptr);
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  if (!data.IsPointerMoving() || !data.pointerDrag) return;
  if (!data.dragging) {
    Vector2 moved = data.position - data.pressPosition;
    float threshold = static_cast<float>(pixelDragThreshold);
    // Squared lengths avoid a root. With a threshold of 10, a move of (6, 7) gives 85 < 100 and
    // waits, while (6, 8) gives 100 and starts the drag.
    if (data.useDragThreshold && glm::dot(moved, moved) < threshold * threshold) return;
    ExecuteEvents::Execute<IBeginDragHandler>(
        data.pointerDrag.get(), [&data](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    // Set after OnBeginDrag, so that handler still sees dragging as false.
    data.dragging = true;
  }
  // A drag on another object takes over from the press: the pressed object gets its up event now,
  // and the later release sends it neither up nor click. When one object is both, its press is
  // kept.
  if (data.pointerPress != data.pointerDrag) {
    ExecuteEvents::Execute<IPointerUpHandler>(
        data.pointerPress.get(), [&data](IPointerUpHandler& h) { h.OnPointerUp(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(),
                                       [&data](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::ProcessScroll() {
  Vector2 scroll = Input::mouseScrollDelta();
  if (scroll == Vector2(0, 0)) return;
  PointerEventData data;
  // This data lives for one call and never enters pointers_, so scrolling leaves presses, hover
  // and drags alone.
  data.pointerId = -1;
  data.position = Input::mousePosition();
  data.scrollDelta = scroll;
  std::vector<RaycastResult> hits;
  RaycastAll(data, hits);
  if (hits.empty()) return;
  data.pointerCurrentRaycast = hits.front();
  ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hits.front().gameObject.get(),
                                                  [&data](IScrollHandler& h) { h.OnScroll(data); });
}

void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
  // With no new object, or no old one to climb from (the first enter, or it was destroyed), exits
  // go to the recorded hovered list instead of a chain.
  if (!newEnter || !data.pointerEnter) {
    for (const Ref<GameObject>& h : std::vector<Ref<GameObject>>(data.hovered))
      ExecuteEvents::Execute<IPointerExitHandler>(
          h.get(), [&data](IPointerExitHandler& x) { x.OnPointerExit(data); });
    data.hovered.clear();
    if (!newEnter) {
      data.pointerEnter = nullptr;
      return;
    }
  }
  if (data.pointerEnter.get() == newEnter) return;
  // Objects above both ends stay entered. Moving from A/B/C to A/B/D gives root B, so C gets an
  // exit, D gets an enter, and A and B get nothing.
  GameObject* root = CommonRoot(data.pointerEnter.get(), newEnter);
  // The chains are taken before any handler runs: a handler may destroy objects on them.
  auto chain = [root](GameObject* from) {
    std::vector<Ref<GameObject>> out;
    for (Transform* t = from ? from->transform() : nullptr; t && t->gameObject() != root;
         t = t->parent())
      out.emplace_back(t->gameObject());
    return out;
  };
  std::vector<Ref<GameObject>> exits = chain(data.pointerEnter.get());
  std::vector<Ref<GameObject>> enters = chain(newEnter);
  for (const Ref<GameObject>& go : exits) {
    ExecuteEvents::Execute<IPointerExitHandler>(
        go.get(), [&data](IPointerExitHandler& x) { x.OnPointerExit(data); });
    std::erase_if(data.hovered, [&go](const Ref<GameObject>& r) { return r == go; });
  }
  data.pointerEnter = newEnter;
  for (const Ref<GameObject>& go : enters) {
    ExecuteEvents::Execute<IPointerEnterHandler>(
        go.get(), [&data](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
    // An object destroyed by its own enter handler reads as null here and is not recorded.
    if (go) data.hovered.push_back(go);
  }
}

}  // namespace engine
