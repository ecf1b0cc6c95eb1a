#pragma once
// The few shader programs the renderer needs, written in GLSL ES 1.00 so they run on any
// OpenGL ES 2.0 device. Every program binds its attributes to the same fixed slots, so a vertex
// layout set up once works with each of them.

#include <GLES2/gl2.h>

#include <string>

namespace mv::sdl {

enum AttributeSlot : GLuint {
    kAttribPosition = 0,  // vec2, design points
    kAttribColor = 1,     // vec4
    kAttribTexCoord = 2,  // vec2
};

enum class ProgramKind {
    Color,    // position and colour, no texture: colour layers, gradients, the drawing facade
    Texture,  // position, colour and a texture: sprites, labels, particles, render textures
};

class GlesProgram {
public:
    GlesProgram() = default;
    ~GlesProgram();
    GlesProgram(const GlesProgram&) = delete;
    GlesProgram& operator=(const GlesProgram&) = delete;

    // Compiles and links one of the built-in programs; false (and a log line) on failure.
    bool build(ProgramKind kind);
    void use() const;
    // Column-major 4x4 matrix taking design points to clip space.
    void setMatrix(const float* mvp) const;
    GLuint id() const { return program_; }
    // The context the program lived in is gone: forget it without a GL call.
    void forget() { program_ = 0; }

private:
    GLuint program_ = 0;
    GLint matrixLocation_ = -1;
    GLint samplerLocation_ = -1;
};

}  // namespace mv::sdl
