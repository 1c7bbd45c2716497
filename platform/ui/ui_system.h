#pragma once
// The UI step of the frame. In the input step it drains the input queue, lays the canvases out
// and lets the event system deliver pointer events; in the render step it lays out again and
// batches every root canvas (ascending sortingOrder) into its draw list, once a frame, which the
// canvas overlay draws through the render backend over the cameras' picture.
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/canvas_batch.h"

namespace engine {

class Canvas;
class CanvasOverlay;
class LayoutController;

class UISystem : public System {
 public:
  static UISystem& Get();

  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  void AddLayoutController(LayoutController* c);
  void RemoveLayoutController(LayoutController* c);

  // Scales, fits and lays out every root canvas.
  void UpdateCanvases();
  // Batches every root canvas now; returns the lists in draw order.
  const std::vector<const CanvasDrawList*>& BuildDrawLists();
  // BuildDrawLists unless this frame's lists are built already (the render step and the
  // overlay both ask; the first one builds).
  const std::vector<const CanvasDrawList*>& BuildDrawListsOnce();
  const std::vector<const CanvasDrawList*>& drawLists() const { return ordered_; }
  // How a graphic was drawn in the last batch, or null when it was not.
  const DrawnGraphic* FindDrawn(const Graphic* g) const;

  CanvasOverlay& overlay() { return *overlay_; }

  void OnInput() override;
  void OnRender() override;
  void OnObjectDestroyed(Object* object) override;
  void OnShutdown() override;

 private:
  UISystem();
  ~UISystem() override;
  std::vector<Canvas*> RootCanvasesInOrder() const;

  bool registered_ = false;
  std::vector<Canvas*> canvases_;
  std::vector<LayoutController*> layoutControllers_;
  std::vector<std::unique_ptr<CanvasDrawList>> lists_;
  std::vector<const CanvasDrawList*> ordered_;
  int64_t builtFrame_ = -1;
  std::unique_ptr<CanvasOverlay> overlay_;
};

}  // namespace engine
