// fcntl record locks on a whole file: of the open file description where the
// system has them (Linux's F_OFD_SETLK), else of the process (F_SETLK).
#pragma once

namespace Host {

// Takes (F_RDLCK, F_WRLCK) or drops (F_UNLCK) the lock of the whole file open
// as fd, without waiting: true when done, else false with errno set (EAGAIN
// or EACCES: another holds it). Where the lock is the process's, closing any
// descriptor of the file drops it, and the process's other descriptors of the
// file do not see it: a caller keeps one descriptor of a lock file open at a time.
bool SetRecordLock(int fd, short type);

} // namespace Host
