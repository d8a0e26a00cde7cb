// Preloaded into a racer: a pause of QUORVANT_RACE_PAUSE_US microseconds after
// each file call, so that the gaps between a program's steps, where another
// racer can slip in, are wide enough for the race loops to land in.
#include <cstdarg>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads the variable on the first call and keeps the number for the life of the process, so later
// changes to the environment have no effect. An unset variable, or text that doesn't start with a
// number, gives 0, which means no pause.
useconds_t PauseUs() {
    static const useconds_t pause = [] {
        const char* text = std::getenv("QUORVANT_RACE_PAUSE_US");
        return static_cast<useconds_t>(text ? std::atoi(text) : 0);
    }();
    return pause;
}

// Finds the next definition of a function after this library in the search order, normally the one
// in the C library. Calling the function by its plain name would land in the wrapper again and
// recurse without end. The first argument is a null pointer whose value is ignored; it just lets T
// be deduced as the function's type.
template <typename T> T* Next(T*, const char* name) {
    return reinterpret_cast<T*>(dlsym(RTLD_NEXT, name));
}

// The real call has already finished when its result arrives here, so the pause falls between the
// change on disk and the caller's next step.
template <typename R> R Paused(R result) {
    if (PauseUs() > 0) usleep(PauseUs());
    return result;
}

} // namespace

// Defines a function with the C library's own name, so that the preloaded library gets the
// program's calls first. The bracketed params serve the declaration and args the call. The real
// function is looked up once, on the first call.
#define PASS_ON(ret, name, params, args)                                                           \
    extern "C" ret name params {                                                                   \
        static auto* next = Next(static_cast<ret(*) params>(nullptr), #name);                      \
        return Paused(next args);                                                                  \
    }

// With the variable at 2000, a program that calls access and then rename leaves at least 2 ms
// between the check and the change, time enough for another racer to act.
PASS_ON(int, rename, (const char* a, const char* b), (a, b))
PASS_ON(int, link, (const char* a, const char* b), (a, b))
PASS_ON(int, linkat, (int fa, const char* a, int fb, const char* b, int flags),
        (fa, a, fb, b, flags))
PASS_ON(int, unlink, (const char* path), (path))
PASS_ON(int, access, (const char* path, int mode), (path, mode))
PASS_ON(int, stat, (const char* path, struct stat* st), (path, st))
PASS_ON(int, lstat, (const char* path, struct stat* st), (path, st))
PASS_ON(int, ftruncate, (int fd, off_t length), (fd, length))
PASS_ON(int, fsync, (int fd), (fd))

// Reads and writes of the terminal are left alone: only files are raced over.
#define PASS_ON_IO(name, buffer_type)                                                              \
    extern "C" ssize_t name(int fd, buffer_type buffer, size_t count) {                            \
        static auto* next =                                                                        \
            Next(static_cast<ssize_t (*)(int, buffer_type, size_t)>(nullptr), #name);              \
        const ssize_t done = next(fd, buffer, count);                                              \
        return fd > 2 ? Paused(done) : done;                                                       \
    }
PASS_ON_IO(write, const void*)
PASS_ON_IO(read, void*)
PASS_ON(ssize_t, pread, (int fd, void* buffer, size_t count, off_t at), (fd, buffer, count, at))

#define PASS_ON_OPEN(name)                                                                         \
    extern "C" int name(const char* path, int flags, ...) {                                        \
        static auto* next = Next(static_cast<int (*)(const char*, int, ...)>(nullptr), #name);     \
        mode_t mode = 0;                                                                           \
        if (flags & (O_CREAT | O_TMPFILE)) {                                                       \
            va_list rest;                                                                          \
            va_start(rest, flags);                                                                 \
            mode = static_cast<mode_t>(va_arg(rest, int));                                         \
            va_end(rest);                                                                          \
        }                                                                                          \
        return Paused(next(path, flags, mode));                                                    \
    }
PASS_ON_OPEN(open)
PASS_ON_OPEN(open64)
