// export's records, CSV or JSON, put together in one buffer that goes to
// standard output when it fills.
#pragma once
#include "projectlog/session_record.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Cli {

// Each text that repeats from record to record (the log's fields, the module,
// the date) is made once. A record is put together in place, which runs well
// ahead of appending it piece by piece to a string (docs/BENCHMARKS.md, export rows).
struct ExportWriter {
    bool Csv = true;
    bool First = true;                            // no record written yet
    std::string Out = std::string(1 << 16, '\0'); // Out's first Used bytes wait for Flush
    size_t Used = 0;
    // The fields of the log being written, made at its first record, when its title is known.
    std::string Dos, Host, Prefix;
    bool PrefixMade = false;
    // What a record of the log begins with, up to its start: the log's fields
    // and the module's, for the modules met lately, by their keys.
    struct Lead {
        ProjectLog::ModuleKey Key;
        bool Made = false;
        std::string Text;
    };
    std::array<Lead, 64> Leads{};
    // The two days last written, a start's and a finish's, as YYYY-MM-DDT (a
    // day past the year 9999 has more digits); Latest the one last asked for.
    struct DayText {
        int64_t Day = INT64_MIN;
        char Text[16] = {};
        size_t Length = 0;
    };
    DayText Days[2];
    int Latest = 0;

    // The log whose records come next: its DOS name and host path, as they are to be shown.
    void StartLog(std::string dos, std::string host);
    // One record of a completed or open session of the log, its project title
    // as the log writes it (code page 437).
    void Write(const ProjectLog::SessionRecord& s, std::string_view title);
    // Text as it is, after the records so far.
    void Append(std::string_view text);
    // Writes out what is held.
    void Flush();

    // The lead of s's module made in lead, and the log's fields first when
    // they are not yet. Apart from Write, with the strings it makes, which
    // would take registers and stack from every record.
    [[gnu::noinline]] void MakeLead(Lead& lead, const ProjectLog::SessionRecord& s,
                                    std::string_view title);
    const DayText& TextOfDay(int64_t day) {
        return Days[Latest].Day == day ? Days[Latest] : OtherDay(day);
    }
    // The other of Days, made day's text unless it is; the one TextOfDay
    // gave last is left as it is. Apart, as TextOfDay rarely needs it: the two
    // in one, called for each date, slowed export --csv.
    [[gnu::noinline]] const DayText& OtherDay(int64_t day);
};

} // namespace Cli
