// Keeps the leak checker of sanitizer builds to our own code. SDL's X11 video opens a D-Bus
// connection whose library keeps an allocation for the life of the process; that one leak inside
// libdbus is not ours to fix.
#ifdef MIRAVEL_HAS_WINDOW
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif
