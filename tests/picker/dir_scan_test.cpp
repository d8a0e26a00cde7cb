/*
 * Checks directory listing from the filter up. One table pins which entries AcceptEntry lets
 * through for a name, attribute and mode; the other tests go through ReadAllPages, which calls
 * FillPage for page 1, 2 and so on until More is 0 and collects the names. The files are made on a
 * temporary drive first, and a second drive must wait until the first is destroyed, since each
 * sets C: for the whole process.
 */
#include "picker/dir_scan.h"

#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Mode 0 takes everything but ".", mode 1 what does not have exactly attribute 16, mode 2 what has
// exactly 16 except ".", and modes 3 and 9 nothing but the empty name.
TEST(AcceptEntryTest, FilterByNameMode) {
    struct Case {
        const char* Name;
        uint8_t Attr;
        uint8_t Mode;
        bool Want;
    };
    // 48 is 16 + 32 and 17 is 16 + 1: the whole byte is compared, not the directory bit, so these
    // two pass in mode 1 as files do.
    constexpr uint8_t Dir = 16, File = 32, ArchivedDir = 48, ReadOnlyDir = 17;
    const Case cases[] = {
        // The end of the search passes whatever the mode, so a page can stop.
        {"", 0, 0, true},
        {"", 0, 1, true},
        {"", 0, 2, true},
        {"", 0, 3, true},
        {".", Dir, 0, false},
        {".", Dir, 2, false},
        {"..", Dir, 0, true},
        {"..", Dir, 1, false},
        {"..", Dir, 2, true},
        {"A.LOG", File, 0, true},
        {"A.LOG", File, 1, true},
        {"A.LOG", File, 2, false},
        {"A.LOG", 0, 1, true},
        {"SUB", Dir, 1, false},
        {"SUB", Dir, 2, true},
        {"SUB", ArchivedDir, 1, true},
        {"SUB", ArchivedDir, 2, false},
        {"SUB", ReadOnlyDir, 1, true},
        {"SUB", Dir, 3, false},
        {"A.LOG", File, 3, false},
        {"A.LOG", File, 9, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Picker::AcceptEntry(c.Name, c.Attr, c.Mode), c.Want)
            << '"' << c.Name << "\" attr " << int(c.Attr) << " mode " << int(c.Mode);
}

} // namespace

