#include "platform/dos/dos_files.h"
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
    for (int status = DosFiles::FindFirst(pattern, attr, record); status == 0;
         status = DosFiles::FindNext(record))
        names.push_back(record.Name);
    return names;
}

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
        if (ok && c.Want) {
            EXPECT_EQ(dos, c.Want) << '"' << c.Typed << '"';
        }
    }
}

TEST(DosNamesTest, HostNamesShowAsDosNamesOrUniqueAliases) {
    TempDrive drive;
    const std::map<std::string, std::string> hostToDos = {
        {"readme.txt", "README.TXT"},
        {"Mixed.Log", "MIXED.LOG"},
        {"A.TXT", "A.TXT"},
        {"a.txt", "A~1.TXT"}, // same name in another case: sorts after, so it yields
        {"longfilename.txt", "LONGFI~1.TXT"},
        {"longfilenameB.txt", "LONGFI~2.TXT"},
        {"longfilename.text", "LONGFI~1.TEX"},
        {"report~1.txt", "REPORT~1.TXT"}, // a valid name keeps its name before any alias
        {"report-final.txt", "REPORT~2.TXT"},
        {"my file.doc", "MYFILE~1.DOC"},
        {"a.b.c", "AB~1.C"},
        {"x+y.txt", "X_Y~1.TXT"},
        {"caf\xC3\xA9.txt", "CAF_~1.TXT"},
        {"NAME.", "NAME~1"},
        {"toolongext.html", "TOOLON~1.HTM"},
    };
    for (const auto& [host, dos] : hostToDos) drive.WriteFile(host, host);
    drive.WriteFile(".hidden", "x");

    std::vector<std::string> want;
    for (const auto& entry : hostToDos) want.push_back(entry.second);
    std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) {
        return DosNames::FcbOf(a) < DosNames::FcbOf(b);
    });
    EXPECT_EQ(Listed("C:\\*.*"), want) << "hidden names are left out; DOS name order";
    for (const auto& [host, dos] : hostToDos) {
        EXPECT_EQ(FirstLine(dos), host) << dos;
        EXPECT_EQ(FirstLine("c:\\" + std::string(dos)), host) << "found in any case: " << dos;
    }
    EXPECT_EQ(FirstLine("readme.TXT"), "readme.txt");
    EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);
}

TEST(DosNamesTest, AliasesStayWithTheirFilesForTheRun) {
    TempDrive drive;
    drive.WriteFile("longfilename1.txt", "one");
    drive.WriteFile("longfilename3.txt", "three");
    EXPECT_EQ(Listed("*.*"), (std::vector<std::string>{"LONGFI~1.TXT", "LONGFI~2.TXT"}));

    // A name that sorts between them, and one whose alias is gone, get fresh numbers.
    drive.WriteFile("longfilename2.txt", "two");
    std::filesystem::remove(drive.HostPath("longfilename1.txt"));
    drive.WriteFile("longfilename0.txt", "zero");
    EXPECT_EQ(Listed("*.*"),
              (std::vector<std::string>{"LONGFI~2.TXT", "LONGFI~3.TXT", "LONGFI~4.TXT"}));
    EXPECT_EQ(FirstLine("LONGFI~2.TXT"), "three");
    EXPECT_EQ(FirstLine("LONGFI~3.TXT"), "zero");
    EXPECT_EQ(FirstLine("LONGFI~4.TXT"), "two");

    // The removed file comes back under its old alias.
    drive.WriteFile("longfilename1.txt", "one again");
    EXPECT_EQ(FirstLine("LONGFI~1.TXT"), "one again");
}

TEST(DosNamesTest, ManyAliasesOfOneStemStayUniqueAsTheNumberGrows) {
    TempDrive drive;
    constexpr int Count = 1100;
    for (int i = 0; i < Count; ++i)
        drive.WriteFile("samestem" + std::to_string(10000 + i) + ".dat", "");
    const std::vector<std::string> names = Listed("*.DAT");
    ASSERT_EQ(names.size(), static_cast<size_t>(Count));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const char* expected : {"SAMEST~1.DAT", "SAMES~10.DAT", "SAME~100.DAT", "SAM~1000.DAT"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    for (const std::string& n : names) EXPECT_LE(n.find('.'), 8u) << n;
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
    size_t made = 0;
    for (const auto& e : std::filesystem::directory_iterator(drive.Root()))
        made += e.is_regular_file();
    EXPECT_EQ(made, 2u) << "a refused name makes no file";
}

} // namespace
