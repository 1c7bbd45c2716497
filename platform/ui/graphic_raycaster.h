#pragma once
// Finds the graphics of one canvas under a screen point, topmost first. A graphic counts when
// it is active and enabled, a raycast target, and let through by the canvas groups (blocks
// raycasts) and masks above it.
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/event_data.h"

namespace engine {

class Canvas;
class Graphic;

class GraphicRaycaster : public Component {
  ENGINE_COMPONENT(GraphicRaycaster)

 public:
  // Graphics seen from behind (turned more than 90 degrees) are skipped.
  bool ignoreReversedGraphics = true;

  // Appends this canvas's hits, topmost first.
  void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results);
  Canvas* canvas() const;
  int sortOrderPriority() const;

  void OnEnable() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override { v("ignoreReversedGraphics", ignoreReversedGraphics); }
};

}  // namespace engine
