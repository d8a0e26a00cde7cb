/*
 * Checks how host file names and DOS 8.3 names map to each other, from the pure functions for
 * masks, typed names and alias assignment up to searches and opens on a temporary drive. Most
 * drive tests write each file's own host name into it, so reading the first line back through a
 * DOS name tells which host file that name reached. A host name that is not a valid DOS name, or
 * that loses its plain name to a case twin, gets a hashed alias with a number after the tilde. The
 * fixture restarts the layer between changes to see that aliases keep to their files.
 */
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_internal.h"
#include "platform/dos/dos_names.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using TestSupport::TempDrive;

// Every entry a search of pattern gives, in order.
std::vector<std::string> Listed(std::string_view pattern, uint8_t attr = DosFiles::AttrDirectory) {
    std::vector<std::string> names;
    DosFiles::SearchRecord record;
    // The record carries the search from FindFirst to FindNext, and a nonzero status of either
    // ends it. A search that fails outright therefore gives an empty list, just like one that
    // matches nothing.
    for (int status = DosFiles::FindFirst(pattern, attr, record); status == 0;
         status = DosFiles::FindNext(record))
        names.push_back(record.Name);
    return names;
}

// Leaves the result code pending, unlike a helper that clears it, so a failed open anywhere in a
// test shows up in its closing TakeResultCode check.
std::string FirstLine(std::string_view name) {
    DosFiles::TextFile file;
    DosFiles::Assign(file, name);
    DosFiles::Reset(file);
    std::string line = DosFiles::ReadString(file, 80);
    DosFiles::Close(file);
    return line;
}

