/* Preloaded into a process under measurement (LD_PRELOAD): notes on standard error, with the
   drawable's size, the moment the first frame is handed to the screen, and the moment of the first
   frame whose centre is not black (the first picture: the game's main page, the bare window's
   quad), and the first frame handed to the screen after the process drew anything in it (its first
   glDrawArrays or glDrawElements: a clear alone is not a drawn frame). Every swap and draw is
   passed on. Works the same on the game and on the bare window, so
   their figures compare. */
#define _GNU_SOURCE
#include <SDL.h>
#include <SDL_opengles2.h>
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

static void note(const char* what, SDL_Window* window) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    fprintf(stderr, "probe: %s %ld.%09ld %dx%d\n", what, (long)now.tv_sec, now.tv_nsec, w, h);
    fflush(stderr);
}

static int drew = 0;

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    static void (*real)(GLenum, GLint, GLsizei) = NULL;
    if (!real) real = (void (*)(GLenum, GLint, GLsizei))dlsym(RTLD_NEXT, "glDrawArrays");
    drew = 1;
    real(mode, first, count);
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    static void (*real)(GLenum, GLsizei, GLenum, const void*) = NULL;
    if (!real)
        real = (void (*)(GLenum, GLsizei, GLenum, const void*))dlsym(RTLD_NEXT, "glDrawElements");
    drew = 1;
    real(mode, count, type, indices);
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*real)(SDL_Window*) = NULL;
    static int shown = 0, pictured = 0, drawn = 0;
    const int drewThisFrame = drew;
    if (!real) real = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    int picture = 0;
    if (!pictured) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        unsigned char px[4] = {0, 0, 0, 0};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadPixels(w / 2, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        picture = px[0] > 8 || px[1] > 8 || px[2] > 8;
    }
    real(window);
    if (!shown) {
        shown = 1;
        note("first frame", window);
    }
    if (drewThisFrame && !drawn) {
        drawn = 1;
        note("first drawn", window);
    }
    if (picture && !pictured) {
        pictured = 1;
        note("first picture", window);
    }
}
