// Keeps the leak checker to our own code in the window tests. The GL driver (Mesa) and SDL's
// D-Bus connection keep a few allocations for the life of the process; leaks inside those
// system libraries are not ours to fix. The driver is pinned in memory (never unloaded) so that
// what it allocated can be traced to it by name instead of to an unknown module.

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libEGL_mesa.so\n"
           "leak:libEGL.so\n"
           "leak:libgbm.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libdbus-1.so\n"
           "leak:libX11.so\n";
}

namespace {

class SystemLibraries : public ::testing::Environment {
public:
    void SetUp() override {
        for (const char* library : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLX_mesa.so.0",
                                    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                    "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
            dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
    // Closes what SDL keeps open for the whole process (its D-Bus connection among it).
    void TearDown() override { SDL_Quit(); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SystemLibraries);

}  // namespace
