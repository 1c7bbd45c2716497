#pragma once
// Draws the particle system on its object: each particle a quad facing the main camera
// (billboard) or stretched along its velocity (streaks, sparks), tinted by its colour, turned by
// its rotation. The quads are rebuilt once a frame into a dynamic world-space mesh. The blend is
// the material's: "Tervane/Particle" (alpha) or "Tervane/Particle/Additive" (sparks, flames);
// with no material set, the alpha one with its soft round dot.
#include <memory>

#include "platform/render/renderer.h"

namespace engine {

class ParticleSystem;

enum class ParticleSystemRenderMode { Billboard, Stretch };

class ParticleSystemRenderer : public Renderer {
  ENGINE_COMPONENT(ParticleSystemRenderer)
 public:
  ParticleSystemRenderer();
  ParticleSystemRenderer(const ParticleSystemRenderer& o);

  static constexpr const char* kAlphaShader = "Tervane/Particle";
  static constexpr const char* kAdditiveShader = "Tervane/Particle/Additive";
  // A new material of the particle shader, additive or alpha blended.
  static MaterialPtr NewMaterial(bool additive, const Color& tint = Color(1, 1, 1, 1));

  ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
  // Stretch: length = size x lengthScale + speed x velocityScale.
  float lengthScale = 2;
  float velocityScale = 0;

  const Mesh* RenderMesh() const override { return mesh_.mesh.get(); }
  Matrix4x4 RenderMatrix() const override { return Matrix4x4(1.0f); }
  void PrepareForRender() override;

 private:
  struct Geometry {
    Geometry() = default;
    Geometry(const Geometry&) {}
    Geometry& operator=(const Geometry&) { return *this; }
    MeshPtr mesh;
  };
  Geometry mesh_;
};

}  // namespace engine
