#pragma once
// Cameras: where a view is drawn from. Enabled cameras on active objects render every frame
// after LateUpdate, in increasing `depth` (ties in the order they were enabled), into their
// `targetTexture` or the frame. See render_types.h for the space and clip conventions.
//
// Hooks: components on the camera's object that also derive from CameraListener get OnPreCull,
// OnPreRender and OnPostRender around each render of that camera (the static events
// Camera::onPreCull / onPreRender / onPostRender see every camera). Image effects are in
// image_effect.h; command buffers attach at CameraEvent points with AddCommandBuffer.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/input/screen.h"
#include "platform/render/render_texture.h"
#include "platform/render/render_types.h"

namespace engine {

class CommandBuffer;
class Shader;

class Camera : public Component {
  ENGINE_COMPONENT(Camera)
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  Camera() = default;
  Camera(const Camera& o);

  float depth = 0;
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
  uint32_t cullingMask = ~0u;
  // Per layer: beyond this distance the layer's renderers are not drawn; 0 uses the far plane.
  std::array<float, 32> layerCullDistances{};
  // Distances measured from the camera position (true) or along its forward axis (false).
  bool layerCullSpherical = false;
  std::shared_ptr<RenderTexture> targetTexture;
  // Normalised viewport in the target.
  Rect rect{0, 0, 1, 1};
  DepthTextureMode depthTextureMode = DepthTextureMode::None;
  bool allowMSAA = true;

  // Width over height of the pixel rectangle unless set.
  float aspect() const;
  void SetAspect(float a) { aspect_ = a; }
  void ResetAspect() { aspect_.reset(); }
  // The viewport in pixels of the target (targetTexture or the screen).
  Rect pixelRect() const;
  int pixelWidth() const { return static_cast<int>(pixelRect().width); }
  int pixelHeight() const { return static_cast<int>(pixelRect().height); }

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;
  Matrix4x4 projectionMatrix() const;
  // A custom projection stays until ResetProjectionMatrix.
  void SetProjectionMatrix(const Matrix4x4& m) { projection_ = m; }
  void ResetProjectionMatrix() { projection_.reset(); }
  FrustumPlanes frustumPlanes() const;

  // Viewport points are 0..1 across the view (z: metres in front of the camera); screen points
  // are pixels of the target from its lower-left corner.
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // From the near plane through the point.
  Ray ViewportPointToRay(const Vector3& viewport) const;
  Ray ScreenPointToRay(const Vector3& screen) const;
  // Corners of the view at distance z, in camera space, in the order bottom-left, top-left,
  // top-right, bottom-right. viewport selects a part of the view.
  void CalculateFrustumCorners(const Rect& viewport, float z, std::array<Vector3, 4>& out) const;

  // Renders this camera now (also when disabled), as the frame would.
  void Render();

  // Draws renderers whose material shader has the same value of `tag` as `shader` with that
  // shader instead (all renderers when tag is empty); renderers without it are skipped.
  void SetReplacementShader(Shader* shader, std::string tag);
  void ResetReplacementShader();
  Shader* replacementShader() const { return replacement_; }
  const std::string& replacementTag() const { return replacementTag_; }

  void AddCommandBuffer(CameraEvent event, std::shared_ptr<CommandBuffer> buffer);
  void RemoveCommandBuffer(CameraEvent event, const std::shared_ptr<CommandBuffer>& buffer);
  void RemoveCommandBuffers(CameraEvent event);
  void RemoveAllCommandBuffers();
  std::vector<std::shared_ptr<CommandBuffer>> GetCommandBuffers(CameraEvent event) const;
  int commandBufferCount() const;

  // The first enabled camera tagged "MainCamera", or null.
  static Camera* main();
  // Enabled cameras, in render order.
  static std::vector<Camera*> allCameras();
  static int allCamerasCount();
  // The camera being rendered, null outside a camera's render.
  static Camera* current();

  static inline Event<Camera*> onPreCull;
  static inline Event<Camera*> onPreRender;
  static inline Event<Camera*> onPostRender;

  void OnEnable() override;
  void OnDisable() override;

 public:  // render-system bookkeeping
  uint64_t enableOrder_ = 0;

 private:
  std::optional<float> aspect_;
  std::optional<Matrix4x4> projection_;
  Shader* replacement_ = nullptr;
  std::string replacementTag_;
  std::map<CameraEvent, std::vector<std::shared_ptr<CommandBuffer>>> buffers_;
};

// Mix into a component on a camera's object to hear about that camera's renders.
class CameraListener {
 public:
  virtual ~CameraListener() = default;
  virtual void OnPreCull() {}
  virtual void OnPreRender() {}
  virtual void OnPostRender() {}
};

}  // namespace engine
