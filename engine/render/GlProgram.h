// GlProgram: one linked GL shader program and its uniform locations. Sources are written once in
// the common part of GLSL 3.30 and GLSL ES 3.00; the version line (and precision, on ES) is added here.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace fl {

class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False and `error` (with the compiler's log) when a stage does not compile or link.
    bool Build(const char* vertexSource, const char* fragmentSource, bool gles, std::string& error);
    GLuint id() const { return program_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

  private:
    GLuint program_ = 0;
};

}  // namespace fl
