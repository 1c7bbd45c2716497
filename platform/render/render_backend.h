#pragma once
// The backend interface: the few primitives every frame is made of. The render system (culling,
// sorting, shadows, camera events, image effects) is written once over it; the headless backend
// records the calls, the OpenGL backend (gl/) executes them. Code outside platform/render that
// must draw (the UI canvas, particles, debug overlays) draws through these calls and never
// touches OpenGL:
//
//   class HudOverlay : public RenderOverlay {
//     void Render(RenderBackend& b, int width, int height) override {
//       b.SetViewProjection(Mat4::identity, ScreenOrtho(width, height));  // pixels, origin
//       low-left b.Draw({quads.get(), 0, uiMaterial.get(), 0, nullptr, Mat4::identity});
//     }
//   };
//   RenderSystem::Get().AddOverlay(&hud, /*order*/ 0);  // drawn after every camera, in order
//
// A mesh rebuilt every frame (the quads above, particle billboards, CPU-skinned vertices) is
// simply written again with Mesh::Set*; MarkDynamic() it once so the GPU copy is streamed.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_texture.h"

namespace engine {

class Camera;
class Renderer;

struct DrawCall {
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  const Material* material = nullptr;
  int pass = 0;
  // Overrides read before the material (a renderer's property block), or null.
  const PropertySheet* block = nullptr;
  Matrix4x4 model{1.0f};
  // Draw with this shader's pass instead of the material's (replacement shaders, shadow
  // casters); the material still supplies the values.
  const Shader* shaderOverride = nullptr;
  // The renderer takes the sun's shadow (lit shaders read it).
  bool receiveShadows = true;
  // Who asked for the draw, when it was a renderer (recording, debugging).
  const Renderer* renderer = nullptr;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual const char* name() const = 0;
  // True when ReadPixels returns what was drawn (a GPU backend); the headless one does not draw.
  virtual bool drawsPixels() const { return false; }

  // A frame of the given size: null targets below mean the frame target of that size.
  virtual void BeginFrame(int width, int height) = 0;
  virtual void EndFrame() = 0;
  // Bracket one camera's render (for recording and debugging; nothing is required).
  virtual void BeginCamera(const Camera*) {}
  virtual void EndCamera(const Camera*) {}

  virtual void SetRenderTarget(RenderTexture* target) = 0;
  virtual RenderTexture* renderTarget() const = 0;
  // Pixels of the current target, origin lower-left.
  virtual void SetViewport(const RectInt& viewport) = 0;
  virtual void Clear(bool depth, bool color, const Color& colorValue, float depthValue = 1) = 0;
  virtual void SetViewProjection(const Matrix4x4& view, const Matrix4x4& projection) = 0;
  // Draws one sub-mesh; a mesh that fails Mesh::CheckDrawable is skipped.
  virtual void Draw(const DrawCall& call) = 0;
  // Draws `source` over the whole of `dest` (null: the frame target) through the material's
  // pass (pass -1: every pass); no material copies it. The material sees the source as _MainTex.
  virtual void Blit(const Texture* source, RenderTexture* dest, const Material* material,
                    int pass) = 0;
  // Reads a rectangle of `source` (null: the frame target) as 8-bit RGBA, bottom row first.
  // False when the backend holds no pixels for it.
  virtual bool ReadPixels(RenderTexture* source, const RectInt& rect,
                          std::vector<Color32>& out) = 0;
  // The frame target's size.
  virtual int frameWidth() const = 0;
  virtual int frameHeight() const = 0;
};

// Something drawn over the cameras each frame (UI canvases, debug text), in `order`.
class RenderOverlay {
 public:
  virtual ~RenderOverlay() = default;
  virtual void Render(RenderBackend& backend, int width, int height) = 0;
};

// Projection for overlays: pixels with the origin at the lower-left, depth -1..1 from z.
Matrix4x4 ScreenOrtho(int width, int height);

}  // namespace engine
