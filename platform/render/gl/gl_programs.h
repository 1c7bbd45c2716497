#pragma once
// Compiled shader programs for the OpenGL backend: one per shader pass and set of enabled
// keywords, built on first use. The active uniforms of each program are listed once at link
// time with the property id they read, so a draw only walks that list.
#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/render/shader.h"

namespace engine::gl {

enum class Builtin : uint8_t {
  None,
  ObjectToWorld,
  WorldToObject,
  MatrixV,
  MatrixP,
  MatrixVP,
  ReceiveShadows
};

struct GlUniform {
  GLint location = -1;
  GLenum type = 0;
  int propertyId = -1;
  int unit = -1;  // texture unit of a sampler
  Builtin builtin = Builtin::None;
};

struct GlProgram {
  GLuint id = 0;
  std::vector<GlUniform> uniforms;
};

class ProgramCache {
 public:
  ~ProgramCache();
  // The program of a shader pass with these keywords; the error program when it does not build
  // (one log line per shader pass and keyword set); null only when even that fails.
  GlProgram* Get(const Shader& shader, int pass, const std::set<std::string>& materialKeywords);
  // A program from raw sources (the backend's own present pass), or null.
  std::unique_ptr<GlProgram> Build(const std::string& vertex, const std::string& fragment,
                                   const std::string& defines, std::string* error);
  void Clear();

 private:
  struct Key {
    int shader;
    uint64_t version;
    int pass;
    std::string keywords;
    bool operator<(const Key& o) const {
      return std::tie(shader, version, pass, keywords) <
             std::tie(o.shader, o.version, o.pass, o.keywords);
    }
  };
  std::map<Key, std::unique_ptr<GlProgram>> programs_;
  std::unique_ptr<GlProgram> error_;
  bool errorTried_ = false;
  std::set<Key> failed_;
};

}  // namespace engine::gl
