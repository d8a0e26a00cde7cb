// Which host file a DOS name stands for, and whether it still does after the
// directory changed behind the program's back.
#include "platform/dos/dos_files.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

using TestSupport::TempDrive;

// "session notes 1434.log" and "session notes 9881.log" share the hash digits of SENWNO.
constexpr const char* Later = "session notes 9881.log";
// The two names compete for one alias, and the number goes by their sort order: alone, 9881 is
// SENWNO~1.LOG, but once 1434 is there it takes ~1 and 9881 becomes ~2.
constexpr const char* Earlier = "session notes 1434.log";

// An identity holds both the host name and the file behind it, and a change in either one ends it.
// The hard link keeps the file but changes the host name; the rename onto A.LOG keeps the host
// name but brings another file. Rewriting in place changes neither, so the name still stands.
TEST(FileIdentityTest, StillNamesOnlyTheFileTheNameLedToWhenTaken) {
    struct Case {
        const char* What;
        const char* Host; // the one file there when the identity is taken
        const char* Name;
        // Alters the directory from the host side, without going through DosFiles.
        std::function<void(const TempDrive&)> Change;
        bool Still;
        const char* HostAfter; // the file the name leads to afterwards; nullptr: none
    };
    const Case cases[] = {
        {"a case twin in small letters takes the plain name", "Alpha.log", "ALPHA.LOG",
         [](const TempDrive& d) {
             std::filesystem::copy_file(d.HostPath("Alpha.log"), d.HostPath("alpha.log"));
         },
         false, "alpha.log"},
        {"a name sorting first takes the alias number", Later, "SENWNO~1.LOG",
         [](const TempDrive& d) { d.WriteFile(Earlier, "1434"); }, false, Earlier},
        {"a hard link takes the plain name: one file, another host name", "Alpha.log", "ALPHA.LOG",
         [](const TempDrive& d) {
             ASSERT_EQ(link(d.HostPath("Alpha.log").c_str(), d.HostPath("alpha.log").c_str()), 0);
         },
         false, "alpha.log"},
        {"rewritten in place", "A.LOG", "A.LOG",
         [](const TempDrive& d) { d.WriteFile("A.LOG", "rewritten"); }, true, "A.LOG"},
        {"rewritten in place under an alias", Later, "SENWNO~1.LOG",
         [](const TempDrive& d) { d.WriteFile(Later, "rewritten"); }, true, Later},
        {"replaced by a rename onto it", "A.LOG", "A.LOG",
         [](const TempDrive& d) {
             d.WriteFile("A.NEW", "new");
             std::filesystem::rename(d.HostPath("A.NEW"), d.HostPath("A.LOG"));
         },
         false, "A.LOG"},
        {"erased", "A.LOG", "A.LOG",
         [](const TempDrive& d) { std::filesystem::remove(d.HostPath("A.LOG")); }, false, nullptr},
        {"another group gains a member", Later, "SENWNO~1.LOG",
         [](const TempDrive& d) { d.WriteFile("some other long name.log", ""); }, true, Later},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case gets a new drive, because a file left over from another case could take a
        // plain name or shift an alias number.
        TempDrive drive;
        drive.WriteFile(c.Host, "before");
        const DosFiles::FileId id = DosFiles::IdentityOf(c.Name);
        // Needed before the checks below mean anything: StillNames lets every name pass for an
        // identity that is not known.
        ASSERT_TRUE(id.Known);
        EXPECT_EQ(id.Host, c.Host);
        EXPECT_TRUE(DosFiles::StillNames(c.Name, id)) << "nothing changed yet";
        c.Change(drive);
        EXPECT_EQ(DosFiles::StillNames(c.Name, id), c.Still);
        const DosFiles::FileId now = DosFiles::IdentityOf(c.Name);
        EXPECT_EQ(now.Known, c.HostAfter != nullptr);
        // HostAfter is null where the file is gone, and a null pointer must not reach the string
        // comparison.
        if (c.HostAfter) {
            EXPECT_EQ(now.Host, c.HostAfter);
        }
        EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);
    }
}

TEST(FileIdentityTest, AnIdentityNotKnownLetsEveryNamePass) {
    TempDrive drive;
    drive.WriteFile("A.LOG", "a");
    for (const char* name : {"A.LOG", "NONE.LOG", "C:\\NOPE\\A.LOG", "Q:A.LOG"}) {
        // The string_view makes this compare the text and not the pointers. Only A.LOG is there;
        // the others fail on the file, the directory and the drive.
        EXPECT_EQ(DosFiles::IdentityOf(name).Known, std::string_view(name) == "A.LOG") << name;
        // A default FileId is not known, and StillNames then has nothing to hold the name against.
        // It says yes even to names that lead nowhere.
        EXPECT_TRUE(DosFiles::StillNames(name, DosFiles::FileId{})) << name;
    }
}

TEST(FileIdentityTest, TheResultCodeIsLeftAsItWas) {
    TempDrive drive;
    drive.WriteFile("A.LOG", "a");
    const DosFiles::FileId id = DosFiles::IdentityOf("A.LOG");
    for (const char* name : {"A.LOG", "NONE.LOG", "C:\\NOPE\\A.LOG", "Q:A.LOG"}) {
        // Each name is tried twice. With nothing pending, the lookups must not leave a code of
        // their own, although three of the names lead nowhere; with the failure of Erase pending,
        // they must neither clear it nor put another in its place.
        DosFiles::IdentityOf(name);
        DosFiles::StillNames(name, id);
        DosFiles::IdentityOfListed("Q:\\", name);
        EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk) << name;
        DosFiles::Erase("NONE.LOG"); // a failure pending before
        DosFiles::IdentityOf(name);
        DosFiles::StillNames(name, id);
        EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultBadName) << name;
    }
}

TEST(FileIdentityTest, AListedFileIsTheOneUnderItsHostNameEvenWhenGone) {
    TempDrive drive;
    drive.MakeDir("DATA");
    drive.WriteFile(std::string("DATA/") + Earlier, "1434");
    drive.WriteFile(std::string("DATA/") + Later, "9881");
    // Takes the directory as a DOS path but the file by its host name, so no alias has to be
    // worked out and a shift in the numbers cannot lead to the wrong file.
    const DosFiles::FileId listed = DosFiles::IdentityOfListed("C:\\DATA\\", Later);
    EXPECT_TRUE(listed.Known);
    EXPECT_EQ(listed.Host, Later);
    EXPECT_EQ(listed.Inode, DosFiles::IdentityOf("C:\\DATA\\SENWNO~2.LOG").Inode);
    EXPECT_TRUE(DosFiles::StillNames("C:\\DATA\\SENWNO~2.LOG", listed));

    // SENWNO~1.LOG was listed for 1434, which went before it was looked at; 9881 took its alias.
    std::filesystem::remove(drive.HostPath(std::string("DATA/") + Earlier));
    // Unlike IdentityOf, this gives a known identity for a file that is gone. Were it not known,
    // StillNames would let SENWNO~1.LOG pass, and whoever acted on the old listing would reach
    // 9881 in place of 1434.
    const DosFiles::FileId gone = DosFiles::IdentityOfListed("C:\\DATA\\", Earlier);
    EXPECT_TRUE(gone.Known);
    EXPECT_EQ(gone.Host, Earlier);
    for (const char* name : {"C:\\DATA\\SENWNO~1.LOG", "C:\\DATA\\SENWNO~2.LOG"})
        EXPECT_FALSE(DosFiles::StillNames(name, gone)) << name;
    EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);
}

} // namespace
