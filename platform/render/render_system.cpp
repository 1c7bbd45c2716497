/*
 * Keeps the lists of live renderers, cameras, lights, culling groups and overlays, and turns them
 * into backend calls once a frame. RenderFrame runs the cameras in depth order, then the overlays.
 * For each camera, RenderCamera culls and sorts into a CameraDrawList, draws the sun's shadow map,
 * sets the shader globals, and draws opaque items, sky and transparent items before the image
 * effects. The lists hold plain pointers they do not own, so an object must be removed before it
 * dies. Draw items point at matrices inside their own CameraDrawList, which therefore has to
 * outlive the drawing.
 */
#include "platform/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/matrix_math.h"
#include "platform/math/quaternion_math.h"
#include "platform/render/camera.h"
#include "platform/render/command_buffer.h"
#include "platform/render/culling_group.h"
#include "platform/render/graphics.h"
#include "platform/render/headless_backend.h"
#include "platform/render/image_effect.h"
#include "platform/render/light.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/quality_settings.h"
#include "platform/render/renderer.h"

namespace engine {
namespace {

// Casters this far behind the visible shadow volume (towards the sun) still cast into it.
constexpr float kShadowCasterReach = 80.0f;

// Lets floats be sorted as integers. Negatives have their bits flipped and the rest get the top
// bit set: -2 gives 0x3FFFFFFF, -1 gives 0x407FFFFF, 0 gives 0x80000000 and 1 gives 0xBF800000.
uint32_t FloatKey(float f) {
  // Monotonic unsigned key of a float (negatives below positives).
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

// Sorts by key through a small index array, so the large items move once; ties keep their
// order (the index is the last key).
void SortByKey(std::vector<DrawItem>& items) {
  if (items.size() < 2) return;
  // Kept between frames: no allocation once they have grown.
  static std::vector<std::pair<uint64_t, uint32_t>> keys;
  // Both buffers are shared by successive calls, so two sorts must not overlap. The swap at the
  // end hands the old items' storage to this one, which is emptied before its next use.
  static std::vector<DrawItem> sorted;
  keys.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) keys[i] = {items[i].sortKey, static_cast<uint32_t>(i)};
  std::sort(keys.begin(), keys.end());
  sorted.clear();
  for (const auto& k : keys) sorted.push_back(items[k.second]);
  items.swap(sorted);
}

// Erases the item and shifts the rest down, so the order is kept; an item not in the list is
// ignored. The order of lights matters to Sun, which takes the first of equally bright ones.
template <class T>
void SwapRemove(std::vector<T*>& v, T* item) {
  auto it = std::find(v.begin(), v.end(), item);
  if (it == v.end()) return;
  v.erase(it);
}

// A limit of 0 or less means the layer has none. A centre 30 ahead and 40 to the side is 50 away
// in the spherical test but 30 along the view axis, so a limit of 40 culls it only in the
// spherical one.
bool LayerCulled(const Camera& cam, int layer, const Vector3& center, const Vector3& camPos,
                 const Vector3& camFwd) {
  float limit = cam.layerCullDistances[static_cast<size_t>(layer & 31)];
  if (limit <= 0) return false;
  float d =
      cam.layerCullSpherical ? glm::length(center - camPos) : glm::dot(center - camPos, camFwd);
  return d > limit;
}

// One sum checks six numbers: a NaN or an infinity in any of them makes the total non-finite, and
// opposite infinities add up to NaN.
bool Finite(const Bounds& b) {
  float s = b.center.x + b.center.y + b.center.z + b.extents.x + b.extents.y + b.extents.z;
  return std::isfinite(s);
}

// Scales the three channels and forces alpha to 1. Nothing is clamped: (0.5, 0.25, 1) at intensity
// 2 becomes (1, 0.5, 2).
Color Linearish(const Color& c, float intensity) {
  return {c.r * intensity, c.g * intensity, c.b * intensity, 1};
}

}  // namespace

RenderSystem& RenderSystem::Get() {
  // Never destroyed: renderers may be torn down after static destructors have run.
  static RenderSystem* system = new RenderSystem;
  // Checked on each call, because the first one may come before the engine runs. OnShutdown resets
  // the flag, so a later run registers the system again.
  if (!system->registered_ && Engine::IsRunning()) {
    Engine::AddSystem(system);
    system->registered_ = true;
  }
  return *system;
}

RenderSystem::RenderSystem() : backend_(std::make_unique<HeadlessBackend>()) {}

// Passing null brings back the headless backend, so the system still has one to draw with. The old
// backend goes to the caller, who now owns it.
std::unique_ptr<RenderBackend> RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
  std::unique_ptr<RenderBackend> old = std::move(backend_);
  backend_ = backend ? std::move(backend) : std::make_unique<HeadlessBackend>();
  return old;
}

