// The names in a directory already open, read straight from the open
// descriptor where the system lets a program (Linux's getdents64), through
// a copy of it and readdir elsewhere.
#pragma once
#include <functional>

namespace Host {

// Calls visit with each name in the directory open as dirFd, "." and ".."
// among them; false with errno set when it could not be read to its end.
// dirFd stays open for the caller, read to its end: it is read from its start
// when rewind (a call more), else from where its reading stands, which for one
// just opened and never listed is the start.
bool EachNameIn(int dirFd, bool rewind, const std::function<void(const char* name)>& visit);

} // namespace Host
