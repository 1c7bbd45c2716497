#pragma once
// The event system: turns the frame's touches (the mouse is finger 0) and the mouse wheel into
// pointer events on the UI. Per finger: enter and down on the topmost hit when it comes down,
// drag (after moving pixelDragThreshold pixels) to the pressed object's drag handler, up and
// click when it lifts (a click only when it lifts over what it pressed and has not dragged),
// then exit. Runs in the frame's input step, before any Update, so handlers see this frame's
// input. Handlers may destroy anything, their own object included.
#include <map>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/event_data.h"

namespace engine {

class GraphicRaycaster;
struct Touch;

class EventSystem : public Component {
  ENGINE_COMPONENT(EventSystem)

 public:
  // Two presses within this many seconds count as a double click.
  static constexpr float kDoubleClickTime = 0.3f;

  int pixelDragThreshold = 10;

  // The last enabled event system.
  static EventSystem* current();

  // Whether the pointer (finger id; the mouse is 0) is over a UI object that takes touches.
  bool IsPointerOverGameObject(int pointerId = 0) const;
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go);

  // Every enabled raycaster's hits at the point, topmost first.
  void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
  // The pointer's data while it is down (null otherwise).
  const PointerEventData* GetPointerData(int pointerId) const;

  // One frame of pointer processing (the UI step calls it).
  void Process();

  void OnEnable() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override { v("pixelDragThreshold", pixelDragThreshold); }

  static void AddRaycaster(GraphicRaycaster* r);
  static void RemoveRaycaster(GraphicRaycaster* r);

 private:
  void ProcessTouch(const Touch& touch);
  void ProcessPress(PointerEventData& data, GameObject* over);
  void ProcessRelease(PointerEventData& data, GameObject* over);
  void ProcessDrag(PointerEventData& data);
  void ProcessScroll();
  void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);

  std::map<int, PointerEventData> pointers_;
  Ref<GameObject> selected_;
  bool processing_ = false;
  bool clearPending_ = false;
};

}  // namespace engine
