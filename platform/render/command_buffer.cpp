/*
 * Records render commands as entries of one variant list, in call order, without touching the GPU;
 * whoever runs the buffer walks that list. Textures and targets are held by shared pointer, so
 * they stay alive while an entry refers to them, but their contents are not copied.
 */
#include "platform/render/command_buffer.h"

namespace engine {

void CommandBuffer::SetRenderTarget(std::shared_ptr<RenderTexture> target) {
  commands_.push_back(SetTarget{std::move(target)});
}
void CommandBuffer::ClearRenderTarget(bool d, bool c, const Color& color, float depth) {
  commands_.push_back(ClearTarget{d, c, color, depth});
}
void CommandBuffer::SetGlobalFloat(int id, float v) {
  PropertyValue p{PropertyKind::Float};
  // A float travels in x of the shared vector slot.
  p.vector = {v, 0, 0, 0};
  commands_.push_back(SetGlobal{id, p});
}
void CommandBuffer::SetGlobalVector(int id, const Vector4& v) {
  PropertyValue p{PropertyKind::Vector};
  p.vector = v;
  commands_.push_back(SetGlobal{id, p});
}
void CommandBuffer::SetGlobalColor(int id, const Color& c) {
  PropertyValue p{PropertyKind::Color};
  // The colour is stored unconverted; its Color kind marks it for conversion to linear when
  // uniforms are set.
  p.vector = c.ToVector4();
  commands_.push_back(SetGlobal{id, p});
}
void CommandBuffer::SetGlobalMatrix(int id, const Matrix4x4& m) {
  PropertyValue p{PropertyKind::Matrix};
  p.matrix = m;
  commands_.push_back(SetGlobal{id, p});
}
void CommandBuffer::SetGlobalTexture(int id, std::shared_ptr<Texture> t) {
  PropertyValue p{PropertyKind::Texture};
  p.texture = std::move(t);
  commands_.push_back(SetGlobal{id, p});
}
void CommandBuffer::DrawMesh(MeshPtr mesh, const Matrix4x4& matrix, MaterialPtr material,
                             int subMesh, int pass, const MaterialPropertyBlock* block) {
  // The block's sheet is copied, so the caller may change or destroy the block straight after
  // recording; a null block records an empty sheet.
  commands_.push_back(Draw{std::move(mesh), matrix, std::move(material), subMesh, pass,
                           block ? block->sheet() : PropertySheet()});
}
void CommandBuffer::Blit(std::shared_ptr<Texture> source, std::shared_ptr<RenderTexture> dest,
                         MaterialPtr material, int pass) {
  commands_.push_back(BlitCmd{std::move(source), std::move(dest), std::move(material), pass});
}

}  // namespace engine
