#pragma once
// Immediate drawing, outside the camera loop: copies between textures (Blit), meshes drawn now
// into the active target, command buffers run at once, and the GL-style matrix stack those
// draws use.
//
//   RenderTexture::SetActive(depthTexture.get());
//   GL::Clear(true, true, Color(0, 0, 0, 0));
//   GL::PushMatrix();
//   GL::LoadProjectionMatrix(projection);
//   depthMaterial->SetPass(0);
//   Graphics::DrawMeshNow(*mesh, matrix);
//   GL::PopMatrix();
//   RenderTexture::SetActive(previous);
#include <memory>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_texture.h"

namespace engine {

class CommandBuffer;

class Graphics {
 public:
  // source -> dest (null: the frame) through a material pass (no material: a plain copy; pass -1:
  // every pass). The material sees the source as "_MainTex". Afterwards dest is the active target.
  static void Blit(const Texture* source, RenderTexture* dest, const Material* material = nullptr,
                   int pass = -1);
  // Draws with the material and pass last given to Material::SetPass, into the active target,
  // with GL's current modelview x matrix and projection. subMesh -1 draws every sub-mesh.
  static void DrawMeshNow(const Mesh& mesh, const Matrix4x4& matrix, int subMesh = -1);
  static void SetRenderTarget(RenderTexture* target) { RenderTexture::SetActive(target); }
  static void ExecuteCommandBuffer(const CommandBuffer& buffer);
  // Reads pixels of the active target (see RenderBackend::ReadPixels).
  static bool ReadActiveTarget(const RectInt& rect, std::vector<Color32>& out);

  // Material::SetPass lands here.
  static bool SetImmediatePass(const Material* material, int pass);
};

class GL {
 public:
  static void PushMatrix();
  static void PopMatrix();
  static void LoadIdentity();
  static void LoadProjectionMatrix(const Matrix4x4& m);
  // 0..1 in x and y.
  static void LoadOrtho();
  static Matrix4x4 modelview();
  static void SetModelview(const Matrix4x4& m);
  static Matrix4x4 projection();
  // Clears the active target.
  static void Clear(bool clearDepth, bool clearColor, const Color& color, float depth = 1);
  // Pixels of the active target.
  static void Viewport(const Rect& pixelRect);
};

}  // namespace engine
