/* Preloaded into a process under measurement (LD_PRELOAD): notes on standard error, with the
   drawable's size, the moment the first frame is handed to the screen, then passes every swap on
   to SDL. Works the same on the game and on the bare window, so their figures compare. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*real)(SDL_Window*) = NULL;
    static int shown = 0;
    if (!real) real = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    if (!shown) {
        shown = 1;
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        fprintf(stderr, "probe: first frame %ld.%09ld %dx%d\n", (long)now.tv_sec, now.tv_nsec, w, h);
        fflush(stderr);
    }
}
