/*
 * Compiles a vertex and a fragment stage with a shared prefix, links them and keeps the program
 * with a cache of its uniform locations. A failure on the way deletes the GL objects made so far
 * and comes back as text, with compile logs quoting the source lines they mention. The setters
 * write to whichever program is current, so build and then use come before them.
 */
#include "render/shader_program.h"

#include <glm/gtc/type_ptr.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

namespace molvar {
namespace {

constexpr std::string_view kPreamble = "#version 330 core\n";
// Lines of context shown on each side of a line that the log names.
constexpr int kContextLines = 1;

std::string shaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // A length of 0 means there is no log; the buffer still gets one byte, which the trimming below
  // removes.
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

std::string programLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  glGetProgramInfoLog(program, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

// Holds either a shader the caller must delete, or 0 and the reason.
struct CompiledShader {
  GLuint shader = 0;
  std::string error;
};

CompiledShader compile(GLenum stage, const std::string& source, std::string_view programName) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return {shader, {}};
  const std::string log = shaderLog(shader);
  glDeleteShader(shader);
  const char* stageName = stage == GL_VERTEX_SHADER ? "vertex" : "fragment";
  return {0, "shader program '" + std::string(programName) + "': the " + stageName +
                 " stage did not compile:\n" + annotateShaderLog(log, source)};
}

}  // namespace

std::string annotateShaderLog(std::string_view log, std::string_view source) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start <= source.size();) {
    // The last line has no newline, so find gives npos and min clamps it to the end; start then
    // passes source.size() and the loop stops.
    const std::size_t end = std::min(source.find('\n', start), source.size());
    lines.push_back(source.substr(start, end - start));
    start = end + 1;
  }
  // Mesa writes "0:12(3): error", others "ERROR: 0:12: ..." or "0(12) : error".
  static const std::regex kLineReference(R"((?:^|\s)\d+[:(](\d+)[):(])");
  // A set lists each line once and in ascending order, however often the log names it.
  std::set<int> named;
  const std::string text(log);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kLineReference); it != std::sregex_iterator();
       ++it) {
    named.insert(std::stoi((*it)[1]));
  }
  std::ostringstream out;
  out << text;
  if (!named.empty()) out << "\nat:";
  for (const int line : named) {
    for (int n = std::max(1, line - kContextLines); n <= line + kContextLines; ++n) {
      if (n > static_cast<int>(lines.size())) break;
      out << "\n" << (n == line ? "> " : "  ") << n << " | " << lines[static_cast<std::size_t>(n - 1)];
    }
  }
  return out.str();
}

std::string ShaderProgram::build(const Sources& sources) {
  // The old program and its locations go first, so a failed build leaves the object invalid rather
  // than holding the previous program.
  program_.reset();
  locations_.clear();
  // GLSL wants the version line ahead of the defines. The prefix is part of the text given to
  // compile, so the driver's line numbers match the lines annotateShaderLog counts.
  const std::string prefix = std::string(kPreamble) + sources.defines;
  CompiledShader vertex = compile(GL_VERTEX_SHADER, prefix + std::string(sources.vertex), sources.name);
  if (!vertex.error.empty()) return vertex.error;
  CompiledShader fragment = compile(GL_FRAGMENT_SHADER, prefix + std::string(sources.fragment), sources.name);
  if (!fragment.error.empty()) {
    glDeleteShader(vertex.shader);
    return fragment.error;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex.shader);
  glAttachShader(program, fragment.shader);
  glLinkProgram(program);
  // A shader still attached is only marked for deletion, so GL frees both together with the
  // program.
  glDeleteShader(vertex.shader);
  glDeleteShader(fragment.shader);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string log = programLog(program);
    glDeleteProgram(program);
    return "shader program '" + std::string(sources.name) + "' did not link:\n" + log;
  }
  program_ = gl::Program(program);
  return {};
}

GLint ShaderProgram::location(const char* name) {
  const auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  const GLint location = glGetUniformLocation(program_.get(), name);
  // A name the program lacks is cached as -1 too, and glUniform calls silently ignore that
  // location.
  locations_.emplace(name, location);
  return location;
}

void ShaderProgram::set(const char* name, int value) { glUniform1i(location(name), value); }
void ShaderProgram::set(const char* name, float value) { glUniform1f(location(name), value); }
void ShaderProgram::set(const char* name, const glm::vec2& value) {
  glUniform2fv(location(name), 1, glm::value_ptr(value));
}
void ShaderProgram::set(const char* name, const glm::vec3& value) {
  glUniform3fv(location(name), 1, glm::value_ptr(value));
}
void ShaderProgram::set(const char* name, const glm::vec4& value) {
  glUniform4fv(location(name), 1, glm::value_ptr(value));
}
void ShaderProgram::set(const char* name, const glm::mat4& value) {
  // GL_FALSE because glm already stores matrices by column, as GL expects.
  glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(value));
}
void ShaderProgram::set(const char* name, const glm::mat3& value) {
  glUniformMatrix3fv(location(name), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace molvar
