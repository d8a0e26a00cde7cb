// Two copies of one log made one: the merge of OURS and THEIRS over BASE,
// their common ancestor (git's three-way merge), or over none (a sync tool's
// conflict copy). Pure: it reads lines and writes bytes through the two
// interfaces below and touches no file itself.
//
// The rules. Lines after the headings are sessions, compared byte for byte.
// A line both sides hold is kept once; a line of BASE that a side removed
// stays removed; a line a side added is kept. A session is known by its start:
// where both sides replaced one of BASE's lines of a start, each with its own,
// the merge stops (two amends of one session). The result's completed lines
// are in order of their start, day then time, stably: OURS's before THEIRS's
// of the same start, each side's in its own order, a line that is no session
// staying after the line before it. An open half-line stays the last line,
// the side that changed it winning; two different ones stop the merge. The
// title and the headings: the side that changed one wins; both changed it
// differently stops the merge. The running total: BASE's, plus the elapsed
// time of every line the result has that BASE had not, less that of every
// line of BASE it dropped, plus what each side moved its total by beyond its
// own lines (a total carried by hand survives). With no BASE nothing counts as
// removed, OURS's title, headings and open line stay, and the total is OURS's
// plus the elapsed time of the lines only THEIRS has.
#pragma once
#include "platform/dos/dos_host_lines.h"
#include "projectlog/log_format.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ProjectLog {

// One log as the merge reads it: its lines from the first, again when asked.
struct MergeLines {
    virtual ~MergeLines() = default;
    virtual void Restart() = 0;
    // The next line without its line end, ended telling whether one followed it.
    virtual DosFiles::LineStep Next(std::string_view& line, bool& ended) = 0;
    virtual uint8_t Failure() const = 0;
};

// The lines of a text held whole, split as a host file's are (CR LF, LF or a
// lone CR; a run of byte 26 that ends it within its last 128 bytes is its end).
struct TextLines final : MergeLines {
    explicit TextLines(std::string_view text);
    void Restart() override { At = 0; }
    DosFiles::LineStep Next(std::string_view& line, bool& ended) override;
    uint8_t Failure() const override { return 0; }
    std::string_view Text;
    size_t At = 0;
};

// Where the result goes, in order; PutAt puts bytes over some written before.
struct MergeSink {
    virtual ~MergeSink() = default;
    virtual void Write(std::string_view bytes) = 0;
    virtual void PutAt(size_t at, std::string_view bytes) = 0;
    virtual uint8_t Failure() const = 0;
};

enum class MergeSide : uint8_t { Base, Ours, Theirs };

enum class MergeOutcome : uint8_t {
    Merged,
    NotALog,          // Side has no running-total line 2, or not the three head lines
    TotalUnreadable,  // Side's time used so far is not hhh:mm:ss; Text holds what it is
    EndMarkInside,    // text follows a ^Z in Side
    LineTooLong,      // line Line of Side is longer than any log's
    TitleConflict,    // both sides changed the title, to Text and to Other
    HeadingsConflict, // both sides changed the column headings
    OpenConflict,     // each side has its own open session: Text (ours) and Other (theirs)
    SessionConflict,  // both sides changed the session of line Text (BASE's) each its own way
    ReadFailed,       // Side could not be read; see Failure
    Changed,          // Side changed between the merge's two readings of it
    WriteFailed,      // the result could not be written; see Failure
};

struct MergeResult {
    MergeOutcome Outcome = MergeOutcome::Merged;
    MergeSide Side = MergeSide::Ours;
    uint8_t Failure = 0;
    long long Line = 0;
    std::string Text, Other;
    // When merged:
    NewTotal Total;              // the result's time used so far, put in its line 2
    long long AddedSessions = 0; // completed sessions the result has that OURS had not
    long long AddedLines = 0;    // other lines the result has that OURS had not
    long long DroppedLines = 0;  // lines of OURS the result has not
    bool Unchanged = false;      // the result holds OURS's lines, head and total in its order
    // With no BASE, what of THEIRS the result does not take (empty: taken, or
    // the same), Text then holding OURS's of the first of them.
    std::string TheirTitle, TheirHeadings, TheirOpen;
};

// Writes to out the merge of theirs into ours over base (none when null),
// each a whole log, with CR LF line ends and no end-of-file mark. Stops at the
// first outcome that is not Merged; out then holds a part, to be dropped.
// Memory holds only each log's lines out of start order and one start's
// lines at a time: every log is read twice, line by line.
MergeResult MergeLogs(MergeLines* base, MergeLines& ours, MergeLines& theirs, MergeSink& out);

} // namespace ProjectLog
