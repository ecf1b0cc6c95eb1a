// The yardstick of the process benchmarks: the least a program can do to show a GLES2 window of a
// given size with SDL2. It clears and swaps, and draws one full-window quad a frame, nothing else.
// Usage: bare_window WIDTH HEIGHT FRAMES

#include <SDL.h>
#include <SDL_opengles2.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The null length array tells GL that the source ends at its terminating zero.
GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bare_window WIDTH HEIGHT FRAMES\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    const long frames = std::atol(argv[3]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both. Depth and stencil ask for no bits, since one flat quad needs neither.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    // Interval 0 lets a swap return without waiting for the display's refresh, so the loop isn't
    // paced by it.
    SDL_GL_SetSwapInterval(0);

    GLuint program = glCreateProgram();
    glAttachShader(program,
                   compile(GL_VERTEX_SHADER,
                           "attribute vec2 p; void main() { gl_Position = vec4(p, 0, 1); }"));
    glAttachShader(
        program,
        compile(GL_FRAGMENT_SHADER,
                "precision mediump float; void main() { gl_FragColor = vec4(.2, .3, .5, 1); }"));
    // A binding takes effect only at the next link, so it comes before glLinkProgram; slot 0 is
    // the one enabled and filled below.
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    glUseProgram(program);
    // Clip-space corners in strip order: the first three make one triangle, the last three the
    // other, covering the window at any size.
    const GLfloat quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glEnableVertexAttribArray(0);
    // No buffer is bound, so GL keeps a pointer to this array and reads it at each draw; it must
    // outlive the loop.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);

    // A count of zero or less, or text atol can't read, draws nothing and still exits with 0.
    for (long i = 0; i < frames; ++i) {
        SDL_Event e;
        // Events are drained and dropped, so a close request doesn't end the run; only the frame
        // count does.
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.1f, 0.1f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(window);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
