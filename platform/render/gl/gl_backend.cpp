/*
 * Draws meshes, blits and clears with OpenGL into offscreen targets, then copies the finished
 * frame to the window. GPU copies of assets are made on first use, kept in the asset's slot and
 * refreshed when its version differs from the uploaded one. BeginFrame sets the frame size and
 * binds the frame; targets, viewport and matrices must then be set before the draws that use them.
 * Draw and Blit share one path: program, pass state, uniforms, indexed draw. boundTarget_ records
 * the framebuffer in use, so that resolves and reads can put it back.
 */
#include "platform/render/gl/gl_backend.h"

#include <atomic>
#include <glm/gtc/matrix_inverse.hpp>

#include "platform/core/log.h"
#include "platform/render/quality_settings.h"
#include "platform/render/shader.h"

namespace engine::gl {
namespace {

// Gives each backend its own id, so a slot filled by an earlier backend is recognised as foreign
// and rebuilt.
std::atomic<uint64_t> gNextBackendId{1};
constexpr int kUploadUnit = 15;

// Copies the frame to a window whose framebuffer may or may not encode sRGB itself.
const char* const kPresentVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
// The mix and step pick the sRGB curve per channel: 0.002 takes the straight part and gives about
// 0.026, while 0.5 takes the power part and gives about 0.735.
const char* const kPresentFragment = R"(
in vec2 vUv;
uniform sampler2D _MainTex;
uniform float _EncodeSrgb;
out vec4 fragColor;
void main() {
  vec3 c = texture(_MainTex, vUv).rgb;
  if (_EncodeSrgb > 0.5)
    c = mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
  fragColor = vec4(c, 1.0);
}
)";

// Alpha is coverage, not light, so it passes through unconverted.
Vector4 Linear(const Color& c) {
  return {SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b), c.a};
}

GLenum Compare(CompareFunction f) {
  switch (f) {
    case CompareFunction::Less:
      return GL_LESS;
    case CompareFunction::Always:
      return GL_ALWAYS;
    case CompareFunction::Greater:
      return GL_GREATER;
    case CompareFunction::Equal:
      return GL_EQUAL;
    default:
      return GL_LEQUAL;
  }
}

// Returns the slot's GPU object, making a new one when the slot is empty or belongs to another
// backend. The cast is unchecked, so a given slot must be used with the same R every time.
// Resetting the uploaded version makes a new object count as out of date for an asset whose
// version is not 0.
template <class R>
R* SlotResource(GpuSlot& slot, uint64_t owner, const AliveFlag& alive, bool& fresh) {
  fresh = false;
  if (!slot.resource || slot.owner != owner) {
    slot.resource = std::make_unique<R>(alive);
    slot.owner = owner;
    slot.uploadedVersion = 0;
    fresh = true;
  }
  return static_cast<R*>(slot.resource.get());
}

}  // namespace

// Needs a current GL context, since it creates GL objects at once.
GlBackend::GlBackend() : alive_(std::make_shared<bool>(true)), id_(gNextBackendId++) {
  glGenVertexArrays(1, &emptyVao_);
  glGenTextures(1, &whiteTex_);
  glBindTexture(GL_TEXTURE_2D, whiteTex_);
  // One white texel stands in for a missing 2D texture, so a shader that multiplies by the sample
  // keeps its other colour unchanged.
  const uint32_t white = 0xFFFFFFFFu;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
  // Needed because the default minifying filter expects mipmaps; with a single level the texture
  // would be incomplete and would not sample properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenTextures(1, &blackCube_);
  glBindTexture(GL_TEXTURE_CUBE_MAP, blackCube_);
  const uint32_t black = 0xFF000000u;
  for (int f = 0; f < 6; ++f)
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, 1, 1, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, &black);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  quad_ = Mesh::New("BlitQuad");
  // Corners are given directly in clip space, so the quad fills the viewport when the matrices are
  // identity. Both triangles run clockwise, matching the front-face setting below.
  quad_->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
  quad_->SetUVs(0, std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  quad_->SetTriangles({0, 1, 2, 0, 2, 3});
  blitMaterial_ = Material::New("Tervane/Blit");
  std::string error;
  present_ = programs_.Build(kPresentVertex, kPresentFragment, "", &error);
  if (!present_) Log::Error("The present pass does not compile: " + error);
  // Shaders write linear values; with this on, GL encodes them when the target's format is sRGB
  // and leaves other formats alone.
  glEnable(GL_FRAMEBUFFER_SRGB);
  // glClear ignores the viewport but obeys the scissor, so this is what confines a clear to a
  // camera's part of the target.
  glEnable(GL_SCISSOR_TEST);
  glFrontFace(GL_CW);
  CheckErrors("start-up");
}