namespace {

using TestSupport::TempDrive;

// The names page by page, as (Count, More) and the names listed.
struct PageRead {
    int Count;
    int More;
};

// Names go into a multiset so that an entry listed on two pages shows up twice.
std::vector<PageRead> ReadAllPages(std::string_view pattern, uint8_t mode,
                                   std::multiset<std::string>& names) {
    std::vector<PageRead> pages;
    Picker::EntryPage page;
    page.PageNo = 1;
    for (;;) {
        // Without this, cells past Count could keep names of the page before: with 41 files, page
        // 2 fills one cell and the other 39 must be empty.
        for (auto& column : page.Entries) column.fill({}); // as every page turn does
        Picker::FillPage(page, pattern, mode);
        pages.push_back({page.Count, page.More});
        for (int n = 1; n <= Picker::PageSize; ++n) {
            const Picker::DirEntry& e = Picker::EntryAt(page, n);
            if (n <= page.Count)
                names.insert(e.Name);
            else
                EXPECT_EQ(e.Name, "") << "cell " << n << " after Count " << int(page.Count);
        }
        // Gives up after 11 pages if More does not become 0; the largest case here needs three.
        if (page.More == 0 || pages.size() > 10) return pages;
        ++page.PageNo;
    }
}

TEST(FillPageTest, PagesOfFortyByDirectorySizeAndMode) {
    struct Case {
        int Files;
        uint8_t Mode;
        std::vector<PageRead> Want;
    };
    const std::vector<PageRead> none{{0, 0}};
    // 41 files give a full page with More 1 and then a page of one; exactly 40 give a single page
    // with More 0.
    const Case cases[] = {
        {0, 0, none},
        {0, 1, none},
        {0, 2, none},
        {0, 3, none},
        {40, 0, {{40, 0}}},
        {40, 1, {{40, 0}}},
        {40, 2, none},
        {40, 3, none},
        {41, 0, {{40, 1}, {1, 0}}},
        {41, 1, {{40, 1}, {1, 0}}},
        {41, 2, none},
        {41, 3, none},
        {81, 0, {{40, 1}, {40, 1}, {1, 0}}},
        {81, 1, {{40, 1}, {40, 1}, {1, 0}}},
        {81, 2, none},
        {81, 3, none},
    };
    // Matches no case, so the first one builds a drive; the four modes for one file count then
    // share it.
    int made = -1;
    std::unique_ptr<TempDrive> drive;
    for (const Case& c : cases) {
        if (made != c.Files) {
            // Assigning make_unique alone would build the new drive before destroying the old.
            drive = nullptr; // one drive at a time: C: is a process-wide setting
            drive = std::make_unique<TempDrive>();
            for (int i = 0; i < c.Files; ++i)
                drive->WriteFile("F" + std::to_string(i) + ".LOG", "");
            made = c.Files;
        }
        std::multiset<std::string> names;
        const std::vector<PageRead> pages = ReadAllPages("C:\\*.*", c.Mode, names);
        // Must stop here on a mismatch, as the loop indexes Want by the pages read.
        ASSERT_EQ(pages.size(), c.Want.size()) << c.Files << " files, mode " << int(c.Mode);
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].Count, c.Want[i].Count)
                << c.Files << " files, mode " << int(c.Mode) << ", page " << i + 1;
            EXPECT_EQ(pages[i].More, c.Want[i].More)
                << c.Files << " files, mode " << int(c.Mode) << ", page " << i + 1;
        }
        if (c.Mode <= 1) {
            std::multiset<std::string> want;
            for (int i = 0; i < c.Files; ++i) want.insert("F" + std::to_string(i) + ".LOG");
            EXPECT_EQ(names, want) << "every file once, over all pages";
        }
    }
}

TEST(FillPageTest, SubdirectoryListingByMode) {
    TempDrive drive;
    drive.MakeDir("DATA/SUB");
    drive.MakeDir("DATA/OLD");
    drive.WriteFile("DATA/A.LOG", "x");
    drive.WriteFile("DATA/B.TXT", "x");
    struct Case {
        uint8_t Mode;
        std::multiset<std::string> Want;
    };
    // ".." appears though the test makes no such entry, and it goes with the directories.
    const Case cases[] = {
        {0, {"..", "A.LOG", "B.TXT", "OLD", "SUB"}},
        {1, {"A.LOG", "B.TXT"}},
        {2, {"..", "OLD", "SUB"}},
        {3, {}},
    };
    for (const Case& c : cases) {
        std::multiset<std::string> names;
        ReadAllPages("C:\\DATA\\*.*", c.Mode, names);
        EXPECT_EQ(names, c.Want) << "mode " << int(c.Mode);
    }
    // The mask applies to directories too: even in mode 0, "..", OLD and SUB drop out.
    std::multiset<std::string> logs;
    ReadAllPages("C:\\DATA\\*.LOG", 0, logs);
    EXPECT_EQ(logs, std::multiset<std::string>{"A.LOG"});
}

TEST(FillPageTest, MissingDirectoryGivesAnEmptyFirstPage) {
    TempDrive drive;
    for (const char* pattern : {"C:\\NOPE\\*.*", "Q:\\*.*"}) {
        std::multiset<std::string> names;
        const std::vector<PageRead> pages = ReadAllPages(pattern, 0, names);
        ASSERT_EQ(pages.size(), 1u) << pattern;
        EXPECT_EQ(pages[0].Count, 0) << pattern;
        EXPECT_EQ(pages[0].More, 0) << pattern;
    }
    EXPECT_EQ(DosFiles::TakeResultCode(), 0) << "a failed search leaves nothing pending";
}

} // namespace