void RenderSystem::AddRenderer(Renderer* r) {
  if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end())
    renderers_.push_back(r);
}
void RenderSystem::RemoveRenderer(Renderer* r) { SwapRemove(renderers_, r); }

void RenderSystem::AddCamera(Camera* c) {
  if (std::find(cameras_.begin(), cameras_.end(), c) != cameras_.end()) return;
  // The number breaks ties between cameras of equal depth in RenderFrame. A camera removed and
  // added again gets a higher one and so draws after its equals.
  c->enableOrder_ = ++enableCounter_;
  cameras_.push_back(c);
}
void RenderSystem::RemoveCamera(Camera* c) {
  SwapRemove(cameras_, c);
  if (current_ == c) current_ = nullptr;
}
void RenderSystem::AddLight(Light* l) {
  if (std::find(lights_.begin(), lights_.end(), l) == lights_.end()) lights_.push_back(l);
}
void RenderSystem::RemoveLight(Light* l) { SwapRemove(lights_, l); }
void RenderSystem::AddCullingGroup(CullingGroup* g) { groups_.push_back(g); }
void RenderSystem::RemoveCullingGroup(CullingGroup* g) { SwapRemove(groups_, g); }

void RenderSystem::AddOverlay(RenderOverlay* overlay, int order) {
  // Removing first means adding an overlay again only moves it. Equal orders draw in the order
  // added: with A and B both at 0, adding A again at 0 gives B, then A.
  RemoveOverlay(overlay);
  overlays_.push_back({overlay, order});
  std::stable_sort(overlays_.begin(), overlays_.end(),
                   [](const OverlayEntry& a, const OverlayEntry& b) { return a.order < b.order; });
}
void RenderSystem::RemoveOverlay(RenderOverlay* overlay) {
  std::erase_if(overlays_, [overlay](const OverlayEntry& e) { return e.overlay == overlay; });
}

Light* RenderSystem::Sun() const {
  if (Light* s = RenderSettings::sun.get())
    if (s->isActiveAndEnabled()) return s;
  Light* best = nullptr;
  for (Light* l : lights_)
    if (l->type == LightType::Directional && (!best || l->intensity > best->intensity)) best = l;
  return best;
}

void RenderSystem::OnRender() {
  if (renderEveryFrame) RenderFrame();
}

// The system object outlives the engine's run, so its state is emptied here by hand. The active
// target is unset before the temporaries go, so that it does not name one of them.
void RenderSystem::OnShutdown() {
  renderers_.clear();
  cameras_.clear();
  lights_.clear();
  groups_.clear();
  overlays_.clear();
  current_ = nullptr;
  registered_ = false;
  RenderTexture::SetActive(nullptr);
  RenderTexture::ReleaseAllTemporaries();
  shadowMap_.reset();
  skyMesh_.reset();
}

void RenderSystem::RenderFrame() {
  RenderBackend& b = *backend_;
  b.BeginFrame(Screen::width(), Screen::height());
  // PrepareCamera sets the flag for what a camera's culling lets through, so after the frame it
  // tells whether at least one camera saw the renderer. Casting a shadow into view does not count.
  for (Renderer* r : renderers_) r->visible_ = false;
  // A copy, so that sorting leaves the registration order alone and callbacks can change the list
  // during the loop. A camera they add waits for the next frame.
  std::vector<Camera*> order = cameras_;
  std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* c) {
    return a->depth != c->depth ? a->depth < c->depth : a->enableOrder_ < c->enableOrder_;
  });
  // With no camera to clear the frame, this gives the overlays a black background.
  if (order.empty()) {
    b.SetRenderTarget(nullptr);
    b.SetViewport({0, 0, b.frameWidth(), b.frameHeight()});
    b.Clear(true, true, Color::black());
  }
  for (Camera* c : order)
    if (c->isActiveAndEnabled()) RenderCamera(c);
  // The last camera may have left its own texture or a partial viewport bound, while overlays
  // cover the whole frame target.
  b.SetRenderTarget(nullptr);
  b.SetViewport({0, 0, b.frameWidth(), b.frameHeight()});
  // Iterates over a copy so that an overlay can add or remove overlays while it draws.
  for (const OverlayEntry& e : std::vector<OverlayEntry>(overlays_))
    e.overlay->Render(b, b.frameWidth(), b.frameHeight());
  b.EndFrame();
  ++framesRendered_;
  RenderTexture::CollectTemporaries(Time::frameCount());
}

