/*
 * Builds the two shader programs, coloured and textured, and feeds them their matrix. Sources
 * become shader objects, then a linked program, and the members change only after a successful
 * link, so a failed rebuild leaves the earlier program usable. Call use() before setMatrix(),
 * since GL writes a uniform to whichever program is current.
 */
#include "engine/backends/gles2/GlesProgram.h"

#include "engine/base/Log.h"

namespace mv::sdl {
namespace {

const char* const kColorVertex = R"(
attribute vec2 a_position;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying vec4 v_color;
void main() {
    v_color = a_color;
    gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
}
)";

const char* const kColorFragment = R"(
precision mediump float;
varying vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

const char* const kTextureVertex = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    v_color = a_color;
    v_texCoord = a_texCoord;
    gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
}
)";

const char* const kTextureFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Returns 0 on failure, a name GL never gives a real shader; otherwise the caller owns the result.
GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // Zero-filled, so the log line is a valid string even if GL writes nothing.
        char info[1024] = {};
        glGetShaderInfoLog(shader, sizeof info - 1, nullptr, info);
        mv::log("gles: shader does not compile: %s", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlesProgram::~GlesProgram() {
    if (program_ != 0) glDeleteProgram(program_);
}

bool GlesProgram::build(ProgramKind kind) {
    const bool textured = kind == ProgramKind::Texture;
    GLuint vs = compile(GL_VERTEX_SHADER, textured ? kTextureVertex : kColorVertex);
    GLuint fs = compile(GL_FRAGMENT_SHADER, textured ? kTextureFragment : kColorFragment);
    // One stage can fail alone, so the one that compiled is deleted here.
    if (vs == 0 || fs == 0) {
        if (vs != 0) glDeleteShader(vs);
        if (fs != 0) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Slot bindings take effect at link time, so they must come before glLinkProgram.
    glBindAttribLocation(program, kAttribPosition, "a_position");
    glBindAttribLocation(program, kAttribColor, "a_color");
    if (textured) glBindAttribLocation(program, kAttribTexCoord, "a_texCoord");
    glLinkProgram(program);
    // Attached shaders are only marked for deletion and go with the program, so deleting the
    // program later frees them too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char info[1024] = {};
        glGetProgramInfoLog(program, sizeof info - 1, nullptr, info);
        mv::log("gles: program does not link: %s", info);
        glDeleteProgram(program);
        return false;
    }
    if (program_ != 0) glDeleteProgram(program_);
    program_ = program;
    matrixLocation_ = glGetUniformLocation(program, "u_mvp");
    samplerLocation_ = textured ? glGetUniformLocation(program, "u_texture") : -1;
    if (samplerLocation_ >= 0) {
        // The sampler is set once, to texture unit 0, and keeps that value until a relink. This
        // leaves the textured program current.
        glUseProgram(program);
        glUniform1i(samplerLocation_, 0);
    }
    return true;
}

void GlesProgram::use() const {
    glUseProgram(program_);
}

void GlesProgram::setMatrix(const float* mvp) const {
    // ES 2.0 accepts only GL_FALSE for transpose, so the matrix must already be column-major.
    glUniformMatrix4fv(matrixLocation_, 1, GL_FALSE, mvp);
}

}  // namespace mv::sdl
