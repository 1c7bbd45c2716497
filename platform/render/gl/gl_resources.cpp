/*
 * Copies meshes, textures and render targets into GL objects and frees them again. Uploads create
 * their objects on first use and refill the same names later, while a target is torn down and
 * rebuilt whole. A multisampled target has two framebuffers: drawing goes to the multisampled one,
 * and Resolve copies its colour into the texture that shaders sample. Destructors look at the
 * shared alive flag first, because without the backend there is no context to delete in. The
 * uploads and Create change GL bindings and do not restore them.
 */
#include "platform/render/gl/gl_resources.h"

#include <cmath>

#include "platform/core/log.h"

namespace engine::gl {

// The sRGB curve: a short linear piece near black, then a power. For example 0.5 becomes ((0.5 +
// 0.055) / 1.055) ^ 2.4, about 0.214.
float SrgbToLinear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

namespace {

// Interleaved vertex: position 3, normal 3, tangent 4, colour 4, uv0..uv3 2 each.
constexpr int kFloatsPerVertex = 22;
// Offsets count floats, not bytes, and each is the sum of the sizes before it: colour starts at 3
// + 3 + 4 = 10, and uv3 at 14 + 2 * 3 = 20, filling the last two of the 22.
constexpr int kOffNormal = 3, kOffTangent = 6, kOffColor = 10, kOffUv = 14;

}  // namespace

GlMesh::~GlMesh() {
  if (!*alive_) return;
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ebo);
}

// The attribute layout is recorded in the vertex array once, on the first upload; later uploads
// only replace the contents of the two buffers. A mesh that fails the check leaves the earlier
// upload as it was.
bool GlMesh::Upload(const Mesh& m) {
  if (!m.CheckDrawable()) return false;
  if (!vao) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    auto attrib = [&](GLuint loc, GLint size, int offset) {
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(
          loc, size, GL_FLOAT, GL_FALSE, stride,
          reinterpret_cast<const void*>(static_cast<uintptr_t>(offset * sizeof(float))));
    };
    attrib(0, 3, 0);
    attrib(1, 3, kOffNormal);
    attrib(2, 4, kOffTangent);
    attrib(3, 4, kOffColor);
    for (int c = 0; c < 4; ++c) attrib(4 + c, 2, kOffUv + 2 * c);
  } else {
    // The vertex array brings its index buffer binding back with it, but the GL_ARRAY_BUFFER
    // binding is not part of it and has to be set again for glBufferData below.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
  }
  const size_t n = m.vertices().size();
  std::vector<float> data(n * kFloatsPerVertex);
  const auto& nrm = m.normals();
  const auto& tan = m.tangents();
  const auto& col = m.colors();
  for (size_t i = 0; i < n; ++i) {
    float* v = &data[i * kFloatsPerVertex];
    const Vector3& p = m.vertices()[i];
    v[0] = p.x, v[1] = p.y, v[2] = p.z;
    // A missing stream gets a constant: normal up, tangent along x, white, uv 0. A stream that is
    // present is read at every vertex index, so it must be as long as the positions.
    Vector3 nn = nrm.empty() ? Vector3(0, 1, 0) : nrm[i];
    v[3] = nn.x, v[4] = nn.y, v[5] = nn.z;
    Vector4 t = tan.empty() ? Vector4(1, 0, 0, 1) : tan[i];
    v[6] = t.x, v[7] = t.y, v[8] = t.z, v[9] = t.w;
    // Vertex colours are authored sRGB, like every colour the game writes.
    Color c = col.empty() ? Color::white() : col[i];
    v[10] = SrgbToLinear(c.r), v[11] = SrgbToLinear(c.g), v[12] = SrgbToLinear(c.b), v[13] = c.a;
    for (int ch = 0; ch < 4; ++ch) {
      const auto& uv = m.uv(ch);
      Vector2 u = uv.empty() ? Vector2(0) : uv[i];
      v[kOffUv + 2 * ch] = u.x;
      v[kOffUv + 2 * ch + 1] = u.y;
    }
  }
  std::vector<uint32_t> indices;
  subMeshes.clear();
  for (int s = 0; s < m.subMeshCount(); ++s) {
    const auto& t = m.GetTriangles(s);
    // All sub-meshes share one index buffer, and first counts indices, not bytes. Triangle lists
    // of 6 and 3 indices give the ranges {0, 6} and {6, 3}.
    subMeshes.push_back({static_cast<GLsizei>(indices.size()), static_cast<GLsizei>(t.size())});
    indices.insert(indices.end(), t.begin(), t.end());
  }
  const GLenum usage = m.isDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW;
  const GLsizeiptr vb = static_cast<GLsizeiptr>(data.size() * sizeof(float));
  const GLsizeiptr ib = static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t));
  // A fresh store each upload (orphaning), so a streamed mesh never waits on the last frame.
  glBufferData(GL_ARRAY_BUFFER, vb, data.empty() ? nullptr : data.data(), usage);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, ib, indices.empty() ? nullptr : indices.data(), usage);
  vboBytes = vb;
  eboBytes = ib;
  return true;
}