TEST(MatchesMaskTest, FollowsDosEightDotThreeMatching) {
    struct Case {
        const char* Name;
        const char* Mask;
        bool Want;
    };
    const Case cases[] = {
        {"A.TXT", "*.*", true},
        {"A", "*.*", true},
        {"A", "*", true},
        {"A.TXT", "*", false},
        {"A.TXT", "*.TXT", true},
        {"A.TX", "*.TXT", false},
        {"AB.TXT", "A?.TXT", true},
        {"A.TXT", "A?.TXT", true}, // ? also matches the end
        {"ABC.TXT", "A?.TXT", false},
        {"ABCDEFGH.TXT", "ABCDEFGHIJ.TXTX", true},
        {"ABCDEF.TXT", "ABC*X.TXT", true}, // what follows * in its part is ignored
        {"ABD.TXT", "ABC*.TXT", false},
        {"readme.txt", "README.TXT", true},
        {"README.TXT", "read*.t?t", true},
        {"..", "*.*", true},
        {".", "*", true},
        {"A.TXT", "????????.???", true},
        {"A.TXT", "A.T?", false},
        {"A.T", "A.T??", true},
        {"A", "A.", true},
        {"A.B", "A.", false},
        {"", "*.*", false},
        {"A.TXT", "", false},
        {"A.TXT", "B*.*", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosFiles::MatchesMask(c.Name, c.Mask), c.Want)
            << '"' << c.Name << "\" against \"" << c.Mask << '"';
}

TEST(DosNamesTest, TypedNamesAreUpperCasedAndCutOrRefused) {
    struct Case {
        const char* Typed;
        const char* Want; // nullptr: refused
    };
    // Parts that are too long are cut, READMEFILE.TEXT to 8 and 3 characters, while a forbidden
    // character, a wildcard, a second dot or an empty stem refuses the whole name.
    const Case cases[] = {
        {"readme.txt", "README.TXT"},
        {"READMEFILE.TEXT", "READMEFI.TEX"},
        {"A.", "A"},
        {"~$#!.{}", "~$#!.{}"},
        {"A B.TXT", nullptr},
        {"A+B", nullptr},
        {"A.B.C", nullptr},
        {".LOG", nullptr},
        {"", nullptr},
        {"A*.TXT", nullptr},
        {"A?", nullptr},
        {"A\"B", nullptr},
        {"CAF\xC3\xA9", nullptr},
        {"A:B", nullptr},
    };
    for (const Case& c : cases) {
        std::string dos;
        const bool ok = DosNames::NormalizeTyped(c.Typed, dos);
        EXPECT_EQ(ok, c.Want != nullptr) << '"' << c.Typed << '"';
        // The output is compared only after success, so nothing is asked of what a refused name
        // leaves in it.
        if (ok && c.Want) {
            EXPECT_EQ(dos, c.Want) << '"' << c.Typed << '"';
        }
    }
}

// The aliases are pinned here: they are stored in ST_TIME.TMP and must never change.
TEST(DosNamesTest, HostNamesShowAsDosNamesOrHashedAliases) {
    TempDrive drive;
    // longfilename.txt and longfilename.text share their stem but get LOSCKO and LOKU8N, so the
    // hashed characters depend on the extension too. A change to the hash or to the cutting rules
    // breaks these rows.
    const std::map<std::string, std::string> hostToDos = {
        {"readme.txt", "README.TXT"},
        {"Mixed.Log", "MIXED.LOG"},
        {"A.TXT", "A.TXT"},
        {"a.txt", "A6WQ2I~1.TXT"}, // its twin in capitals keeps the plain name
        {"longfilename.txt", "LOSCKO~1.TXT"},
        {"longfilenameB.txt", "LO2X9U~1.TXT"},
        {"longfilename.text", "LOKU8N~1.TEX"},
        {"report~1.txt", "REPORT~1.TXT"}, // a valid name is its own name, tilde or not
        {"report-final.txt", "REKZU0~1.TXT"},
        {"my file.doc", "MYEJQV~1.DOC"},
        {"a.b.c", "ABKL8F~1.C"},
        {"x+y.txt", "X_5KBL~1.TXT"},
        {"caf\xC3\xA9.txt", "CAVVF3~1.TXT"},
        {"NAME.", "NARS7S~1"},
        {"toolongext.html", "TO69F5~1.HTM"},
    };
    for (const auto& [host, dos] : hostToDos) drive.WriteFile(host, host);
    drive.WriteFile(".hidden", "x");

    std::vector<std::string> want;
    for (const auto& entry : hostToDos) want.push_back(entry.second);
    // The map is ordered by host name, so the expected DOS names are sorted by the same key that
    // the listing follows.
    std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) {
        return DosNames::FcbOf(a) < DosNames::FcbOf(b);
    });
    EXPECT_EQ(Listed("C:\\*.*"), want) << "hidden names are left out; DOS name order";
    for (const auto& [host, dos] : hostToDos) {
        EXPECT_EQ(FirstLine(dos), host) << dos;
        // The drive letter is given in small letters here, and the full path must lead to the same
        // file as the bare name.
        EXPECT_EQ(FirstLine("c:\\" + std::string(dos)), host) << "found in any case: " << dos;
    }
    EXPECT_EQ(FirstLine("readme.TXT"), "readme.txt");
    EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);
}

// Keeps one drive across several runs of the layer and remembers what each DOS name stood for, so
// a name that moves to another file is caught even when the move comes runs later.
class AliasRunsTest : public ::testing::Test {
  protected:
    // StartUp takes the place of a new program start, while the files on the drive stay as they
    // are.
    void NewRun() {
        DosFiles::StartFailure why;
        ASSERT_TRUE(DosFiles::StartUp(why)) << why.Directory;
    }
    // Every listed name opens the host file it stands for, and a name seen in
    // an earlier run still stands for the same file.
    void ExpectNamesKept() {
        for (const std::string& dos : Listed("*.*")) {
            const std::string host = FirstLine(dos);
            // try_emplace leaves an existing entry alone, so the comparison is with the file seen
            // when the name was first listed. Overwriting the entry would hide a move.
            const auto [it, fresh] = HostOf.try_emplace(dos, host);
            EXPECT_EQ(host, it->second) << dos << " moved to another file";
        }
        // Looks up names from earlier runs as well. One whose host file is gone for now is passed
        // over but stays in the map, and is checked again if the file returns.
        for (const auto& [dos, host] : HostOf)
            if (Drive.Exists(host)) {
                EXPECT_EQ(FirstLine(dos), host) << dos;
            }
        EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);
    }
    TempDrive Drive;
    std::map<std::string, std::string> HostOf; // every DOS name ever listed
};

