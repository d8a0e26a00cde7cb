// The held file's line, written and read back, and the judgment of whether
// the writer it names is gone, on what the system can and cannot tell.
#include "platform/dos/dos_lock_holder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using DosFiles::Detail::Holder;
using DosFiles::Detail::HolderGone;
using DosFiles::Detail::HolderLine;
using DosFiles::Detail::Liveness;
using DosFiles::Detail::ParseHolder;

TEST(LockHolderTest, ALineIsReadBackAsWrittenAndOneThatNamesNobodyIsNot) {
    struct Case {
        const char* Line;
        bool Parsed;
        long Pid;
        const char* Boot;
        const char* Start;
        bool Carried;
    };
    const Case cases[] = {
        {"41 deskA 5f3e-boot 7711 1\n", true, 41, "5f3e-boot", "7711", true},
        {"41 deskA 5f3e-boot 7711 0", true, 41, "5f3e-boot", "7711", false},
        // What a system without /proc writes.
        {"41 deskA - - 1\n", true, 41, "", "", true},
        // What this program wrote before there, an empty start between two spaces.
        {"41 deskA -  1\n", true, 41, "", "", true},
        {"garbage\n", false, 0, "", "", false},
        {"", false, 0, "", "", false},
        {"0 deskA b s 1\n", false, 0, "", "", false},
        {"-4 deskA b s 1\n", false, 0, "", "", false},
        {"41x deskA b s 1\n", false, 0, "", "", false},
        {"41  b s 1\n", false, 0, "", "", false},
        {"41 deskA b s\n", false, 0, "", "", false},
        {"41 deskA b s 1 more\n", false, 0, "", "", false},
        {"41 deskA b s yes\n", false, 0, "", "", false},
    };
    for (const Case& c : cases) {
        const Holder h = ParseHolder(c.Line);
        EXPECT_EQ(h.Parsed, c.Parsed) << c.Line;
        if (!c.Parsed) continue;
        EXPECT_EQ(h.Pid, c.Pid) << c.Line;
        EXPECT_EQ(h.Host, "deskA") << c.Line;
        EXPECT_EQ(h.Boot, c.Boot) << c.Line;
        EXPECT_EQ(h.Start, c.Start) << c.Line;
        EXPECT_EQ(h.Carried, c.Carried) << c.Line;
    }
    Holder unknown;
    unknown.Pid = 41;
    unknown.Host = "deskA";
    unknown.Carried = true;
    EXPECT_EQ(HolderLine(unknown), "41 deskA - - 1\n") << "unknown times are written as -";
    const Holder back = ParseHolder(HolderLine(ParseHolder("41 deskA 5f3e-boot 7711 0\n")));
    EXPECT_EQ(HolderLine(back), "41 deskA 5f3e-boot 7711 0\n");
}

// The processes of a pretend machine: 41 lives and started at 7711, 42 lives
// but its start cannot be told (another user's, under hidepid), no other one lives.
bool Exists(long pid) {
    return pid == 41 || pid == 42;
}
std::string Start(long pid) {
    return pid == 41 ? "7711" : "";
}

TEST(LockHolderTest, AHolderIsGoneOnlyWhenWhatTheSystemTellsProvesIt) {
    const Liveness knowing{"deskA", "boot-2", Exists, Start};
    const Liveness blind{"deskA", "", Exists, [](long) { return std::string(); }};
    struct Case {
        const char* What;
        const char* Line;
        bool WeHoldCarried;
        const Liveness& Here;
        bool Gone;
    };
    const Case cases[] = {
        {"its lock would show, and we hold it", "41 far 0 0 1\n", true, knowing, true},
        {"its lock shows to its own clients only", "41 far 0 0 0\n", true, knowing, false},
        {"we hold no lock every client sees", "41 deskA boot-2 7711 1\n", false, knowing, false},
        {"on another machine, maybe alive", "99 far boot-9 1 0\n", false, knowing, false},
        {"alive, as it said", "41 deskA boot-2 7711 0\n", false, knowing, false},
        {"before this machine started again", "41 deskA boot-1 7711 0\n", false, knowing, true},
        {"no process has its number", "43 deskA boot-2 100 0\n", false, knowing, true},
        {"its number taken by a later process", "41 deskA boot-2 100 0\n", false, knowing, true},
        {"it could tell no start, its number lives", "41 deskA boot-2 - 0\n", false, knowing,
         false},
        {"its start cannot be told now (hidepid)", "42 deskA boot-2 100 0\n", false, knowing,
         false},
        {"it could tell no boot, its number lives", "41 deskA - 7711 0\n", false, knowing, false},
        {"no boot nor start here, its number lives", "41 deskA boot-1 100 0\n", false, blind,
         false},
        {"no boot nor start here, its number is free", "43 deskA boot-1 100 0\n", false, blind,
         true},
        {"no times anywhere, its number is free", "43 deskA - - 0\n", false, blind, true},
        {"a line that names nobody", "garbage\n", true, knowing, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HolderGone(ParseHolder(c.Line), c.WeHoldCarried, c.Here), c.Gone) << c.What;
}

} // namespace
