/*
 * Turns the frame's draw lists into meshes and draws them batch by batch in pixel coordinates.
 * Render sets up the projection and default material, then hands each list to DrawList, which
 * refills a mesh kept from earlier frames. Batches that use the glyph atlas go through
 * atlasTexture, which copies the atlas again only after its version moved.
 */
#include "platform/ui/canvas_overlay.h"

#include "platform/ui/glyph_atlas.h"
#include "platform/ui/ui_system.h"

namespace engine {

const std::shared_ptr<Texture2D>& CanvasOverlay::atlasTexture() {
  GlyphAtlas& atlas = GlyphAtlas::Shared();
  if (atlasTexture_ && atlasVersion_ == atlas.version()) return atlasTexture_;
  // A new texture is made just for the first use or a changed size; otherwise the existing one is
  // refilled.
  if (!atlasTexture_ || atlasTexture_->width() != atlas.width() ||
      atlasTexture_->height() != atlas.height()) {
    // Coverage is a plain number, not a colour: sampled raw.
    atlasTexture_ = Texture2D::Create(atlas.width(), atlas.height(), true);
    atlasTexture_->name = "Glyph Atlas";
    atlasTexture_->wrapMode = TextureWrapMode::Clamp;
  }
  // Bitmap rows run top-down in the atlas; texture rows bottom-up, with v flipped to match by
  // the text's texture coordinates.
  std::vector<Color32> pixels(atlas.pixels().size());
  const int w = atlas.width(), h = atlas.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels[static_cast<size_t>(y) * w + x] =
          Color32{255, 255, 255, atlas.pixels()[static_cast<size_t>(y) * w + x]};
  atlasTexture_->SetPixels32(pixels);
  atlasTexture_->Apply();
  atlasVersion_ = atlas.version();
  return atlasTexture_;
}

void CanvasOverlay::Render(RenderBackend& backend, int width, int height) {
  const auto& lists = UISystem::Get().BuildDrawListsOnce();
  if (lists.empty()) return;
  // The UI lies over the 3D picture whatever its depth.
  backend.Clear(true, false, Color::clear());
  // The vertices are already in screen pixels, so the view is the identity.
  backend.SetViewProjection(Matrix4x4(1.0f), ScreenOrtho(width, height));
  if (!defaultMaterial_) defaultMaterial_ = Material::New("Tervane/UI");
  for (size_t i = 0; i < lists.size(); ++i) DrawList(backend, *lists[i], i);
}

void CanvasOverlay::DrawList(RenderBackend& backend, const CanvasDrawList& list, size_t slot) {
  if (list.batches.empty()) return;
  // Slots follow the list's position in the frame, and a skipped empty list can leave a gap, so
  // this may add several meshes.
  while (meshes_.size() <= slot) {
    auto mesh = Mesh::New("Canvas");
    mesh->MarkDynamic();
    meshes_.push_back(mesh);
  }
  Mesh& mesh = *meshes_[slot];
  std::vector<Vector3> positions;
  std::vector<Color> colors;
  std::vector<Vector2> uvs;
  positions.reserve(list.vertices.size());
  colors.reserve(list.vertices.size());
  uvs.reserve(list.vertices.size());
  for (const UIVertex& v : list.vertices) {
    positions.push_back({v.position.x, v.position.y, 0});
    colors.push_back(v.color);
    uvs.push_back(v.uv0);
  }
  // Old sub-meshes go first, so last frame's triangles never point past the end of a shorter
  // vertex array.
  mesh.SetSubMeshCount(0);
  mesh.SetVertices(std::move(positions));
  mesh.SetColors(std::move(colors));
  mesh.SetUVs(0, std::move(uvs));
  mesh.SetSubMeshCount(static_cast<int>(list.batches.size()));
  for (size_t b = 0; b < list.batches.size(); ++b) {
    const UIDrawBatch& batch = list.batches[b];
    // Indices count from the start of the list's vertices, which all batches share, so a slice
    // needs no shifting.
    std::vector<int> tris(list.indices.begin() + batch.firstIndex,
                          list.indices.begin() + batch.firstIndex + batch.indexCount);
    mesh.SetTriangles(std::move(tris), static_cast<int>(b), false);
  }
  // Fixed bounds far wider than a screen stand in for measured ones.
  mesh.SetBounds(Bounds(Vector3(0, 0, 0), Vector3(1e6f, 1e6f, 1e6f)));

  // Grown before the loop, because a resize inside it would move the blocks that earlier draw
  // calls point to.
  if (blocks_.size() < list.batches.size()) blocks_.resize(list.batches.size());
  static const int kMainTex = Shader::PropertyToID("_MainTex");
  for (size_t b = 0; b < list.batches.size(); ++b) {
    const UIDrawBatch& batch = list.batches[b];
    std::shared_ptr<Texture> texture = batch.texture.texture;
    // The atlas flag wins over a set texture, and a batch with neither is drawn with white.
    if (batch.texture.atlas) texture = atlasTexture();
    if (!texture) texture = Texture2D::whiteTexture();
    PropertySheet& block = blocks_[b];
    block.SetTexture(kMainTex, texture);
    DrawCall call;
    call.mesh = &mesh;
    call.subMesh = static_cast<int>(b);
    call.material = batch.material ? batch.material : defaultMaterial_.get();
    call.block = &block;
    call.receiveShadows = false;
    backend.Draw(call);
  }
}

}  // namespace engine