// Fills the camera's opaque and transparent lists, then the shadow matrices and casters. The
// shadow part is left early when it does not apply, and out.shadows is set to true only past those
// returns, which is what RenderShadowMap tests.
void RenderSystem::PrepareCamera(const Camera& cam, CameraDrawList& out) {
  out.Clear();
  const FrustumPlanes planes = cam.frustumPlanes();
  const Matrix4x4 view = cam.worldToCameraMatrix();
  const Vector3 camPos = cam.transform()->position();
  const Vector3 camFwd = cam.transform()->forward();
  const Shader* replacement = cam.replacementShader();
  const std::string replacementValue =
      replacement && !cam.replacementTag().empty() ? replacement->GetTag(cam.replacementTag()) : "";
  const int64_t frame = Time::frameCount();

  // Every renderer's mesh, matrix and world bounds once, for the view and the shadow pass.
  std::vector<DrawCandidate>& candidates = out.candidates;
  candidates.reserve(renderers_.size());
  for (Renderer* r : renderers_) {
    // Several cameras can share a frame, but the renderer's geometry is rebuilt only for the first
    // of them; later ones draw the same mesh.
    if (r->preparedFrame_ != frame) {
      r->preparedFrame_ = frame;
      r->PrepareForRender();
    }
    const Mesh* mesh = r->RenderMesh();
    if (!mesh) continue;
    DrawCandidate c{r, mesh, r->RenderMatrix(), {}, r->gameObject()->layer()};
    c.bounds = TransformBounds(c.model, mesh->bounds());
    if (!Finite(c.bounds)) {
      // Reported once until the pose is finite again, so a broken object does not fill the log
      // each frame. Skipping it here keeps it out of both the view and the shadow pass.
      if (!r->badPoseReported_) {
        r->badPoseReported_ = true;
        Log::Error("Renderer on '" + r->gameObject()->name() +
                   "' has a non-finite pose; not drawn");
      }
      continue;
    }
    r->badPoseReported_ = false;
    candidates.push_back(c);
  }

  // From here on the candidate list must not grow: draw items keep the address of a candidate's
  // matrix, and a reallocation would leave them dangling.
  for (const DrawCandidate& c : candidates) {
    Renderer* r = c.renderer;
    if (!(cam.cullingMask & (1u << (c.layer & 31)))) continue;
    // Still a candidate, so the shadow loop further down picks it up.
    if (r->shadowCastingMode == ShadowCastingMode::ShadowsOnly) continue;
    if (!planes.Intersects(c.bounds)) continue;
    if (LayerCulled(cam, c.layer, c.bounds.center, camPos, camFwd)) continue;
    r->visible_ = true;
    // View-space z of the bounds' centre, growing away from the camera. One value serves all the
    // sub-meshes.
    const float depth = (view * Vector4(c.bounds.center, 1)).z;
    const auto& mats = r->sharedMaterials();
    // A sub-mesh needs a material to be drawn: with three sub-meshes and two materials, the third
    // is left out.
    const int subs = std::min(c.mesh->subMeshCount(), static_cast<int>(mats.size()));
    for (int s = 0; s < subs; ++s) {
      const Material* m = mats[s].get();
      if (!m) continue;
      const Shader* over = nullptr;
      // With a replacement tag, only materials whose shader has the same value for that tag as the
      // replacement are drawn; without a tag the replacement takes them all.
      if (replacement) {
        if (!cam.replacementTag().empty() &&
            m->shader()->GetTag(cam.replacementTag()) != replacementValue)
          continue;
        over = replacement;
      }
      DrawItem d;
      d.renderer = r;
      d.mesh = c.mesh;
      d.material = m;
      d.block = r->BlockForSlot(s);
      d.shaderOverride = over;
      d.model = &c.model;
      d.subMesh = s;
      // A replacement shader also brings its own queue, so it decides whether the item lands in
      // the opaque or the transparent list.
      d.queue = over ? over->renderQueue() : m->renderQueue();
      d.receiveShadows = r->receiveShadows;
      d.distance = depth;
      const uint64_t queue = static_cast<uint64_t>(std::clamp(d.queue, 0, 0xFFFF));
      if (d.queue <= RenderQueue::GeometryLast) {
        const uint64_t shaderId = static_cast<uint64_t>((over ? over : m->shader())->id() & 0xFFF);
        const uint64_t matId = static_cast<uint64_t>(m->GetInstanceID()) & 0xFFFF;
        // From the top: 16 bits of queue, 12 of shader, 16 of material and 20 of depth. Items with
        // the same shader and material thus come together, nearest first within a material: depth
        // 1 gives 0xBF800 and depth 2 gives 0xC0000. Ids cut to their low bits can collide, which
        // only mixes the grouping.
        d.sortKey = (queue << 48) | (shaderId << 36) | (matId << 20) | (FloatKey(depth) >> 12);
        out.opaque.push_back(d);
      } else {
        // The offset makes negative orders sort first: -1 becomes 0x7FFF, 0 becomes 0x8000 and 1
        // becomes 0x8001. Orders outside -32768 to 32767 wrap around.
        const uint64_t order =
            static_cast<uint64_t>(static_cast<uint32_t>(r->sortingOrder + 0x8000) & 0xFFFF);
        // The inverted depth puts the farthest item first, as blending needs what lies behind to
        // be drawn already. Queue and sorting order come before depth.
        d.sortKey = (queue << 48) | (order << 32) | (~FloatKey(depth) & 0xFFFFFFFFu);
        out.transparent.push_back(d);
      }
    }
  }
  SortByKey(out.opaque);
  SortByKey(out.transparent);

  // Shadow casters of the sun, from a volume fitted around the view up to the shadow distance.
  Light* sun = Sun();
  if (!sun || sun->shadows == LightShadows::None ||
      QualitySettings::shadows == ShadowQuality::Disable || replacement || cam.orthographic)
    return;
  const float dist = std::min(QualitySettings::shadowDistance, cam.farClipPlane);
  // The shadow distance ends before the near plane, so no visible slice can receive shadows.
  if (dist <= cam.nearClipPlane) return;
  // A sphere around the view slice, so the fit does not swim as the camera turns.
  std::array<Vector3, 4> nearC, farC;
  cam.CalculateFrustumCorners(Rect(0, 0, 1, 1), cam.nearClipPlane, nearC);
  cam.CalculateFrustumCorners(Rect(0, 0, 1, 1), dist, farC);
  const float mid = (cam.nearClipPlane + dist) * 0.5f;
  Vector3 centreView(0, 0, mid);
  float radius = 0;
  for (const auto& c : nearC) radius = std::max(radius, glm::length(c - centreView));
  for (const auto& c : farC) radius = std::max(radius, glm::length(c - centreView));
  // Rounding up absorbs tiny float differences between frames, so the texel size stays put. A
  // radius of 41.3 becomes 42, which on a 2048 map gives texels of 84 / 2048, about 0.041.
  radius = std::ceil(radius);
  const Vector3 centre = Vector3(cam.cameraToWorldMatrix() * Vector4(centreView, 1));
  const Quaternion lightRot = sun->transform()->rotation();
  const Matrix4x4 lightRotInv = Mat4::InverseTRS(Vector3(0), lightRot, Vector3(1));
  // Snap the centre to whole shadow-map texels in light space: stable edges as the view moves.
  const float texel = 2 * radius / static_cast<float>(QualitySettings::ShadowMapSize());
  Vector3 ls = Vector3(lightRotInv * Vector4(centre, 1));
  // With texels of 0.05, an x of 1.27 snaps to 1.25. Depth is not snapped, since moving along the
  // light does not shift the texel grid sideways.
  ls.x = std::floor(ls.x / texel) * texel;
  ls.y = std::floor(ls.y / texel) * texel;
  const Vector3 snapped = Vector3(Mat4::TRS(Vector3(0), lightRot, Vector3(1)) * Vector4(ls, 1));
  const Vector3 lightFwd = sun->transform()->forward();
  // The eye sits the radius plus the reach before the centre, so the far plane needs the radius
  // once more to pass the sphere. For a radius of 42 the eye is 122 back and the depth range is
  // 164.
  const Vector3 eye = snapped - lightFwd * (radius + kShadowCasterReach);
  out.shadowView = Mat4::InverseTRS(eye, lightRot, Vector3(1));
  out.shadowProjection =
      glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, 2 * radius + kShadowCasterReach);
  out.shadows = true;
  const FrustumPlanes lightPlanes =
      FrustumPlanes::FromMatrix(out.shadowProjection * out.shadowView);
  const Shader* depthShader = Shader::Find("Tervane/DepthOnly");
  // Goes over the candidates again, not the view's lists, because an object outside the view can
  // still cast into it. The sun's culling mask applies here, not the camera's.
  for (const DrawCandidate& c : candidates) {
    Renderer* r = c.renderer;
    if (r->shadowCastingMode == ShadowCastingMode::Off) continue;
    if (!(sun->cullingMask & (1u << (c.layer & 31)))) continue;
    if (!lightPlanes.Intersects(c.bounds)) continue;
    const auto& mats = r->sharedMaterials();
    const int subs = std::min(c.mesh->subMeshCount(), static_cast<int>(mats.size()));
    for (int s = 0; s < subs; ++s) {
      const Material* m = mats[s].get();
      // Transparent materials cast no shadow, and an empty slot has nothing to draw with.
      if (!m || m->renderQueue() > RenderQueue::GeometryLast) continue;
      DrawItem d;
      d.renderer = r;
      d.mesh = c.mesh;
      d.material = m;
      d.block = r->BlockForSlot(s);
      d.shaderOverride = depthShader;
      d.model = &c.model;
      d.subMesh = s;
      out.shadowCasters.push_back(d);
    }
  }
}

