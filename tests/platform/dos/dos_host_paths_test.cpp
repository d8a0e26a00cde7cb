// Host paths as the command line takes them, and the DOS names they have on the drives.
#include "platform/dos/dos_files.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

using namespace DosFiles;
using TestSupport::TempDrive;
namespace fs = std::filesystem;

// Drive C: holds case twins, a long name, directories with and without an
// alias, a hidden file and links in and out; "outside" lies beside it, on no drive.
class HostPathTest : public ::testing::Test {
  protected:
    // Each file holds its own name as its contents. The three links cover the ways across the
    // drive's border: "link" stays inside, "ext" leads from C: to the outside directory, and "in"
    // leads from there back into C:.
    void SetUp() override {
        for (const char* dir : {"sub", "Long Directory", "real"}) Drive.MakeDir(dir);
        for (const char* file : {"ALPHA.LOG", "alpha.log", "project_alpha.log", "sub/beta.log",
                                 "Long Directory/gamma.log", "real/delta.log", ".hidden.log"})
            Drive.WriteFile(file, file);
        Outside = Drive.Root() + "/../outside";
        fs::create_directory(Outside);
        Drive.WriteFile("../outside/x.log", "outside");
        fs::create_directory_symlink(Drive.HostPath("real"), Drive.HostPath("link"));
        fs::create_directory_symlink(Outside, Drive.HostPath("ext"));
        fs::create_directory_symlink(Drive.HostPath("real"), Outside + "/in");
    }

    // Enters a directory of drive C: as the program started there would be.
    void Enter(const std::string& relative) {
        // A failed ASSERT leaves only this helper, not the test that called it; the test then goes
        // on in the directory it was in before.
        DosFiles::StartFailure whyNot;
        ASSERT_TRUE(EnterHostDirectory(Drive.HostPath(relative), whyNot)) << whyNot.Directory;
    }

    TempDrive Drive;
    std::string Outside;
};

