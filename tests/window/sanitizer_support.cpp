// Keeps the leak checker to our own code in the window tests. SDL's X11 video opens a D-Bus
// connection whose library keeps an allocation for the life of the process; that one leak
// inside libdbus is not ours to fix.

// Built only with the window backend.
#ifdef MIRAVEL_HAS_WINDOW

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

#endif  // MIRAVEL_HAS_WINDOW
