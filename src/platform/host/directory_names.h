// The names in a directory already open, read straight from the open
// descriptor where the system lets a program (Linux's getdents64), through
// a copy of it and readdir elsewhere.
#pragma once
#include <functional>

namespace Host {

// Calls visit with each name in the directory open as dirFd, "." and ".."
// among them, from where its reading stands (the start, for one just opened);
// false with errno set when it could not be read to its end. dirFd stays open
// for the caller, read to its end.
bool EachNameIn(int dirFd, const std::function<void(const char* name)>& visit);

} // namespace Host
