# What the system offers beyond POSIX, found by trying it, never by its name:
# each QV_HAVE_* becomes a line of host_config.h (1 when found, else 0), and
# the code of src/platform takes its POSIX fallback where it is 0.
# QUORVANT_POSIX_ONLY takes every fallback that a BSD or macOS build takes, so
# that build can be run and tested here. It keeps two things each of those
# systems has in its own form: nanosecond file times (st_mtim here,
# st_mtimespec on macOS) and the name of a file's file system type (statfs's
# f_type here, f_fstypename there).
option(QUORVANT_POSIX_ONLY "Take every POSIX fallback of src/platform, as a BSD or macOS build does" OFF)

include(CheckCXXSourceCompiles)
include(CheckCXXSymbolExists)
include(CheckStructHasMember)
include(CheckIncludeFileCXX)

# qv_check(VAR SOURCE): VAR is 1 when the source compiles and links, else 0.
# Each check is cached under its own name, as CMake's checks are.
function(qv_check var source)
  check_cxx_source_compiles("${source}" QV_FOUND_${var})
  if(QV_FOUND_${var})
    set(${var} 1 PARENT_SCOPE)
  else()
    set(${var} 0 PARENT_SCOPE)
  endif()
endfunction()

qv_check(QV_HAVE_OFD_LOCKS [[
#include <fcntl.h>
int main() { struct flock fl = {}; return fcntl(0, F_OFD_SETLK, &fl); }
]])
qv_check(QV_HAVE_O_TMPFILE [[
#include <fcntl.h>
int main() { return open(".", O_TMPFILE | O_WRONLY, 0600); }
]])
qv_check(QV_HAVE_RENAMEAT2 [[
#include <fcntl.h>
#include <stdio.h>
int main() { return renameat2(AT_FDCWD, "a", AT_FDCWD, "b", RENAME_NOREPLACE); }
]])
qv_check(QV_HAVE_MEMFD_CREATE [[
#include <sys/mman.h>
int main() { return memfd_create("x", MFD_CLOEXEC); }
]])
qv_check(QV_HAVE_CLOSE_RANGE [[
#include <unistd.h>
int main() { return close_range(3, ~0U, 0); }
]])
qv_check(QV_HAVE_STATX_SYNC [[
#include <fcntl.h>
#include <sys/stat.h>
int main() { struct statx sx; return statx(0, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &sx); }
]])
qv_check(QV_HAVE_O_DIRECT [[
#include <fcntl.h>
int main() { return fcntl(0, F_SETFL, O_DIRECT); }
]])
# The FUSE magic number is Linux's; the BSDs and macOS name the type instead.
qv_check(QV_HAVE_STATFS_F_TYPE [[
#include <linux/magic.h>
#include <sys/vfs.h>
int main() { struct statfs fs; return fstatfs(0, &fs) == 0 && fs.f_type == NFS_SUPER_MAGIC; }
]])
qv_check(QV_HAVE_STATFS_F_FSTYPENAME [[
#include <sys/param.h>
#include <sys/mount.h>
int main() { struct statfs fs; return fstatfs(0, &fs) == 0 && fs.f_fstypename[0] == 'f'; }
]])
qv_check(QV_HAVE_ST_MTIM [[
#include <sys/stat.h>
int main() { struct stat st = {}; return static_cast<int>(st.st_mtim.tv_nsec); }
]])
qv_check(QV_HAVE_ST_MTIMESPEC [[
#include <sys/stat.h>
int main() { struct stat st = {}; return static_cast<int>(st.st_mtimespec.tv_nsec); }
]])
qv_check(QV_HAVE_SPAWN_SETSID [[
#include <spawn.h>
int main() { posix_spawnattr_t a; posix_spawnattr_init(&a); return posix_spawnattr_setflags(&a, POSIX_SPAWN_SETSID); }
]])
qv_check(QV_HAVE_PIPE2 [[
#include <fcntl.h>
#include <unistd.h>
int main() { int fds[2]; return pipe2(fds, O_NONBLOCK | O_CLOEXEC); }
]])
qv_check(QV_HAVE_CLOCK_NANOSLEEP [[
#include <time.h>
int main() { timespec t = {}; return clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr); }
]])
qv_check(QV_HAVE_SIGSTKFLT [[
#include <signal.h>
int main() { return SIGSTKFLT; }
]])
qv_check(QV_HAVE_SIGPWR [[
#include <signal.h>
int main() { return SIGPWR; }
]])
# SIGIO ends a process where it is XSI's SIGPOLL (Linux); the BSDs and macOS ignore it.
qv_check(QV_HAVE_SIGIO_ENDS [[
#include <signal.h>
static_assert(SIGIO == SIGPOLL);
int main() { return SIGIO; }
]])
qv_check(QV_HAVE_SIGRTMIN [[
#include <signal.h>
int main() { return SIGRTMIN + SIGRTMAX; }
]])
qv_check(QV_HAVE_GETDENTS64 [[
#include <dirent.h>
int main() { char buffer[1024]; return static_cast<int>(getdents64(0, buffer, sizeof buffer)); }
]])
qv_check(QV_HAVE_SSE2 [[
#include <emmintrin.h>
int main() { const __m128i z = _mm_set1_epi8(0); return _mm_movemask_epi8(_mm_cmpeq_epi8(z, z)); }
]])
# /proc/self/fd, /proc/PID/stat and /proc/sys/kernel/random/boot_id as Linux
# has them are looked for at run time, where a chroot or a container may lack
# them: every build but the POSIX-only one tries them and passes over those
# that are not there.
set(QV_HAVE_PROC_FS 1)
# tiparm comes with the terminfo library, whose own check is in CMakeLists.txt.

if(QUORVANT_POSIX_ONLY)
  foreach(feature OFD_LOCKS O_TMPFILE PROC_FS RENAMEAT2 MEMFD_CREATE CLOSE_RANGE STATX_SYNC
                  O_DIRECT SPAWN_SETSID PIPE2 CLOCK_NANOSLEEP SIGSTKFLT SIGPWR SIGIO_ENDS SIGRTMIN SSE2
                  GETDENTS64)
    set(QV_HAVE_${feature} 0)
  endforeach()
endif()
