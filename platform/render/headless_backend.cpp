/*
 * Records render calls as RecordedCommand values instead of issuing them to a GPU. Each recording
 * method builds a command and hands it to Push, which stamps it with the camera and target in
 * force at that moment, so the order of calls decides a command's context. EndFrame moves the
 * running list to the one Draws searches, so a frame's draws show up there only once the frame has
 * ended. Colour is modelled as one value per target: Clear and a Blit without a material write it,
 * ReadPixels returns it.
 */
#include "platform/render/headless_backend.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Matrix4x4 ScreenOrtho(int width, int height) {
  return glm::orthoLH_NO(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f,
                         1.0f);
}

// Overwrites whatever camera and target the caller put in the command, so state must be changed
// before the push to be recorded with it.
void HeadlessBackend::Push(RecordedCommand c) {
  c.camera = camera_;
  c.target = target_;
  current_.push_back(std::move(c));
}

void HeadlessBackend::BeginFrame(int width, int height) {
  width_ = width;
  height_ = height;
  current_.clear();
  target_ = nullptr;
}

void HeadlessBackend::EndFrame() {
  last_ = std::move(current_);
  // A moved-from vector has unspecified contents, so it is emptied explicitly.
  current_.clear();
  ++frames_;
}

void HeadlessBackend::BeginCamera(const Camera* c) {
  camera_ = c;
  RecordedCommand r{RecordedCommand::Kind::BeginCamera};
  Push(r);
}
void HeadlessBackend::EndCamera(const Camera*) {
  // Pushed before camera_ is dropped, so the end command still names its camera.
  Push({RecordedCommand::Kind::EndCamera});
  camera_ = nullptr;
}

void HeadlessBackend::SetRenderTarget(RenderTexture* target) {
  target_ = target;
  if (target && !target->IsCreated()) target->Create();
  Push({RecordedCommand::Kind::SetTarget});
}

void HeadlessBackend::SetViewport(const RectInt& viewport) {
  RecordedCommand r{RecordedCommand::Kind::SetViewport};
  r.viewport = viewport;
  Push(r);
}

void HeadlessBackend::Clear(bool depth, bool color, const Color& c, float) {
  RecordedCommand r{RecordedCommand::Kind::Clear};
  r.clearDepth = depth;
  r.clearColor = color;
  r.color = c;
  // A null target means the frame. A depth-only clear leaves the stored colour as it was.
  if (color) (target_ ? target_->headlessColor : frameColor_) = c;
  Push(r);
}

void HeadlessBackend::SetViewProjection(const Matrix4x4& view, const Matrix4x4& projection) {
  RecordedCommand r{RecordedCommand::Kind::SetViewProjection};
  r.view = view;
  r.projection = projection;
  Push(r);
}

void HeadlessBackend::Draw(const DrawCall& call) {
  // A rejected draw leaves no record at all, so a missing command can mean an invalid mesh.
  if (!call.mesh || !call.material || !call.mesh->CheckDrawable()) return;
  RecordedCommand r{RecordedCommand::Kind::Draw};
  r.draw = call;
  // Names and queue are copied as values, so later changes to the mesh or material do not alter
  // the record.
  r.meshName = call.mesh->name;
  r.materialName = call.material->name;
  r.shaderName =
      call.shaderOverride ? call.shaderOverride->name() : call.material->shader()->name();
  r.renderQueue = call.material->renderQueue();
  Push(r);
}

void HeadlessBackend::Blit(const Texture* source, RenderTexture* dest, const Material* material,
                           int pass) {
  RenderTexture* saved = target_;
  // Push reads target_, so dest stands in as the target for this one command and the saved target
  // returns at the end.
  target_ = dest;
  RecordedCommand r{RecordedCommand::Kind::Blit};
  r.blitSource = source;
  if (material) {
    r.draw.material = material;
    r.draw.pass = pass;
    r.materialName = material->name;
    r.shaderName = material->shader()->name();
  }
  Push(r);
  // Without a material the copy carries the source's colour along.
  if (!material && source && source->kind() == TextureKind::RenderTexture) {
    Color c = static_cast<const RenderTexture*>(source)->headlessColor;
    (dest ? dest->headlessColor : frameColor_) = c;
  }
  target_ = saved;
}

bool HeadlessBackend::ReadPixels(RenderTexture* source, const RectInt& rect,
                                 std::vector<Color32>& out) {
  Color c = source ? source->headlessColor : frameColor_;
  // A 4 by 3 rect gives 12 equal pixels; a negative side counts as 0 and gives an empty list. The
  // rect's position plays no part.
  out.assign(static_cast<size_t>(std::max(rect.width, 0)) * std::max(rect.height, 0),
             Color32::FromColor(c));
  return true;
}

std::vector<RecordedCommand> HeadlessBackend::Draws(const Camera* camera) const {
  std::vector<RecordedCommand> out;
  for (const auto& c : last_)
    if (c.kind == RecordedCommand::Kind::Draw && (!camera || c.camera == camera)) out.push_back(c);
  return out;
}

}  // namespace engine
