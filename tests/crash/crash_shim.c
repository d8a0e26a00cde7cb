// Preloaded into a program under test: every libc call that changes the file
// system is counted and, on request, logged and followed by a crash.
//
//   QUORVANT_CRASH_LOG=path  appends one line per changing call, in order:
//       SEQ<TAB>CALL<TAB>key=value<TAB>...
//     keys: ino (dev:inode of the file changed), path (absolute, as the call
//     named it), to (a rename's or link's target), off, len, data (the bytes
//     written, in hex), old (the size before), size (a truncation's new size),
//     flags, mode, made (1 when the call created the file).
//   QUORVANT_CRASH_AT=N      SIGKILLs the process right after the Nth changing
//     call returns (N=0: before the first); the kernel keeps what was written.
//
// Only calls that succeed are counted. Writes count only on regular files, an
// open only when it creates or truncates, so the terminal and pipes are left
// out. The shim's own log is written through the real calls, never counted.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE 1
#endif

// The number of changing calls logged so far. It goes up only in counted(), and begin_line()
// writes the next number ahead of that.
static long long count_done;
// -1 matches no count, so without the variable the process is never killed. 0 is dealt with at
// start-up, since counted() compares only after adding one.
static long long crash_at = -1;
// Read from the environment when the first call is counted and kept from then on; while it is
// null, calls are still counted but not logged.
static const char* log_path;

