#include "platform/dos/printer.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using TestSupport::TempDrive;

class PrinterTest : public ::testing::Test {
  protected:
    void TearDown() override {
        unsetenv("QUORVANT_PRINTER");
        if (!OldHome.empty()) setenv("HOME", OldHome.c_str(), 1);
        if (OldTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", OldTmp.c_str(), 1);
    }
    Printer::JobResult Print(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) Printer::WriteLine(line);
        return Printer::EndJob();
    }
    Printer::JobResult PrintTo(const std::string& setting, const std::vector<std::string>& lines) {
        setenv("QUORVANT_PRINTER", setting.c_str(), 1);
        return Print(lines);
    }
    std::string Out() const { return Drive.Root() + "/../lpt.txt"; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    TempDrive Drive;
    std::string OldHome = getenv("HOME") ? getenv("HOME") : "";
    std::string OldTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
};

TEST_F(PrinterTest, LinesAreAppendedToTheNamedFile) {
    { std::ofstream(Out()) << "OLD\r\n"; }
    EXPECT_TRUE(PrintTo(Out(), {"ONE", ""}).Delivered);
    EXPECT_TRUE(Print({"TWO"}).Delivered);
    EXPECT_EQ(Read(Out()), "OLD\r\nONE\r\n\r\nTWO\r\n");
}

TEST_F(PrinterTest, WithNoSettingLinesGoToAFileInHome) {
    setenv("HOME", (Drive.Root() + "/..").c_str(), 1);
    unsetenv("QUORVANT_PRINTER");
    EXPECT_TRUE(Print({"LINE"}).Delivered);
    EXPECT_EQ(Read(Drive.Root() + "/../quorvant-lpt1.txt"), "LINE\r\n");
}

TEST_F(PrinterTest, ACommandGetsEachJobOnItsInputAndLinesNeverReachTheShell) {
    const std::string command = "|cat >> '" + Out() + "'; echo END >> '" + Out() + "'";
    EXPECT_TRUE(PrintTo(command, {"A $(touch pwned) `touch pwned2`", "B"}).Delivered);
    EXPECT_TRUE(Print({"C"}).Delivered);
    EXPECT_EQ(Read(Out()), "A $(touch pwned) `touch pwned2`\r\nB\r\nEND\nC\r\nEND\n");
    EXPECT_FALSE(std::filesystem::exists(Drive.Root() + "/pwned"));
}

TEST_F(PrinterTest, AJobThatCannotBeDeliveredSaysWhy) {
    const std::string big(100, 'X');
    const std::string fifo = Drive.Root() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    using DosFiles::HostProblem;
    using Printer::JobFailure;
    struct Case {
        std::string Setting;
        size_t Lines;
        JobFailure Failure;
        HostProblem Host; // for JobFailure::Host
        int Number;       // for a signal or a status
    };
    const Case cases[] = {
        {"|exit 3", 1, JobFailure::Status, HostProblem::None, 3},
        {"|/no/such/command", 1, JobFailure::NoSuchCommand, HostProblem::None, 0},
        {"|kill -9 $$", 1, JobFailure::Signal, HostProblem::None, 9},
        {Drive.Root() + "/no/such/dir/lpt.txt", 1, JobFailure::Host, HostProblem::NoSuchDirectory,
         0},
        {Drive.Root(), 1, JobFailure::Host, HostProblem::IsADirectory, 0},
        // No reader: refused at once, never waited for.
        {fifo, 1, JobFailure::Host, HostProblem::NotReady, 0},
        {"/dev/full", 20000, JobFailure::Host, HostProblem::DiskFull, 0},
    };
    for (const Case& c : cases) {
        const Printer::JobResult job = PrintTo(c.Setting, std::vector<std::string>(c.Lines, big));
        EXPECT_FALSE(job.Delivered) << c.Setting;
        EXPECT_FALSE(job.Earlier) << c.Setting;
        EXPECT_EQ(job.Target, c.Setting);
        EXPECT_EQ(job.Failure, c.Failure) << c.Setting;
        EXPECT_EQ(job.Host.Problem, c.Host) << c.Setting;
        EXPECT_EQ(job.Number, c.Number) << c.Setting;
    }
}

TEST_F(PrinterTest, AFifoWithAReaderGetsTheJobAndOneThatGoesAwayKillsNothing) {
    const std::string fifo = Drive.Root() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // More than a pipe holds, so the job cannot be written before the reader reads.
    const std::vector<std::string> lines(3000, std::string(78, 'P'));
    EXPECT_TRUE(PrintTo(fifo, lines).Delivered);
    fcntl(reader, F_SETFL, 0);
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    close(reader);
    EXPECT_EQ(got.size(), 3000u * 80u);

    // The reader opens the FIFO and leaves at once: the child writing to it gets
    // EPIPE, never this process a SIGPIPE.
    const int leaving = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(leaving, 0);
    std::thread closer([leaving] {
        usleep(20000);
        close(leaving);
    });
    Printer::JobResult job = PrintTo(fifo, lines);
    closer.join();
    if (job.Delivered) { // a slow machine: the failure comes with the next job
        usleep(300000);
        job = PrintTo(Out(), {"NEXT"});
    }
    EXPECT_FALSE(job.Delivered);
    EXPECT_EQ(job.Host.Problem, DosFiles::HostProblem::StoppedReading);
}

TEST_F(PrinterTest, ACommandStillRunningIsNotWaitedForAndALateFailureComesWithTheNextJob) {
    EXPECT_TRUE(PrintTo("|cat >/dev/null; sleep 0.3; exit 4", {"A"}).Delivered);
    usleep(500000);
    const Printer::JobResult next = PrintTo(Out(), {"B"});
    EXPECT_FALSE(next.Delivered);
    EXPECT_TRUE(next.Earlier);
    EXPECT_EQ(next.Target, "|cat >/dev/null; sleep 0.3; exit 4");
    EXPECT_EQ(next.Failure, Printer::JobFailure::Status);
    EXPECT_EQ(next.Number, 4);
    EXPECT_EQ(Read(Out()), "B\r\n") << "the new job itself was printed";
    EXPECT_TRUE(Print({"C"}).Delivered) << "each failure is told once";
}

TEST_F(PrinterTest, ALateFailureIsFoundWithoutAnotherJob) {
    EXPECT_TRUE(PrintTo("|cat >/dev/null; sleep 0.2; exit 5", {"A"}).Delivered);
    EXPECT_TRUE(Printer::TakeLateFailure().Delivered) << "still running: nothing to tell yet";
    usleep(400000);
    const Printer::JobResult late = Printer::TakeLateFailure();
    EXPECT_FALSE(late.Delivered);
    EXPECT_TRUE(late.Earlier);
    EXPECT_EQ(late.Failure, Printer::JobFailure::Status);
    EXPECT_EQ(late.Number, 5);
    EXPECT_TRUE(Printer::TakeLateFailure().Delivered) << "told once";
}

TEST_F(PrinterTest, CopiesPrintingAtOnceNeverInterleaveTheirJobs) {
    constexpr int Copies = 4;
    const std::string out = Out();
    std::vector<pid_t> children;
    for (int i = 0; i < Copies; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setenv("QUORVANT_PRINTER", out.c_str(), 1);
            for (int line = 0; line < 3000; ++line)
                Printer::WriteLine(std::string(78, static_cast<char>('A' + i)));
            _exit(Printer::EndJob().Delivered ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string printed = Read(out);
    const size_t job = 3000 * 80;
    ASSERT_EQ(printed.size(), Copies * job);
    for (size_t start = 0; start < printed.size(); start += job)
        EXPECT_EQ(printed.find_first_not_of(std::string(1, printed[start]) + "\r\n", start),
                  start + job == printed.size() ? std::string::npos : start + job)
            << "job at " << start;
}

TEST_F(PrinterTest, WithNoRoomForATemporaryFileInTmpdirTheJobIsSpooledAllTheSame) {
    // No temporary file there: the job is spooled in memory, or where the
    // system has no such thing, in /tmp.
    setenv("TMPDIR", "/dev/full", 1);
    const Printer::JobResult job = PrintTo(Out(), {"LINE"});
    EXPECT_TRUE(job.Delivered);
    EXPECT_EQ(Read(Out()), "LINE\r\n");
}

TEST_F(PrinterTest, OnAFullDiskThePartJobIsCutBack) {
    const std::string mountPoint = Drive.Root() + "/full";
    std::filesystem::create_directory(mountPoint);
    if (geteuid() != 0 || mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here";
    const std::string out = mountPoint + "/lpt.txt";
    { std::ofstream(out) << "OLD\r\n"; }
    const Printer::JobResult job =
        PrintTo(out, std::vector<std::string>(2000, std::string(78, 'F')));
    EXPECT_FALSE(job.Delivered);
    EXPECT_EQ(job.Host.Problem, DosFiles::HostProblem::DiskFull);
    EXPECT_EQ(Read(out), "OLD\r\n");

    // The spool itself on the full disk: the printer is not blamed.
    { std::ofstream(mountPoint + "/filler") << std::string(64 * 1024, 'F'); }
    setenv("TMPDIR", mountPoint.c_str(), 1);
    const Printer::JobResult spooled =
        PrintTo(Out(), std::vector<std::string>(2000, std::string(78, 'S')));
    EXPECT_FALSE(spooled.Delivered);
    EXPECT_EQ(spooled.Target, Out());
    EXPECT_EQ(spooled.Failure, Printer::JobFailure::Spool);
    EXPECT_EQ(spooled.Host.Problem, DosFiles::HostProblem::DiskFull);
    umount2(mountPoint.c_str(), MNT_DETACH);
}

} // namespace
