#pragma once
// The UI step of the frame. In the input step it drains the input queue, lays the canvases out
// and lets the event system deliver pointer events; in the render step it lays out again and
// batches every root canvas (ascending sortingOrder) into its draw list, which a renderer, when
// one is attached, draws over the cameras' picture.
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/canvas_batch.h"

namespace engine {

class Canvas;
class LayoutController;

// Draws the frame's canvases (the OpenGL backend implements it).
class UIRenderer {
 public:
  virtual ~UIRenderer() = default;
  virtual void DrawCanvases(const std::vector<const CanvasDrawList*>& lists) = 0;
};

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
  const std::vector<const CanvasDrawList*>& drawLists() const { return ordered_; }
  // How a graphic was drawn in the last batch, or null when it was not.
  const DrawnGraphic* FindDrawn(const Graphic* g) const;

  void SetRenderer(UIRenderer* renderer) { renderer_ = renderer; }
  UIRenderer* renderer() const { return renderer_; }

  void OnInput() override;
  void OnRender() override;
  void OnObjectDestroyed(Object* object) override;
  void OnShutdown() override;

 private:
  std::vector<Canvas*> RootCanvasesInOrder() const;

  bool registered_ = false;
  std::vector<Canvas*> canvases_;
  std::vector<LayoutController*> layoutControllers_;
  std::vector<std::unique_ptr<CanvasDrawList>> lists_;
  std::vector<const CanvasDrawList*> ordered_;
  UIRenderer* renderer_ = nullptr;
};

}  // namespace engine
