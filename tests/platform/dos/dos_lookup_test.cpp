// How often a directory is read: names looked up one at a time, what is known
// of a directory kept across the layer's own changes, and outside changes seen.
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_internal.h"
#include "platform/dos/dos_names.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using TestSupport::TempDrive;

std::string FirstLine(std::string_view name) {
    DosFiles::TextFile file;
    DosFiles::Assign(file, name);
    DosFiles::Reset(file);
    std::string line = DosFiles::ReadString(file, 80);
    DosFiles::Close(file);
    DosFiles::TakeResultCode();
    return line;
}

std::vector<std::string> Listed(std::string_view pattern) {
    std::vector<std::string> names;
    DosFiles::SearchRecord record;
    for (int status = DosFiles::FindFirst(pattern, DosFiles::AttrDirectory, record); status == 0;
         status = DosFiles::FindNext(record))
        names.push_back(record.Name);
    return names;
}

// Dates the directory's last change a minute back, as if it had not changed
// for a while: what is learnt of it now may serve later lookups.
void SettleDirectory(const std::string& hostDir) {
    struct stat st;
    ASSERT_EQ(stat(hostDir.c_str(), &st), 0);
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec -= 60;
    ASSERT_EQ(utimensat(AT_FDCWD, hostDir.c_str(), times, 0), 0);
}

uint64_t Listings() {
    return DosFiles::Detail::DirectoryListings();
}

TEST(DosLookupTest, InALargeDirectoryAMixedCaseSpellingIsFoundWithoutAListing) {
    TempDrive drive;
    // Enough entries that trying a name's spellings costs less than listing them.
    char name[32];
    for (int i = 0; i < 4000; ++i) {
        std::snprintf(name, sizeof name, "F%07d.LOG", i);
        drive.WriteFile(name, "");
    }
    for (const char* host : {"Gamma.log", "aLPHA.log", "Alpha.log", "beta.LOG", "bEta.log"})
        drive.WriteFile(host, host);
    struct Case {
        const char* Typed;
        const char* Host; // nullptr: not found
    };
    const Case cases[] = {
        {"GAMMA.LOG", "Gamma.log"},
        {"alpha.log", "Alpha.log"}, // of two mixed spellings the first in byte order
        {"BETA.LOG", "bEta.log"},
        {"NONE.LOG", nullptr},
    };
    const uint64_t before = Listings();
    for (const Case& c : cases) {
        EXPECT_EQ(DosFiles::FileExists(c.Typed), c.Host != nullptr) << c.Typed;
        if (c.Host) {
            EXPECT_EQ(FirstLine(c.Typed), c.Host) << c.Typed;
        }
    }
    EXPECT_EQ(Listings(), before);
    // The listing agrees: the names that lost their plain name show as aliases.
    for (const char* loser : {"aLPHA.log", "beta.LOG"})
        EXPECT_EQ(FirstLine(DosNames::AliasName(DosNames::AliasGroupOf(loser), 1)), loser);
    EXPECT_EQ(Listed("*.LOG").size(), 4005u);
    EXPECT_EQ(FirstLine("GAMMA.LOG"), "Gamma.log");
}