// Also needs the context current. The backend's own objects are released first, while the alive
// flag they share is still true.
GlBackend::~GlBackend() {
  programs_.Clear();
  frame_.reset();
  quad_.reset();
  blitMaterial_.reset();
  if (present_) glDeleteProgram(present_->id);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteTextures(1, &whiteTex_);
  glDeleteTextures(1, &blackCube_);
  // Assets that outlive the backend keep inert GPU slots.
  *alive_ = false;
}

// Empties GL's error queue, so an old error is not blamed on a later step. Each code is logged
// once per backend, which keeps an error repeated every frame from flooding the log; the logged
// place is therefore only the first one seen.
void GlBackend::CheckErrors(const char* where) {
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
    if (reportedErrors_.insert(e).second) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%04x", e);
      Log::Error(std::string("OpenGL error ") + hex + " during " + where);
    }
}

GlTarget& GlBackend::FrameTarget() {
  // A setting of 0 means no antialiasing and becomes one sample.
  int samples = std::max(1, QualitySettings::antiAliasing);
  if (!frame_ || frame_->width != frameW_ || frame_->height != frameH_ ||
      frameSamples_ != samples) {
    frame_ = std::make_unique<GlTarget>(alive_);
    // Keeps the count that was asked for, not the one obtained. After a fallback from 4 samples to
    // 1 the comparison above still matches, so the frame is not rebuilt on every call.
    frameSamples_ = samples;
    RenderTextureDescriptor d{
        frameW_, frameH_, 24, RenderTextureFormat::Default, RenderTextureReadWrite::sRGB, samples};
    if (!frame_->Create(d, true) && samples > 1) {
      d.antiAliasing = 1;
      frame_->Create(d, true);
    }
  }
  return *frame_;
}

void GlBackend::BeginFrame(int width, int height) {
  // A window can shrink to 0 by 0, for which no usable framebuffer can be made, so each side is at
  // least 1.
  frameW_ = std::max(width, 1);
  frameH_ = std::max(height, 1);
  draws_ = 0;
  SetRenderTarget(nullptr);
}

void GlBackend::EndFrame() {
  // Merges the samples into the texture that presenting and reading use.
  FrameTarget().Resolve();
  lastDraws_ = draws_;
  CheckErrors("the frame");
}

// Null stands for the frame. Otherwise the GL target is built on first use or after a version
// change; a null result means it has no framebuffer, and callers must handle that.
GlTarget* GlBackend::TargetFor(RenderTexture* rt) {
  if (!rt) return &FrameTarget();
  bool fresh = false;
  GlTarget* t = SlotResource<GlTarget>(rt->gpu(), id_, alive_, fresh);
  if (fresh || rt->gpu().uploadedVersion != rt->version()) {
    rt->gpu().uploadedVersion = rt->version();
    if (!rt->IsCreated()) rt->Create();
    t->Create(rt->descriptor(), !rt->linear());
  }
  return t->fbo ? t : nullptr;
}

void GlBackend::BindTarget(GlTarget& t) {
  glBindFramebuffer(GL_FRAMEBUFFER, t.drawFbo());
  boundTarget_ = &t;
  // Marked at binding because single draws do not report themselves; TextureFor relies on it to
  // know that samples may need resolving.
  t.dirty = true;
}

