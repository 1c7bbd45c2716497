/*
 * Turns a camera's settings and transform into view and projection matrices, converts points
 * between world, viewport and screen space, and keeps the command buffers attached to each camera
 * event. The conversions chain: screen points go through pixelRect() to viewport coordinates, then
 * through the inverse projection and the camera's pose to world space. Matrices are computed on
 * every call, so changed settings take effect at once. Rendering and the list of cameras belong to
 * RenderSystem, which a camera joins in OnEnable and leaves in OnDisable.
 */
#include "platform/render/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/matrix_math.h"
#include "platform/render/command_buffer.h"
#include "platform/render/render_system.h"

namespace engine {
// buffers_ is left out of the list, so a copy starts without the source's command buffers, while
// the aspect, projection and replacement shader overrides do carry over.
Camera::Camera(const Camera& o)
    : Component(o),
      depth(o.depth),
      fieldOfView(o.fieldOfView),
      nearClipPlane(o.nearClipPlane),
      farClipPlane(o.farClipPlane),
      orthographic(o.orthographic),
      orthographicSize(o.orthographicSize),
      clearFlags(o.clearFlags),
      backgroundColor(o.backgroundColor),
      cullingMask(o.cullingMask),
      layerCullDistances(o.layerCullDistances),
      layerCullSpherical(o.layerCullSpherical),
      targetTexture(o.targetTexture),
      rect(o.rect),
      depthTextureMode(o.depthTextureMode),
      allowMSAA(o.allowMSAA),
      aspect_(o.aspect_),
      projection_(o.projection_),
      replacement_(o.replacement_),
      replacementTag_(o.replacementTag_) {}

Rect Camera::pixelRect() const {
  float w = targetTexture ? static_cast<float>(targetTexture->width())
                          : static_cast<float>(Screen::width());
  float h = targetTexture ? static_cast<float>(targetTexture->height())
                          : static_cast<float>(Screen::height());
  Rect r = rect;
  // Edges are clamped rather than the size, so a rect hanging off the target loses the hidden
  // part: x = -0.25 with width 1 covers 0 to 0.75, which is 600 pixels of an 800 pixel target.
  float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
  float x1 = std::clamp(r.xMax(), 0.0f, 1.0f), y1 = std::clamp(r.yMax(), 0.0f, 1.0f);
  return {x0 * w, y0 * h, std::max(x1 - x0, 0.0f) * w, std::max(y1 - y0, 0.0f) * h};
}

float Camera::aspect() const {
  if (aspect_) return *aspect_;
  Rect p = pixelRect();
  // A viewport of zero height falls back to 1, which keeps the division out of the projection.
  return p.height > 0 ? p.width / p.height : 1.0f;
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
  // Scale is fixed at 1, so a scaled transform does not distort the view.
  return Mat4::TRS(transform()->position(), transform()->rotation(), Vector3(1));
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  return Mat4::InverseTRS(transform()->position(), transform()->rotation(), Vector3(1));
}

Matrix4x4 Camera::projectionMatrix() const {
  if (projection_) return *projection_;
  // The planes are kept positive and apart, as equal planes would divide by zero in the
  // projection.
  float n = std::max(nearClipPlane, 1e-4f);
  float f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    // orthographicSize is half the view's height.
    float h = orthographicSize, w = h * aspect();
    return glm::orthoLH_NO(-w, w, -h, h, n, f);
  }
  return glm::perspectiveLH_NO(fieldOfView * Mathf::Deg2Rad, aspect(), n, f);
}