// Defines a pointer to the real function and a getter that looks it up at first use. RTLD_NEXT
// finds the next definition after this library's own, which is libc's and not the wrapper of the
// same name. Looking it up on demand means that a wrapper works even when it is called before the
// constructor below has run. The assignment goes through void** because ISO C has no conversion
// from an object pointer to a function pointer.
#define REAL(ret, name, params)                                                                    \
    static ret(*real_##name) params;                                                               \
    static ret(*get_##name(void)) params {                                                         \
        if (!real_##name) *(void**)(&real_##name) = dlsym(RTLD_NEXT, #name);                       \
        return real_##name;                                                                        \
    }

// Declared ahead of their wrappers because counted() needs the real open, write and close to write
// the log. close changes nothing and has no wrapper; it is here for counted() alone.
REAL(int, open, (const char*, int, ...))
REAL(int, openat, (int, const char*, int, ...))
REAL(ssize_t, write, (int, const void*, size_t))
REAL(int, close, (int))

static void crash_now(void) {
    // SIGKILL cannot be caught, so no exit handler runs and no stdio buffer is flushed: what the
    // program had not yet handed to the kernel is lost, as in a real crash. The loop keeps the
    // caller from going one step further before the signal arrives.
    syscall(SYS_kill, (long)getpid(), (long)SIGKILL);
    for (;;) pause();
}

// Runs before main, so a crash point of 0 stops the program before main has changed anything. An
// unset or empty variable leaves crash_at at -1.
__attribute__((constructor)) static void crash_shim_start(void) {
    const char* at = getenv("QUORVANT_CRASH_AT");
    if (at && *at) crash_at = atoll(at);
    if (crash_at == 0) crash_now();
}

// A growing text for one log line.
struct line {
    // Owned by the line from the first put() until counted() frees it; null while nothing has been
    // put.
    char* text;
    // used leaves out the closing zero and room includes it, which is why put() asks for used + n
    // + 1.
    size_t used, room;
};

static void put(struct line* l, const char* s, size_t n) {
    if (l->used + n + 1 > l->room) {
        // Doubling keeps the cost of many small puts low, and put_hex() makes one for each byte.
        // With 250 characters used and 10 to add, 261 do not fit into 256, so the room becomes
        // 512.
        size_t room = l->room ? l->room : 256;
        while (l->used + n + 1 > room) room *= 2;
        char* grown = realloc(l->text, room);
        // When memory runs out the piece is left out, and the text so far stays valid and owned by
        // the line.
        if (!grown) return;
        l->text = grown;
        l->room = room;
    }
    memcpy(l->text + l->used, s, n);
    l->used += n;
    l->text[l->used] = 0;
}

static void putf(struct line* l, const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text would have had, so it has to be limited to what
    // the buffer holds: of 600 characters, the first 511 are put. Names and file data can be
    // longer and go through put() directly.
    if (n > 0) put(l, buffer, (size_t)n < sizeof buffer ? (size_t)n : sizeof buffer - 1);
}

// Hex keeps tabs and line ends in the data from being taken for the log's own separators. The high
// half of the byte comes first: J, 0x4a, becomes 4a.
static void put_hex(struct line* l, const void* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    const unsigned char* b = bytes;
    for (size_t i = 0; i < n; ++i) {
        char pair[2] = {digits[b[i] >> 4], digits[b[i] & 15]};
        put(l, pair, 2);
    }
}

// The absolute name of path as seen from dir, unnormalised.
static void put_path(struct line* l, const char* key, int dir, const char* path) {
    putf(l, "\t%s=", key);
    if (!path) return;
    // A relative name is put behind the directory it is looked up from: the current one for
    // AT_FDCWD, otherwise the one the descriptor stands for, read from /proc. With /tmp/x as that
    // directory, sub/c.txt becomes /tmp/x/sub/c.txt. If the directory cannot be found out, the
    // name is logged as it was given.
    if (path[0] != '/') {
        char base[4096];
        ssize_t n = -1;
        if (dir == AT_FDCWD) {
            if (getcwd(base, sizeof base)) n = (ssize_t)strlen(base);
        } else {
            char proc[64];
            snprintf(proc, sizeof proc, "/proc/self/fd/%d", dir);
            // readlink writes no closing zero, so the result is used by its length.
            n = readlink(proc, base, sizeof base - 1);
        }
        if (n > 0) {
            put(l, base, (size_t)n);
            put(l, "/", 1);
        }
    }
    put(l, path, strlen(path));
}

// Asks the kernel for the name behind the descriptor, since a call on a descriptor brings no name
// with it. This is the file's name at the time of logging, so after a rename it is the new one,
// while put_path() gives the name the caller used.
static void put_fd_path(struct line* l, int fd) {
    char proc[64], target[4096];
    snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(proc, target, sizeof target - 1);
    put(l, "\tpath=", 6);
    if (n > 0) put(l, target, (size_t)n);
}

static void put_ino(struct line* l, const struct stat* st) {
    // Device and inode together identify a file whatever its name, so a write can be matched with
    // a file that is renamed before or after it.
    putf(l, "\tino=%llu:%llu", (unsigned long long)st->st_dev, (unsigned long long)st->st_ino);
}

static void put_fd_ino(struct line* l, int fd) {
    struct stat st;
    if (fstat(fd, &st) == 0) put_ino(l, &st);
}

// follow must match the call being logged: 1 where the call acts on what a link leads to, as chmod
// does, and 0 where the name itself was just made. If the look-up fails, the line simply has no
// ino key.
static void put_path_ino(struct line* l, int dir, const char* path, int follow) {
    struct stat st;
    if (fstatat(dir, path, &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0) put_ino(l, &st);
}

// The number is the one counted() is about to reach, so a line that is begun must also be passed
// to counted(), with no other counted call in between. That call also frees the text.
static struct line begin_line(const char* call) {
    struct line l = {0, 0, 0};
    putf(&l, "%lld\t%s", count_done + 1, call);
    return l;
}

// Logs the finished line, counts the call and crashes when told to.
static void counted(struct line* l) {
    ++count_done;
    if (!log_path) log_path = getenv("QUORVANT_CRASH_LOG");
    if (log_path) {
        put(l, "\n", 1);
        // The log is opened and closed for each line, so no descriptor of the shim stays open
        // among the program's own. Appending keeps the lines already there.
        int fd = get_open()(log_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            size_t done = 0;
            while (done < l->used) {
                // The real write may take only part of the line, so the rest is offered again
                // until all of it is out or an error ends the loop.
                ssize_t n = get_write()(fd, l->text + done, l->used - done);
                if (n <= 0) break;
                done += (size_t)n;
            }
            get_close()(fd);
        }
    }
    free(l->text);
    if (count_done == crash_at) crash_now();
}

// Shared memory is no file the program keeps: the preloaded clock library
// sets up its segment there with ftruncate.
static int in_shared_memory(int fd) {
    char proc[64], target[16];
    snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    // Sixteen bytes are enough, because only the first nine are compared and readlink cuts a
    // longer target to fit.
    ssize_t n = readlink(proc, target, sizeof target);
    return n >= 9 && memcmp(target, "/dev/shm/", 9) == 0;
}

// Must be called before the real call: st then holds the size from before the change, which the
// wrappers log as old.
static int is_regular(int fd, struct stat* st) {
    return fstat(fd, st) == 0 && S_ISREG(st->st_mode) && !in_shared_memory(fd);
}

// ---- Data ----

static void log_data(const char* call, int fd, off_t at, const void* bytes, size_t n, off_t old) {
    struct line l = begin_line(call);
    put_fd_ino(&l, fd);
    put_fd_path(&l, fd);
    putf(&l, "\toff=%lld\tlen=%zu\told=%lld\tdata=", (long long)at, n, (long long)old);
    put_hex(&l, bytes, n);
    counted(&l);
}

ssize_t write(int fd, const void* buffer, size_t count) {
    struct stat st;
    // Checked before the write, because afterwards the old size is gone.
    const int file = is_regular(fd, &st);
    const int saved = errno;
    ssize_t n = get_write()(fd, buffer, count);
    if (!file || n <= 0) return n;
    // The logging below makes system calls of its own that may set errno, so the value the real
    // write left is put back before returning.
    const int keep = errno;
    errno = saved;
    // The offset is worked out from the position after the write. That also holds for O_APPEND,
    // where the position before the call says nothing about where the data goes. When 6 bytes are
    // added to a file of 5, the position ends at 11, and 11 - 6 gives off=5.
    off_t end = lseek(fd, 0, SEEK_CUR);
    log_data("write", fd, end - n, buffer, (size_t)n, st.st_size);
    errno = keep;
    return n;
}

// The offset comes with the call and the file position does not move, so no lseek is needed.
// Writing one byte at 0 into a file of 11 gives off=0, len=1 and old=11.
#define PWRITE(name, off_type)                                                                     \
    REAL(ssize_t, name, (int, const void*, size_t, off_type))                                      \
    ssize_t name(int fd, const void* buffer, size_t count, off_type at) {                          \
        struct stat st;                                                                            \
        const int file = is_regular(fd, &st);                                                      \
        ssize_t n = get_##name()(fd, buffer, count, at);                                           \
        if (file && n > 0) log_data(#name, fd, (off_t)at, buffer, (size_t)n, st.st_size);          \
        return n;                                                                                  \
    }
// Programs built for large files call the names ending in 64, so both forms need a wrapper. Each
// is logged under its own name.
PWRITE(pwrite, off_t)
PWRITE(pwrite64, off64_t)

static ssize_t gather_and_log(const char* call, int fd, const struct iovec* iov, int count,
                              ssize_t n, off_t at, off_t old) {
    // The pieces are joined into one buffer, so a gathered write is one line and one count, as it
    // was one call, and no crash point falls between its pieces.
    char* all = malloc(n > 0 ? (size_t)n : 1);
    size_t used = 0;
    for (int i = 0; all && i < count && used < (size_t)n; ++i) {
        size_t take = iov[i].iov_len;
        // The kernel may take less than the pieces hold together. With pieces of 4 and 6 bytes and
        // n = 7, the second gives only its first 3, so the log holds just what reached the file.
        if (take > (size_t)n - used) take = (size_t)n - used;
        memcpy(all + used, iov[i].iov_base, take);
        used += take;
    }
    if (all) log_data(call, fd, at, all, used, old);
    free(all);
    return n;
}

// As in write(), the start offset is the position after the call less the bytes taken, and errno
// is put back after the logging.
REAL(ssize_t, writev, (int, const struct iovec*, int))
ssize_t writev(int fd, const struct iovec* iov, int count) {
    struct stat st;
    const int file = is_regular(fd, &st);
    ssize_t n = get_writev()(fd, iov, count);
    if (!file || n <= 0) return n;
    const int keep = errno;
    off_t end = lseek(fd, 0, SEEK_CUR);
    gather_and_log("writev", fd, iov, count, n, end - n, st.st_size);
    errno = keep;
    return n;
}

// Here the caller gives the offset, so it is logged as it stands.
REAL(ssize_t, pwritev, (int, const struct iovec*, int, off_t))
ssize_t pwritev(int fd, const struct iovec* iov, int count, off_t at) {
    struct stat st;
    const int file = is_regular(fd, &st);
    ssize_t n = get_pwritev()(fd, iov, count, at);
    if (file && n > 0) gather_and_log("pwritev", fd, iov, count, n, at, st.st_size);
    return n;
}

// ---- Sizes and modes ----

#define FTRUNCATE(name, off_type)                                                                  \
    REAL(int, name, (int, off_type))                                                               \
    int name(int fd, off_type size) {                                                              \
        struct stat st;                                                                            \
        const int file = is_regular(fd, &st);                                                      \
        int r = get_##name()(fd, size);                                                            \
        if (r == 0 && file) {                                                                      \
            struct line l = begin_line("ftruncate");                                               \
            put_ino(&l, &st);                                                                      \
            put_fd_path(&l, fd);                                                                   \
            putf(&l, "\tsize=%lld\told=%lld", (long long)size, (long long)st.st_size);             \
            counted(&l);                                                                           \
        }                                                                                          \
        return r;                                                                                  \
    }
// Both forms are logged as ftruncate. The state is taken before the cut, so shortening a file of
// 11 bytes to 3 gives size=3 and old=11. Anything that is_regular() turns down passes through
// without a line.
FTRUNCATE(ftruncate, off_t)
FTRUNCATE(ftruncate64, off64_t)

#define TRUNCATE(name, off_type)                                                                   \
    REAL(int, name, (const char*, off_type))                                                       \
    int name(const char* path, off_type size) {                                                    \
        struct stat st;                                                                            \
        const int known = stat(path, &st) == 0;                                                    \
        int r = get_##name()(path, size);                                                          \
        if (r == 0) {                                                                              \
            struct line l = begin_line("truncate");                                                \
            if (known) put_ino(&l, &st);                                                           \
            put_path(&l, "path", AT_FDCWD, path);                                                  \
            putf(&l, "\tsize=%lld\told=%lld", (long long)size,                                     \
                 known ? (long long)st.st_size : 0LL);                                             \
            counted(&l);                                                                           \
        }                                                                                          \
        return r;                                                                                  \
    }
TRUNCATE(truncate, off_t)
TRUNCATE(truncate64, off64_t)

REAL(int, fchmod, (int, mode_t))
int fchmod(int fd, mode_t mode) {
    // There is no test for a regular file here, so a directory's mode change counts as well. The
    // mode is logged in octal, as the caller asked for it.
    int r = get_fchmod()(fd, mode);
    if (r == 0) {
        struct line l = begin_line("chmod");
        put_fd_ino(&l, fd);
        put_fd_path(&l, fd);
        putf(&l, "\tmode=%o", (unsigned)mode);
        counted(&l);
    }
    return r;
}

static void log_chmod(int dir, const char* path, mode_t mode) {
    struct line l = begin_line("chmod");
    // chmod acts on what a link leads to, so the inode logged is the target's, while path stays
    // the name the caller used.
    put_path_ino(&l, dir, path, 1);
    put_path(&l, "path", dir, path);
    putf(&l, "\tmode=%o", (unsigned)mode);
    counted(&l);
}

REAL(int, chmod, (const char*, mode_t))
int chmod(const char* path, mode_t mode) {
    int r = get_chmod()(path, mode);
    if (r == 0) log_chmod(AT_FDCWD, path, mode);
    return r;
}

// dir is passed on to the logging, so that a relative name is completed from the same directory
// the call used.
REAL(int, fchmodat, (int, const char*, mode_t, int))
int fchmodat(int dir, const char* path, mode_t mode, int flags) {
    int r = get_fchmodat()(dir, path, mode, flags);
    if (r == 0) log_chmod(dir, path, mode);
    return r;
}

// ---- Durability ----

static void log_sync(const char* call, int fd) {
    struct line l = begin_line(call);
    put_fd_ino(&l, fd);
    put_fd_path(&l, fd);
    counted(&l);
}

REAL(int, fsync, (int))
int fsync(int fd) {
    int r = get_fsync()(fd);
    if (r == 0) log_sync("fsync", fd);
    return r;
}

// Logged under its own name, so that the log tells it apart from a full fsync.
REAL(int, fdatasync, (int))
int fdatasync(int fd) {
    int r = get_fdatasync()(fd);
    if (r == 0) log_sync("fdatasync", fd);
    return r;
}

// ---- Names ----

static void log_two(const char* call, int from_dir, const char* from, int to_dir, const char* to,
                    unsigned flags, const struct stat* st) {
    struct line l = begin_line(call);
    if (st) put_ino(&l, st);
    put_path(&l, "path", from_dir, from);
    put_path(&l, "to", to_dir, to);
    putf(&l, "\tflags=%u", flags);
    counted(&l);
}

REAL(int, rename, (const char*, const char*))
int rename(const char* from, const char* to) {
    struct stat st;
    // Looked up before the call, because afterwards the old name is gone. lstat is used since a
    // rename moves a link itself and not the file it leads to.
    const int known = lstat(from, &st) == 0;
    int r = get_rename()(from, to);
    if (r == 0) log_two("rename", AT_FDCWD, from, AT_FDCWD, to, 0, known ? &st : NULL);
    return r;
}

REAL(int, renameat, (int, const char*, int, const char*))
int renameat(int fd, const char* from, int td, const char* to) {
    struct stat st;
    const int known = fstatat(fd, from, &st, AT_SYMLINK_NOFOLLOW) == 0;
    int r = get_renameat()(fd, from, td, to);
    if (r == 0) log_two("rename", fd, from, td, to, 0, known ? &st : NULL);
    return r;
}

// The three forms of rename are logged under one name, so a reader of the log has one case to
// handle; flags tells a plain rename, 0, from one with special rules.
REAL(int, renameat2, (int, const char*, int, const char*, unsigned))
int renameat2(int fd, const char* from, int td, const char* to, unsigned flags) {
    struct stat st;
    const int known = fstatat(fd, from, &st, AT_SYMLINK_NOFOLLOW) == 0;
    int r = get_renameat2()(fd, from, td, to, flags);
    if (r == 0) log_two("rename", fd, from, td, to, flags, known ? &st : NULL);
    return r;
}

REAL(int, link, (const char*, const char*))
int link(const char* from, const char* to) {
    // Here the look-up can come after the call: once the link is made, the new name leads to the
    // same inode as the old one.
    int r = get_link()(from, to);
    struct stat st;
    if (r == 0) log_two("link", AT_FDCWD, from, AT_FDCWD, to, 0, stat(to, &st) == 0 ? &st : NULL);
    return r;
}

REAL(int, linkat, (int, const char*, int, const char*, int))
int linkat(int fd, const char* from, int td, const char* to, int flags) {
    int r = get_linkat()(fd, from, td, to, flags);
    struct stat st;
    if (r == 0)
        log_two("link", fd, from, td, to, (unsigned)flags,
                fstatat(td, to, &st, AT_SYMLINK_NOFOLLOW) == 0 ? &st : NULL);
    return r;
}

REAL(int, symlink, (const char*, const char*))
int symlink(const char* target, const char* path) {
    int r = get_symlink()(target, path);
    if (r == 0) {
        struct line l = begin_line("symlink");
        // The inode is the link's own, without following it, since the target need not exist. The
        // target is logged as the caller gave it and is not made absolute, because that text is
        // what the link holds.
        put_path_ino(&l, AT_FDCWD, path, 0);
        put_path(&l, "path", AT_FDCWD, path);
        putf(&l, "\ttarget=%s", target);
        counted(&l);
    }
    return r;
}

REAL(int, symlinkat, (const char*, int, const char*))
int symlinkat(const char* target, int dir, const char* path) {
    int r = get_symlinkat()(target, dir, path);
    if (r == 0) {
        struct line l = begin_line("symlink");
        put_path_ino(&l, dir, path, 0);
        put_path(&l, "path", dir, path);
        putf(&l, "\ttarget=%s", target);
        counted(&l);
    }
    return r;
}

// Used for calls that take a name away. st has to come from before the call; null leaves out the
// ino key.
static void log_one(const char* call, int dir, const char* path, const struct stat* st) {
    struct line l = begin_line(call);
    if (st) put_ino(&l, st);
    put_path(&l, "path", dir, path);
    counted(&l);
}

REAL(int, unlink, (const char*))
int unlink(const char* path) {
    struct stat st;
    // lstat, because unlink removes a link and not its target. The inode also shows which file
    // lost the name when it still has others.
    const int known = lstat(path, &st) == 0;
    int r = get_unlink()(path);
    if (r == 0) log_one("unlink", AT_FDCWD, path, known ? &st : NULL);
    return r;
}

REAL(int, rmdir, (const char*))
int rmdir(const char* path) {
    int r = get_rmdir()(path);
    if (r == 0) log_one("rmdir", AT_FDCWD, path, NULL);
    return r;
}

REAL(int, unlinkat, (int, const char*, int))
int unlinkat(int dir, const char* path, int flags) {
    struct stat st;
    const int known = fstatat(dir, path, &st, AT_SYMLINK_NOFOLLOW) == 0;
    int r = get_unlinkat()(dir, path, flags);
    // unlinkat does the work of both unlink and rmdir, and AT_REMOVEDIR decides which. The line
    // takes the name of the plain call.
    if (r == 0) log_one(flags & AT_REMOVEDIR ? "rmdir" : "unlink", dir, path, known ? &st : NULL);
    return r;
}

// remove takes files and directories alike and has no flag to tell them apart, so the mode seen
// before the call decides whether the line says rmdir or unlink. Without that knowledge it says
// unlink.
REAL(int, remove, (const char*))
int remove(const char* path) {
    struct stat st;
    const int known = lstat(path, &st) == 0;
    int r = get_remove()(path);
    if (r == 0)
        log_one(known && S_ISDIR(st.st_mode) ? "rmdir" : "unlink", AT_FDCWD, path,
                known ? &st : NULL);
    return r;
}

// Called after the directory was made, so its inode can be read. The mode is the one asked for,
// before the kernel applies the umask.
static void log_mkdir(int dir, const char* path, mode_t mode) {
    struct line l = begin_line("mkdir");
    put_path_ino(&l, dir, path, 0);
    put_path(&l, "path", dir, path);
    putf(&l, "\tmode=%o", (unsigned)mode);
    counted(&l);
}

REAL(int, mkdir, (const char*, mode_t))
int mkdir(const char* path, mode_t mode) {
    int r = get_mkdir()(path, mode);
    if (r == 0) log_mkdir(AT_FDCWD, path, mode);
    return r;
}

REAL(int, mkdirat, (int, const char*, mode_t))
int mkdirat(int dir, const char* path, mode_t mode) {
    int r = get_mkdirat()(dir, path, mode);
    if (r == 0) log_mkdir(dir, path, mode);
    return r;
}

// ---- Opens that create or truncate ----

// Called around an open: before tells whether the file was there and its size.
struct before_open {
    // changes says that the flags could create or truncate something, not that they did;
    // after_open() decides that. st holds something useful only when existed is set.
    int changes, existed;
    struct stat st;
};

static struct before_open look_before(int dir, const char* path, int flags) {
    struct before_open b = {0, 0, {0}};
    // An open with none of these flags cannot change a file, so it skips the look-up, and
    // after_open() then returns at once.
    if (!(flags & (O_CREAT | O_TRUNC | __O_TMPFILE))) return b;
    // Links are followed, as open follows them. A link that leads nowhere thus counts as not
    // existing, and an open that creates its target is logged as made.
    b.existed = fstatat(dir, path, &b.st, 0) == 0;
    b.changes = 1;
    return b;
}

static void after_open(const struct before_open* b, int dir, const char* path, int flags,
                       mode_t mode, int fd) {
    if (fd < 0 || !b->changes) return;
    // The whole bit pattern is compared. For a temporary file without a name, path is the
    // directory it is made in, so existed would be set although a new file came into being; that
    // is why made tests tmpfile on its own.
    const int tmpfile = (flags & __O_TMPFILE) == __O_TMPFILE;
    const int made = tmpfile || ((flags & O_CREAT) && !b->existed);
    // Only a file that was there and was opened for writing counts as truncated.
    const int truncated = (flags & O_TRUNC) && b->existed && (flags & O_ACCMODE) != O_RDONLY;
    // An O_CREAT open of a file that exists, without O_TRUNC, changes nothing and gets no line.
    // Truncating something that is not a regular file, such as a terminal, is left out too.
    if (!made && !(truncated && S_ISREG(b->st.st_mode))) return;
    if (in_shared_memory(fd)) return;
    struct line l = begin_line(tmpfile ? "tmpfile" : "open");
    put_fd_ino(&l, fd);
    put_path(&l, "path", dir, path);
    // old is the size lost by truncation. Opening a file of 5 bytes with O_TRUNC gives made=0 and
    // old=5, while a new file gives made=1 and old=0.
    putf(&l, "\tflags=%d\tmode=%o\tmade=%d\told=%lld", flags, (unsigned)mode, made,
         truncated ? (long long)b->st.st_size : 0LL);
    counted(&l);
}

static mode_t mode_of(int flags, va_list args) {
    // The mode argument is there only when one of these flags is set. Reading it in other cases
    // would be undefined, so 0 is passed on, which the real open ignores.
    return (flags & (O_CREAT | __O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

// The wrappers for opening follow one pattern: look at the name, make the real call, then let
// after_open() compare the two. The look must come first, since afterwards a created file and one
// that was already there look alike.
#define OPEN(name)                                                                                 \
    REAL(int, name, (const char*, int, ...))                                                       \
    int name(const char* path, int flags, ...) {                                                   \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        mode_t mode = mode_of(flags, args);                                                        \
        va_end(args);                                                                              \
        struct before_open b = look_before(AT_FDCWD, path, flags);                                 \
        int fd = get_##name()(path, flags, mode);                                                  \
        after_open(&b, AT_FDCWD, path, flags, mode, fd);                                           \
        return fd;                                                                                 \
    }
OPEN(open64)

int open(const char* path, int flags, ...) {
    // Written out by hand because the real open is already declared near the top for counted(),
    // and the OPEN macro would define its getter a second time.
    va_list args;
    va_start(args, flags);
    mode_t mode = mode_of(flags, args);
    va_end(args);
    struct before_open b = look_before(AT_FDCWD, path, flags);
    int fd = get_open()(path, flags, mode);
    after_open(&b, AT_FDCWD, path, flags, mode, fd);
    return fd;
}

// As OPEN, but relative names are looked up from dir, both before the call and in the log.
#define OPENAT(name)                                                                               \
    REAL(int, name, (int, const char*, int, ...))                                                  \
    int name(int dir, const char* path, int flags, ...) {                                          \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        mode_t mode = mode_of(flags, args);                                                        \
        va_end(args);                                                                              \
        struct before_open b = look_before(dir, path, flags);                                      \
        int fd = get_##name()(dir, path, flags, mode);                                             \
        after_open(&b, dir, path, flags, mode, fd);                                                \
        return fd;                                                                                 \
    }
OPENAT(openat64)

int openat(int dir, const char* path, int flags, ...) {
    // Written out for the same reason as open: its getter exists already.
    va_list args;
    va_start(args, flags);
    mode_t mode = mode_of(flags, args);
    va_end(args);
    struct before_open b = look_before(dir, path, flags);
    int fd = get_openat()(dir, path, flags, mode);
    after_open(&b, dir, path, flags, mode, fd);
    return fd;
}

// The fortified forms take no mode: they are only used without O_CREAT.
#define OPEN_2(name)                                                                               \
    REAL(int, name, (const char*, int))                                                            \
    int name(const char* path, int flags) {                                                        \
        struct before_open b = look_before(AT_FDCWD, path, flags);                                 \
        int fd = get_##name()(path, flags);                                                        \
        after_open(&b, AT_FDCWD, path, flags, 0, fd);                                              \
        return fd;                                                                                 \
    }
// These still need wrappers, because an open without O_CREAT can truncate. The logged mode is 0.
OPEN_2(__open_2)
OPEN_2(__open64_2)

#define OPENAT_2(name)                                                                             \
    REAL(int, name, (int, const char*, int))                                                       \
    int name(int dir, const char* path, int flags) {                                               \
        struct before_open b = look_before(dir, path, flags);                                      \
        int fd = get_##name()(dir, path, flags);                                                   \
        after_open(&b, dir, path, flags, 0, fd);                                                   \
        return fd;                                                                                 \
    }
OPENAT_2(__openat_2)
OPENAT_2(__openat64_2)

#define CREAT(name)                                                                                \
    REAL(int, name, (const char*, mode_t))                                                         \
    int name(const char* path, mode_t mode) {                                                      \
        const int flags = O_CREAT | O_WRONLY | O_TRUNC;                                            \
        struct before_open b = look_before(AT_FDCWD, path, flags);                                 \
        int fd = get_##name()(path, mode);                                                         \
        after_open(&b, AT_FDCWD, path, flags, mode, fd);                                           \
        return fd;                                                                                 \
    }
CREAT(creat)
CREAT(creat64)

// stdio opens with glibc's inner open, which the shim cannot see. Its writes
// are glibc's inner ones too, unseen: were the program to write files through
// stdio, the rebuilt states would differ from the killed runs' and say so.
static int flags_of_mode(const char* mode) {
    // 0 stands for the modes that start with r: they neither create nor truncate, so look_before()
    // finds nothing to watch, even for r+.
    int flags = 0;
    if (mode[0] == 'w') flags = O_CREAT | O_TRUNC | O_WRONLY;
    if (mode[0] == 'a') flags = O_CREAT | O_APPEND | O_WRONLY;
    // The access modes are values of a small field and not single bits, so O_WRONLY has to be
    // taken out before O_RDWR goes in. w+ thus gives O_CREAT, O_TRUNC and O_RDWR.
    if (flags && strchr(mode, '+')) flags = (flags & ~O_WRONLY) | O_RDWR;
    if (flags && strchr(mode, 'x')) flags |= O_EXCL;
    return flags;
}

#define FOPEN(name)                                                                                \
    REAL(FILE*, name, (const char*, const char*))                                                  \
    FILE* name(const char* path, const char* mode) {                                               \
        const int flags = flags_of_mode(mode);                                                     \
        struct before_open b = look_before(AT_FDCWD, path, flags);                                 \
        FILE* f = get_##name()(path, mode);                                                        \
        if (f) after_open(&b, AT_FDCWD, path, flags, 0666, fileno(f));                             \
        return f;                                                                                  \
    }
// The opening itself is judged as for open, with the mode 0666 that fopen asks for and the
// descriptor taken from the stream. A failed fopen returns null and is not logged.
FOPEN(fopen)
FOPEN(fopen64)

// glibc makes these files with its own inner open, which the shim cannot see.
static void log_temp(const char* name, int fd) {
    // A failed call made no file, so it gets no line and no number.
    if (fd < 0) return;
    struct line l = begin_line("open");
    put_fd_ino(&l, fd);
    put_path(&l, "path", AT_FDCWD, name);
    // These calls create a file that was not there before, so made is 1 and old is 0 without a
    // look beforehand. The flags are a fixed set; those a caller adds through mkostemp are not in
    // the line.
    putf(&l, "\tflags=%d\tmode=600\tmade=1\told=0", O_CREAT | O_EXCL | O_RDWR);
    counted(&l);
}

// The name is logged after the call, because mkstemp writes the final letters over the X's in the
// caller's own buffer. Before the call the template names no file.
#define MKSTEMP(name)                                                                              \
    REAL(int, name, (char*))                                                                       \
    int name(char* templ) {                                                                        \
        int fd = get_##name()(templ);                                                              \
        log_temp(templ, fd);                                                                       \
        return fd;                                                                                 \
    }
MKSTEMP(mkstemp)
MKSTEMP(mkstemp64)

#define MKOSTEMP(name)                                                                             \
    REAL(int, name, (char*, int))                                                                  \
    int name(char* templ, int flags) {                                                             \
        int fd = get_##name()(templ, flags);                                                       \
        log_temp(templ, fd);                                                                       \
        return fd;                                                                                 \
    }
MKOSTEMP(mkostemp)
MKOSTEMP(mkostemp64)

#define MKSTEMPS(name)                                                                             \
    REAL(int, name, (char*, int))                                                                  \
    int name(char* templ, int suffix) {                                                            \
        int fd = get_##name()(templ, suffix);                                                      \
        log_temp(templ, fd);                                                                       \
        return fd;                                                                                 \
    }
MKSTEMPS(mkstemps)
MKSTEMPS(mkstemps64)

#define MKOSTEMPS(name)                                                                            \
    REAL(int, name, (char*, int, int))                                                             \
    int name(char* templ, int suffix, int flags) {                                                 \
        int fd = get_##name()(templ, suffix, flags);                                               \
        log_temp(templ, fd);                                                                       \
        return fd;                                                                                 \
    }
MKOSTEMPS(mkostemps)
MKOSTEMPS(mkostemps64)