TEST(DosLookupTest, TheLayersOwnChangesAreKnownWithoutListingAgain) {
    TempDrive drive;
    drive.WriteFile("LOG.TXT", "log");
    drive.WriteFile("notes.txt", "notes");
    SettleDirectory(drive.Root());
    const uint64_t before = Listings();
    // Begin session's steps: the missing file is settled once, then made.
    EXPECT_EQ(DosFiles::Probe("ST_TIME.TMP"), DosFiles::FileState::Missing);
    EXPECT_TRUE(DosFiles::CanCreate("ST_TIME.TMP"));
    EXPECT_EQ(DosFiles::Probe("ST_TIME.TMP"), DosFiles::FileState::Missing);
    DosFiles::CreateWhole("ST_TIME.TMP", "C:\\LOG.TXT 09:00:00\r\n");
    EXPECT_EQ(DosFiles::Probe("ST_TIME.TMP"), DosFiles::FileState::Readable);
    EXPECT_EQ(Listings() - before, 1u);
    // A search lists once; the layer's own changes later need no new listing.
    EXPECT_EQ(Listed("*.*"), (std::vector<std::string>{"LOG.TXT", "NOTES.TXT", "ST_TIME.TMP"}));
    DosFiles::Erase("ST_TIME.TMP", true);
    DosFiles::Rename("NOTES.TXT", "PLAN.TXT");
    DosFiles::TextFile made;
    DosFiles::Assign(made, "NEW.TXT");
    DosFiles::Rewrite(made);
    DosFiles::Close(made);
    EXPECT_EQ(DosFiles::Probe("ST_TIME.TMP"), DosFiles::FileState::Missing);
    EXPECT_EQ(Listed("*.*"), (std::vector<std::string>{"LOG.TXT", "NEW.TXT", "PLAN.TXT"}));
    EXPECT_EQ(FirstLine("PLAN.TXT"), "notes");
    EXPECT_EQ(Listings() - before, 2u);
    // Erasing a name with a case twin hands the plain name on: read again.
    drive.WriteFile("keep.txt", "twin");
    drive.WriteFile("KEEP.TXT", "first");
    SettleDirectory(drive.Root());
    Listed("*.*");
    DosFiles::Erase("KEEP.TXT");
    EXPECT_EQ(Listed("KEEP.*"), (std::vector<std::string>{"KEEP.TXT"}));
    EXPECT_EQ(FirstLine("KEEP.TXT"), "twin");
    std::filesystem::remove(drive.HostPath("keep.txt"));
    EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);

    // Another program's file, in a spelling only a listing or a probe shows.
    SettleDirectory(drive.Root());
    Listed("*.*");
    drive.WriteFile("St_Time.tmp", "C:\\LOG.TXT 10:00:00\r\n");
    EXPECT_EQ(DosFiles::Probe("ST_TIME.TMP"), DosFiles::FileState::Readable);
    EXPECT_EQ(Listed("*.*"),
              (std::vector<std::string>{"LOG.TXT", "NEW.TXT", "PLAN.TXT", "ST_TIME.TMP"}));
}

// Writes each host name as a file holding its own name, then checks that the
// picker's listing shows and opens them by the names the naming rules give.
void ExpectListedAsTheRulesName(const std::vector<std::string_view>& hosts) {
    TempDrive drive;
    for (const std::string_view host : hosts) drive.WriteFile(std::string(host), std::string(host));
    const std::vector<std::string> dos = DosNames::AssignDosNames(hosts);
    std::vector<std::string> want;
    for (size_t k = 0; k < hosts.size(); ++k)
        if (hosts[k][0] != '.') want.push_back(dos[k]);
    std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) {
        return DosNames::FcbOf(a) < DosNames::FcbOf(b);
    });
    EXPECT_EQ(Listed("*.*"), want);
    for (size_t k = 0; k < hosts.size(); ++k)
        if (hosts[k][0] != '.') {
            EXPECT_EQ(FirstLine(dos[k]), hosts[k]) << dos[k];
        }
}

TEST(DosLookupTest, TheListingNamesEveryHostFileAsTheNamingRulesDo) {
    const std::vector<std::string_view> hosts = {"b.txt",
                                                 "B.TXT",
                                                 "B.txt", // the one in small letters loses too
                                                 "session notes 9881.log",
                                                 "SENWNO~2.LOG",
                                                 "session notes 1434.log",
                                                 "senwno~1.log",
                                                 ".hidden",
                                                 "hidden",
                                                 "Alpha.log",
                                                 "aLPHA.log",
                                                 "project_alpha.log",
                                                 "README"};
    ExpectListedAsTheRulesName(hosts);
}