void RenderSystem::RenderShadowMap(const Camera& cam, CameraDrawList& list) {
  // Off first, so that lit shaders see no shadows when the method returns early and do not use a
  // map that is being drawn. It goes on again only once map, matrix and parameters are all set.
  Shader::SetGlobalFloat("_ShadowsOn", 0);
  if (!list.shadows) return;
  Light* sun = Sun();
  const int size = QualitySettings::ShadowMapSize();
  // The map is kept between frames and made anew only when the quality setting changes its size.
  if (!shadowMap_ || shadowMap_->width() != size) {
    shadowMap_ = RenderTexture::New(size, size, 24, RenderTextureFormat::Depth);
    shadowMap_->name = "ShadowMap";
    shadowMap_->filterMode = FilterMode::Bilinear;
  }
  RenderBackend& b = *backend_;
  b.SetRenderTarget(shadowMap_.get());
  b.SetViewport({0, 0, size, size});
  // Depth 1 is the far plane, so a texel no caster covers leaves what it maps to lit.
  b.Clear(true, false, Color::clear(), 1);
  b.SetViewProjection(list.shadowView, list.shadowProjection);
  DrawList(list.shadowCasters);
  // World -> 0..1 map coordinates and depth.
  const Matrix4x4 bias =
      glm::translate(Matrix4x4(1.0f), Vector3(0.5f)) * glm::scale(Matrix4x4(1.0f), Vector3(0.5f));
  // Read from the right: world to light view, to clip space, then halved and shifted, so -1
  // becomes 0 and 1 becomes 1.
  Shader::SetGlobalMatrix("_ShadowMatrix", bias * list.shadowProjection * list.shadowView);
  Shader::SetGlobalTexture("_ShadowMap", shadowMap_);
  // The first element of this orthographic projection is 1 / radius, so its inverse gives the
  // radius back without storing it in the list.
  const float radius = 1.0f / list.shadowProjection[0][0];
  const float texelMetres = 2 * radius / static_cast<float>(size);
  const float strength =
      QualitySettings::shadows == ShadowQuality::HardOnly || sun->shadows == LightShadows::Hard
          ? -sun->shadowStrength  // negative: no filtering
          : sun->shadowStrength;
  // The light's biases are counted in texels and turned into world units here, so they keep pace
  // with the map's resolution and the fitted radius.
  Shader::SetGlobalVector("_ShadowParams",
                          Vector4(strength, sun->shadowBias * texelMetres,
                                  sun->shadowNormalBias * texelMetres, 1.0f / size));
  Shader::SetGlobalFloat("_ShadowsOn", 1);
  (void)cam;
}

