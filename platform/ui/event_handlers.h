#pragma once
// Pointer handler interfaces, implemented by components, and the dispatch that finds them. An
// event goes to every enabled handler component of the target object; the hierarchy forms walk
// up from the target to the first object that has a handler of that kind.
#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/ui/event_data.h"

namespace engine {

struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler {
  virtual ~IDropHandler() = default;
  virtual void OnDrop(PointerEventData& e) = 0;
};
struct IScrollHandler {
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};
// Selection (a text field takes the keyboard while selected).
struct ISelectHandler {
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
struct IDeselectHandler {
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

namespace ExecuteEvents {

template <class H>
bool HasHandler(const GameObject* go) {
  if (!go || !go->IsAlive() || !go->activeInHierarchy()) return false;
  for (auto& c : go->components())
    if (c->IsAlive() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
  return false;
}

// Calls f on every enabled handler of kind H on target; returns whether there was one. Safe
// when a handler destroys its own object or component.
template <class H, class F>
bool Execute(GameObject* target, F&& f) {
  if (!target || !target->IsAlive() || !target->activeInHierarchy()) return false;
  std::vector<Ref<Component>> handlers;
  for (auto& c : target->components())
    if (c->IsAlive() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get()))
      handlers.emplace_back(c.get());
  for (const Ref<Component>& ref : handlers) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    f(*dynamic_cast<H*>(c));
  }
  return !handlers.empty();
}

// The target itself or its nearest ancestor that has a handler of kind H.
template <class H>
GameObject* GetEventHandler(GameObject* root) {
  for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent())
    if (HasHandler<H>(t->gameObject())) return t->gameObject();
  return nullptr;
}

// Executes on the nearest handler at or above root; returns the object that handled it.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* root, F&& f) {
  GameObject* target = GetEventHandler<H>(root);
  if (target) Execute<H>(target, std::forward<F>(f));
  return target;
}

}  // namespace ExecuteEvents

}  // namespace engine