// Resets the viewport and scissor to the whole target, so SetViewport must come after this call.
// An unusable target falls back to the frame, and target_ then becomes null so that Clear picks
// the frame's colour encoding.
void GlBackend::SetRenderTarget(RenderTexture* target) {
  GlTarget* t = TargetFor(target);
  if (!t) {
    Log::Error("Render target '" + (target ? target->name : std::string("frame")) +
               "' is unusable; drawing to the frame");
    target = nullptr;
    t = &FrameTarget();
  }
  target_ = target;
  BindTarget(*t);
  glViewport(0, 0, t->width, t->height);
  glScissor(0, 0, t->width, t->height);
}

void GlBackend::SetViewport(const RectInt& v) {
  // GL rejects negative sizes with an error and would keep the previous rectangle; 0 simply draws
  // nothing.
  glViewport(v.x, v.y, std::max(v.width, 0), std::max(v.height, 0));
  glScissor(v.x, v.y, std::max(v.width, 0), std::max(v.height, 0));
}

// Clears only inside the current scissor rectangle. Colour is skipped when the target has depth
// alone or when no target is bound, as after presenting.
void GlBackend::Clear(bool depth, bool color, const Color& c, float depthValue) {
  GLbitfield bits = 0;
  if (color && boundTarget_ && !boundTarget_->depthOnly) {
    // Clear colours are authored sRGB; an sRGB target encodes what it is given.
    bool srgbTarget = !target_ || !target_->linear();
    // Grey 0.5 becomes about 0.214 here and is encoded back to 0.5 in the stored pixel; a linear
    // target stores 0.5 as given.
    Vector4 v = srgbTarget ? Linear(c) : c.ToVector4();
    // Write masks apply to clears too, and the last pass drawn may have left colour or depth
    // writes off.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(v.x, v.y, v.z, v.w);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (depth) {
    glDepthMask(GL_TRUE);
    glClearDepth(depthValue);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  if (bits) glClear(bits);
}

void GlBackend::SetViewProjection(const Matrix4x4& view, const Matrix4x4& projection) {
  // Only stored here; the values reach a program when the next draw sets its uniforms.
  view_ = view;
  projection_ = projection;
}

GlMesh* GlBackend::MeshFor(const Mesh& mesh) {
  bool fresh = false;
  GlMesh* m = SlotResource<GlMesh>(mesh.gpu(), id_, alive_, fresh);
  if (mesh.gpu().uploadedVersion != mesh.version()) {
    // A failed upload leaves the recorded version unchanged, so the next draw tries again.
    if (!m->Upload(mesh)) return nullptr;
    mesh.gpu().uploadedVersion = mesh.version();
  }
  return m;
}

// Returns a texture that fits the sampler type, uploading it first if it is out of date. A missing
// texture gives white for a 2D sampler and black for a cube. The active unit may be left on the
// upload unit, so callers must select their own afterwards.
GLuint GlBackend::TextureFor(const Texture* t, GLenum samplerType) {
  if (!t) return samplerType == GL_SAMPLER_CUBE ? blackCube_ : whiteTex_;
  // Uploads bind on a unit no program samples from, so units already set stay as they are.
  glActiveTexture(GL_TEXTURE0 + kUploadUnit);
  if (t->kind() == TextureKind::RenderTexture) {
    if (samplerType != GL_SAMPLER_2D) return blackCube_;
    auto* rt = const_cast<RenderTexture*>(static_cast<const RenderTexture*>(t));
    GlTarget* target = TargetFor(rt);
    if (!target) return whiteTex_;
    // A multisampled target is drawn into separate storage, so its texture is stale until
    // resolved. Resolving disturbs the framebuffer binding, hence the rebind for the draw in
    // progress.
    if (target->dirty && target->msaaFbo) {
      target->Resolve();
      if (boundTarget_) glBindFramebuffer(GL_FRAMEBUFFER, boundTarget_->drawFbo());
    }
    return target->sampledTexture();
  }
  const bool cube = t->kind() == TextureKind::Cubemap;
  if (cube != (samplerType == GL_SAMPLER_CUBE)) return cube ? whiteTex_ : blackCube_;
  bool fresh = false;
  GlTexture* g = SlotResource<GlTexture>(t->gpu(), id_, alive_, fresh);
  if (t->gpu().uploadedVersion != t->version()) {
    t->gpu().uploadedVersion = t->version();
    if (cube)
      g->Upload(*static_cast<const Cubemap*>(t));
    else
      g->Upload(*static_cast<const Texture2D*>(t));
  }
  return g->id;
}

// Sets blend, depth, cull and colour mask in full for every draw, so nothing carries over from the
// pass before. Blits ignore the pass's depth and cull settings, because the quad must cover the
// target whatever they say.
void GlBackend::ApplyPass(const ShaderPass& p, bool blit) {
  switch (p.blend) {
    case BlendMode::Off:
      glDisable(GL_BLEND);
      break;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      // Alpha has its own source factor of one so that coverage adds up: 0.25 drawn over 0.5 gives
      // 0.25 + 0.5 * 0.75 = 0.625. With the colour factors it would drop to 0.4375.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
    case BlendMode::Premultiplied:
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Multiply:
      glEnable(GL_BLEND);
      glBlendFunc(GL_DST_COLOR, GL_ZERO);
      break;
  }
  const bool depthOnlyTarget = boundTarget_ && boundTarget_->depthOnly;
  const bool hasDepth =
      boundTarget_ && (boundTarget_->depthRb || boundTarget_->depthTex || boundTarget_->msaaDepth);
  if (blit || !hasDepth) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
  } else {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(Compare(p.zTest));
    glDepthMask(p.zWrite ? GL_TRUE : GL_FALSE);
  }
  if (blit || p.cull == CullMode::Off) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(p.cull == CullMode::Front ? GL_FRONT : GL_BACK);
  }
  // A target with depth alone has no colour to write, whatever the pass asks for.
  const GLboolean cw = p.colorWrite && !depthOnlyTarget ? GL_TRUE : GL_FALSE;
  glColorMask(cw, cw, cw, cw);
}

