#pragma once
// Command buffers: a recorded list of render commands that a camera runs at one of its events
// (Camera::AddCommandBuffer) or that Graphics::ExecuteCommandBuffer runs at once. Recording keeps
// the values at the time of the call; the buffer can be cleared and recorded again every frame.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_texture.h"

namespace engine {

class CommandBuffer {
 public:
  CommandBuffer() = default;
  explicit CommandBuffer(std::string bufferName) : name(std::move(bufferName)) {}
  static std::shared_ptr<CommandBuffer> New(std::string name = {}) {
    return std::make_shared<CommandBuffer>(std::move(name));
  }

  std::string name;

  void Clear() { commands_.clear(); }
  // Null targets the camera's own target (or the frame).
  void SetRenderTarget(std::shared_ptr<RenderTexture> target);
  void ClearRenderTarget(bool clearDepth, bool clearColor, const Color& color, float depth = 1);
  void SetGlobalFloat(int id, float v);
  void SetGlobalVector(int id, const Vector4& v);
  void SetGlobalColor(int id, const Color& c);
  void SetGlobalMatrix(int id, const Matrix4x4& m);
  void SetGlobalTexture(int id, std::shared_ptr<Texture> t);
  // Pass -1 draws every pass.
  void DrawMesh(MeshPtr mesh, const Matrix4x4& matrix, MaterialPtr material, int subMesh = 0,
                int pass = -1, const MaterialPropertyBlock* block = nullptr);
  void Blit(std::shared_ptr<Texture> source, std::shared_ptr<RenderTexture> dest,
            MaterialPtr material = nullptr, int pass = -1);

  struct SetTarget {
    std::shared_ptr<RenderTexture> target;
  };
  struct ClearTarget {
    bool depth, color;
    Color colorValue;
    float depthValue;
  };
  struct SetGlobal {
    int id;
    PropertyValue value;
  };
  struct Draw {
    MeshPtr mesh;
    Matrix4x4 matrix;
    MaterialPtr material;
    int subMesh, pass;
    PropertySheet block;
  };
  struct BlitCmd {
    std::shared_ptr<Texture> source;
    std::shared_ptr<RenderTexture> dest;
    MaterialPtr material;
    int pass;
  };
  using Command = std::variant<SetTarget, ClearTarget, SetGlobal, Draw, BlitCmd>;
  const std::vector<Command>& commands() const { return commands_; }
  int sizeInCommands() const { return static_cast<int>(commands_.size()); }

 private:
  std::vector<Command> commands_;
};

}  // namespace engine
