#pragma once
// What a canvas draws in one frame: every visible graphic's mesh in screen pixels (x right, y up
// from the bottom-left corner), in draw order, cut into batches that share a material, a texture
// and a clip rectangle (one draw each). Graphics that stick out of their masks are cut to them
// here, so a renderer draws the triangles as they are. The headless platform keeps it for tests to
// read; the renderer draws it after the cameras.
#include <cstdint>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/rect.h"
#include "platform/ui/vertex_helper.h"

namespace engine {

class Canvas;

struct UIDrawBatch {
  const Material* material = nullptr;
  GraphicTexture texture;
  bool clipped = false;
  Rect clipRect;  // screen pixels, when clipped
  uint32_t firstIndex = 0, indexCount = 0;
};

// One graphic as drawn: for tests and the debug view.
struct DrawnGraphic {
  Graphic* graphic = nullptr;
  Rect screenRect;  // bounds of its rectangle on screen, clipped by its masks
  Color color;      // colour x tint x canvas-group alpha
  float alpha = 1;  // canvas-group alpha alone
  int depth = 0;
  int batch = 0;
};

struct CanvasDrawList {
  Canvas* canvas = nullptr;
  int sortingOrder = 0;
  std::vector<UIVertex> vertices;  // positions in screen pixels
  std::vector<uint32_t> indices;
  std::vector<UIDrawBatch> batches;
  std::vector<DrawnGraphic> drawn;

  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
    drawn.clear();
  }
};

// Lays out and batches one root canvas into list (cleared first).
void BatchCanvas(Canvas* canvas, CanvasDrawList& list);

}  // namespace engine