// Fills every uniform the program lists. Built-ins come from the draw call or the stored matrices
// and skip the property search. The program must already be in use, since these GL calls act on
// the current one.
void GlBackend::SetUniforms(const GlProgram& prog, const DrawCall& c) {
  const PropertySheet& globals = Shader::globals();
  const PropertySheet& props = c.material->properties();
  for (const GlUniform& u : prog.uniforms) {
    switch (u.builtin) {
      case Builtin::ObjectToWorld:
        glUniformMatrix4fv(u.location, 1, GL_FALSE, &c.model[0][0]);
        continue;
      case Builtin::WorldToObject: {
        Matrix4x4 inv = glm::inverse(c.model);
        glUniformMatrix4fv(u.location, 1, GL_FALSE, &inv[0][0]);
        continue;
      }
      case Builtin::MatrixV:
        glUniformMatrix4fv(u.location, 1, GL_FALSE, &view_[0][0]);
        continue;
      case Builtin::MatrixP:
        glUniformMatrix4fv(u.location, 1, GL_FALSE, &projection_[0][0]);
        continue;
      case Builtin::MatrixVP: {
        // Column vectors are used, so the view applies first and the projection second.
        Matrix4x4 vp = projection_ * view_;
        glUniformMatrix4fv(u.location, 1, GL_FALSE, &vp[0][0]);
        continue;
      }
      case Builtin::ReceiveShadows:
        glUniform1f(u.location, c.receiveShadows ? 1.0f : 0.0f);
        continue;
      case Builtin::None:
        break;
    }
    // The most specific value wins: the draw's block, then the material, then the globals.
    const PropertyValue* v = c.block ? c.block->Find(u.propertyId) : nullptr;
    if (!v) v = props.Find(u.propertyId);
    if (!v) v = globals.Find(u.propertyId);
    // Only values of kind Color are converted to linear; a plain vector reaches the shader as it
    // was set. A property found nowhere reads as zero.
    Vector4 vec = v ? (v->kind == PropertyKind::Color
                           ? Linear(Color(v->vector.x, v->vector.y, v->vector.z, v->vector.w))
                           : v->vector)
                    : Vector4(0);
    switch (u.type) {
      case GL_FLOAT:
        glUniform1f(u.location, vec.x);
        break;
      case GL_INT:
        glUniform1i(u.location, static_cast<int>(vec.x));
        break;
      case GL_FLOAT_VEC2:
        glUniform2f(u.location, vec.x, vec.y);
        break;
      case GL_FLOAT_VEC3:
        glUniform3f(u.location, vec.x, vec.y, vec.z);
        break;
      case GL_FLOAT_VEC4:
        glUniform4f(u.location, vec.x, vec.y, vec.z, vec.w);
        break;
      case GL_FLOAT_MAT4: {
        // A missing matrix, or a property of another kind, becomes identity, so that multiplying
        // by it changes nothing.
        Matrix4x4 m = v && v->kind == PropertyKind::Matrix ? v->matrix : Matrix4x4(1.0f);
        glUniformMatrix4fv(u.location, 1, GL_FALSE, &m[0][0]);
        break;
      }
      case GL_SAMPLER_2D:
      case GL_SAMPLER_CUBE: {
        // Must come before the unit is selected, because the lookup may switch the active unit to
        // upload something.
        GLuint tex = TextureFor(v ? v->texture.get() : nullptr, u.type);
        glActiveTexture(GL_TEXTURE0 + u.unit);
        glBindTexture(u.type == GL_SAMPLER_CUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, tex);
        break;
      }
      default:
        break;
    }
  }
}

