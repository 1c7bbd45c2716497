/*
 * Builds the small meshes behind sprites and line strips and supplies their default materials. A
 * sprite's quad is cached: RenderMesh compares the current settings with those of the last build
 * and calls Rebuild on a difference, while PrepareForRender only passes the texture to the
 * property block. A line works the other way round: PrepareForRender builds the strip from the
 * main camera's position, and RenderMesh just returns it, so a line has nothing to draw until
 * PrepareForRender has run.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"

namespace engine {
namespace {

const MaterialPtr& DefaultMaterial(const char* shader) {
  // One per shader: every sprite and line shares it (their textures ride in property blocks).
  static MaterialPtr sprite = Material::New("Tervane/Sprite");
  // A separate material object from the same shader, so a setting changed on the lines' shared
  // material does not reach the sprites.
  static MaterialPtr line = Material::New("Tervane/Sprite");
  return std::string_view(shader) == "sprite" ? sprite : line;
}

}  // namespace

Bounds SpriteRenderer::spriteBounds() const {
  const Sprite* s = sprite.get();
  if (!s) return Bounds();
  // A 200 x 100 pixel rect at 100 pixels per unit is 2 x 1 units; with pivot (0.5, 0.5) the box
  // runs from (-1, -0.5) to (1, 0.5), and with pivot (0, 0) from the origin to (2, 1).
  Vector2 size(s->rect().width / s->pixelsPerUnit(), s->rect().height / s->pixelsPerUnit());
  Vector2 min = -pivot * size;
  Bounds b;
  b.SetMinMax(Vector3(min, 0), Vector3(min + size, 0));
  return b;
}

SpriteRenderer::SpriteRenderer() { SetSharedMaterial(DefaultMaterial("sprite")); }
// The cached quad and its built* record are left out, so the copy makes its own. Sharing the mesh
// would let one renderer's Rebuild change what the other draws.
SpriteRenderer::SpriteRenderer(const SpriteRenderer& o)
    : Renderer(o),
      sprite(o.sprite),
      pivot(o.pivot),
      color(o.color),
      flipX(o.flipX),
      flipY(o.flipY) {}

// Needs a sprite: the pointer is used unchecked, and RenderMesh returns early when there is none.
// It is const because it fills only the mutable cache.
void SpriteRenderer::Rebuild() const {
  if (!mesh_) {
    mesh_ = Mesh::New("Sprite");
    mesh_->MarkDynamic();
  }
  const Sprite* s = sprite.get();
  const Bounds b = spriteBounds();
  const Vector3 mn = b.min(), mx = b.max();
  const Vector4 uv = s->uv();
  float u0 = uv.x, v0 = uv.y, u1 = uv.z, v1 = uv.w;
  // Flipping swaps texture coordinates and leaves the corners alone, so the bounds and the
  // triangle winding stay the same.
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  mesh_->SetVertices({{mn.x, mn.y, 0}, {mn.x, mx.y, 0}, {mx.x, mx.y, 0}, {mx.x, mn.y, 0}});
  mesh_->SetUVs(0, std::vector<Vector2>{{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}});
  mesh_->SetColors({color, color, color, color});
  mesh_->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  // The edges 0-1 and 0-2 have a cross product along -Z, which agrees with the normals set above.
  mesh_->SetTriangles({0, 1, 2, 0, 2, 3});
  builtSprite_ = s;
  builtPivot_ = pivot;
  builtColor_ = color;
  builtFlipX_ = flipX;
  builtFlipY_ = flipY;
}

const Mesh* SpriteRenderer::RenderMesh() const {
  if (!sprite) return nullptr;
  // A sprite is not changed once made: the same one with the same settings keeps its quad.
  if (!mesh_ || builtSprite_ != sprite.get() || builtPivot_ != pivot || !(builtColor_ == color) ||
      builtFlipX_ != flipX || builtFlipY_ != flipY)
    Rebuild();
  return mesh_.get();
}

void SpriteRenderer::PrepareForRender() {
  const Sprite* s = sprite.get();
  if (!s) return;
  MaterialPropertyBlock block;
  // Starts from the current block so that other properties set on this renderer survive when it is
  // written back.
  GetPropertyBlock(block);
  std::shared_ptr<Texture> tex = s->texture();
  if (block.GetTexture("_MainTex") != tex) {
    block.SetTexture("_MainTex", std::move(tex));
    SetPropertyBlock(block);
  }
}

LineRenderer::LineRenderer() { SetSharedMaterial(DefaultMaterial("line")); }
LineRenderer::LineRenderer(const LineRenderer& o)
    : Renderer(o),
      positions(o.positions),
      useWorldSpace(o.useWorldSpace),
      loop(o.loop),
      startWidth(o.startWidth),
      endWidth(o.endWidth),
      startColor(o.startColor),
      endColor(o.endColor) {}

void LineRenderer::SetPosition(int index, const Vector3& p) {
  // An index outside the list is ignored; the list does not grow.
  if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = p;
}

const Mesh* LineRenderer::RenderMesh() const {
  return mesh_ && mesh_->vertexCount() > 0 ? mesh_.get() : nullptr;
}

Matrix4x4 LineRenderer::RenderMatrix() const {
  return useWorldSpace ? Matrix4x4(1.0f) : transform()->localToWorldMatrix();
}

void LineRenderer::PrepareForRender() {
  if (!mesh_) {
    mesh_ = Mesh::New("Line");
    mesh_->MarkDynamic();
  }
  std::vector<Vector3> pts = positions;
  // Closing takes a copy of the first point at the end, hence the local copy of positions. Two
  // points stay an open line, as closing them would only retrace the segment.
  if (loop && pts.size() > 2) pts.push_back(pts.front());
  if (pts.size() < 2) {
    mesh_->Clear();
    return;
  }
  const Matrix4x4 toWorld = RenderMatrix();
  Camera* cam = Camera::main();
  // Without a main camera the strip turns toward a point high on the Y axis.
  const Vector3 eye = cam ? cam->transform()->position() : Vector3(0, 1000, 0);
  const Matrix4x4 toLocal = glm::inverse(toWorld);
  // Total length, for the width and colour ramps.
  std::vector<float> along(pts.size(), 0);
  for (size_t i = 1; i < pts.size(); ++i)
    along[i] = along[i - 1] + glm::length(pts[i] - pts[i - 1]);
  // If all points coincide the length is 0; dividing by 1 instead keeps t at 0. Points at
  // distances 0, 1 and 4 along the line get t = 0, 0.25 and 1.
  const float total = along.back() > 0 ? along.back() : 1;
  std::vector<Vector3> v;
  std::vector<Color> c;
  std::vector<Vector2> uv;
  std::vector<int> tri;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vector3 p = Vector3(toWorld * Vector4(pts[i], 1));
    // Neighbours are clamped at the ends, so an end point takes the direction of its one segment,
    // while an inner point takes the line from its previous to its next neighbour.
    const Vector3 next = Vector3(toWorld * Vector4(pts[std::min(i + 1, pts.size() - 1)], 1));
    const Vector3 prev = Vector3(toWorld * Vector4(pts[i == 0 ? 0 : i - 1], 1));
    Vector3 dir = next - prev;
    if (glm::length(dir) < 1e-6f) dir = Vector3(1, 0, 0);
    Vector3 side = glm::cross(glm::normalize(dir), eye - p);
    // The cross product vanishes when the line points straight at the eye, and normalising it
    // would then divide by zero.
    side = glm::length(side) > 1e-6f ? glm::normalize(side) : Vector3(0, 1, 0);
    const float t = along[i] / total;
    const float half = 0.5f * (startWidth + (endWidth - startWidth) * t);
    const Color col = Color::LerpUnclamped(startColor, endColor, t);
    // The offset is applied in world space and then taken back through the inverse of
    // RenderMatrix, so widths are world units even when the positions are local.
    v.push_back(Vector3(toLocal * Vector4(p - side * half, 1)));
    v.push_back(Vector3(toLocal * Vector4(p + side * half, 1)));
    c.insert(c.end(), {col, col});
    uv.insert(uv.end(), {Vector2(t, 0), Vector2(t, 1)});
    if (i > 0) {
      // Point i owns vertices 2i and 2i + 1. For i = 1, a is 0 and the two triangles are 0, 1, 3
      // and 0, 3, 2, joining the first pair to the second.
      int a = static_cast<int>(2 * (i - 1));
      tri.insert(tri.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
  }
  mesh_->Clear();
  mesh_->SetVertices(std::move(v));
  mesh_->SetColors(std::move(c));
  mesh_->SetUVs(0, std::move(uv));
  mesh_->SetTriangles(std::move(tri));
}

}  // namespace engine
