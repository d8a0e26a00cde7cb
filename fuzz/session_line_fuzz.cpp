// The session-line reader of report and export: any bytes give a record or
// none, never a crash, and the same one with or without its shortcut, and
// after another line as alone; a record holds values in range; what the
// program writes for its values reads back the same.
#include "fuzz_check.h"
#include "projectlog/log_format.h"
#include "projectlog/report.h"
#include "projectlog/session_record.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    ProjectLog::SessionRecord r, byWords;
    const bool found = ProjectLog::ReadSessionRecord(line, r);
    // The shortcut for the program's own columns reads exactly what the words give.
    FUZZ_CHECK(found == ProjectLog::ReadSessionRecordByWords(line, byWords));
    // After a line before it (what comes before the first LF), with what that
    // reading kept for the next, the rest reads as it reads alone.
    if (const size_t cut = line.find('\n'); cut != std::string_view::npos) {
        ProjectLog::DateMemo memo;
        ProjectLog::SessionRecord before, after, alone;
        ProjectLog::ReadSessionRecord(line.substr(0, cut), before, memo);
        const std::string_view rest = line.substr(cut + 1);
        const bool read = ProjectLog::ReadSessionRecord(rest, alone);
        FUZZ_CHECK(ProjectLog::ReadSessionRecord(rest, after, memo) == read);
        FUZZ_CHECK(!read || (after.Module == alone.Module && after.Key == alone.Key &&
                             after.StartDay == alone.StartDay && after.Start == alone.Start &&
                             after.Open == alone.Open && after.Finish == alone.Finish &&
                             after.Elapsed == alone.Elapsed));
    }
    if (!found) return 0;
    FUZZ_CHECK(byWords.Module == r.Module && byWords.StartDay == r.StartDay &&
               byWords.Start == r.Start && byWords.Open == r.Open && byWords.Finish == r.Finish &&
               byWords.Elapsed == r.Elapsed);

    FUZZ_CHECK(!r.Module.empty() && r.Module.size() <= 15);
    FUZZ_CHECK(r.Key == ProjectLog::KeyOfModule(r.Module) && byWords.Key == r.Key);
    FUZZ_CHECK(r.Module.data() >= line.data() &&
               r.Module.data() + r.Module.size() <= line.data() + 15);
    FUZZ_CHECK(r.Start >= 0 && r.Start < 86400);
    FUZZ_CHECK(r.Finish >= 0 && r.Finish < 86400);
    FUZZ_CHECK(r.Elapsed >= 0);
    FUZZ_CHECK(!r.Open || (r.Finish == 0 && r.Elapsed == 0));
    // The times' texts, which export writes, are the line's, and say what the values say.
    FUZZ_CHECK(r.StartText.data() >= line.data() &&
               r.StartText.data() + r.StartText.size() <= line.data() + line.size());
    FUZZ_CHECK(r.StartText == ProjectLog::SecondsToTime(r.Start));
    FUZZ_CHECK(r.Open ? r.FinishText.empty() : r.FinishText == ProjectLog::SecondsToTime(r.Finish));

    // The texts the reports show never fail on a record's values.
    const std::string iso = ProjectLog::IsoDateTime(r.StartDay, r.Start + r.Elapsed);
    FUZZ_CHECK(iso.size() >= 19);
    FUZZ_CHECK(ProjectLog::IsoWeek(r.StartDay).size() >= 8);
    const std::string elapsed = ProjectLog::DurationText(r.Elapsed);

    // Written as the program writes a line, the values read back the same.
    int year = 0, month = 0, day = 0;
    ProjectLog::DayToDate(r.StartDay, year, month, day);
    if (year < 1000 || year > 9999) return 0;
    static constexpr const char* Months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const std::string date =
        std::string(Months[month - 1]) + " " + std::to_string(day) + ", " + std::to_string(year);
    const auto time = [](int32_t s) { return ProjectLog::SecondsToTime(s); };
    std::string again = ProjectLog::SessionOpening(std::string(r.Module), date, time(r.Start));
    if (!r.Open) {
        again += ProjectLog::SessionClosing(time(r.Finish), elapsed);
        again.resize(again.size() - 2);
    }
    ProjectLog::SessionRecord back;
    FUZZ_CHECK(ProjectLog::ReadSessionRecord(again, back));
    FUZZ_CHECK(back.Module == r.Module && back.StartDay == r.StartDay && back.Start == r.Start);
    FUZZ_CHECK(back.Open == r.Open && back.Finish == r.Finish && back.Elapsed == r.Elapsed);
    return 0;
}
