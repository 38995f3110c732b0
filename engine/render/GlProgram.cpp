// Compiling and linking shader programs.
#include "engine/render/GlProgram.h"

#include <vector>

namespace fl {

namespace {

// Returns 0 with the log in error when the stage fails; otherwise the caller owns the shader. The
// header is passed as a separate first string because the version line must precede all other
// code.
GLuint Compile(GLenum stage, const char* source, bool gles, std::string& error) {
    const char* header =
        gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    const char* parts[2] = {header, source};
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so that an empty log still reads as a terminated string.
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

// Uniform and id are of use only after this has returned true; on failure no program is left
// behind.
bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, bool gles, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, gles, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, gles, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion here and go away with the program, so this
    // needs no separate case for a failed link.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetProgramInfoLog(program_, length, nullptr, log.data());
        error = std::string("shader link: ") + log.data();
        glDeleteProgram(program_);
        // Back to 0, so the destructor does not delete the same name again.
        program_ = 0;
        return false;
    }
    return true;
}

}  // namespace fl
