// Files made whole before anyone sees them, and renames that never replace:
// Linux's O_TMPFILE, its link through /proc/self/fd, memfd_create and
// renameat2, each with what a caller does where the system has none.
#pragma once

namespace Host {

// A new regular file of the directory open as dirFd, without a name, open
// for reading and writing (O_TMPFILE, mode 0600), so that it can be written
// again under a name where it cannot be named: -1 with errno set where the system or
// the file system makes none (EOPNOTSUPP, EISDIR or EINVAL), and the caller
// makes the file under a name of its own instead.
int OpenUnnamedFile(int dirFd);
// Gives the file of OpenUnnamedFile the name `name` in dirFd, never over a
// name that is taken: 0, EEXIST when it is taken, or another errno when this
// way of naming fails here (no /proc mounted, say): the file is then written
// again under a name of the caller's and linked from there.
int LinkUnnamedFile(int fd, int dirFd, const char* name);

// A file open for reading and writing that no one else can reach and that
// goes when it is closed: unnamed in dir, else in memory, else made in dir
// (or, when dir takes none, in /tmp) under a name of its own and unlinked at
// once. -1 with errno set when none can be had.
int OpenSpoolFile(const char* dir);

// rename() that fails with EEXIST instead of replacing `to`: 0 or errno. Where
// the system or the file system cannot rename so, a file is linked as `to`
// and its old name removed (a hard link never replaces either); a directory
// is renamed once nothing stands under `to`.
int RenameNoReplace(const char* from, const char* to, bool directory);

} // namespace Host