TEST_F(AliasRunsTest, AliasesNameTheSameFileInEveryRunWhateverComesAndGoes) {
    struct Step {
        std::vector<const char*> Add, Remove;
    };
    // project_alpha.log goes in the third step and returns in the fourth, where it must get its
    // old alias. The second step adds names that sort earlier, which would shift aliases numbered
    // by position in the listing.
    const Step steps[] = {
        {{"project_alpha.log", "project_beta.log"}, {}},
        {{"project_a.log", "project_0.log", "PROJECT.LOG"}, {}}, // they sort before the others
        {{"project_aaa.log"}, {"project_alpha.log"}},
        {{"project_alpha.log"}, {"project_a.log", "project_0.log"}},
        {{}, {"PROJECT.LOG", "project_beta.log"}},
    };
    for (const Step& step : steps) {
        for (const char* name : step.Add) Drive.WriteFile(name, name);
        for (const char* name : step.Remove) std::filesystem::remove(Drive.HostPath(name));
        NewRun();
        ExpectNamesKept();
        // Within a run too: the same names whether or not the directory was listed.
        DosFiles::Detail::ForgetTables();
        ExpectNamesKept();
    }
    // at throws if the alias was never listed, so these lines also prove that both names appeared
    // during the runs.
    EXPECT_EQ(HostOf.at("PRI865~1.LOG"), "project_alpha.log");
    EXPECT_EQ(HostOf.at("PR3LEI~1.LOG"), "project_a.log");
}

TEST_F(AliasRunsTest, OfNamesThatDifferOnlyInCaseOneKeepsThePlainName) {
    struct Case {
        std::vector<const char*> Hosts;
        const char* Keeper; // the one that shows as ALPHA.LOG
    };
    // All capitals win over all small letters, and those over mixed case. Between two mixed
    // spellings the lower byte wins: A comes before a, so Alpha.log keeps the name. A spelling
    // without a twin keeps it whatever its case.
    const Case cases[] = {
        {{"alpha.log", "ALPHA.LOG"}, "ALPHA.LOG"},
        {{"Alpha.log", "alpha.log"}, "alpha.log"},
        {{"Alpha.log", "alpha.log", "ALPHA.LOG"}, "ALPHA.LOG"},
        {{"aLPHA.log", "Alpha.log"}, "Alpha.log"}, // both mixed: byte order
        {{"alpha.LOG"}, "alpha.LOG"},
    };
    for (const Case& c : cases) {
        // Files of the previous case would compete for ALPHA.LOG, so they go first.
        for (const std::string& name : Drive.RootFiles())
            std::filesystem::remove(Drive.HostPath(name));
        for (const char* name : c.Hosts) Drive.WriteFile(name, name);
        NewRun();
        EXPECT_EQ(FirstLine("ALPHA.LOG"), c.Keeper) << c.Keeper;
        EXPECT_EQ(FirstLine("alpha.log"), c.Keeper) << "typed in any case";
        const std::vector<std::string> listed = Listed("*.*");
        EXPECT_EQ(listed.size(), c.Hosts.size()) << c.Keeper;
        for (const char* host : c.Hosts) {
            if (std::string_view(host) == c.Keeper) continue;
            // The losers differ only in case but hash apart, so each is the first of its own group
            // and has number 1.
            const std::string alias = DosNames::AliasName(DosNames::AliasGroupOf(host), 1);
            EXPECT_EQ(FirstLine(alias), host) << alias;
            EXPECT_NE(std::find(listed.begin(), listed.end(), alias), listed.end()) << alias;
        }
    }
    EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);
}

