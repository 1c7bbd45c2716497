/*
 * Keeps the CPU-side state of render targets and a shared pool of temporary ones. Descriptions are
 * rounded to supported values before they are stored or compared, so two requests that round alike
 * match the same pooled target. A real change of size or sample count drops the GPU side first,
 * while creating only sets a flag. The pool owns its targets, so callers hold bare pointers that
 * are valid until the entry is collected.
 */
#include "platform/render/render_texture.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace engine {
namespace {

RenderTexture* gActive = nullptr;

struct PoolEntry {
  std::unique_ptr<RenderTexture> texture;
  bool inUse = false;
  int64_t lastUsed = 0;
};
std::vector<PoolEntry>& Pool() {
  static std::vector<PoolEntry> pool;
  return pool;
}
// The test is strict: a target given back in frame 10 survives frame 14 and is freed by a
// collection in frame 15.
constexpr int64_t kIdleFramesBeforeFree = 4;

}  // namespace

RenderTextureDescriptor RenderTexture::Sanitize(RenderTextureDescriptor d) {
  if (d.width < 1 || d.height < 1) {
    Log::Error("RenderTexture of size " + std::to_string(d.width) + " x " +
               std::to_string(d.height) + " clamped to at least 1 x 1");
    d.width = std::max(d.width, 1);
    d.height = std::max(d.height, 1);
  }
  // Any positive depth up to 16 becomes 16 and anything above becomes 24, so 32 gives 24.
  d.depthBufferBits = d.depthBufferBits <= 0 ? 0 : d.depthBufferBits <= 16 ? 16 : 24;
  if (d.format == RenderTextureFormat::Depth && d.depthBufferBits == 0) d.depthBufferBits = 24;
  // Smallest power of two that covers the request, capped at 8: 0 gives 1, 3 gives 4, 16 gives 8.
  int aa = 1;
  while (aa < d.antiAliasing && aa < 8) aa *= 2;
  d.antiAliasing = aa;
  return d;
}

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format,
                             RenderTextureReadWrite readWrite)
    : RenderTexture(RenderTextureDescriptor{width, height, depth, format, readWrite, 1}) {}

RenderTexture::RenderTexture(const RenderTextureDescriptor& d) : desc_(Sanitize(d)) {
  width_ = desc_.width;
  height_ = desc_.height;
  wrapMode = TextureWrapMode::Clamp;
}

RenderTexture::~RenderTexture() {
  // Without this the global would dangle after the active target dies.
  if (gActive == this) gActive = nullptr;
}

bool RenderTexture::linear() const {
  return desc_.format == RenderTextureFormat::Depth ||
         desc_.format == RenderTextureFormat::ARGBHalf || desc_.format == RenderTextureFormat::R8 ||
         desc_.readWrite == RenderTextureReadWrite::Linear;
}

void RenderTexture::SetSize(int width, int height) {
  auto d = desc_;
  d.width = width;
  d.height = height;
  d = Sanitize(d);
  // Compared after rounding, so an unchanged size returns here and keeps the GPU contents.
  if (d == desc_) return;
  Release();
  desc_ = d;
  width_ = d.width;
  height_ = d.height;
  Touch();
}

void RenderTexture::SetAntiAliasing(int samples) {
  auto d = desc_;
  d.antiAliasing = samples;
  d = Sanitize(d);
  if (d == desc_) return;
  Release();
  desc_ = d;
  Touch();
}

bool RenderTexture::Create() {
  created_ = true;
  return true;
}

void RenderTexture::Release() {
  created_ = false;
  gpu().Reset();
  Touch();
}

RenderTexture* RenderTexture::active() { return gActive; }
void RenderTexture::SetActive(RenderTexture* target) { gActive = target; }

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depth,
                                           RenderTextureFormat format, RenderTextureReadWrite rw,
                                           int antiAliasing) {
  return GetTemporary(RenderTextureDescriptor{width, height, depth, format, rw, antiAliasing});
}

RenderTexture* RenderTexture::GetTemporary(const RenderTextureDescriptor& raw) {
  RenderTextureDescriptor d = Sanitize(raw);
  // The whole description must match. A reused target is not cleared here, so its old contents may
  // remain.
  for (auto& e : Pool())
    if (!e.inUse && e.texture->descriptor() == d) {
      e.inUse = true;
      e.lastUsed = Time::frameCount();
      return e.texture.get();
    }
  Pool().push_back({std::make_unique<RenderTexture>(d), true, Time::frameCount()});
  RenderTexture* t = Pool().back().texture.get();
  t->name = "TempBuffer";
  t->Create();
  return t;
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
  // A pointer that is not in the pool, null included, matches no entry and changes nothing.
  for (auto& e : Pool())
    if (e.texture.get() == texture) {
      e.inUse = false;
      e.lastUsed = Time::frameCount();
      if (gActive == texture) gActive = nullptr;
      return;
    }
}

void RenderTexture::CollectTemporaries(int64_t frame) {
  // Erasing destroys the texture. Surviving entries may move within the vector, but their textures
  // stay at the same address, so pointers already handed out remain valid.
  std::erase_if(Pool(), [frame](const PoolEntry& e) {
    return !e.inUse && frame - e.lastUsed > kIdleFramesBeforeFree;
  });
}

void RenderTexture::ReleaseAllTemporaries() {
  if (gActive)
    for (auto& e : Pool())
      if (e.texture.get() == gActive) gActive = nullptr;
  // Targets still in use are destroyed too, so no pointer from GetTemporary may be used
  // afterwards.
  Pool().clear();
}

int RenderTexture::temporaryCount() { return static_cast<int>(Pool().size()); }

}  // namespace engine