// These values live in the global sheet and are overwritten for each camera, so this has to run
// before that camera's first draw.
void RenderSystem::SetCameraGlobals(const Camera& cam) {
  const Vector3 p = cam.transform()->position();
  Shader::SetGlobalVector("_WorldSpaceCameraPos", Vector4(p, 1));
  Shader::SetGlobalVector("_ProjectionParams",
                          Vector4(1, cam.nearClipPlane, cam.farClipPlane, 1 / cam.farClipPlane));
  Rect px = cam.pixelRect();
  // The last two hold one plus the size of a pixel, 1.00125 for a width of 800. The max keeps an
  // empty rectangle from dividing by zero.
  Shader::SetGlobalVector("_ScreenParams",
                          Vector4(px.width, px.height, 1 + 1 / std::max(px.width, 1.0f),
                                  1 + 1 / std::max(px.height, 1.0f)));
  const float t = Time::time();
  // The same clock at four speeds: at 10 seconds it holds 0.5, 10, 20 and 30.
  Shader::SetGlobalVector("_Time", Vector4(t / 20, t, 2 * t, 3 * t));
  Light* sun = Sun();
  if (sun) {
    Shader::SetGlobalVector("_SunDirection", Vector4(sun->transform()->forward(), 0));
    Shader::SetGlobalColor("_SunColor", Linearish(sun->color, sun->intensity));
  } else {
    // Without a sun the direction is still a unit vector and the colour is black, which also
    // replaces what a former sun left behind.
    Shader::SetGlobalVector("_SunDirection", Vector4(0, -1, 0, 0));
    Shader::SetGlobalColor("_SunColor", Color(0, 0, 0, 1));
  }
  const float ai = RenderSettings::ambientIntensity;
  // Flat mode writes the sky colour into all three slots, so a shader can blend them without
  // knowing the mode.
  if (RenderSettings::ambientMode == AmbientMode::Flat) {
    Color a = Linearish(RenderSettings::ambientSkyColor, ai);
    Shader::SetGlobalColor("_AmbientSky", a);
    Shader::SetGlobalColor("_AmbientEquator", a);
    Shader::SetGlobalColor("_AmbientGround", a);
  } else {
    Shader::SetGlobalColor("_AmbientSky", Linearish(RenderSettings::ambientSkyColor, ai));
    Shader::SetGlobalColor("_AmbientEquator", Linearish(RenderSettings::ambientEquatorColor, ai));
    Shader::SetGlobalColor("_AmbientGround", Linearish(RenderSettings::ambientGroundColor, ai));
  }
  Shader::SetGlobalColor("_FogColor", RenderSettings::fogColor);
  // The first component is the fog mode as a number, or 0 when fog is off.
  Shader::SetGlobalVector(
      "_FogParams", Vector4(RenderSettings::fog ? static_cast<float>(RenderSettings::fogMode) : 0,
                            RenderSettings::fogDensity, RenderSettings::fogStartDistance,
                            RenderSettings::fogEndDistance));
}