// "session notes 1434.log" and "session notes 9881.log" share the hash digits of SENWNO.
TEST_F(AliasRunsTest, NamesWhoseHashesCollideAreNumberedInByteOrder) {
    // Written in the opposite of byte order, so numbering by creation would give the wrong result.
    Drive.WriteFile("session notes 9881.log", "9881");
    Drive.WriteFile("session notes 1434.log", "1434");
    NewRun();
    EXPECT_EQ(Listed("SENWNO~?.LOG"), (std::vector<std::string>{"SENWNO~1.LOG", "SENWNO~2.LOG"}));
    EXPECT_EQ(FirstLine("SENWNO~1.LOG"), "1434");
    EXPECT_EQ(FirstLine("SENWNO~2.LOG"), "9881");

    // A file that holds one of the group's aliases as its own name keeps it.
    Drive.WriteFile("senwno~1.log", "plain");
    NewRun();
    // The plain file takes number 1 out of the group, and the others move up: 1434 from ~1 to ~2
    // and 9881 from ~2 to ~3. With colliding hashes, an alias can thus pass to another file when
    // such a name appears.
    EXPECT_EQ(FirstLine("SENWNO~1.LOG"), "plain");
    EXPECT_EQ(FirstLine("SENWNO~2.LOG"), "1434");
    EXPECT_EQ(FirstLine("SENWNO~3.LOG"), "9881");
    EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);
}

TEST(DosNamesTest, ANameThatExistsAsTypedIsOpenedWithoutListingTheDirectory) {
    TempDrive drive;
    for (const char* name :
         {"ALPHA.LOG", "alpha.log", "beta.log", "Gamma.log", "project_alpha.log"})
        drive.WriteFile(name, name);
    struct Case {
        const char* Typed;
        const char* Host; // nullptr: not found
        uint64_t Listings;
    };
    // Listings is the cost of one lookup. The exact name in capitals or in small letters is tried
    // directly; a mixed spelling or an alias takes a listing in a directory this small, as does
    // finding that nothing matches.
    const Case cases[] = {
        {"alpha.log", "ALPHA.LOG", 0},
        {"BETA.LOG", "beta.log", 0},
        {"GAMMA.LOG", "Gamma.log", 1}, // only a listing shows the mixed spelling
        {"PRI865~1.LOG", "project_alpha.log", 1},
        {"ALIGHB~1.LOG", "alpha.log", 1}, // the twin's alias: ALPHA.LOG is seen without a listing
        {"NONE.LOG", nullptr, 1},
    };
    for (const Case& c : cases) {
        const uint64_t before = DosFiles::Detail::DirectoryListings();
        EXPECT_EQ(DosFiles::FileExists(c.Typed), c.Host != nullptr) << c.Typed;
        if (c.Host) {
            EXPECT_EQ(FirstLine(c.Typed), c.Host) << c.Typed;
        }
        // A name that is found is looked up twice, by FileExists and by FirstLine, and a missing
        // one once. GAMMA.LOG therefore costs two listings: the directory has just changed, so the
        // first is not kept for the second lookup.
        EXPECT_EQ(DosFiles::Detail::DirectoryListings() - before, c.Listings * (c.Host ? 2 : 1))
            << c.Typed;
    }
}

