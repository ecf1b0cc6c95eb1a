/*
 * Replaces the global operator new and the C library's file calls with versions that add to a
 * counter of the calling thread and then do the real work. A test reads threadCounts before and
 * after a piece of code and compares the two. With tracing on, a counted call can also print its
 * call stack to stderr, which shows where an unexpected one came from. The file calls are passed
 * on to the next definition of the same name, found by dlsym.
 */
#include "CountingHooks.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
// Per thread, so work on other threads doesn't show in a test's numbers and the increments need no
// lock. The counters are never set back; only differences between two readings mean something.
thread_local uint64_t tAllocations = 0;
thread_local uint64_t tFileCalls = 0;
thread_local bool tTrace = false;
// Set while a trace is being printed: backtrace and fprintf may themselves allocate or open files,
// which would come back into trace without end.
thread_local bool tInTrace = false;

void trace(const char* what) {
    if (!tTrace || tInTrace) return;
    tInTrace = true;
    void* frames[24];
    const int n = backtrace(frames, 24);
    std::fprintf(stderr, "--- %s\n", what);
    // Writes straight to descriptor 2; backtrace_symbols would allocate its result.
    backtrace_symbols_fd(frames, n, 2);
    tInTrace = false;
}

void* allocate(std::size_t size) {
    ++tAllocations;
    trace("allocation");
    // malloc, since using new here would call this function again. A size of 0 becomes 1 because
    // malloc(0) may return null, while operator new must give a valid pointer.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    ++tAllocations;
    trace("allocation");
    const std::size_t a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment, as C11 asks of aligned_alloc: 40
    // bytes aligned to 32 become 64.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

void fileCall(const char* what) {
    ++tFileCalls;
    trace(what);
}

template <typename F>
F next(const char* name) {
    // RTLD_NEXT searches the libraries after this one, so it finds the C library's function; a
    // plain lookup could return the hook itself and recurse.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

tap_test::Counts tap_test::threadCounts() {
    return Counts{tAllocations, tFileCalls};
}

void tap_test::setTrace(bool on) {
    tTrace = on;
}

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++tAllocations;
    // This form reports failure by returning null; being noexcept, it can't go through allocate,
    // which throws.
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++tAllocations;
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    // Every operator new here takes its memory from malloc or aligned_alloc, and free releases
    // both, so the delete forms need neither size nor alignment. Releases are not counted.
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

// The file-system entry points, counted and passed on to the C library.
extern "C" {
int open(const char* path, int flags, ...) {
    // Counting and tracing come before the real call, so nothing a trace does can overwrite the
    // errno that call leaves for its caller.
    fileCall("open");
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        // The mode is a variadic argument, so it has to be fetched here and passed on for a
        // created file to get the caller's permissions.
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    // The static makes dlsym run on the first call only; later calls reuse the pointer.
    static auto real = next<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
}
// A symbol of its own in glibc: code built for 64-bit file offsets may call this name instead of
// open, and would go uncounted without this hook. The same holds for the other names ending in 64.
int open64(const char* path, int flags, ...) {
    fileCall("open64");
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    static auto real = next<int (*)(const char*, int, ...)>("open64");
    return real(path, flags, mode);
}
int openat(int dir, const char* path, int flags, ...) {
    fileCall("openat");
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    static auto real = next<int (*)(int, const char*, int, ...)>("openat");
    return real(dir, path, flags, mode);
}
FILE* fopen(const char* path, const char* mode) {
    fileCall("fopen");
    static auto real = next<FILE* (*)(const char*, const char*)>("fopen");
    return real(path, mode);
}
FILE* fopen64(const char* path, const char* mode) {
    fileCall("fopen64");
    static auto real = next<FILE* (*)(const char*, const char*)>("fopen64");
    return real(path, mode);
}
int access(const char* path, int mode) {
    fileCall("access");
    static auto real = next<int (*)(const char*, int)>("access");
    return real(path, mode);
}
int stat(const char* path, struct stat* out) {
    fileCall("stat");
    static auto real = next<int (*)(const char*, struct stat*)>("stat");
    return real(path, out);
}
int lstat(const char* path, struct stat* out) {
    fileCall("lstat");
    static auto real = next<int (*)(const char*, struct stat*)>("lstat");
    return real(path, out);
}
int stat64(const char* path, struct stat64* out) {
    fileCall("stat64");
    static auto real = next<int (*)(const char*, struct stat64*)>("stat64");
    return real(path, out);
}
int lstat64(const char* path, struct stat64* out) {
    fileCall("lstat64");
    static auto real = next<int (*)(const char*, struct stat64*)>("lstat64");
    return real(path, out);
}
int fstatat(int dir, const char* path, struct stat* out, int flags) {
    fileCall("fstatat");
    static auto real = next<int (*)(int, const char*, struct stat*, int)>("fstatat");
    return real(dir, path, out, flags);
}
int fstatat64(int dir, const char* path, struct stat64* out, int flags) {
    fileCall("fstatat64");
    static auto real = next<int (*)(int, const char*, struct stat64*, int)>("fstatat64");
    return real(dir, path, out, flags);
}
int statx(int dir, const char* path, int flags, unsigned mask, struct statx* out) {
    fileCall("statx");
    static auto real = next<int (*)(int, const char*, int, unsigned, struct statx*)>("statx");
    return real(dir, path, flags, mask, out);
}
}