void RenderSystem::DrawList(const std::vector<DrawItem>& items) {
  RenderBackend& b = *backend_;
  for (const DrawItem& d : items) {
    DrawCall c;
    c.mesh = d.mesh;
    c.subMesh = d.subMesh;
    c.material = d.material;
    c.block = d.block;
    c.model = *d.model;
    c.shaderOverride = d.shaderOverride;
    c.receiveShadows = d.receiveShadows;
    c.renderer = d.renderer;
    // The pass count must come from the shader that really draws, which is the override when there
    // is one.
    const Shader* s = d.shaderOverride ? d.shaderOverride : d.material->shader();
    const int passes = s->passCount();
    // Lit shaders keep extra passes (shadow caster) for other uses: the view draws pass 0 only.
    const int drawPasses = d.shaderOverride || s->lit() ? std::min(passes, 1) : passes;
    for (int p = 0; p < drawPasses; ++p) {
      c.pass = p;
      b.Draw(c);
    }
  }
}

// Runs between the opaque and transparent lists. Without a sky material nothing is drawn, and the
// background colour RenderCamera cleared to shows instead.
void RenderSystem::DrawSkybox(const Camera& cam) {
  const Material* sky = RenderSettings::skybox.get();
  if (!sky || cam.clearFlags != CameraClearFlags::Skybox) return;
  if (!skyMesh_) skyMesh_ = MeshBuilder::Box(Vector3(2));
  DrawCall c;
  c.mesh = skyMesh_.get();
  c.material = sky;
  // The box moves with the camera, so the sky does not come nearer as the camera travels.
  c.model = glm::translate(Matrix4x4(1.0f), cam.transform()->position());
  c.receiveShadows = false;
  backend_->Draw(c);
}

