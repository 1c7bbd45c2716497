#pragma once
// Render targets: a colour texture and a depth buffer of a size. The GPU side is made by Create
// or, lazily, by the first draw into it or read from it; Release frees it (the object stays and
// can be created again). `active` is where immediate draws (Graphics::DrawMeshNow, GL.Clear,
// Texture2D::ReadPixels) go; null means the frame target.
//
// Temporary targets come from a pool: GetTemporary hands out a free one of the same description
// or makes one; ReleaseTemporary gives it back. Pooled targets unused for a few frames are freed.
#include <memory>
#include <vector>

#include "platform/render/texture.h"

namespace engine {

struct RenderTextureDescriptor {
  int width = 1;
  int height = 1;
  int depthBufferBits = 24;  // 0, 16 or 24 (other values round up to the next)
  RenderTextureFormat format = RenderTextureFormat::Default;
  RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default;
  int antiAliasing = 1;  // samples: 1, 2, 4, 8
  bool operator==(const RenderTextureDescriptor&) const = default;
};

class RenderTexture : public Texture {
 public:
  // Sizes below 1 are clamped to 1 with a log line.
  RenderTexture(int width, int height, int depth = 24,
                RenderTextureFormat format = RenderTextureFormat::Default,
                RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);
  explicit RenderTexture(const RenderTextureDescriptor& d);
  ~RenderTexture() override;
  TextureKind kind() const override { return TextureKind::RenderTexture; }

  static std::shared_ptr<RenderTexture> New(
      int width, int height, int depth = 24,
      RenderTextureFormat format = RenderTextureFormat::Default,
      RenderTextureReadWrite rw = RenderTextureReadWrite::Default) {
    return std::make_shared<RenderTexture>(width, height, depth, format, rw);
  }

  const RenderTextureDescriptor& descriptor() const { return desc_; }
  int depth() const { return desc_.depthBufferBits; }
  RenderTextureFormat format() const { return desc_.format; }
  // Colour values are stored linear (no sRGB encoding): depth, float and Linear targets.
  bool linear() const;
  bool isDepthFormat() const { return desc_.format == RenderTextureFormat::Depth; }
  int antiAliasing() const { return desc_.antiAliasing; }
  // Changing the size or format of a created target releases it first.
  void SetSize(int width, int height);
  void SetAntiAliasing(int samples);

  bool Create();
  void Release();
  bool IsCreated() const { return created_; }

  static RenderTexture* active();
  static void SetActive(RenderTexture* target);

  static RenderTexture* GetTemporary(int width, int height, int depth = 0,
                                     RenderTextureFormat format = RenderTextureFormat::Default,
                                     RenderTextureReadWrite rw = RenderTextureReadWrite::Default,
                                     int antiAliasing = 1);
  static RenderTexture* GetTemporary(const RenderTextureDescriptor& d);
  static void ReleaseTemporary(RenderTexture* texture);
  // Frees pooled targets idle for more than a few frames (the render system calls it per frame).
  static void CollectTemporaries(int64_t frame);
  static void ReleaseAllTemporaries();
  static int temporaryCount();

  // The colour the headless backend keeps for the last clear of this target.
  Color headlessColor{0, 0, 0, 0};

 private:
  static RenderTextureDescriptor Sanitize(RenderTextureDescriptor d);
  RenderTextureDescriptor desc_;
  bool created_ = false;
};

}  // namespace engine
