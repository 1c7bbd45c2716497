#pragma once
// The OpenGL 3.3 core backend (through libepoxy). It needs a current context (the app's window
// or offscreen EGL context) from construction to destruction.
//
// The frame is drawn into an sRGB colour target of the frame's size (multisampled when
// QualitySettings::antiAliasing asks for it); Present copies it to the window, ReadPixels(null)
// reads it, so a screenshot shows exactly what the window shows. Lighting is linear: sRGB
// textures are decoded by the GPU, material and vertex colours are converted on upload, and the
// sRGB targets encode on write.
//
// GPU objects are made lazily, on the first draw of an asset, and refreshed when its version
// changes; they are freed with the asset. GL errors are checked once a frame and logged.
#include <memory>
#include <set>
#include <vector>

#include "platform/render/gl/gl_programs.h"
#include "platform/render/gl/gl_resources.h"
#include "platform/render/render_backend.h"

namespace engine {

class GlContext;

namespace gl {

class GlBackend : public RenderBackend {
 public:
  GlBackend();
  ~GlBackend() override;
  const char* name() const override { return "opengl"; }
  bool drawsPixels() const override { return true; }

  void BeginFrame(int width, int height) override;
  void EndFrame() override;
  void SetRenderTarget(RenderTexture* target) override;
  RenderTexture* renderTarget() const override { return target_; }
  void SetViewport(const RectInt& viewport) override;
  void Clear(bool depth, bool color, const Color& colorValue, float depthValue) override;
  void SetViewProjection(const Matrix4x4& view, const Matrix4x4& projection) override;
  void Draw(const DrawCall& call) override;
  void Blit(const Texture* source, RenderTexture* dest, const Material* material,
            int pass) override;
  bool ReadPixels(RenderTexture* source, const RectInt& rect, std::vector<Color32>& out) override;
  int frameWidth() const override { return frameW_; }
  int frameHeight() const override { return frameH_; }

  // Copies the finished frame into the default framebuffer of `width` x `height` (the window).
  void PresentToDefaultFramebuffer(int width, int height);
  // Reads the default framebuffer's back buffer (what the window is about to show).
  bool ReadDefaultFramebuffer(const RectInt& rect, std::vector<Color32>& out);
  // Draw calls issued in the last frame.
  int lastFrameDraws() const { return lastDraws_; }

 private:
  GlMesh* MeshFor(const Mesh& mesh);
  GLuint TextureFor(const Texture* texture, GLenum samplerType);
  GlTarget* TargetFor(RenderTexture* rt);
  GlTarget& FrameTarget();
  void BindTarget(GlTarget& t);
  void ApplyPass(const ShaderPass& pass, bool blit);
  void SetUniforms(const GlProgram& program, const DrawCall& call);
  void CheckErrors(const char* where);

  AliveFlag alive_;
  uint64_t id_;
  ProgramCache programs_;
  std::unique_ptr<GlTarget> frame_;
  int frameW_ = 1, frameH_ = 1, frameSamples_ = 1;
  RenderTexture* target_ = nullptr;
  GlTarget* boundTarget_ = nullptr;
  Matrix4x4 view_{1.0f}, projection_{1.0f};
  std::shared_ptr<Mesh> quad_;
  std::shared_ptr<Material> blitMaterial_;
  std::unique_ptr<GlProgram> present_;
  GLuint emptyVao_ = 0;
  GLuint whiteTex_ = 0, blackCube_ = 0;
  int draws_ = 0, lastDraws_ = 0;
  std::set<GLenum> reportedErrors_;
};

}  // namespace gl
}  // namespace engine
