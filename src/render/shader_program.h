// A linked GLSL program built from embedded sources. Build failures come back as text naming the
// program, the failing stage and the driver's log, with the source lines the log points at.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/gl_objects.h"

namespace molvar {

class ShaderProgram {
 public:
  // Every source gets the same "#version 330 core" preamble plus `defines`, so stages of one program
  // agree on their switches.
  struct Sources {
    std::string_view name;
    std::string_view vertex;
    std::string_view fragment;
    std::string defines;  // "#define NAME 1\n" lines
  };

  // An empty result means success; otherwise the reason.
  std::string build(const Sources& sources);

  bool valid() const { return static_cast<bool>(program_); }
  void use() const { glUseProgram(program_.get()); }
  GLuint id() const { return program_.get(); }

  GLint location(const char* name);
  void set(const char* name, int value);
  void set(const char* name, float value);
  void set(const char* name, const glm::vec2& value);
  void set(const char* name, const glm::vec3& value);
  void set(const char* name, const glm::vec4& value);
  void set(const char* name, const glm::mat4& value);
  void set(const char* name, const glm::mat3& value);

 private:
  gl::Program program_;
  std::unordered_map<std::string, GLint> locations_;
};

// The numbered source lines that a driver log mentions ("0:12(3): error" or "ERROR: 0:12:"), for
// messages a developer can act on.
std::string annotateShaderLog(std::string_view log, std::string_view source);

}  // namespace molvar