FrustumPlanes Camera::frustumPlanes() const {
  return FrustumPlanes::FromMatrix(projectionMatrix() * worldToCameraMatrix());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Vector4 view = worldToCameraMatrix() * Vector4(world, 1);
  Vector4 clip = projectionMatrix() * view;
  float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  // z is the distance along the camera's forward axis, not clip depth, so ViewportToWorldPoint can
  // take the result back. It is negative behind the camera.
  return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, view.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
  Rect p = pixelRect();
  return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
  Rect p = pixelRect();
  return {p.width > 0 ? (s.x - p.x) / p.width : 0, p.height > 0 ? (s.y - p.y) / p.height : 0, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
  // Invert the projection at the requested view depth.
  Matrix4x4 invProj = glm::inverse(projectionMatrix());
  // Clip z of -1 and 1 are the near and far planes in the NO convention that projectionMatrix()
  // builds with.
  Vector4 nearP = invProj * Vector4(v.x * 2 - 1, v.y * 2 - 1, -1, 1);
  Vector4 farP = invProj * Vector4(v.x * 2 - 1, v.y * 2 - 1, 1, 1);
  Vector3 a = Vector3(nearP) / nearP.w, b = Vector3(farP) / farP.w;
  // Interpolating in view space makes depth linear and serves perspective and orthographic alike.
  // With planes at 1 and 101, a depth of 26 gives t = 0.25. t is not clamped, so depths beyond the
  // planes extrapolate.
  float t = std::abs(b.z - a.z) > 1e-12f ? (v.z - a.z) / (b.z - a.z) : 0;
  Vector3 view = a + (b - a) * t;
  return Vector3(cameraToWorldMatrix() * Vector4(view, 1));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
  // The ray starts on the near plane, not at the camera's position. Two depths one unit apart give
  // the direction, which comes out parallel for all points in an orthographic view.
  Vector3 a = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
  Vector3 b = ViewportToWorldPoint({v.x, v.y, nearClipPlane + 1});
  return Ray(a, b - a);
}

Ray Camera::ScreenPointToRay(const Vector3& s) const {
  return ViewportPointToRay(ScreenToViewportPoint(s));
}

// Corners are in view space, ordered bottom left, top left, top right, bottom right. A 90 degree
// field of view at z = 10 gives a half height of 10; in orthographic mode z does not change the
// size.
void Camera::CalculateFrustumCorners(const Rect& vp, float z, std::array<Vector3, 4>& out) const {
  float halfH = orthographic ? orthographicSize : z * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  float halfW = halfH * aspect();
  auto at = [&](float u, float v) { return Vector3((u * 2 - 1) * halfW, (v * 2 - 1) * halfH, z); };
  out = {at(vp.x, vp.y), at(vp.x, vp.yMax()), at(vp.xMax(), vp.yMax()), at(vp.xMax(), vp.y)};
}

void Camera::Render() { RenderSystem::Get().RenderCamera(this); }

void Camera::SetReplacementShader(Shader* shader, std::string tag) {
  replacement_ = shader;
  replacementTag_ = std::move(tag);
}
void Camera::ResetReplacementShader() {
  replacement_ = nullptr;
  replacementTag_.clear();
}

void Camera::AddCommandBuffer(CameraEvent event, std::shared_ptr<CommandBuffer> buffer) {
  // Null is ignored, but adding the same buffer twice lists it twice.
  if (buffer) buffers_[event].push_back(std::move(buffer));
}
void Camera::RemoveCommandBuffer(CameraEvent event, const std::shared_ptr<CommandBuffer>& buffer) {
  auto it = buffers_.find(event);
  // Erases every entry equal to the buffer, duplicates included.
  if (it != buffers_.end()) std::erase(it->second, buffer);
}
void Camera::RemoveCommandBuffers(CameraEvent event) { buffers_.erase(event); }
void Camera::RemoveAllCommandBuffers() { buffers_.clear(); }
std::vector<std::shared_ptr<CommandBuffer>> Camera::GetCommandBuffers(CameraEvent event) const {
  auto it = buffers_.find(event);
  return it == buffers_.end() ? std::vector<std::shared_ptr<CommandBuffer>>{} : it->second;
}
int Camera::commandBufferCount() const {
  int n = 0;
  for (const auto& [e, list] : buffers_) n += static_cast<int>(list.size());
  return n;
}

// The first tagged camera in RenderSystem's order wins; null when none has the tag.
Camera* Camera::main() {
  for (Camera* c : RenderSystem::Get().cameras())
    if (c->gameObject()->CompareTag(kMainCameraTag)) return c;
  return nullptr;
}
std::vector<Camera*> Camera::allCameras() { return RenderSystem::Get().cameras(); }
int Camera::allCamerasCount() { return static_cast<int>(RenderSystem::Get().cameras().size()); }
Camera* Camera::current() { return RenderSystem::Get().currentCamera(); }

void Camera::OnEnable() { RenderSystem::Get().AddCamera(this); }
void Camera::OnDisable() { RenderSystem::Get().RemoveCamera(this); }

}  // namespace engine
