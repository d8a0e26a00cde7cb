#include "platform/dos/dos_files.h"
#include "platform/dos/printer.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using TestSupport::TempDrive;

class PrinterTest : public ::testing::Test {
  protected:
    void TearDown() override {
        unsetenv("QUORVANT_PRINTER");
        if (!OldHome.empty()) setenv("HOME", OldHome.c_str(), 1);
    }
    void Print(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) Printer::WriteLine(line);
        Printer::EndJob();
    }
    std::string Out() const { return Drive.Root() + "/../lpt.txt"; }
    std::string Read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    TempDrive Drive;
    std::string OldHome = getenv("HOME") ? getenv("HOME") : "";
};

TEST_F(PrinterTest, LinesAreAppendedToTheNamedFile) {
    { std::ofstream(Out()) << "OLD\r\n"; }
    setenv("QUORVANT_PRINTER", Out().c_str(), 1);
    Printer::Open();
    Print({"ONE", ""});
    Print({"TWO"});
    EXPECT_EQ(Read(Out()), "OLD\r\nONE\r\n\r\nTWO\r\n");
    EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);
}

TEST_F(PrinterTest, WithNoSettingLinesGoToAFileInHome) {
    setenv("HOME", (Drive.Root() + "/..").c_str(), 1);
    unsetenv("QUORVANT_PRINTER");
    Printer::Open();
    Print({"LINE"});
    EXPECT_EQ(Read(Drive.Root() + "/../quorvant-lpt1.txt"), "LINE\r\n");
}

TEST_F(PrinterTest, ACommandGetsEachJobOnItsInputAndLinesNeverReachTheShell) {
    const std::string command = "|cat >> '" + Out() + "'; echo END >> '" + Out() + "'";
    setenv("QUORVANT_PRINTER", command.c_str(), 1);
    Printer::Open();
    Print({"A $(touch pwned) `touch pwned2`", "B"});
    Print({"C"});
    EXPECT_EQ(Read(Out()), "A $(touch pwned) `touch pwned2`\r\nB\r\nEND\nC\r\nEND\n");
    EXPECT_FALSE(std::filesystem::exists(Drive.Root() + "/pwned"));
    EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);
}

TEST_F(PrinterTest, PrinterFailuresLeaveACodeAndNeverStopTheProgram) {
    const std::string big(100, 'X');
    struct Case {
        std::string Setting;
        size_t Lines;
    };
    const Case cases[] = {
        {"|exit 3", 1},
        {"|true", 20000}, // stops reading: more than a pipe holds must not raise SIGPIPE
        {"|/no/such/command", 1},
        {Drive.Root() + "/no/such/dir/lpt.txt", 1},
    };
    for (const Case& c : cases) {
        setenv("QUORVANT_PRINTER", c.Setting.c_str(), 1);
        Printer::Open();
        Print(std::vector<std::string>(c.Lines, big));
        EXPECT_NE(DosFiles::TakeResultCode(), DosFiles::ResultOk) << c.Setting;
    }
}

} // namespace
