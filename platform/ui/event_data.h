#pragma once
// What pointer handlers are told: where the pointer is and was pressed, how it moved, and which
// objects it entered, pressed and drags. Objects are weak handles: one destroyed by a handler
// reads as none for everything that runs after it.
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/math/types.h"

namespace engine {

class Camera;
class GraphicRaycaster;

struct RaycastResult {
  Ref<GameObject> gameObject;
  GraphicRaycaster* module = nullptr;
  float distance = 0;
  int depth = 0;
  int sortingOrder = 0;
  Vector2 screenPosition{0, 0};
  Vector3 worldPosition{0, 0, 0};
  bool isValid() const { return static_cast<bool>(gameObject); }
  void Clear() { *this = RaycastResult{}; }
};

struct PointerEventData {
  enum class InputButton : int { Left, Right, Middle };

  int pointerId = 0;
  InputButton button = InputButton::Left;
  Vector2 position{0, 0};
  Vector2 delta{0, 0};
  Vector2 pressPosition{0, 0};
  Vector2 scrollDelta{0, 0};
  float clickTime = 0;
  int clickCount = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;

  Ref<GameObject> pointerEnter;
  Ref<GameObject> pointerPress;
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> lastPress;
  Ref<GameObject> pointerDrag;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<GameObject>> hovered;
  const Camera* pressEventCamera = nullptr;
  const Camera* enterEventCamera = nullptr;

  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
  bool IsScrolling() const { return scrollDelta.x != 0 || scrollDelta.y != 0; }

 private:
  bool used_ = false;
};

}  // namespace engine
