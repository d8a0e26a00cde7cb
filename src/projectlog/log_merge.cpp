/*
 * Merges two or three copies of a log in two passes over each. Scan first checks every side and
 * keeps its head, its open line and the lines that stand out of start order; the title, headings
 * and open line are settled from that before anything is written. SortedView then rereads each
 * side as a sorted stream through Peek and Take. MergeLogs gathers the lines of one start from all
 * sides, counts equal texts, decides how many copies stay and writes them. The running total is
 * known only at the end, so it is written over a placeholder.
 */
#include "projectlog/log_merge.h"

#include "projectlog/log_scan.h"
#include "projectlog/overlaps.h"
#include "projectlog/session_record.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

namespace ProjectLog {
namespace {

using DosFiles::LineStep;

// The smallest value, so lines above the first readable session sort before every session and keep
// their place under the headings.
constexpr int64_t NoKey = std::numeric_limits<int64_t>::min();
constexpr char EndMark = 26;
constexpr size_t CutWindow = 128;
// Above this many lines of one start, their texts are counted through a table.
constexpr size_t SmallGroup = 32;

// A line after the headings: where it goes, what it counts.
struct Entry {
    // A line that is no session takes the key of the line before it, which makes it travel with
    // that line when the log is sorted.
    int64_t Key = NoKey; // its start in seconds since 1970, or the line's before it
    // Breaks ties between lines of equal Key, so that a side's own order holds.
    long long Index = 0; // among the side's lines after the headings, from 0
    std::string Text;
    int64_t Elapsed = 0;  // of a completed session
    bool Session = false; // a completed session line
};

// What the first reading of a side finds.
struct SideScan {
    std::string Title, Headings;
    int64_t Total = 0;
    bool Open = false;
    std::string OpenLine;
    int64_t OpenKey = NoKey;
    // The second reading must find this same number, or the side counts as changed.
    long long Lines = 0;           // after the headings, the open one left out
    std::vector<Entry> Stragglers; // lines begun before one above them, by start
};

// The key of a line, and whether it is a completed session and of how long.
struct Reading {
    int64_t Key = NoKey;
    bool Session = false, OpenSession = false;
    int64_t Elapsed = 0;
};

// A line that is too long or does not parse keeps the key passed in as before and has no elapsed
// time, so it follows its predecessor and adds nothing to the total. An open session gets its own
// key but an elapsed time of 0.
Reading ReadLine(std::string_view line, int64_t before, DateMemo& memo) {
    Reading r;
    r.Key = before;
    SessionRecord record;
    if (line.size() > static_cast<size_t>(MaxLine) || !ReadSessionRecord(line, record, memo))
        return r;
    r.Key = record.StartDay * DaySeconds + record.Start;
    r.Session = !record.Open;
    r.OpenSession = record.Open;
    r.Elapsed = record.Open ? 0 : record.Elapsed;
    return r;
}

// Returns false in every case, so that a caller can record the outcome and leave in one statement.
// Stopped negates it, since there true means that reading must end.
bool Fail(MergeResult& result, MergeOutcome outcome, MergeSide side, long long line = 0) {
    result.Outcome = outcome;
    result.Side = side;
    result.Line = line;
    return false;
}

// The step's failure as the merge's outcome; false for a line.
bool Stopped(LineStep step, MergeLines& in, MergeSide side, long long number, MergeResult& result) {
    if (step == LineStep::TooLong) return !Fail(result, MergeOutcome::LineTooLong, side, number);
    if (step == LineStep::Failed) {
        result.Failure = in.Failure();
        return !Fail(result, MergeOutcome::ReadFailed, side);
    }
    return false;
}

// Reads a side once: its head, its open line and its lines out of start order.
bool Scan(MergeLines& in, MergeSide side, SideScan& scan, MergeResult& result) {
    in.Restart();
    std::string_view line;
    bool ended = true;
    long long number = 0;
    LineStep step;
    // When the loop ends before three lines, step holds the reason, which the code after it tells
    // apart: a read failure or an overlong line keeps its own outcome, a plain end of text means
    // this is no log.
    while (number < 3 && (step = in.Next(line, ended)) == LineStep::Line) {
        ++number;
        if (line.find(EndMark) != std::string_view::npos)
            return Fail(result, MergeOutcome::EndMarkInside, side);
        if (number == 1) scan.Title = std::string(line);
        if (number == 3) scan.Headings = std::string(line);
        if (number == 2) {
            const TotalLineReading total = ReadTotalLine(line);
            if (total.State == TotalLineState::Missing)
                return Fail(result, MergeOutcome::NotALog, side);
            if (total.State == TotalLineState::Damaged) {
                result.Text = std::string(total.Text);
                return Fail(result, MergeOutcome::TotalUnreadable, side);
            }
            scan.Total = total.Seconds;
        }
        if (!ended && number < 3) return Fail(result, MergeOutcome::NotALog, side);
    }
    if (number < 3) {
        if (Stopped(step, in, side, number + 1, result)) return false;
        return Fail(result, MergeOutcome::NotALog, side);
    }
    if (!ended) return Fail(result, MergeOutcome::NotALog, side);
    // top is the latest start seen so far, before the key of the line just above. With keys 10,
    // 20, 15 and then a note, 15 is below 20 and becomes a straggler; the note inherits 15 and
    // becomes one too, so both move together. top stays 20.
    int64_t top = NoKey, before = NoKey;
    DateMemo memo;
    while ((step = in.Next(line, ended)) == LineStep::Line) {
        ++number;
        if (line.find(EndMark) != std::string_view::npos)
            return Fail(result, MergeOutcome::EndMarkInside, side, number);
        const Reading r = ReadLine(line, before, memo);
        // Only an unfinished session with no line end after it is the open line. The same text
        // followed by a line end is an ordinary line and is merged like the others.
        if (!ended && r.OpenSession) {
            scan.Open = true;
            scan.OpenLine = std::string(line);
            scan.OpenKey = r.Key;
            break;
        }
        if (r.Key < top) {
            scan.Stragglers.push_back({r.Key, scan.Lines, std::string(line), r.Elapsed, r.Session});
        } else {
            top = r.Key;
        }
        before = r.Key;
        ++scan.Lines;
    }
    if (Stopped(step, in, side, number + 1, result)) return false;
    // The sort must be stable: stragglers of the same start, and the notes that inherited their
    // key, have to keep the order they had in the log.
    std::stable_sort(scan.Stragglers.begin(), scan.Stragglers.end(),
                     [](const Entry& a, const Entry& b) { return a.Key < b.Key; });
    return true;
}

// A side's lines after the headings in order of their start, read a second
// time: the lines in order as they come, merged with its stragglers.
struct SortedView {
    MergeLines* In = nullptr;
    const SideScan* Scan = nullptr;
    MergeSide Side = MergeSide::Ours;
    int64_t Top = NoKey, Before = NoKey;
    long long Index = 0, Skipped = 0;
    DateMemo Memo;
    // Have means that Next holds a line not yet taken; Done means that the reader has no more
    // lines to give, though stragglers may remain.
    bool Have = false, Done = false;
    Entry Next;
    size_t Straggler = 0;
};

// Rewinds the side and passes over its three head lines, which Scan has already kept. Fewer than
// three now means that the side changed since then.
bool StartView(SortedView& v, MergeLines& in, const SideScan& scan, MergeSide side,
               MergeResult& result) {
    v.In = &in;
    v.Scan = &scan;
    v.Side = side;
    in.Restart();
    std::string_view line;
    bool ended = true;
    for (int i = 0; i < 3; ++i) {
        const LineStep step = in.Next(line, ended);
        if (Stopped(step, in, side, i + 1, result)) return false;
        if (step != LineStep::Line) return Fail(result, MergeOutcome::Changed, side);
    }
    return true;
}

// Reads the next line in order as it comes, passing over the stragglers.
bool FillView(SortedView& v, MergeResult& result) {
    std::string_view line;
    bool ended = true;
    // Does nothing while a line is waiting, so Peek can be called repeatedly without losing one.
    while (!v.Have && !v.Done) {
        const LineStep step = v.In->Next(line, ended);
        if (Stopped(step, *v.In, v.Side, 0, result)) return false;
        if (step == LineStep::End || v.Index == v.Scan->Lines) {
            // The open line, or nothing, may follow the last line counted.
            if (step == LineStep::Line && !(v.Scan->Open && !ended && line == v.Scan->OpenLine))
                return Fail(result, MergeOutcome::Changed, v.Side);
            if (step == LineStep::End && v.Index != v.Scan->Lines)
                return Fail(result, MergeOutcome::Changed, v.Side);
            // The number of lines passed over must match the stragglers held from the first
            // reading; otherwise a line would be lost or written twice.
            if (v.Skipped != static_cast<long long>(v.Scan->Stragglers.size()))
                return Fail(result, MergeOutcome::Changed, v.Side);
            v.Done = true;
            break;
        }
        const Reading r = ReadLine(line, v.Before, v.Memo);
        v.Before = r.Key;
        const long long index = v.Index++;
        // The same test as in Scan, so it picks out the same lines. Their texts are already in
        // Stragglers, and Peek brings them in at their sorted place.
        if (r.Key < v.Top) {
            ++v.Skipped;
            continue;
        }
        v.Top = r.Key;
        v.Next.Key = r.Key;
        v.Next.Index = index;
        v.Next.Text.assign(line);
        v.Next.Elapsed = r.Elapsed;
        v.Next.Session = r.Session;
        v.Have = true;
    }
    return true;
}

// The next entry in start order, or null at the end.
const Entry* Peek(SortedView& v, MergeResult& result, bool& failed) {
    // The pointer returned leads into Next or into the scan's stragglers and holds only until the
    // next Take. With keys 10, 20, 10 in the log, the first 10 comes from Next, then the straggler
    // 10 precedes the waiting 20.
    if (!FillView(v, result)) {
        failed = true;
        return nullptr;
    }
    const std::vector<Entry>& s = v.Scan->Stragglers;
    const Entry* straggler = v.Straggler < s.size() ? &s[v.Straggler] : nullptr;
    if (!v.Have) return straggler;
    if (straggler == nullptr) return &v.Next;
    const bool first = straggler->Key < v.Next.Key ||
                       (straggler->Key == v.Next.Key && straggler->Index < v.Next.Index);
    return first ? straggler : &v.Next;
}

// e must come from the latest Peek of this same view, as its address tells which source it belongs
// to. Next is moved out and freed for refilling; a straggler is copied, because the scan is
// read-only here.
void Take(SortedView& v, const Entry* e, std::vector<Entry>& into) {
    if (e == &v.Next) {
        into.push_back(std::move(v.Next));
        v.Have = false;
    } else {
        into.push_back(*e);
        ++v.Straggler;
    }
}

// One text of a start's lines, with how often each side holds it.
struct Count {
    // Borrowed from an Entry in one of the groups. The groups must be complete before counting
    // starts and stay untouched while the counts are in use, since a growing vector would move the
    // strings.
    std::string_view Text;
    // Keep is how many copies the result shall have, Kept how many have been written so far.
    int Base = 0, Ours = 0, Theirs = 0, Keep = 0, Kept = 0;
    int64_t Elapsed = 0;
    bool Session = false;
};

struct Counts {
    std::vector<Count> Texts;
    std::unordered_map<std::string_view, size_t> Index; // for a large group
    // Finds the text's count or adds one. The reference holds only until a later call adds another
    // text. Once 32 texts are there, the next call enters them all in the table, and from then on
    // each new text goes into both.
    Count& Of(const Entry& e) {
        const bool large = Texts.size() >= SmallGroup;
        if (large && Index.empty())
            for (size_t i = 0; i < Texts.size(); ++i) Index.emplace(Texts[i].Text, i);
        if (large) {
            const auto it = Index.find(e.Text);
            if (it != Index.end()) return Texts[it->second];
            Index.emplace(e.Text, Texts.size());
        } else {
            for (Count& c : Texts)
                if (c.Text == e.Text) return c;
        }
        Texts.push_back({e.Text, 0, 0, 0, 0, 0, e.Elapsed, e.Session});
        return Texts.back();
    }
    void Clear() {
        Texts.clear();
        Index.clear();
    }
};

// Ends the line with CR LF whatever ended it in its source, even when nothing did.
void WriteLine(MergeSink& out, std::string_view text) {
    out.Write(text);
    out.Write(LineEnd);
}

// Three-way: the value a side changed, or the one both changed alike.
bool ThreeWay(const std::string& base, const std::string& ours, const std::string& theirs,
              std::string& merged) {
    // merged may be the same string as ours, as it is for the open line: every comparison is done
    // before the assignment. If BASE and THEIRS hold an open line and OURS has ended it, THEIRS
    // equals BASE and the result is OURS's empty text.
    if (ours == theirs || theirs == base)
        merged = ours;
    else if (ours == base)
        merged = theirs;
    else
        return false;
    return true;
}

} // namespace

TextLines::TextLines(std::string_view text) : Text(text) {
    size_t end = Text.size();
    // At most the last 128 bytes are looked at: in a text of 200 bytes trimming stops at offset
    // 72. Marks left before that stay in the text, and Scan then refuses it.
    const size_t window = end > CutWindow ? end - CutWindow : 0;
    while (end > window && Text[end - 1] == EndMark) --end;
    Text = Text.substr(0, end);
}

DosFiles::LineStep TextLines::Next(std::string_view& line, bool& ended) {
    if (At >= Text.size()) return LineStep::End;
    const size_t stop = Text.find_first_of("\r\n", At);
    const size_t end = stop == std::string_view::npos ? Text.size() : stop;
    // At is not advanced, so asking again gives the same answer.
    if (end - At > DosFiles::MaxHostLine) return LineStep::TooLong;
    line = Text.substr(At, end - At);
    ended = stop != std::string_view::npos;
    At = end;
    // CR LF must count as one line end, or an empty line would appear between the two bytes. In
    // "A", CR, LF, "B" the first line ends at 1 and the next starts at 3.
    if (ended) At += Text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    return LineStep::Line;
}

MergeResult MergeLogs(MergeLines* base, MergeLines& ours, MergeLines& theirs, MergeSink& out) {
    MergeResult result;
    SideScan b, o, t;
    // All sides are scanned before the first write, so a side that is refused here leaves the
    // output untouched.
    if ((base && !Scan(*base, MergeSide::Base, b, result)) ||
        !Scan(ours, MergeSide::Ours, o, result) || !Scan(theirs, MergeSide::Theirs, t, result))
        return result;

    // The head and the open line, decided before a line is written.
    std::string title = o.Title, headings = o.Headings, open = o.Open ? o.OpenLine : "";
    const std::string theirOpen = t.Open ? t.OpenLine : "";
    if (base) {
        if (!ThreeWay(b.Title, o.Title, t.Title, title)) {
            result.Text = o.Title;
            result.Other = t.Title;
            Fail(result, MergeOutcome::TitleConflict, MergeSide::Ours);
            return result;
        }
        if (!ThreeWay(b.Headings, o.Headings, t.Headings, headings)) {
            Fail(result, MergeOutcome::HeadingsConflict, MergeSide::Ours);
            return result;
        }
        // An open line is absent as "": the side that ended or began one changed it.
        if (!ThreeWay(b.Open ? b.OpenLine : "", open, theirOpen, open)) {
            result.Text = o.OpenLine;
            result.Other = t.OpenLine;
            Fail(result, MergeOutcome::OpenConflict, MergeSide::Ours);
            return result;
        }
    } else {
        // Text: ours's of the first left out, should a caller refuse for it.
        if (!theirOpen.empty() && theirOpen != open) {
            result.TheirOpen = theirOpen;
            result.Text = open;
        }
        if (t.Headings != o.Headings) result.TheirHeadings = t.Headings;
        // Comes after the open line so that Text ends up with OURS's title when both differ. None
        // of these differences stops the merge.
        if (t.Title != o.Title) {
            result.TheirTitle = t.Title;
            result.Text = o.Title;
        }
    }

    WriteLine(out, title);
    // Counted from the first byte written: a title of 40 characters gives 40 + 2 + 20 = 62. The
    // zero total written next has the width of every other total, so overwriting it later shifts
    // nothing.
    const size_t totalAt = title.size() + LineEnd.size() + TotalLabel.size();
    WriteLine(out, std::string(TotalLabel) + std::string(ZeroTotal));
    WriteLine(out, headings);

    SortedView vb, vo, vt;
    if ((base && !StartView(vb, *base, b, MergeSide::Base, result)) ||
        !StartView(vo, ours, o, MergeSide::Ours, result) ||
        !StartView(vt, theirs, t, MergeSide::Theirs, result))
        return result;

    // Moved: what the result's lines add to the total beyond the sides' own:
    // for each text its elapsed time (kept - ours - theirs + base) times, with
    // no BASE (kept - ours) times.
    int64_t moved = 0;
    bool theirOpenEnded = false;
    std::vector<Entry> gb, go, gt;
    Counts counts;
    for (;;) {
        bool failed = false;
        const Entry* hb = base ? Peek(vb, result, failed) : nullptr;
        const Entry* ho = failed ? nullptr : Peek(vo, result, failed);
        const Entry* ht = failed ? nullptr : Peek(vt, result, failed);
        if (failed) return result;
        if (!hb && !ho && !ht) break;
        // The earliest start waiting on any side. Every line with this key is gathered before
        // anything is decided, since a replaced session shows only when its whole group is
        // compared.
        int64_t key = std::numeric_limits<int64_t>::max();
        for (const Entry* h : {hb, ho, ht})
            if (h) key = std::min(key, h->Key);
        gb.clear();
        go.clear();
        gt.clear();
        // Each Take makes the pointer stale, so the view is peeked again before the next
        // comparison.
        const auto gather = [&](SortedView& v, const Entry* h, std::vector<Entry>& g) {
            while (h && h->Key == key) {
                Take(v, h, g);
                h = Peek(v, result, failed);
                if (failed) return;
            }
        };
        if (base) gather(vb, hb, gb);
        if (!failed) gather(vo, ho, go);
        if (!failed) gather(vt, ht, gt);
        if (failed) return result;

        counts.Clear();
        for (const Entry& e : gb) ++counts.Of(e).Base;
        for (const Entry& e : go) ++counts.Of(e).Ours;
        for (const Entry& e : gt) ++counts.Of(e).Theirs;
        bool bothRemoved = false, oursAdded = false, theirsAdded = false, addsDiffer = false;
        for (Count& c : counts.Texts) {
            if (!base) {
                // With no ancestor a missing line cannot be told from a removed one, so the larger
                // count wins: 2 in OURS and 1 in THEIRS keeps 2.
                c.Keep = std::max(c.Ours, c.Theirs);
            } else {
                const int addO = std::max(0, c.Ours - c.Base),
                          addT = std::max(0, c.Theirs - c.Base);
                const int dropO = std::max(0, c.Base - c.Ours),
                          dropT = std::max(0, c.Base - c.Theirs);
                // Drops and additions made alike on both sides count once. BASE 1, OURS 2 and
                // THEIRS 3 give additions of 1 and 2, so 3 stay; BASE 1, OURS 0 and THEIRS 1 leave
                // none.
                c.Keep = c.Base - std::max(dropO, dropT) + std::max(addO, addT);
                bothRemoved = bothRemoved || (dropO > 0 && dropT > 0);
                oursAdded = oursAdded || addO > 0;
                theirsAdded = theirsAdded || addT > 0;
                addsDiffer = addsDiffer || addO != addT;
            }
            // Both sides adding the same one-hour line gives 1 - 1 - 1 + 0 = -1 hour. With totals
            // of 10 hours in BASE and 11 in each side, 11 + 11 - 10 - 1 = 11, so the hour counts
            // once.
            moved += (base ? c.Keep - c.Ours - c.Theirs + c.Base : c.Keep - c.Ours) * c.Elapsed;
            const int gained = std::max(0, c.Keep - c.Ours);
            (c.Session ? result.AddedSessions : result.AddedLines) += gained;
            result.DroppedLines += std::max(0, c.Ours - c.Keep);
        }
        // BASE's A amended to A1 in OURS and to A2 in THEIRS meets all four conditions. The same
        // amendment on both sides makes equal additions and passes, and so does a removal on one
        // side against an amendment on the other.
        if (bothRemoved && oursAdded && theirsAdded && addsDiffer) {
            for (const Count& c : counts.Texts)
                if (c.Base > c.Ours && c.Base > c.Theirs) {
                    result.Text = std::string(c.Text);
                    break;
                }
            Fail(result, MergeOutcome::SessionConflict, MergeSide::Ours);
            return result;
        }
        // BASE's group need not be walked, because Keep is at most the larger of the two sides'
        // counts. OURS goes first, so a line held by both is written at OURS's place and THEIRS's
        // copy is skipped once Kept reaches Keep.
        for (const std::vector<Entry>* g : {&go, &gt})
            for (const Entry& e : *g) {
                Count& c = counts.Of(e);
                if (c.Kept >= c.Keep) continue;
                ++c.Kept;
                WriteLine(out, e.Text);
                // A written line that begins with THEIRS's open line and has its start is that
                // session completed, so the open line is no longer reported as left out.
                if (!result.TheirOpen.empty() && e.Key == t.OpenKey &&
                    e.Text.compare(0, result.TheirOpen.size(), result.TheirOpen) == 0)
                    theirOpenEnded = true;
            }
        // Asked once for each start and not after each write, so a sink has to keep its failure
        // code until then.
        if (const uint8_t code = out.Failure()) {
            result.Failure = code;
            Fail(result, MergeOutcome::WriteFailed, MergeSide::Ours);
            return result;
        }
    }
    if (theirOpenEnded) result.TheirOpen.clear();
    // Written without a line end, so that it remains a half-line at the very end of the log.
    if (!open.empty()) out.Write(open);

    // Time carried by hand survives: with 10 hours in BASE, OURS raised to 15 by hand and THEIRS
    // at 11 through a new one-hour line, moved is 0 and the result is 15 + 11 - 10 = 16 hours.
    const int64_t total = base ? o.Total + t.Total - b.Total + moved : o.Total + moved;
    result.Total = TotalOf(total);
    out.PutAt(totalAt, result.Total.Text);
    if (const uint8_t code = out.Failure()) {
        result.Failure = code;
        Fail(result, MergeOutcome::WriteFailed, MergeSide::Ours);
        return result;
    }
    // Stragglers in OURS rule this out even when no line was added or dropped, because sorting has
    // moved them. The totals are compared as texts, so two sums both held at 999:59:59 count as
    // equal.
    result.Unchanged = result.AddedSessions == 0 && result.AddedLines == 0 &&
                       result.DroppedLines == 0 && o.Stragglers.empty() && title == o.Title &&
                       headings == o.Headings && open == (o.Open ? o.OpenLine : "") &&
                       TotalOf(o.Total).Text == result.Total.Text;
    return result;
}

} // namespace ProjectLog
