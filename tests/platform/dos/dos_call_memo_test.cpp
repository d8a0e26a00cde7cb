// One call's memo of lookups: what this process changes, or another changes
// in a way that moves a name to another file, is seen afresh; a name kept that
// has gone fails as a missing one, never leading to another file.
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_locks.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using TestSupport::TempDrive;

// The first line of a file, or "-" when it cannot be read.
std::string FirstLine(std::string_view name) {
    DosFiles::TextFile file;
    DosFiles::Assign(file, name);
    DosFiles::Reset(file);
    std::string line = DosFiles::ReadString(file, 80);
    DosFiles::Close(file);
    return DosFiles::TakeResultCode() == DosFiles::ResultOk ? line : "-";
}

void MoveOnHost(const TempDrive& drive, const char* from, const char* to) {
    ASSERT_EQ(std::rename(drive.HostPath(from).c_str(), drive.HostPath(to).c_str()), 0);
}

TEST(CallMemoTest, WhatThisProcessRenamesOrMakesIsSeenAfresh) {
    TempDrive drive;
    drive.MakeDir("work");
    drive.WriteFile("work/ALPHA.LOG", "first");
    drive.MakeDir("NEXT");
    drive.WriteFile("NEXT/ALPHA.LOG", "next");
    DosFiles::CallMemo memo;
    EXPECT_EQ(FirstLine("C:\\WORK\\ALPHA.LOG"), "first");
    DosFiles::Rename("C:\\WORK", "C:\\OLD");
    ASSERT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);
    EXPECT_EQ(FirstLine("C:\\WORK\\ALPHA.LOG"), "-") << "renamed away";
    EXPECT_EQ(FirstLine("C:\\OLD\\ALPHA.LOG"), "first");
    DosFiles::Rename("C:\\NEXT", "C:\\WORK");
    ASSERT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);
    EXPECT_EQ(FirstLine("C:\\WORK\\ALPHA.LOG"), "next") << "made in its place";
    DosFiles::Rename("C:\\WORK\\ALPHA.LOG", "C:\\WORK\\BETA.LOG");
    ASSERT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);
    EXPECT_EQ(DosFiles::Probe("C:\\WORK\\ALPHA.LOG"), DosFiles::FileState::Missing);
    EXPECT_EQ(FirstLine("C:\\WORK\\BETA.LOG"), "next");
}

TEST(CallMemoTest, AnotherProgramsChangesAreSeenOrFailAsANameGone) {
    struct Case {
        const char* What;
        const char* Dir; // made on the host before the call, with ALPHA.LOG "before"
        std::function<void(const TempDrive&)> Meanwhile; // another program's change
        const char* Seen; // ALPHA.LOG's first line, within the same call, after it
    };
    const Case cases[] = {
        {"a directory that was missing appears", nullptr,
         [](const TempDrive& d) {
             d.MakeDir("work");
             d.WriteFile("work/ALPHA.LOG", "after");
         },
         "after"},
        {"a capitals twin takes the name from small letters", "work",
         [](const TempDrive& d) {
             d.MakeDir("WORK");
             d.WriteFile("WORK/ALPHA.LOG", "after");
         },
         "after"},
        {"a directory put in the place of one", "WORK",
         [](const TempDrive& d) {
             MoveOnHost(d, "WORK", "gone");
             d.MakeDir("WORK");
             d.WriteFile("WORK/ALPHA.LOG", "after");
         },
         "after"},
        // A fresh look would find "Work": kept, the name fails as one that is gone.
        {"the directory renamed to another spelling", "WORK",
         [](const TempDrive& d) { MoveOnHost(d, "WORK", "Work"); }, "-"},
        {"the directory replaced by a file", "work",
         [](const TempDrive& d) {
             std::filesystem::remove_all(d.HostPath("work"));
             d.WriteFile("work", "a file");
         },
         "-"},
    };
    for (const Case& c : cases) {
        TempDrive drive;
        if (c.Dir) {
            drive.MakeDir(c.Dir);
            drive.WriteFile(std::string(c.Dir) + "/ALPHA.LOG", "before");
        }
        DosFiles::CallMemo memo;
        EXPECT_EQ(FirstLine("C:\\WORK\\ALPHA.LOG"), c.Dir ? "before" : "-") << c.What;
        c.Meanwhile(drive);
        EXPECT_EQ(FirstLine("C:\\WORK\\ALPHA.LOG"), c.Seen) << c.What;
    }
}

TEST(CallMemoTest, ADirectoryLockedIsLookedUpAgainAndTheNextCallStartsAfresh) {
    TempDrive drive;
    drive.WriteFile("alpha.log", "one");
    {
        DosFiles::CallMemo memo;
        EXPECT_EQ(FirstLine("ALPHA.LOG"), "one");
        // Another writer, under the lock this call then waits for, renames it.
        MoveOnHost(drive, "alpha.log", "Alpha.log");
        EXPECT_EQ(DosFiles::Probe("ALPHA.LOG"), DosFiles::FileState::Missing) << "kept: gone";
        DosFiles::Lock lock;
        DosFiles::LockForReading(lock, {"ALPHA.LOG"});
        EXPECT_EQ(FirstLine("ALPHA.LOG"), "one") << "found afresh once locked";
        MoveOnHost(drive, "Alpha.log", "alpha.log");
        EXPECT_EQ(FirstLine("ALPHA.LOG"), "one");
    }
    MoveOnHost(drive, "alpha.log", "Alpha.log");
    DosFiles::CallMemo next;
    EXPECT_EQ(FirstLine("ALPHA.LOG"), "one");
}

TEST(CallMemoTest, WithoutOneEveryLookupIsFresh) {
    TempDrive drive;
    drive.MakeDir("WORK");
    drive.WriteFile("WORK/ALPHA.LOG", "before");
    EXPECT_EQ(FirstLine("C:\\WORK\\ALPHA.LOG"), "before");
    MoveOnHost(drive, "WORK", "Work");
    EXPECT_EQ(FirstLine("C:\\WORK\\ALPHA.LOG"), "before") << "as the full-screen program sees it";
}

} // namespace
