#pragma once
// The frame's render step, after LateUpdate: every enabled camera in increasing depth, each one
//   pre-cull hooks -> culling (frustum, culling mask, per-layer distances) -> visibility groups
//   -> pre-render hooks -> directional shadow map -> clear -> opaque (front to back within a
//   material, grouped by shader and material) -> skybox -> transparent (back to front) -> image
//   effects -> post-render hooks,
// with command buffers at their camera events in between; then the overlays (UI canvases) on
// top, in their order. The backend does the drawing (headless by default; the app installs the
// OpenGL one when pixels are wanted).
//
// Globals written for shaders each camera: _WorldSpaceCameraPos, _ProjectionParams (1, near,
// far, 1 / far), _ScreenParams (width, height, 1 + 1 / width, 1 + 1 / height), _Time (t / 20, t,
// 2t, 3t), _SunDirection (the way the light travels), _SunColor (colour x intensity),
// _AmbientSky / _AmbientEquator / _AmbientGround, _FogColor, _FogParams (mode, density, start,
// end; mode 0 = off), and for shadows _ShadowMap, _ShadowMatrix (world -> 0..1 map space),
// _ShadowParams (strength, depth bias, normal bias in metres, 1 / map size) and _ShadowsOn.
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/render_backend.h"

namespace engine {

class Camera;
class CommandBuffer;
class CullingGroup;
class Light;
class Renderer;

// A renderer that may be drawn this frame: its mesh, matrix and world bounds, taken once.
struct DrawCandidate {
  Renderer* renderer;
  const Mesh* mesh;
  Matrix4x4 model;
  Bounds bounds;
  int layer;
};

// One draw of a camera's list (the matrix lives in the list's candidates).
struct DrawItem {
  const Renderer* renderer = nullptr;
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  const PropertySheet* block = nullptr;
  const Shader* shaderOverride = nullptr;
  const Matrix4x4* model = nullptr;
  int subMesh = 0;
  int queue = 0;
  bool receiveShadows = true;
  float distance = 0;  // view depth of the bounds' centre
  uint64_t sortKey = 0;
};

struct CameraDrawList {
  std::vector<DrawCandidate> candidates;
  std::vector<DrawItem> opaque;       // sorted for drawing
  std::vector<DrawItem> transparent;  // sorted back to front
  std::vector<DrawItem> shadowCasters;
  Matrix4x4 shadowView{1.0f}, shadowProjection{1.0f};
  bool shadows = false;
  void Clear() {
    candidates.clear();
    opaque.clear();
    transparent.clear();
    shadowCasters.clear();
    shadows = false;
  }
};

class RenderSystem : public System {
 public:
  static RenderSystem& Get();

  // The backend in use; never null (headless until the app installs another).
  RenderBackend& backend() { return *backend_; }
  // Installs a backend (the app, offscreen tests); null goes back to headless. Returns the
  // previous one so the caller can keep it alive until its resources are gone.
  std::unique_ptr<RenderBackend> SetBackend(std::unique_ptr<RenderBackend> backend);

  // Renders one camera now (Camera::Render, and the frame for each camera).
  void RenderCamera(Camera* camera);
  // Culling and sorting only: fills the list a camera would draw (benchmarks and tests).
  void PrepareCamera(const Camera& camera, CameraDrawList& out);
  // The directional light lit shaders use this frame, or null.
  Light* Sun() const;

  void AddOverlay(RenderOverlay* overlay, int order = 0);
  void RemoveOverlay(RenderOverlay* overlay);

  // Off: the frame step draws nothing (headless runs that want no render cost).
  bool renderEveryFrame = true;
  int framesRendered() const { return framesRendered_; }

  const std::vector<Camera*>& cameras() const { return cameras_; }
  Camera* currentCamera() const { return current_; }
  const std::vector<Renderer*>& renderers() const { return renderers_; }

  // Registration (components call these when enabled and disabled).
  void AddRenderer(Renderer* r);
  void RemoveRenderer(Renderer* r);
  void AddCamera(Camera* c);
  void RemoveCamera(Camera* c);
  void AddLight(Light* l);
  void RemoveLight(Light* l);
  void AddCullingGroup(CullingGroup* g);
  void RemoveCullingGroup(CullingGroup* g);

  // Runs a command buffer against the backend; `cameraTarget` is what a null target means.
  void ExecuteCommandBuffer(const CommandBuffer& buffer, RenderTexture* cameraTarget);

  // System.
  void OnRender() override;
  void OnShutdown() override;

  // The full frame (OnRender calls it; the app calls it for a screenshot frame too).
  void RenderFrame();

 private:
  RenderSystem();
  void RunEvent(Camera& camera, CameraEvent event, RenderTexture* target);
  void BindCameraTarget(Camera& camera, RenderTexture* target, bool fullTarget);
  void SetCameraGlobals(const Camera& camera);
  void RenderShadowMap(const Camera& camera, CameraDrawList& list);
  void DrawList(const std::vector<DrawItem>& items);
  void DrawSkybox(const Camera& camera);

  std::unique_ptr<RenderBackend> backend_;
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<CullingGroup*> groups_;
  struct OverlayEntry {
    RenderOverlay* overlay;
    int order;
  };
  std::vector<OverlayEntry> overlays_;
  Camera* current_ = nullptr;
  uint64_t enableCounter_ = 0;
  int framesRendered_ = 0;
  bool registered_ = false;
  std::shared_ptr<RenderTexture> shadowMap_;
  std::shared_ptr<Mesh> skyMesh_;
};

}  // namespace engine