// Draws one pass of one submesh. A null mesh or material, a pass or submesh out of range, an empty
// range or a program that is unavailable skips the draw silently and leaves it uncounted.
void GlBackend::Draw(const DrawCall& c) {
  if (!c.mesh || !c.material) return;
  // An override replaces only the shader; keywords and properties still come from the material.
  const Shader* shader = c.shaderOverride ? c.shaderOverride : c.material->shader();
  if (c.pass < 0 || c.pass >= shader->passCount()) return;
  GlMesh* mesh = MeshFor(*c.mesh);
  if (!mesh || c.subMesh < 0 || c.subMesh >= static_cast<int>(mesh->subMeshes.size())) return;
  // The range is in indices while GL wants bytes: with 4-byte indices, a range starting at 6
  // begins at byte 24.
  const GlMesh::Range r = mesh->subMeshes[c.subMesh];
  if (r.count == 0) return;
  GlProgram* prog = programs_.Get(*shader, c.pass, c.material->shaderKeywords());
  if (!prog) return;
  glUseProgram(prog->id);
  ApplyPass(shader->pass(c.pass), false);
  SetUniforms(*prog, c);
  glBindVertexArray(mesh->vao);
  // Streams a mesh lacks read these (normals up, white).
  glDrawElements(GL_TRIANGLES, r.count, GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(static_cast<uintptr_t>(r.first) * sizeof(uint32_t)));
  ++draws_;
}

void GlBackend::Blit(const Texture* source, RenderTexture* dest, const Material* material,
                     int pass) {
  // The camera's matrices are put back at the end, so draws after a blit still use them.
  const Matrix4x4 savedView = view_, savedProj = projection_;
  RenderTexture* savedTarget = target_;
  SetRenderTarget(dest);
  // The quad is already in clip space, so any other view or projection would move it off the
  // target.
  view_ = projection_ = Matrix4x4(1.0f);
  // The source goes in the block because the block is searched first, so it overrides a _MainTex
  // set on the material.
  PropertySheet block;
  // Non-owning: the source outlives the draw.
  block.SetTexture(
      ShaderProperty::ToID("_MainTex"),
      std::shared_ptr<Texture>(std::shared_ptr<Texture>(), const_cast<Texture*>(source)));
  DrawCall c;
  c.mesh = quad_.get();
  c.material = material ? material : blitMaterial_.get();
  c.block = &block;
  c.receiveShadows = false;
  const Shader* shader = c.material->shader();
  // With a shader of 3 passes, -1 runs 0 to 2 and 1 runs only pass 1. Every pass samples the same
  // source; none reads the result of the one before.
  const int first = pass < 0 ? 0 : pass, last = pass < 0 ? shader->passCount() - 1 : pass;
  GlMesh* mesh = MeshFor(*quad_);
  for (int p = first; p <= last && mesh; ++p) {
    if (p >= shader->passCount()) break;
    GlProgram* prog = programs_.Get(*shader, p, c.material->shaderKeywords());
    // One pass without a program does not stop the others.
    if (!prog) continue;
    c.pass = p;
    glUseProgram(prog->id);
    ApplyPass(shader->pass(p), true);
    SetUniforms(*prog, c);
    glBindVertexArray(mesh->vao);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    ++draws_;
  }
  view_ = savedView;
  projection_ = savedProj;
  // Blits leave dest as the target (Graphics::Blit makes it the active one).
  (void)savedTarget;
}

