#pragma once
// The backend of headless runs and tests: it draws nothing and keeps every call of the last
// frame (and the running frame) in order, with the values each draw would use, so tests can
// check what a camera would issue without a GPU. ReadPixels gives the last clear colour of the
// target (the only "pixel" it knows).
#include <string>
#include <vector>

#include "platform/render/render_backend.h"

namespace engine {

struct RecordedCommand {
  enum class Kind {
    BeginCamera,
    EndCamera,
    SetTarget,
    SetViewport,
    Clear,
    SetViewProjection,
    Draw,
    Blit
  };
  Kind kind;
  const Camera* camera = nullptr;  // the camera being rendered, if any
  RenderTexture* target = nullptr;
  RectInt viewport;
  bool clearDepth = false, clearColor = false;
  Color color;
  Matrix4x4 view{1.0f}, projection{1.0f};
  DrawCall draw;
  std::string meshName, materialName, shaderName;
  int renderQueue = 0;
  const Texture* blitSource = nullptr;
};

class HeadlessBackend : public RenderBackend {
 public:
  const char* name() const override { return "headless"; }
  void BeginFrame(int width, int height) override;
  void EndFrame() override;
  void BeginCamera(const Camera* c) override;
  void EndCamera(const Camera* c) override;
  void SetRenderTarget(RenderTexture* target) override;
  RenderTexture* renderTarget() const override { return target_; }
  void SetViewport(const RectInt& viewport) override;
  void Clear(bool depth, bool color, const Color& colorValue, float depthValue) override;
  void SetViewProjection(const Matrix4x4& view, const Matrix4x4& projection) override;
  void Draw(const DrawCall& call) override;
  void Blit(const Texture* source, RenderTexture* dest, const Material* material,
            int pass) override;
  bool ReadPixels(RenderTexture* source, const RectInt& rect, std::vector<Color32>& out) override;
  int frameWidth() const override { return width_; }
  int frameHeight() const override { return height_; }

  // Calls of the last finished frame, and of the frame being recorded.
  const std::vector<RecordedCommand>& lastFrame() const { return last_; }
  const std::vector<RecordedCommand>& current() const { return current_; }
  // Draws of the last frame by one camera (every camera for null).
  std::vector<RecordedCommand> Draws(const Camera* camera = nullptr) const;
  int framesRecorded() const { return frames_; }

 private:
  void Push(RecordedCommand c);
  std::vector<RecordedCommand> current_, last_;
  const Camera* camera_ = nullptr;
  RenderTexture* target_ = nullptr;
  Color frameColor_{0, 0, 0, 0};
  int width_ = 1, height_ = 1;
  int frames_ = 0;
};

}  // namespace engine
