// The signals a program that takes over the terminal must catch beyond
// POSIX's own, as this system has them: Linux's SIGSTKFLT and SIGPWR, SIGIO
// where its default action ends the process (the BSDs and macOS ignore it),
// and the real-time signals where there are any (macOS has none).
#pragma once
#include "platform/host/host_config.h"

#include <array>
#include <csignal>

namespace Host {

inline constexpr std::array<int, QUORVANT_HAVE_SIGSTKFLT + QUORVANT_HAVE_SIGPWR +
                                     QUORVANT_HAVE_SIGIO_ENDS>
    MoreDeadlySignals = {
#if QUORVANT_HAVE_SIGSTKFLT
        SIGSTKFLT,
#endif
#if QUORVANT_HAVE_SIGPWR
        SIGPWR,
#endif
#if QUORVANT_HAVE_SIGIO_ENDS
        SIGIO,
#endif
};

// The real-time signals, all of which end the process by default: first to
// last; none (last < first) where the system has none.
inline int FirstRealTimeSignal() {
#if QUORVANT_HAVE_SIGRTMIN
    return SIGRTMIN;
#else
    return 1;
#endif
}
inline int LastRealTimeSignal() {
#if QUORVANT_HAVE_SIGRTMIN
    return SIGRTMAX;
#else
    return 0;
#endif
}

} // namespace Host