namespace {

GLint WrapOf(TextureWrapMode w) {
  switch (w) {
    case TextureWrapMode::Clamp:
      return GL_CLAMP_TO_EDGE;
    case TextureWrapMode::Mirror:
      return GL_MIRRORED_REPEAT;
    default:
      return GL_REPEAT;
  }
}

// The mipmap filter is chosen only when the caller has built the mip levels: GL treats a texture
// with a mipmap filter and missing levels as incomplete, and it would not sample its image.
void SetSampling(GLenum target, const Texture& t, bool mipmaps) {
  GLint mag = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint min = t.filterMode == FilterMode::Point ? GL_NEAREST
              : mipmaps                         ? GL_LINEAR_MIPMAP_LINEAR
                                                : GL_LINEAR;
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, WrapOf(t.wrapMode));
  glTexParameteri(target, GL_TEXTURE_WRAP_T, WrapOf(t.wrapMode));
  glTexParameteri(target, GL_TEXTURE_WRAP_R, WrapOf(t.wrapMode));
}

}  // namespace

GlTexture::~GlTexture() {
  if (*alive_ && id) glDeleteTextures(1, &id);
}

void GlTexture::Upload(const Texture2D& t) {
  if (!id) glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The sRGB format makes the GPU decode colour on sampling; data marked linear, which must reach
  // the shader unchanged, gets the plain format.
  glTexImage2D(GL_TEXTURE_2D, 0, t.linear() ? GL_RGBA8 : GL_SRGB8_ALPHA8, t.width(), t.height(), 0,
               GL_RGBA, GL_UNSIGNED_BYTE, t.GetPixels32().data());
  const bool mips = t.filterMode == FilterMode::Trilinear;
  if (mips) glGenerateMipmap(GL_TEXTURE_2D);
  SetSampling(GL_TEXTURE_2D, t, mips);
}

void GlTexture::Upload(const Cubemap& c) {
  if (!id) glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_CUBE_MAP, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The six GL face targets are consecutive from +X, in the order +X, -X, +Y, -Y, +Z, -Z, so
  // Cubemap::Face must keep that order. Faces are square, hence width twice.
  for (int f = 0; f < 6; ++f)
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_SRGB8_ALPHA8, c.width(), c.width(), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, c.face(static_cast<Cubemap::Face>(f)).data());
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

GlTarget::~GlTarget() {
  if (*alive_) Destroy();
}

// GL ignores the name 0 in deletes, so this also works on a target that is empty or half built.
// Zeroing the names makes a second call harmless.
void GlTarget::Destroy() {
  GLuint fbos[] = {fbo, msaaFbo};
  glDeleteFramebuffers(2, fbos);
  GLuint texs[] = {colorTex, depthTex};
  glDeleteTextures(2, texs);
  GLuint rbs[] = {depthRb, msaaColor, msaaDepth};
  glDeleteRenderbuffers(3, rbs);
  fbo = msaaFbo = colorTex = depthTex = depthRb = msaaColor = msaaDepth = 0;
}

bool GlTarget::Create(const RenderTextureDescriptor& d, bool srgb) {
  Destroy();
  width = d.width;
  height = d.height;
  depthOnly = d.format == RenderTextureFormat::Depth;
  // Depth-only targets stay single-sampled, since Resolve copies colour alone and would never fill
  // depthTex.
  samples = depthOnly ? 1 : d.antiAliasing;
  GLenum colorFormat = d.format == RenderTextureFormat::ARGBHalf ? GL_RGBA16F
                       : d.format == RenderTextureFormat::R8     ? GL_R8
                       : srgb                                    ? GL_SRGB8_ALPHA8
                                                                 : GL_RGBA8;
  // Anything but 16 means 24 bits. With 0 a colour target gets no depth buffer below, but a
  // depth-only target still gets 24 bits.
  GLenum depthFormat = d.depthBufferBits == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  if (depthOnly) {
    glGenTextures(1, &depthTex);
    glBindTexture(GL_TEXTURE_2D, depthTex);
    glTexImage2D(GL_TEXTURE_2D, 0, depthFormat, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTex, 0);
    // With no colour attachment, the draw and read buffers must be none, or GL 3.3 reports the
    // framebuffer as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  } else {
    glGenTextures(1, &colorTex);
    glBindTexture(GL_TEXTURE_2D, colorTex);
    glTexImage2D(GL_TEXTURE_2D, 0, colorFormat, width, height, 0, GL_RGBA,
                 colorFormat == GL_RGBA16F ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
    // With multisampling, depth belongs to msaaFbo instead, where the drawing happens; this
    // framebuffer then only receives resolved colour.
    if (d.depthBufferBits > 0 && samples <= 1) {
      glGenRenderbuffers(1, &depthRb);
      glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
      glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, width, height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    }
  }
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok && samples > 1) {
    glGenFramebuffers(1, &msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    glGenRenderbuffers(1, &msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colorFormat, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    // The attachments of one framebuffer must agree in sample count, so depth is multisampled like
    // the colour.
    if (d.depthBufferBits > 0) {
      glGenRenderbuffers(1, &msaaDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat, width, height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    }
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  if (!ok) {
    Log::Error("Render target " + std::to_string(width) + " x " + std::to_string(height) +
               " is not supported by the driver");
    Destroy();
  }
  return ok;
}

// Rebinds the read and draw framebuffers, so a caller that goes on drawing must bind its target
// again. The dirty flag spares a second copy when nothing was drawn in between.
void GlTarget::Resolve() {
  if (!msaaFbo || !dirty) return;
  dirty = false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  // The stored values are already encoded, so the copy runs with sRGB conversion off. It is
  // switched on afterwards whatever it was before, as later draws into sRGB targets rely on it.
  glDisable(GL_FRAMEBUFFER_SRGB);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glEnable(GL_FRAMEBUFFER_SRGB);
}

}  // namespace engine::gl
