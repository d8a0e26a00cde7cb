#include "app/cli/export_writer.h"

#include "app/cli/cli_text.h"
#include "platform/console/standard_output.h"
#include "projectlog/report.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Cli {
namespace {

constexpr int64_t SecondsPerDay = 86400;
// The most a record has past its lead: two dates with times, the elapsed seconds, the rest.
constexpr size_t RecordRoom = 200;

// What JSON writes before a record's finish and before its elapsed seconds.
constexpr std::string_view FinishLabel = "\", \"finish\": \"",
                           ElapsedLabel = "\", \"elapsed_seconds\": ";

char* Put(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// The digits of a number never negative, written where they stand.
// Inlined at both its calls: a call each is seen in export --json's rate.
[[gnu::always_inline]] inline char* PutNumber(char* at, int64_t number) {
    auto value = static_cast<uint64_t>(number);
    if (value < 100000000) {
        // Below 10^8, all eight digits at once, each two of four, each one of
        // two, in lanes of one word whose products never reach the next: faster
        // than digit by digit.
        uint64_t x = value / 10000 | value % 10000 << 32;
        const uint64_t hundreds = (x * 10486 >> 20) & 0x0000007F0000007Fu; // x / 100 below 43699
        x = hundreds | (x - hundreds * 100) << 16;
        const uint64_t tens = (x * 103 >> 10) & 0x000F000F000F000Fu; // x / 10 below 179
        x = tens | (x - tens * 10) << 8; // the first digit in the lowest byte
        const int zeros = std::min(std::countr_zero(x) / 8, 7);
        x = (x | 0x3030303030303030u) >> (8 * zeros);
        std::memcpy(at, &x, 8);
        return at + 8 - zeros;
    }
    size_t length = 1;
    for (uint64_t rest = value; rest >= 10; rest /= 10) ++length;
    char* digit = at + length;
    do *--digit = static_cast<char>('0' + value % 10);
    while ((value /= 10) > 0);
    return at + length;
}
static_assert(std::endian::native == std::endian::little, "PutNumber writes a word");

std::string Field(bool csv, std::string_view text) {
    return csv ? CsvField(text) : JsonString(text);
}

// The text of day, YYYY-MM-DDT, into text: counted up from other's when day
// is the one after it within its month, faster than making each day's text
// anew (docs/BENCHMARKS.md, export rows).
void MakeDayText(ExportWriter::DayText& text, const ExportWriter::DayText& other, int64_t day) {
    const int dayOfMonth = (other.Text[8] - '0') * 10 + (other.Text[9] - '0');
    if (other.Day == day - 1 && other.Length == 11 && dayOfMonth < 28) {
        text = other;
        text.Text[8] = static_cast<char>('0' + (dayOfMonth + 1) / 10);
        text.Text[9] = static_cast<char>('0' + (dayOfMonth + 1) % 10);
    } else {
        const std::string iso = ProjectLog::IsoDate(day) + "T";
        text.Length = std::min(iso.size(), sizeof text.Text);
        std::memcpy(text.Text, iso.data(), text.Length);
    }
    text.Day = day;
}

// A day's text and a line's text of a time of day.
char* PutDateTime(char* at, const ExportWriter::DayText& text, std::string_view time) {
    // All sixteen bytes at once, the room being there: what is past the date is written over.
    std::memcpy(at, text.Text, sizeof text.Text);
    at += text.Length;
    std::memcpy(at, time.data(), 8);
    return at + 8;
}

} // namespace

void ExportWriter::StartLog(std::string dos, std::string host) {
    Dos = std::move(dos);
    Host = std::move(host);
    PrefixMade = false;
    for (Lead& lead : Leads) lead.Made = false;
}

void ExportWriter::Write(const ProjectLog::SessionRecord& s, std::string_view title) {
    using namespace std::string_view_literals; // no strlen for each record
    Lead& lead = Leads[ProjectLog::PlaceOf(s.Key, 6)];
    if (!lead.Made || !(lead.Key == s.Key)) MakeLead(lead, s, title);
    const size_t most = lead.Text.size() + RecordRoom;
    if (Used + most > Out.size()) {
        Flush();
        if (most > Out.size()) Out.resize(most);
    }
    char* at = Out.data() + Used;
    if (!Csv) at = First ? Put(at, "\n  "sv) : Put(at, ",\n  "sv);
    First = false;
    at = Put(at, lead.Text);
    const auto finish = static_cast<uint64_t>(s.Open ? 0 : ProjectLog::FinishSeconds(s));
    const DayText& startDay = TextOfDay(s.StartDay);
    at = PutDateTime(at, startDay, s.StartText);
    // The finish's day, which is nearly always the start's.
    const DayText& finishDay =
        finish < SecondsPerDay
            ? startDay
            : TextOfDay(s.StartDay + static_cast<int64_t>(finish / SecondsPerDay));
    if (Csv) {
        *at++ = ',';
        if (!s.Open) at = PutDateTime(at, finishDay, s.FinishText);
        *at++ = ',';
        if (!s.Open) at = PutNumber(at, s.Elapsed);
        // Each its own copy: one of a length chosen at run time was a call to memcpy.
        at = s.Open ? Put(at, ",true\r\n"sv) : Put(at, ",false\r\n"sv);
    } else if (s.Open) {
        at = Put(at, "\", \"finish\": null, \"elapsed_seconds\": null, \"open\": true}"sv);
    } else {
        at = Put(at, FinishLabel);
        at = PutDateTime(at, finishDay, s.FinishText);
        at = Put(at, ElapsedLabel);
        at = PutNumber(at, s.Elapsed);
        at = Put(at, ", \"open\": false}"sv);
    }
    Used = static_cast<size_t>(at - Out.data());
}

void ExportWriter::MakeLead(Lead& lead, const ProjectLog::SessionRecord& s,
                            std::string_view title) {
    if (!PrefixMade) {
        const std::string t = Field(Csv, FromCp437(title)), d = Field(Csv, Dos),
                          h = Field(Csv, Host);
        Prefix =
            Csv ? t + "," + d + "," + h + ","
                : "{\"project\": " + t + ", \"log\": " + d + ", \"path\": " + h + ", \"module\": ";
        PrefixMade = true;
    }
    lead.Key = s.Key;
    lead.Made = true;
    lead.Text = Prefix + Field(Csv, FromCp437(s.Module)) + (Csv ? "," : ", \"start\": \"");
}

const ExportWriter::DayText& ExportWriter::OtherDay(int64_t day) {
    Latest = 1 - Latest;
    if (Days[Latest].Day != day) MakeDayText(Days[Latest], Days[1 - Latest], day);
    return Days[Latest];
}

void ExportWriter::Append(std::string_view text) {
    if (Used + text.size() > Out.size()) Out.resize(Used + text.size());
    Put(Out.data() + Used, text);
    Used += text.size();
}

void ExportWriter::Flush() {
    StandardOutput::Write(std::string_view(Out.data(), Used));
    Used = 0;
}

} // namespace Cli
