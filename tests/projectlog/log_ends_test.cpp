// ReadLogEnds on logs that may only be read.
#include "platform/dos/dos_files.h"
#include "projectlog/log_ends.h"
#include "projectlog/log_format.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace ProjectLog;
using TestSupport::TempDrive;

const std::string Fresh = NewLogText("ALPHA"); // three lines
const std::string Opening = SessionOpening("DESIGN", "MAR 7, 1988", "09:15:00");

class LogEndsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk) << "nothing is left pending";
    }
    TempDrive Drive;
};

TEST_F(LogEndsTest, ALogThatMayOnlyBeReadIsRead) {
    Drive.WriteFile("ALPHA.LOG", Fresh + Opening);
    chmod(Drive.HostPath("ALPHA.LOG").c_str(), 0444);
    const LogEnds ends = ReadLogEnds("ALPHA.LOG");
    EXPECT_EQ(ends.Failure, DosFiles::ResultOk);
    EXPECT_TRUE(ends.Open);
    EXPECT_EQ(ends.LastLine, Opening);

    Drive.MakeDir("BETA.LOG");
    EXPECT_EQ(ReadLogEnds("BETA.LOG").Failure, DosFiles::ResultAccessDenied);
    EXPECT_EQ(ReadLogEnds("GONE.LOG").Failure, DosFiles::ResultBadName);
}

} // namespace
