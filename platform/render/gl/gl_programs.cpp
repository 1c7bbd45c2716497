/*
 * Turns shader pass sources into linked GL programs and keeps them for reuse. A lookup writes the
 * enabled keywords as #define lines, searches by shader, version, pass and those lines, and on a
 * miss compiles, links and lists the uniforms. A failed build is remembered, so it is logged once
 * and later lookups fall through to one shared error program. The GL context must be current
 * throughout, the destructor included.
 */
#include "platform/render/gl/gl_programs.h"

#include <tuple>

#include "platform/core/log.h"
#include "platform/render/property_sheet.h"
#include "platform/render/shader_sources.h"

namespace engine::gl {
namespace {

GLuint CompileStage(GLenum stage, const std::string& src, std::string* error) {
  GLuint s = glCreateShader(stage);
  const char* text = src.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    if (error)
      *error = std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log.c_str();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

Builtin BuiltinOf(const std::string& n) {
  if (n == "_ObjectToWorld") return Builtin::ObjectToWorld;
  if (n == "_WorldToObject") return Builtin::WorldToObject;
  if (n == "_MatrixV") return Builtin::MatrixV;
  if (n == "_MatrixP") return Builtin::MatrixP;
  if (n == "_MatrixVP") return Builtin::MatrixVP;
  if (n == "_ReceiveShadows") return Builtin::ReceiveShadows;
  return Builtin::None;
}

}  // namespace

ProgramCache::~ProgramCache() { Clear(); }

// Also forgets the failures, so the next lookup compiles those passes again. Pointers handed out
// by Get are dead afterwards.
void ProgramCache::Clear() {
  for (auto& [k, p] : programs_)
    if (p && p->id) glDeleteProgram(p->id);
  programs_.clear();
  if (error_ && error_->id) glDeleteProgram(error_->id);
  error_.reset();
  errorTried_ = false;
  failed_.clear();
}

std::unique_ptr<GlProgram> ProgramCache::Build(const std::string& vertex,
                                               const std::string& fragment,
                                               const std::string& defines, std::string* error) {
  // GLSL wants #version first; the defines precede the common code so that it and the pass source
  // can both test them.
  const std::string head = "#version 330 core\n" + defines + shadersrc::kCommon;
  GLuint vs = CompileStage(GL_VERTEX_SHADER, head + vertex, error);
  if (!vs) return nullptr;
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, head + fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return nullptr;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  glLinkProgram(prog);
  // Still attached, the shaders are only flagged here; GL frees them with the program, also when
  // the link failed.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetProgramInfoLog(prog, sizeof log, nullptr, log);
    if (error) *error = std::string("link: ") + log;
    glDeleteProgram(prog);
    return nullptr;
  }
  auto p = std::make_unique<GlProgram>();
  p->id = prog;
  // glUniform1i writes to the program in use, so this one is bound and left bound; a caller must
  // bind its own program after a build.
  glUseProgram(prog);
  GLint count = 0;
  glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
  int unit = 0;
  for (GLint i = 0; i < count; ++i) {
    char name[128];
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(prog, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
    GlUniform u;
    u.location = glGetUniformLocation(prog, name);
    if (u.location < 0) continue;
    u.type = type;
    u.builtin = BuiltinOf(name);
    u.propertyId = ShaderProperty::ToID(name);
    if (type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE) {
      // Samplers are numbered 0, 1, 2 in listing order, whatever plain uniforms lie between them.
      u.unit = unit++;
      glUniform1i(u.location, u.unit);
    }
    p->uniforms.push_back(u);
  }
  return p;
}

GlProgram* ProgramCache::Get(const Shader& shader, int pass,
                             const std::set<std::string>& materialKeywords) {
  std::string defines;
  for (const auto& k : materialKeywords) defines += "#define " + k + " 1\n";
  for (const auto& k : Shader::globalKeywords())
    if (!materialKeywords.count(k)) defines += "#define " + k + " 1\n";
  // Material keyword A with global B gives the same text as a material enabling both, so they
  // share a program. A new shader version misses the cache, and so gets a fresh try after a
  // failure.
  Key key{shader.id(), shader.version(), pass, defines};
  auto it = programs_.find(key);
  if (it != programs_.end()) return it->second.get();
  // A pass index out of range is neither built nor logged; it goes straight to the error program.
  if (!failed_.count(key) && pass >= 0 && pass < shader.passCount()) {
    const ShaderPass& sp = shader.pass(pass);
    std::string error;
    auto p = Build(sp.vertex, sp.fragment, defines, &error);
    if (p) return (programs_[key] = std::move(p)).get();
    failed_.insert(key);
    Log::Error("Shader '" + shader.name() + "' pass " + std::to_string(pass) +
               " does not compile; drawing it magenta: " + error);
  }
  // Tried once until Clear, so a broken error shader is not recompiled on every lookup.
  if (!errorTried_) {
    errorTried_ = true;
    Shader* e = Shader::TryFind("Hidden/Error");
    if (e && e->passCount() > 0)
      error_ = Build(e->pass(0).vertex, e->pass(0).fragment, "", nullptr);
  }
  return error_.get();
}

}  // namespace engine::gl
