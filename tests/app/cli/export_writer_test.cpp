#include "app/cli/export_writer.h"

#include "projectlog/log_format.h"
#include "projectlog/session_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>

namespace {

using namespace ProjectLog;

struct Session {
    const char* Module;
    int64_t Day;
    int32_t Start;
    int64_t Elapsed; // -1 for an open session
    bool FinishEdited;
};

// The record as the slow, plain way makes it, field by field.
std::string Expected(bool csv, const SessionRecord& s, const std::string& title,
                     const std::string& log) {
    const std::string start = IsoDateTime(s.StartDay, s.Start);
    const std::string finish = s.Open ? "" : IsoDateTime(s.StartDay, FinishSeconds(s));
    const std::string elapsed = s.Open ? "" : std::to_string(s.Elapsed);
    const std::string module(s.Module);
    if (csv)
        return title + "," + log + ",/h/" + log + "," + module + "," + start + "," + finish + "," +
               elapsed + (s.Open ? ",true\r\n" : ",false\r\n");
    return "{\"project\": \"" + title + "\", \"log\": \"" + log + "\", \"path\": \"/h/" + log +
           "\", \"module\": \"" + module + "\", \"start\": \"" + start +
           "\", \"finish\": " + (s.Open ? "null" : "\"" + finish + "\"") +
           ", \"elapsed_seconds\": " + (s.Open ? "null" : elapsed) +
           ", \"open\": " + (s.Open ? "true}" : "false}");
}

// Days in turn across month, year and leap-year ends, a day skipped, days
// gone back; sessions ended that day, past midnight, days later, with an
// edited finish, open; elapsed times of every length of digits. Each record
// must be what the slow way makes, with the dates counted up from the day
// before and the leads of a second log made anew.
TEST(ExportWriterTest, RecordsAsTheSlowWayMakesThem) {
    const int64_t elapsedTimes[] = {0,        9,        10,        99,        100,         3599,
                                    9999,     10000,    86399,     99999,     359999,      9999999,
                                    10000000, 99999999, 100000000, 123456789, 359999999999};
    const int64_t steps[] = {1, 0, 1, 1, 2, 1, -1, 1, 30, 1, 1, -400, 1, 1, 1};
    std::deque<std::string> texts; // the lines' times, which records point into
    std::vector<Session> sessions;
    for (const int64_t first : {DateToDay(1999, 12, 20), DateToDay(2000, 2, 20),
                                DateToDay(2100, 2, 1), DateToDay(9999, 12, 25)}) {
        int64_t day = first;
        for (int i = 0; i < 150; ++i) {
            day += steps[i % std::size(steps)];
            const int64_t elapsed = elapsedTimes[i % std::size(elapsedTimes)];
            sessions.push_back({"DESIGN", day, 8 * 3600 + i % 60, elapsed % 7200, false});
            sessions.push_back({"CODE", day, 23 * 3600 + 59 * 60 + 59, elapsed, i % 5 == 0});
            if (i % 7 == 0) sessions.push_back({"A", day, 12 * 3600, -1, false});
        }
    }
    for (const bool csv : {true, false}) {
        Cli::ExportWriter writer;
        writer.Csv = csv;
        writer.Out.resize(size_t{1} << 24); // nothing flushed to the test's output
        std::string expected;
        size_t n = 0;
        for (const Session& session : sessions) {
            const std::string log = n < sessions.size() / 2 ? "A.LOG" : "B.LOG";
            if (n == 0 || n == sessions.size() / 2) writer.StartLog(log, "/h/" + log);
            SessionRecord s;
            s.Module = session.Module;
            s.Key = KeyOfModule(s.Module);
            s.StartDay = session.Day;
            s.Start = session.Start;
            s.Open = session.Elapsed < 0;
            s.StartText = texts.emplace_back(SecondsToTime(s.Start));
            if (!s.Open) {
                s.Elapsed = session.Elapsed;
                s.Finish = static_cast<int32_t>(
                    (s.Start + s.Elapsed + (session.FinishEdited ? 600 : 0)) % 86400);
                s.FinishText = texts.emplace_back(SecondsToTime(s.Finish));
            }
            const std::string title = csv ? "P" : "Q";
            writer.Write(s, title);
            if (!csv) expected += n == 0 ? "\n  " : ",\n  ";
            expected += Expected(csv, s, title, log);
            ++n;
        }
        ASSERT_EQ(std::string(writer.Out.data(), writer.Used), expected) << (csv ? "csv" : "json");
    }
}

} // namespace
