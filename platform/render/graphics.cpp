/*
 * Runs draws, clears, copies and reads at once on the render system's backend. One shared state
 * holds the material pass and the two matrices, set beforehand and used by each mesh draw until
 * changed. The active RenderTexture decides where the work lands, null meaning the frame; draws,
 * clears and command buffers first bring the backend in line with it. The state is static and has
 * no lock, so calls belong on one thread.
 */
#include "platform/render/graphics.h"

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/command_buffer.h"
#include "platform/render/render_system.h"

namespace engine {
namespace {

struct Immediate {
  // Borrowed, not owned: the material has to outlive the draws made with it.
  const Material* material = nullptr;
  int pass = 0;
  Matrix4x4 modelview{1.0f};
  Matrix4x4 projection{1.0f};
  std::vector<std::pair<Matrix4x4, Matrix4x4>> stack;
};
Immediate& I() {
  static Immediate i;
  return i;
}

// A texture that is already bound keeps its current viewport. A newly bound one, and the frame on
// every call, gets a viewport covering the whole target.
void BindActive(RenderBackend& b) {
  RenderTexture* t = RenderTexture::active();
  if (b.renderTarget() != t || t == nullptr) {
    b.SetRenderTarget(t);
    b.SetViewport({0, 0, t ? t->width() : b.frameWidth(), t ? t->height() : b.frameHeight()});
  }
}

}  // namespace

void Graphics::Blit(const Texture* source, RenderTexture* dest, const Material* material,
                    int pass) {
  RenderBackend& b = RenderSystem::Get().backend();
  b.Blit(source, dest, material, pass);
  RenderTexture::SetActive(dest);
}

bool Graphics::SetImmediatePass(const Material* material, int pass) {
  // A refused call leaves the earlier material and pass in force. Unlike in Blit, -1 does not
  // stand for every pass here.
  if (!material || pass < 0 || pass >= material->passCount()) return false;
  I().material = material;
  I().pass = pass;
  return true;
}

void Graphics::DrawMeshNow(const Mesh& mesh, const Matrix4x4& matrix, int subMesh) {
  Immediate& im = I();
  if (!im.material) {
    Log::Error("Graphics.DrawMeshNow: no material pass set (Material.SetPass)");
    return;
  }
  RenderBackend& b = RenderSystem::Get().backend();
  BindActive(b);
  b.SetViewProjection(Matrix4x4(1.0f), im.projection);
  DrawCall c;
  c.mesh = &mesh;
  c.material = im.material;
  c.pass = im.pass;
  // The view matrix is identity and the modelview is folded into the model matrix, so a shader
  // finds both in its object-to-world matrix.
  c.model = im.modelview * matrix;
  c.receiveShadows = false;
  // A mesh without sub-meshes gives last = -1, and the loop draws nothing.
  int first = subMesh < 0 ? 0 : subMesh, last = subMesh < 0 ? mesh.subMeshCount() - 1 : subMesh;
  for (int s = first; s <= last; ++s) {
    c.subMesh = s;
    b.Draw(c);
  }
}

void Graphics::ExecuteCommandBuffer(const CommandBuffer& buffer) {
  RenderBackend& b = RenderSystem::Get().backend();
  BindActive(b);
  RenderSystem::Get().ExecuteCommandBuffer(buffer, RenderTexture::active());
}

bool Graphics::ReadActiveTarget(const RectInt& rect, std::vector<Color32>& out) {
  RenderTexture* t = RenderTexture::active();
  int w = t ? t->width() : RenderSystem::Get().backend().frameWidth();
  int h = t ? t->height() : RenderSystem::Get().backend().frameHeight();
  // The rectangle may touch the edge but not cross it: in a target 100 wide, x = 90 with width 10
  // passes and width 11 fails.
  if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.x + rect.width > w ||
      rect.y + rect.height > h) {
    Log::Error("ReadPixels: rectangle outside the " + std::to_string(w) + " x " +
               std::to_string(h) + " target");
    return false;
  }
  return RenderSystem::Get().backend().ReadPixels(t, rect, out);
}

// Saves both matrices together, so PopMatrix also undoes a projection loaded in between.
void GL::PushMatrix() { I().stack.emplace_back(I().modelview, I().projection); }
void GL::PopMatrix() {
  if (I().stack.empty()) {
    Log::Error("GL.PopMatrix without a matching PushMatrix");
    return;
  }
  I().modelview = I().stack.back().first;
  I().projection = I().stack.back().second;
  I().stack.pop_back();
}
void GL::LoadIdentity() { I().modelview = Matrix4x4(1.0f); }
void GL::LoadProjectionMatrix(const Matrix4x4& m) { I().projection = m; }
void GL::LoadOrtho() {
  I().modelview = Matrix4x4(1.0f);
  // Maps x and y from 0..1 to -1..1, so 0.5 lands in the centre. Depths from -1 to 100 are kept,
  // which leaves geometry at z = 0 inside the range.
  I().projection = glm::orthoLH_NO(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
}
Matrix4x4 GL::modelview() { return I().modelview; }
void GL::SetModelview(const Matrix4x4& m) { I().modelview = m; }
Matrix4x4 GL::projection() { return I().projection; }

void GL::Clear(bool clearDepth, bool clearColor, const Color& color, float depth) {
  RenderBackend& b = RenderSystem::Get().backend();
  BindActive(b);
  b.Clear(clearDepth, clearColor, color, depth);
}

void GL::Viewport(const Rect& r) {
  // The casts drop fractions: 10.9 becomes 10.
  RenderSystem::Get().backend().SetViewport({static_cast<int>(r.x), static_cast<int>(r.y),
                                             static_cast<int>(r.width),
                                             static_cast<int>(r.height)});
}

}  // namespace engine