// stat follows links, so a path through a link gives the inode of the file it ends at. Paths
// written differently can thus be compared; one that leads nowhere gives 0.
ino_t InodeOf(const std::string& hostPath) {
    struct stat st;
    return stat(hostPath.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(HostPathTest, EachHostPathHasTheDosNameThatLeadsBackToIt) {
    struct Case {
        const char* What;
        const char* Cwd;  // on C:, relative to its root
        std::string Path; // as typed; "/" first: below the root of C:
        HostPathOutcome Outcome;
        // Empty unless the outcome is Named or NewName.
        const char* Dos;
        bool Directory = false;
    };
    // ALPHA.LOG owns the plain name, so its twin in small letters has to take an alias. A path
    // through "ext" ends on no drive and is named by the link as written, but "ext/.." goes up
    // from the link's target, as the host does, and so leaves C:. A new file has no alias yet:
    // new_project is cut to its first eight characters and put in capitals, NEW_PROJ.
    const Case cases[] = {
        {"a DOS name in capitals", "", "ALPHA.LOG", HostPathOutcome::Named, "C:\\ALPHA.LOG"},
        {"its case twin in small letters", "", "alpha.log", HostPathOutcome::Named,
         "C:\\ALIGHB~1.LOG"},
        {"a long name", "", "project_alpha.log", HostPathOutcome::Named, "C:\\PRI865~1.LOG"},
        {"in a directory with an alias", "", "Long Directory/gamma.log", HostPathOutcome::Named,
         "C:\\LOUV2C~1\\GAMMA.LOG"},
        {"up with ..", "sub", "../project_alpha.log", HostPathOutcome::Named, "C:\\PRI865~1.LOG"},
        {"down and up", "sub", "../sub/./../sub/beta.log", HostPathOutcome::Named,
         "C:\\SUB\\BETA.LOG"},
        {"absolute", "sub", "/Long Directory/gamma.log", HostPathOutcome::Named,
         "C:\\LOUV2C~1\\GAMMA.LOG"},
        {"through a linked directory, followed", "", "link/delta.log", HostPathOutcome::Named,
         "C:\\REAL\\DELTA.LOG"},
        {"through a link from outside into the drive", "", "../outside/in/delta.log",
         HostPathOutcome::Named, "C:\\REAL\\DELTA.LOG"},
        {"through a link inside leading out, as written", "", "ext/x.log", HostPathOutcome::Named,
         "C:\\EXT\\X.LOG"},
        {"a link leading out, then up from its target", "", "ext/../ALPHA.LOG",
         HostPathOutcome::OnNoDrive, ""},
        {"outside every drive", "", "../outside/x.log", HostPathOutcome::OnNoDrive, ""},
        {"missing, outside every drive", "", "../outside/none.log", HostPathOutcome::OnNoDrive, ""},
        {"a new file, cut to 8.3", "", "new_project.log", HostPathOutcome::NewName,
         "C:\\NEW_PROJ.LOG"},
        {"a new file in a directory with an alias", "sub", "../Long Directory/new.log",
         HostPathOutcome::NewName, "C:\\LOUV2C~1\\NEW.LOG"},
        {"in a directory that is not there", "", "nodir/x.log", HostPathOutcome::Missing, ""},
        {"below a file", "", "ALPHA.LOG/x", HostPathOutcome::Missing, ""},
        {"a dot name, never found", "", ".hidden.log", HostPathOutcome::NoDosName, ""},
        {"a directory", "", "sub/", HostPathOutcome::Named, "C:\\SUB", true},
        {"the drive's root", "sub", "..", HostPathOutcome::Named, "C:\\", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The directory entered stays in force from one case to the next, so each case has to
        // enter its own, even if that is the root.
        Enter(c.Cwd);
        const std::string path = c.Path[0] == '/' ? Drive.Root() + c.Path : c.Path;
        const HostPathName name = NameOfHostPath(path);
        EXPECT_EQ(name.Outcome, c.Outcome);
        EXPECT_EQ(name.Dos, c.Dos);
        EXPECT_EQ(name.Directory, c.Directory);
        // The short form answers only for what exists and has a name: for new_project.log it gives
        // an empty string, although NameOfHostPath proposes C:\NEW_PROJ.LOG.
        EXPECT_EQ(DosNameOfHostPath(path), c.Outcome == HostPathOutcome::Named ? c.Dos : "");
        if (c.Outcome == HostPathOutcome::Named && !c.Directory) {
            // Going back from the DOS name must reach the very file that was typed. Inodes are
            // compared because the typed path may be relative or run through a link, and so differ
            // in its text from the path that comes back.
            EXPECT_EQ(InodeOf(HostPathOf(name.Dos)), InodeOf(path)) << "the name leads back";
            EXPECT_EQ(HostPathOf(name.Dos), name.Host) << "readers open it by its host path";
        }
        // An outcome such as Missing or NoDosName is an answer, not a failure, and leaves no code
        // pending.
        EXPECT_EQ(TakeResultCode(), ResultOk);
        // Given among others, of its own directory and of others, it is the same.
        const std::vector<std::string_view> several = {path, "ALPHA.LOG", path, "sub/beta.log",
                                                       "nodir/x.log", path};
        // The path stands first, in the middle and last, at 0, 2 and 5, so its result must not
        // depend on its neighbours, and a repeated path still gets an entry of its own in the
        // order given.
        const std::vector<HostPathName> names = NamesOfHostPaths(several);
        ASSERT_EQ(names.size(), several.size());
        for (size_t i : {0, 2, 5}) {
            EXPECT_EQ(names[i].Outcome, c.Outcome);
            EXPECT_EQ(names[i].Dos, c.Dos);
            EXPECT_EQ(names[i].Host, name.Host);
        }
        // The neighbours are relative paths and mean these files only from the root of C:. From
        // "sub", ALPHA.LOG would be looked for in there.
        if (c.Cwd[0] == '\0') {
            EXPECT_EQ(names[1].Dos, "C:\\ALPHA.LOG");
            EXPECT_EQ(names[3].Dos, "C:\\SUB\\BETA.LOG");
            EXPECT_EQ(names[4].Outcome, HostPathOutcome::Missing);
        }
    }
}

TEST_F(HostPathTest, AFileOnNoDriveKeepsItsHostPathForReaders) {
    Enter("sub");
    // The first ".." leaves "sub" and the second leaves C:. The file gets no DOS name, but Host is
    // still filled with an absolute path, so it can be opened whatever directory is current later.
    const HostPathName name = NameOfHostPath("../../outside/x.log");
    EXPECT_EQ(name.Outcome, HostPathOutcome::OnNoDrive);
    EXPECT_TRUE(name.Exists);
    EXPECT_EQ(InodeOf(name.Host), InodeOf(Outside + "/x.log"));
    EXPECT_EQ(name.Host[0], '/');
}

TEST_F(HostPathTest, TheDeepestDriveHoldingThePathNamesIt) {
    fs::create_directory(Drive.HostPath("sub/deep"));
    Drive.WriteFile("sub/deep/e.log", "e");
    // Puts D: at a directory that is also part of C:, so the file below could be named
    // C:\SUB\DEEP\E.LOG as well. The drive with the longer host path wins, and "sub" itself
    // becomes the root of D:.
    setenv("QUORVANT_DRIVE_D", Drive.HostPath("sub").c_str(), 1);
    Enter("");
    EXPECT_EQ(DosNameOfHostPath("sub/deep/e.log"), "D:\\DEEP\\E.LOG");
    EXPECT_EQ(DosNameOfHostPath("sub"), "D:\\");
    EXPECT_EQ(DosNameOfHostPath("ALPHA.LOG"), "C:\\ALPHA.LOG");
    EXPECT_EQ(CurrentHostDirectory(), Drive.Root());
    // A path with a drive letter changes the drive along with the directory, so the current host
    // directory moves from the root of C: to a place below D:.
    ChangeDirectory("D:\\DEEP");
    EXPECT_EQ(CurrentHostDirectory(), Drive.HostPath("sub/deep"));
}

} // namespace