TEST(AssignDosNamesTest, PlainNamesFirstThenEachGroupInByteOrder) {
    struct Case {
        std::vector<std::string_view> Hosts;
        std::vector<std::string> Want;
    };
    // Results come in the order of the input, whatever order the numbers are given in. In the
    // third row the plain names hold ~1 and ~2, so 1434 gets ~3 and 9881 gets ~4. A name with a
    // leading dot gets an alias here, although searches leave it out.
    const Case cases[] = {
        {{"b.txt", "B.TXT", "B.txt"}, {"BEI6SJ~1.TXT", "B.TXT", "B6KXDV~1.TXT"}},
        {{"session notes 9881.log", "session notes 1434.log"}, {"SENWNO~2.LOG", "SENWNO~1.LOG"}},
        {{"session notes 9881.log", "SENWNO~2.LOG", "session notes 1434.log", "SENWNO~1.LOG"},
         {"SENWNO~4.LOG", "SENWNO~2.LOG", "SENWNO~3.LOG", "SENWNO~1.LOG"}},
        {{".hidden", "hidden"}, {"HI0879~1", "HIDDEN"}},
        {{}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(DosNames::AssignDosNames(c.Hosts), c.Want);
}

TEST(AssignDosNamesTest, AGroupHoldsThirtyFiveNamesAndTheRestGoWithout) {
    // Plain names that squat every number but the last leave room for one alias.
    std::vector<std::string> squatters;
    // Numbers count from 1, so with thirty-five of them the loop takes 1 to 34 and leaves the
    // last, Z.
    for (unsigned n = 1; n < DosNames::AliasNumbers.size(); ++n)
        squatters.push_back(DosNames::AliasName({"SENWNO", "LOG"}, n));
    // The views point into the strings of squatters, which must stay alive and unchanged until the
    // names are assigned.
    std::vector<std::string_view> hosts(squatters.begin(), squatters.end());
    hosts.push_back("session notes 9881.log");
    hosts.push_back("session notes 1434.log");
    const std::vector<std::string> dos = DosNames::AssignDosNames(hosts);
    // 1434 was added last but comes first in byte order, so it takes Z. 9881 finds no number and
    // gets an empty name.
    EXPECT_EQ(dos[dos.size() - 1], "SENWNO~Z.LOG");
    EXPECT_EQ(dos[dos.size() - 2], "") << "no number left";
}

TEST(DosNamesTest, ManyAliasesOfOneStemStayUnique) {
    TempDrive drive;
    // Far more files than the thirty-five one group can number, so they get distinct names only if
    // their hashes spread them over many groups.
    constexpr int Count = 1100;
    for (int i = 0; i < Count; ++i)
        drive.WriteFile("samestem" + std::to_string(10000 + i) + ".dat", "");
    const std::vector<std::string> names = Listed("*.DAT");
    ASSERT_EQ(names.size(), static_cast<size_t>(Count));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const std::string& n : names) {
        DosNames::AliasGroup group;
        // Zero would mean that the name is not an alias. The group that comes back must still show
        // the first two letters and the extension of the host name.
        EXPECT_NE(DosNames::AliasNumberOf(n, group), 0u) << n;
        EXPECT_EQ(group.Stem.substr(0, 2) + "." + group.Ext, "SA.DAT") << n;
    }
}

TEST(DosNamesTest, NewFilesAreMadeUnderTheirDosNameAndRefusedNamesFail) {
    TempDrive drive;
    struct Case {
        const char* Typed;
        uint8_t Code;
        const char* Host; // the host file made, or nullptr
    };
    const Case cases[] = {
        {"new.log", DosFiles::ResultOk, "NEW.LOG"},
        {"verylongname.text", DosFiles::ResultOk, "VERYLONG.TEX"},
        {"A B.LOG", DosFiles::ResultBadName, nullptr},
        {"A+B.LOG", DosFiles::ResultBadName, nullptr},
        {"A.B.C", DosFiles::ResultBadName, nullptr},
        {"*.LOG", DosFiles::ResultBadName, nullptr},
        {"C:\\", DosFiles::ResultBadName, nullptr},
        {"NODIR\\X.LOG", DosFiles::ResultBadName, nullptr},
        {"Q:X.LOG", DosFiles::ResultInvalidDrive, nullptr},
    };
    // Write and Close run even after a refused Rewrite. The code taken at the end must still be
    // the one from the refusal, and taking it clears the way for the next case.
    for (const Case& c : cases) {
        DosFiles::TextFile file;
        DosFiles::Assign(file, c.Typed);
        DosFiles::Rewrite(file);
        DosFiles::Write(file, "x");
        DosFiles::Close(file);
        EXPECT_EQ(DosFiles::TakeResultCode(), c.Code) << c.Typed;
        if (c.Host) {
            EXPECT_EQ(drive.ReadFile(c.Host), "x") << c.Typed;
        }
    }
    // Counting files on the host also catches one made under a name that no row expects.
    size_t made = 0;
    for (const auto& e : std::filesystem::directory_iterator(drive.Root()))
        made += e.is_regular_file();
    EXPECT_EQ(made, 2u) << "a refused name makes no file";
}

} // namespace