TEST(DosLookupTest, TheListingNamesHostFilesAtTheEdgesOfAPlainNameAsTheRulesDo) {
    ExpectListedAsTheRulesName({"12345678.123", // no letters: its own DOS name
                                "123456789",    // nine before the dot
                                "abcdefgh.ijk",
                                "AbcdefgH.Ijk",
                                "ABCDEFGH.IJK",
                                "NAME.",  // a trailing dot is another host name
                                "a.b.c",  // two dots
                                "x.abcd", // four after the dot
                                ".x",
                                "a",
                                "A.B",
                                "with space.txt",
                                "caf\xc3\xa9.txt",
                                "tilde~1.txt",
                                "[x].txt",
                                "a+b.txt",
                                "{ok}.t_x",
                                "Mixed.Txt",
                                "mixed.txt",
                                "mixed.TXT"});
}

TEST(DosLookupTest, WhatIsLearntRightAfterAnOutsideChangeServesNoLaterLookup) {
    TempDrive drive;
    drive.WriteFile("LOG.TXT", "log"); // just now: a change in this tick could still follow
    const uint64_t before = Listings();
    EXPECT_EQ(DosFiles::Probe("ST_TIME.TMP"), DosFiles::FileState::Missing);
    drive.WriteFile("St_time.tmp", "");
    EXPECT_EQ(DosFiles::Probe("ST_TIME.TMP"), DosFiles::FileState::Readable);
    EXPECT_EQ(Listings() - before, 2u);
}

} // namespace

namespace {

TEST(DosLookupTest, ABriefSearchTakesEachEntrysKindFromTheListing) {
    TempDrive drive;
    drive.MakeDir("DIR");
    drive.WriteFile("GONE.TXT", "");
    drive.WriteFile("KEPT.TXT", "");
    drive.WriteFile("LOCKED.TXT", "");
    chmod(drive.HostPath("LOCKED.TXT").c_str(), 0444);
    struct Case {
        bool Brief;
        std::vector<std::string> Names;
        std::vector<int> Attrs;
    };
    // GONE.TXT goes after the search began: only a host call would notice.
    const Case cases[] = {
        {false, {"DIR", "KEPT.TXT", "LOCKED.TXT"}, {16, 32, 33}},
        {true, {"DIR", "GONE.TXT", "KEPT.TXT", "LOCKED.TXT"}, {16, 32, 32, 32}},
    };
    for (const Case& c : cases) {
        drive.WriteFile("GONE.TXT", "");
        SettleDirectory(drive.Root());
        DosFiles::SearchRecord record;
        record.Brief = c.Brief;
        std::vector<std::string> names;
        std::vector<int> attrs;
        int status = DosFiles::FindFirst("*.*", DosFiles::AttrDirectory, record);
        std::filesystem::remove(drive.HostPath("GONE.TXT"));
        for (; status == 0; status = DosFiles::FindNext(record)) {
            names.push_back(record.Name);
            attrs.push_back(record.Attr);
        }
        EXPECT_EQ(names, c.Names) << c.Brief;
        EXPECT_EQ(attrs, c.Attrs) << c.Brief;
    }
}

} // namespace

namespace {

TEST(DosLookupTest, StartUpNamesTheDirectoriesAboveAsTheirListingsDo) {
    TempDrive drive;
    for (const char* dir : {"DATA", "Data/long directory name/Work", "work", "Data/Plain"})
        drive.MakeDir(dir);
    // Data lost DATA to its twin in capitals.
    const std::string data = DosNames::AliasName(DosNames::AliasGroupOf("Data"), 1);
    struct Case {
        const char* Host;
        std::string Want;
    };
    const Case cases[] = {
        {"DATA", "C:\\DATA"},
        {"Data/Plain", "C:\\" + data + "\\PLAIN"},
        {"Data/long directory name/Work", "C:\\" + data + "\\LO5SBR~1\\WORK"},
        {"work", "C:\\WORK"},
    };
    const std::string back = std::filesystem::current_path().string();
    for (const Case& c : cases) {
        std::filesystem::current_path(drive.HostPath(c.Host));
        DosFiles::StartFailure why;
        ASSERT_TRUE(DosFiles::StartUp(why)) << why.Directory;
        EXPECT_EQ(DosFiles::CurrentDirectory(0), c.Want) << c.Host;
        // Each name leads back to the same directory.
        DosFiles::ChangeDirectory(c.Want);
        EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk) << c.Want;
    }
    std::filesystem::current_path(back);
}

} // namespace
