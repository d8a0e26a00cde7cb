// A recorded session changed in place or taken out, on a temporary drive: the
// bytes left, whatever ends the log's lines, and the total moved.
#include "platform/dos/dos_files.h"
#include "projectlog/changed_session.h"
#include "projectlog/log_format.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ProjectLog;
using TestSupport::TempDrive;

std::string Head(const char* total) {
    std::string head = NewLogText("ALPHA");
    head.replace(head.find(ZeroTotal), TotalLength, total);
    return head;
}
std::string Closed(const char* module, const char* start, const char* finish, const char* elapsed) {
    const std::string line =
        SessionOpening(module, "MAR 7, 1988", start) + SessionClosing(finish, elapsed);
    return line.substr(0, line.size() - LineEnd.size());
}
const std::string Design = Closed("DESIGN", "09:15:00", "12:30:00", "03:15:00");
const std::string Code = Closed("CODE", "13:00:00", "14:00:00", "01:00:00");
const std::string Meeting = Closed("MEETING", "09:15:00", "12:30:00", "03:15:00");

class ChangedSessionTest : public ::testing::Test {
  protected:
    void TearDown() override {
        EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk) << "nothing is left pending";
    }
    TempDrive Drive;
};

TEST_F(ChangedSessionTest, TheLineAndTheTotalWhateverEndsTheLines) {
    AmendRequest rename;
    rename.Module = "MEETING";
    struct Case {
        const char* What;
        std::string Before;
        bool Delete;
        SessionChoice Which;
        std::string After;
        ChangeOutcome Want;
    };
    const std::string crlf = "\r\n";
    const Case cases[] = {
        {"a module, CR LF",
         Head("004:15:00") + Design + crlf + Code + crlf,
         false,
         {false, 4},
         Head("004:15:00") + Meeting + crlf + Code + crlf,
         ChangeOutcome::Changed},
        {"deleted amid lone LFs",
         Head("004:15:00") + Design + "\n" + Code + "\n",
         true,
         {false, 4},
         Head("001:00:00") + Code + "\n",
         ChangeOutcome::Changed},
        {"deleted after a lone CR",
         Head("004:15:00") + Design + "\r" + Code + "\r",
         true,
         {false, 5},
         Head("003:15:00") + Design + "\r",
         ChangeOutcome::Changed},
        {"the last line without its line end",
         Head("004:15:00") + Design + crlf + Code,
         true,
         {true, 0},
         Head("003:15:00") + Design + crlf,
         ChangeOutcome::Changed},
        {"a total below the line's time held at nothing",
         Head("001:00:00") + Design + crlf,
         true,
         {true, 0},
         Head("000:00:00"),
         ChangeOutcome::Changed},
        {"the last line amended before a ^Z that ends the log",
         Head("003:15:00") + Design + crlf + "\x1a",
         false,
         {true, 0},
         Head("003:15:00") + Meeting + crlf + "\x1a",
         ChangeOutcome::Changed},
        {"an open line",
         Head("003:15:00") + Design + crlf + SessionOpening("X", "MAR 7, 1988", "13:00:00"),
         true,
         {true, 0},
         Head("003:15:00") + Design + crlf + SessionOpening("X", "MAR 7, 1988", "13:00:00"),
         ChangeOutcome::OpenLine},
    };
    for (const Case& c : cases) {
        Drive.WriteFile("ALPHA.LOG", c.Before);
        AmendRequest request = rename;
        request.Which = c.Which;
        const ChangeResult r =
            c.Delete ? DeleteSession("ALPHA.LOG", c.Which) : AmendSession("ALPHA.LOG", request);
        EXPECT_EQ(r.Outcome, c.Want) << c.What;
        EXPECT_EQ(Drive.ReadFile("ALPHA.LOG"), c.After) << c.What;
    }
}

TEST_F(ChangedSessionTest, ALineFarFromTheEndIsLeftAsItIs) {
    std::string log = Head("003:15:00") + Design + "\r\n";
    // Zero-length sessions of a megabyte and more after it, each at its own time.
    for (int i = 0; log.size() < (3u << 19); ++i) {
        const std::string t = SecondsToTime(13 * 3600 + i % 36000);
        log += SessionOpening("CODE", "MAR 8, 1988", t) + SessionClosing(t, "00:00:00");
    }
    Drive.WriteFile("ALPHA.LOG", log);
    EXPECT_EQ(DeleteSession("ALPHA.LOG", {false, 4}).Outcome, ChangeOutcome::TooFarBack);
    EXPECT_EQ(Drive.ReadFile("ALPHA.LOG"), log);
}

} // namespace
