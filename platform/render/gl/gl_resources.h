#pragma once
// GPU copies of meshes, textures and render targets for the OpenGL backend. Each lives in its
// asset's GpuSlot and deletes its GL objects when the asset goes, unless the backend (and with
// it the context) went first.
#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "platform/render/gpu_resource.h"
#include "platform/render/mesh.h"
#include "platform/render/render_texture.h"
#include "platform/render/texture.h"

namespace engine::gl {

// Shared by every resource of one backend: false once the backend is gone.
using AliveFlag = std::shared_ptr<bool>;

class GlMesh : public GpuResource {
 public:
  explicit GlMesh(AliveFlag alive) : alive_(std::move(alive)) {}
  ~GlMesh() override;
  // (Re)uploads the mesh; false when it cannot be drawn.
  bool Upload(const Mesh& mesh);
  GLuint vao = 0, vbo = 0, ebo = 0;
  struct Range {
    GLsizei first = 0, count = 0;
  };
  std::vector<Range> subMeshes;
  GLsizeiptr vboBytes = 0, eboBytes = 0;

 private:
  AliveFlag alive_;
};

class GlTexture : public GpuResource {
 public:
  explicit GlTexture(AliveFlag alive) : alive_(std::move(alive)) {}
  ~GlTexture() override;
  void Upload(const Texture2D& t);
  void Upload(const Cubemap& c);
  GLuint id = 0;

 private:
  AliveFlag alive_;
};

class GlTarget : public GpuResource {
 public:
  explicit GlTarget(AliveFlag alive) : alive_(std::move(alive)) {}
  ~GlTarget() override;
  // Makes the framebuffer for the texture's description; false with a log line when the driver
  // refuses it.
  bool Create(const RenderTextureDescriptor& d, bool srgb);
  // Copies the multisampled buffer into the sampled texture (nothing without multisampling).
  void Resolve();
  GLuint fbo = 0;                                    // single-sample, holds the sampled textures
  GLuint colorTex = 0;                               // sampled (0 for depth-only targets)
  GLuint depthTex = 0;                               // sampled depth (depth-format targets)
  GLuint depthRb = 0;                                // depth of colour targets
  GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;  // drawn into when multisampled
  int width = 0, height = 0, samples = 1;
  bool depthOnly = false;
  bool dirty = false;  // drawn into since the last resolve
  GLuint drawFbo() const { return msaaFbo ? msaaFbo : fbo; }
  GLuint readFbo() const { return fbo; }
  GLuint sampledTexture() const { return depthOnly ? depthTex : colorTex; }

 private:
  void Destroy();
  AliveFlag alive_;
};

// sRGB-encoded 0..1 to linear, as the GPU decodes sRGB textures.
float SrgbToLinear(float c);

}  // namespace engine::gl