// Restores target, viewport and matrices together, since shadow maps, command buffers and effects
// change them. fullTarget is for the temporary texture, which is already as large as the camera's
// rectangle: a camera at x 400, 400 wide, draws at 0 to 400 there but at 400 to 800 in its real
// target.
void RenderSystem::BindCameraTarget(Camera& cam, RenderTexture* target, bool fullTarget) {
  RenderBackend& b = *backend_;
  b.SetRenderTarget(target);
  int w = target ? target->width() : b.frameWidth();
  int h = target ? target->height() : b.frameHeight();
  if (fullTarget) {
    b.SetViewport({0, 0, w, h});
  } else {
    Rect r = cam.pixelRect();
    b.SetViewport({static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                   static_cast<int>(r.height)});
  }
  b.SetViewProjection(cam.worldToCameraMatrix(), cam.projectionMatrix());
}

void RenderSystem::RunEvent(Camera& cam, CameraEvent event, RenderTexture* target) {
  auto buffers = cam.GetCommandBuffers(event);
  if (buffers.empty()) return;
  for (const auto& buf : buffers) ExecuteCommandBuffer(*buf, target);
  // A buffer may have switched targets, so the camera's binding is put back. A target other than
  // the camera's own is the temporary one, the same rule RenderCamera uses.
  BindCameraTarget(cam, target, target != cam.targetTexture.get());
}

void RenderSystem::ExecuteCommandBuffer(const CommandBuffer& buffer, RenderTexture* cameraTarget) {
  RenderBackend& b = *backend_;
  for (const auto& cmd : buffer.commands()) {
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, CommandBuffer::SetTarget>) {
            // A null target in a command means the one the camera is drawing into, which is the
            // temporary texture while effects are pending.
            RenderTexture* t = c.target ? c.target.get() : cameraTarget;
            b.SetRenderTarget(t);
            b.SetViewport(
                {0, 0, t ? t->width() : b.frameWidth(), t ? t->height() : b.frameHeight()});
          } else if constexpr (std::is_same_v<T, CommandBuffer::ClearTarget>) {
            b.Clear(c.depth, c.color, c.colorValue, c.depthValue);
          } else if constexpr (std::is_same_v<T, CommandBuffer::SetGlobal>) {
            // Written to the shared globals, so the value stays in force after the buffer ends,
            // until something writes it again.
            Shader::globals().Set(c.id, c.value);
          } else if constexpr (std::is_same_v<T, CommandBuffer::Draw>) {
            // Leaves only the visitor for this command; the loop goes on with the next.
            if (!c.mesh || !c.material) return;
            DrawCall d;
            d.mesh = c.mesh.get();
            d.subMesh = c.subMesh;
            d.material = c.material.get();
            d.block = c.block.empty() ? nullptr : &c.block;
            d.model = c.matrix;
            int passes = c.material->passCount();
            // A negative pass runs through every pass of the material, and pass 2 runs from 2 to
            // below 3, so just that one.
            for (int p = c.pass < 0 ? 0 : c.pass; p < (c.pass < 0 ? passes : c.pass + 1); ++p) {
              d.pass = p;
              b.Draw(d);
            }
          } else if constexpr (std::is_same_v<T, CommandBuffer::BlitCmd>) {
            b.Blit(c.source.get(), c.dest ? c.dest.get() : cameraTarget, c.material.get(), c.pass);
          }
        },
        cmd);
  }
}

namespace {

// Calls f on the camera object's live, enabled listeners in component order. The check comes right
// before the call, so a listener switched off by an earlier one is passed over.
template <class F>
void ForListeners(Camera& cam, F f) {
  for (const auto& c : cam.gameObject()->components())
    if (c->IsAlive() && c->isActiveAndEnabled())
      if (auto* l = dynamic_cast<CameraListener*>(c.get())) f(*l);
}

}  // namespace