// Returns false, leaving out untouched, for an unusable target or an empty rectangle. Otherwise
// out holds width times height pixels, bottom row first as GL returns them.
bool GlBackend::ReadPixels(RenderTexture* source, const RectInt& rect, std::vector<Color32>& out) {
  GlTarget* t = TargetFor(source);
  if (!t || rect.width <= 0 || rect.height <= 0) return false;
  // Multisampled storage cannot be read directly, so the samples are merged first.
  t->Resolve();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t->readFbo());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const size_t n = static_cast<size_t>(rect.width) * rect.height;
  out.resize(n);
  if (t->depthOnly) {
    std::vector<float> depth(n);
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_DEPTH_COMPONENT, GL_FLOAT,
                 depth.data());
    for (size_t i = 0; i < n; ++i) {
      // Depth becomes a rounded grey level: 0.5 gives 127.5 + 0.5 = 128. The clamp keeps the cast
      // within a byte.
      uint8_t d = static_cast<uint8_t>(std::clamp(depth[i], 0.0f, 1.0f) * 255.0f + 0.5f);
      out[i] = {d, d, d, 255};
    }
  } else {
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  }
  // Resolving and reading changed the bindings; this restores both the read and draw framebuffers
  // for later draws.
  if (boundTarget_) glBindFramebuffer(GL_FRAMEBUFFER, boundTarget_->drawFbo());
  CheckErrors("a pixel read");
  return true;
}

void GlBackend::PresentToDefaultFramebuffer(int width, int height) {
  GlTarget& f = FrameTarget();
  f.Resolve();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Starts as linear, so a refused query leaves the shader to do the encoding.
  GLint encoding = GL_LINEAR;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT,
                                        GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &encoding);
  glGetError();  // Some drivers refuse the query on the default framebuffer: treat it as linear.
  // Exactly one side encodes: the window's framebuffer or the shader. Doing both would wash the
  // picture out, doing neither would darken it.
  const bool windowEncodes = encoding == GL_SRGB;
  if (windowEncodes)
    glEnable(GL_FRAMEBUFFER_SRGB);
  else
    glDisable(GL_FRAMEBUFFER_SRGB);
  glViewport(0, 0, width, height);
  glScissor(0, 0, width, height);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (present_) {
    glUseProgram(present_->id);
    for (const GlUniform& u : present_->uniforms) {
      if (u.type == GL_SAMPLER_2D) {
        glActiveTexture(GL_TEXTURE0 + u.unit);
        glBindTexture(GL_TEXTURE_2D, f.colorTex);
      } else if (u.type == GL_FLOAT) {
        glUniform1f(u.location, windowEncodes ? 0.0f : 1.0f);
      }
    }
    // Core profiles refuse to draw without a vertex array bound, even though this shader reads no
    // attributes.
    glBindVertexArray(emptyVao_);
    // The shader derives positions from the vertex number: 0, 1 and 2 give (-1,-1), (3,-1) and
    // (-1,3), one triangle that covers the whole window without a diagonal seam.
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  // Offscreen targets depend on this, so it is turned back on whichever way the window was
  // handled.
  glEnable(GL_FRAMEBUFFER_SRGB);
  // The window is now bound, not one of our targets; SetRenderTarget, which BeginFrame calls, must
  // run before more drawing.
  boundTarget_ = nullptr;
  CheckErrors("presenting");
}

// Call after presenting and before the buffers are swapped, since the back buffer's contents are
// undefined after a swap.
bool GlBackend::ReadDefaultFramebuffer(const RectInt& rect, std::vector<Color32>& out) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // A negative side counts as 0, so it cannot turn into a huge size.
  out.resize(static_cast<size_t>(std::max(rect.width, 0)) * std::max(rect.height, 0));
  glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  CheckErrors("reading the window");
  return true;
}

}  // namespace engine::gl
