/*
 * Manages what a renderer draws with: its material slots, its property blocks and its membership
 * in the render system. Materials stay shared until material() or materials() clones them in
 * place. ownsMaterial_ runs parallel to materials_ and records which slots have been through that
 * step, so code that changes one vector must change the other with it. Bounds come from the
 * virtual RenderMesh() and RenderMatrix(), which a MeshRenderer answers through the MeshFilter
 * beside it.
 */
#include "platform/render/renderer.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/render_system.h"

namespace engine {

// The copy shares the source's materials, even ones the source had cloned for itself, so no slot
// counts as its own and the first material() call clones again. Visibility and the prepared frame
// start from their defaults.
Renderer::Renderer(const Renderer& o)
    : Component(o),
      shadowCastingMode(o.shadowCastingMode),
      receiveShadows(o.receiveShadows),
      sortingOrder(o.sortingOrder),
      sortingLayerID(o.sortingLayerID),
      materials_(o.materials_),
      ownsMaterial_(o.materials_.size(), 0),
      block_(o.block_),
      slotBlocks_(o.slotBlocks_) {}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
  materials_ = std::move(materials);
  ownsMaterial_.assign(materials_.size(), 0);
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
    ownsMaterial_.assign(1, 0);
  } else {
    materials_[0] = std::move(material);
    ownsMaterial_[0] = 0;
  }
}

namespace {
MaterialPtr MakeInstance(const MaterialPtr& shared) {
  if (!shared) return nullptr;
  std::string n = shared->name;
  // The suffix is 11 characters long; a name that already ends with it is kept, so cloning a clone
  // does not stack suffixes.
  if (n.size() < 11 || n.compare(n.size() - 11, 11, " (Instance)") != 0) n += " (Instance)";
  return shared->Clone(n);
}
}  // namespace

MaterialPtr Renderer::material() {
  if (materials_.empty()) return nullptr;
  if (!ownsMaterial_[0]) {
    materials_[0] = MakeInstance(materials_[0]);
    ownsMaterial_[0] = 1;
  }
  return materials_[0];
}

std::vector<MaterialPtr> Renderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i)
    if (!ownsMaterial_[i]) {
      materials_[i] = MakeInstance(materials_[i]);
      ownsMaterial_[i] = 1;
    }
  return materials_;
}

bool Renderer::HasInstanceMaterial(int slot) const {
  return slot >= 0 && slot < static_cast<int>(ownsMaterial_.size()) && ownsMaterial_[slot];
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const {
  // The whole sheet is replaced, so values the caller had in out are lost even when there is no
  // block.
  out.sheet() = block_ ? *block_ : PropertySheet();
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out, int i) const {
  bool has = i >= 0 && i < static_cast<int>(slotBlocks_.size()) && slotBlocks_[i];
  out.sheet() = has ? *slotBlocks_[i] : PropertySheet();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
  if (block.isEmpty())
    block_.reset();
  else
    block_ = block.sheet();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block, int i) {
  if (i < 0) return;
  if (i >= static_cast<int>(slotBlocks_.size())) {
    if (block.isEmpty()) return;
    // Slots grow on demand, independent of the material count: setting slot 3 on an empty list
    // makes four entries, the first three without a block.
    slotBlocks_.resize(static_cast<size_t>(i) + 1);
  }
  if (block.isEmpty())
    slotBlocks_[i].reset();
  else
    slotBlocks_[i] = block.sheet();
}

bool Renderer::HasPropertyBlock() const {
  if (block_) return true;
  for (const auto& b : slotBlocks_)
    if (b) return true;
  return false;
}

const PropertySheet* Renderer::BlockForSlot(int i) const {
  // The pointer refers to this renderer's own storage, so setting or clearing blocks can
  // invalidate it. A slot block hides the whole-renderer block entirely; the two are not merged.
  if (i >= 0 && i < static_cast<int>(slotBlocks_.size()) && slotBlocks_[i]) return &*slotBlocks_[i];
  return block_ ? &*block_ : nullptr;
}

Bounds Renderer::bounds() const {
  const Mesh* m = RenderMesh();
  // Without a mesh the result is a zero-size box at the object's position.
  if (!m) return Bounds(transform()->position(), Vector3(0));
  return TransformBounds(RenderMatrix(), m->bounds());
}

Matrix4x4 Renderer::RenderMatrix() const { return transform()->localToWorldMatrix(); }

void Renderer::OnEnable() { RenderSystem::Get().AddRenderer(this); }
void Renderer::OnDisable() {
  visible_ = false;
  RenderSystem::Get().RemoveRenderer(this);
}

MeshPtr MeshFilter::mesh() {
  if (mesh_ && !owns_) {
    // Cloning happens once: owns_ stays set until SetSharedMesh replaces the mesh. With no mesh at
    // all, a new one is created and owned.
    auto copy = mesh_->Clone();
    if (copy->name.find(" Instance") == std::string::npos) copy->name += " Instance";
    mesh_ = std::move(copy);
    owns_ = true;
  } else if (!mesh_) {
    mesh_ = Mesh::New();
    owns_ = true;
  }
  return mesh_;
}

const Mesh* MeshRenderer::RenderMesh() const {
  MeshFilter* f = filter_.get();
  // The filter is cached in a mutable member, and looked up again while that reference yields
  // null.
  if (!f) filter_ = f = GetComponent<MeshFilter>();
  return f ? f->sharedMesh().get() : nullptr;
}

}  // namespace engine