void RenderSystem::RenderCamera(Camera* camPtr) {
  if (!camPtr || !camPtr->IsAlive()) return;
  Camera& cam = *camPtr;
  RenderBackend& b = *backend_;
  // Kept and restored at the end, so that a camera rendered from inside another's callbacks hands
  // the current camera back.
  Camera* previous = current_;
  current_ = &cam;
  b.BeginCamera(&cam);

  // Runs before the list is built, so changes made to the camera or to objects here still affect
  // culling. OnPreRender comes after it, too late for the draw lists but ahead of the shadow map
  // and the globals.
  ForListeners(cam, [](CameraListener& l) { l.OnPreCull(); });
  Camera::onPreCull(&cam);
  CameraDrawList list;
  PrepareCamera(cam, list);
  for (CullingGroup* g : std::vector<CullingGroup*>(groups_))
    if (g->targetCamera == &cam) g->Evaluate(cam);
  ForListeners(cam, [](CameraListener& l) { l.OnPreRender(); });
  Camera::onPreRender(&cam);

  // Must come before BindCameraTarget, as it leaves the shadow map bound along with the light's
  // matrices.
  RenderShadowMap(cam, list);
  SetCameraGlobals(cam);

  std::vector<ImageEffect*> effects;
  for (const auto& c : cam.gameObject()->components())
    if (c->IsAlive() && c->isActiveAndEnabled())
      if (auto* e = dynamic_cast<ImageEffect*>(c.get())) effects.push_back(e);

  RenderTexture* finalTarget = cam.targetTexture.get();
  RenderTexture* target = finalTarget;
  if (!effects.empty()) {
    Rect px = cam.pixelRect();
    // Effects need the image as a texture to read, so the scene goes to a temporary one. At least
    // one pixel is asked for, even if the rectangle is empty.
    target = RenderTexture::GetTemporary(std::max(1, static_cast<int>(px.width)),
                                         std::max(1, static_cast<int>(px.height)), 24);
  }
  BindCameraTarget(cam, target, target != finalTarget);
  switch (cam.clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
      b.Clear(true, true, cam.backgroundColor);
      break;
    case CameraClearFlags::Depth:
      // Keeps the colour already in the target, so this camera draws over what an earlier one left
      // there.
      b.Clear(true, false, cam.backgroundColor);
      break;
    case CameraClearFlags::Nothing:
      break;
  }

  RunEvent(cam, CameraEvent::BeforeForwardOpaque, target);
  DrawList(list.opaque);
  RunEvent(cam, CameraEvent::AfterForwardOpaque, target);
  RunEvent(cam, CameraEvent::BeforeSkybox, target);
  DrawSkybox(cam);
  RunEvent(cam, CameraEvent::AfterSkybox, target);
  RunEvent(cam, CameraEvent::BeforeForwardAlpha, target);
  DrawList(list.transparent);
  RunEvent(cam, CameraEvent::AfterForwardAlpha, target);
  RunEvent(cam, CameraEvent::BeforeImageEffects, target);

  if (!effects.empty()) {
    RenderTexture* source = target;
    for (size_t i = 0; i < effects.size(); ++i) {
      bool last = i + 1 == effects.size();
      // The last effect writes to the camera's real target. With three effects the image goes from
      // the scene texture to a first temporary, to a second, then to the final target.
      RenderTexture* dest =
          last ? finalTarget : RenderTexture::GetTemporary(source->width(), source->height(), 0);
      effects[i]->OnRenderImage(source, dest);
      // Released only after the effect has read it. The final target becomes the source after the
      // last round and so is not released here.
      RenderTexture::ReleaseTemporary(source);
      source = dest;
    }
    // The effects leave their own targets bound, and the remaining events expect the camera's
    // target and rectangle.
    BindCameraTarget(cam, finalTarget, false);
  }
  RunEvent(cam, CameraEvent::AfterImageEffects, finalTarget);
  RunEvent(cam, CameraEvent::AfterEverything, finalTarget);

  ForListeners(cam, [](CameraListener& l) { l.OnPostRender(); });
  Camera::onPostRender(&cam);
  b.EndCamera(&cam);
  current_ = previous;
}

}  // namespace engine
