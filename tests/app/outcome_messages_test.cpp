/*
 * Checks the wording App gives to the results of sessions, project files, printing, locks and
 * startup. The results are filled in by hand, so no operation runs and no file is needed. The
 * first test sends each outcome's message through Input::ShowMessage and reads row 25 back, to
 * prove that long names are shortened and the request to press ESC is not. The others compare
 * finished texts with tables, and for locks also the hint that goes with the text.
 */
#include "app/outcome_messages.h"

#include "input/messages.h"
#include "support/screen_fixture.h"

#include <cerrno>
#include <vector>

namespace {

using namespace TestSupport;

// Past what fits on the row, as a deep directory gives them.
const std::string Name =
    "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\HHHHHHHH\\ALPHA.LOG";
// 98 characters, more than the 80 columns of the row, as is Name with its 84; neither can be shown
// whole.
const std::string Target = "|lpr -P " + std::string(90, 'q');
// The end that each message must keep on the row. Its 24 characters leave 55 for the rest, since
// column 80 stays blank.
const std::string Request = "--Press ESC to continue.";

// A lock held by another process, with long values in each text it carries: the directory is Name
// without its last part, 74 characters, and the holder's host has 70.
DosFiles::LockResult BusyLock() {
    DosFiles::LockResult lock;
    lock.Directory = Name.substr(0, Name.rfind('\\'));
    lock.HolderPid = 4242;
    lock.HolderHost = std::string(70, 'm');
    return lock;
}

// Every outcome of every operation, with the longest names they carry.
std::vector<App::Message> EveryOutcomeMessage() {
    std::vector<App::Message> all;
    // Casts each number from 0 to the last enumerator, so the outcomes must be numbered without
    // gaps and Failed must stay last. An enumerator added after it would not be tried until this
    // limit is moved; the same holds for the loops below.
    for (int o = 0; o <= static_cast<int>(ProjectLog::BeginOutcome::Failed); ++o)
        for (uint8_t failure : {DosFiles::ResultBadName, DosFiles::ResultNameTooLong}) {
            // A fresh result each time, with the same fields filled for each outcome whether its
            // message uses them or not, so nothing carries over from the one before.
            ProjectLog::BeginResult r;
            r.Outcome = static_cast<ProjectLog::BeginOutcome>(o);
            r.Failure = failure;
            r.State = ProjectLog::StartTimeState::Unreadable;
            r.FileName = Name;
            r.Lock = BusyLock();
            all.push_back(App::BeginSessionMessage(r));
        }
    for (int o = 0; o <= static_cast<int>(ProjectLog::EndOutcome::Failed); ++o) {
        ProjectLog::EndResult r;
        r.Outcome = static_cast<ProjectLog::EndOutcome>(o);
        r.Failure = DosFiles::ResultBadName;
        r.State = ProjectLog::StartTimeState::NotAFile;
        r.FileName = Name;
        r.Start = "23:59:59";
        r.Lock = BusyLock();
        all.push_back(App::EndSessionMessage(r));
    }
    for (int o = 0; o <= static_cast<int>(ProjectLog::DropOutcome::Failed); ++o) {
        ProjectLog::DropResult r;
        r.Outcome = static_cast<ProjectLog::DropOutcome>(o);
        r.Failure = DosFiles::ResultBadName;
        r.FileName = Name;
        r.Lock = BusyLock();
        all.push_back(App::DropSessionMessage(r));
        // The same result once more, now with a failure to report about the line kept, so each
        // outcome of a drop is tried with and without it.
        r.LineKeptFailure = DosFiles::ResultAccessDenied;
        all.push_back(App::DropSessionMessage(r));
    }
    // Here the last enumerator is Busy, not Failed.
    for (int o = 0; o <= static_cast<int>(ProjectLog::StartOutcome::Busy); ++o) {
        ProjectLog::StartResult r;
        r.Outcome = static_cast<ProjectLog::StartOutcome>(o);
        r.Failure = DosFiles::ResultBadName;
        r.Lock = BusyLock();
        all.push_back(App::StartProjectMessage(r, Name, Name));
    }
    for (int o = 0; o <= static_cast<int>(ProjectLog::FileOutcome::NotTheFileShown); ++o)
        for (uint8_t failure : {DosFiles::ResultBadName, DosFiles::ResultPathNotFound}) {
            ProjectLog::FileResult r;
            r.Outcome = static_cast<ProjectLog::FileOutcome>(o);
            r.Failure = failure;
            r.Lock = BusyLock();
            all.push_back(App::RenameProjectMessage(r, Name, Name));
            all.push_back(App::ZapProjectMessage(r, Name));
            // Changes only this field of the result just used, so each outcome of a zap is worded
            // both with and without a session removed along with the file.
            r.SessionRemoved = true;
            all.push_back(App::ZapProjectMessage(r, Name));
        }
    // Starts at 1, since each job here is marked as not delivered and needs a failure to tell of.
    for (int f = 1; f <= static_cast<int>(Printer::JobFailure::Status); ++f)
        for (bool earlier : {false, true}) {
            Printer::JobResult job;
            job.Delivered = false;
            job.Target = Target;
            job.Failure = static_cast<Printer::JobFailure>(f);
            job.Host = DosFiles::HostErrorOf(EACCES);
            job.Number = 255;
            job.Earlier = earlier;
            all.push_back(App::PrintJobMessage(job));
        }
    return all;
}

class OutcomeMessagesTest : public ScreenTest {};

// On row 25 a long name gives way, never the request; on the command line,
// which prints the message whole, the name stands whole.
TEST_F(OutcomeMessagesTest, EveryOutcomeKeepsTheWholeRequestOnTheRowAndTheWholeNameOnStderr) {
    std::string row;
    // Notes the row before pushing the ESC that lets ShowMessage return; afterwards the message
    // may no longer be there.
    Headless::SetIdleHook([&row] {
        row = RowText(25);
        Headless::PushKeys("\x1b");
    });
    for (const App::Message& m : EveryOutcomeMessage()) {
        // Some results have nothing to tell, and an empty message has no request to look for.
        if (m.Text.Empty()) continue;
        const std::string whole = m.Text.Whole();
        SCOPED_TRACE(whole);
        // Without this, a message that never reached the screen would be judged by the row of the
        // one before.
        row.clear();
        Input::ShowMessage(m.Text);
        const size_t end = row.find_last_not_of(' ');
        // Must stop here on a blank row: npos + 1 wraps to 0, and the arithmetic below would go
        // wrong.
        ASSERT_NE(end, std::string::npos);
        ASSERT_GE(end + 1, Request.size());
        EXPECT_EQ(row.substr(end + 1 - Request.size(), Request.size()), Request) << row;
        // The index counts from 0, so 78 is column 79, the last one that may be used.
        EXPECT_LT(end, 79u) << "column 80 stays blank";
        // Only messages that carry one of the long texts are checked further. The text must stand
        // in a piece marked Shortenable, because fixed pieces are not meant to give way.
        for (const std::string& text : {Name, Target})
            if (whole.find(text) != std::string::npos) {
                bool marked = false;
                for (const Commands::MessagePiece& p : m.Text.Pieces)
                    marked = marked || (p.Shortenable && p.Text.find(text) != std::string::npos);
                EXPECT_TRUE(marked) << "the long name stands in fixed text";
                EXPECT_EQ(row.find(text), std::string::npos) << "shown whole: " << row;
            }
    }
    // The hook refers to the local row, so it must not outlive this test.
    Headless::SetIdleHook(nullptr);
}

// The drop question names the session End could not finish, or ST_TIME.TMP
// itself when it told of none; it never shows an empty hole.
TEST(OutcomeTextsTest, TheDropQuestionNamesWhatIsThereToDrop) {
    using ProjectLog::EndOutcome;
    // Found says whether a session was read from the start time file; without one there is no log
    // or time to name.
    struct Case {
        EndOutcome Outcome;
        bool Found;
        std::string FileName, Start;
        std::string Want;
    };
    // The time appears only where it can be relied on. For a damaged file the start "9:15" is left
    // out just like an empty one, and the question names the log alone.
    const Case cases[] = {
        {EndOutcome::NotWritten, true, "ALPHA.LOG", "09:15:00",
         "Drop the session begun at 09:15:00 in ALPHA.LOG"},
        {EndOutcome::LogUnusable, true, "C:\\GONE.LOG", "09:15:00",
         "Drop the session begun at 09:15:00 in C:\\GONE.LOG"},
        {EndOutcome::StartTimeDamaged, true, "ALPHA.LOG", "9:15", "Drop the session in ALPHA.LOG"},
        {EndOutcome::StartTimeDamaged, true, "ALPHA.LOG", "", "Drop the session in ALPHA.LOG"},
        {EndOutcome::StartTimeDamaged, false, "", "", "Drop the damaged \"ST_TIME.TMP\""},
        {EndOutcome::StartTimeUnusable, false, "", "", "Drop the damaged \"ST_TIME.TMP\""},
    };
    for (const Case& c : cases) {
        ProjectLog::EndResult r;
        r.Outcome = c.Outcome;
        r.Session.Found = c.Found;
        // The result holds the name and the start twice, in itself and in its Session; both are
        // set alike, so the test does not depend on which one the question reads.
        r.Session.FileName = r.FileName = c.FileName;
        r.Session.Start = r.Start = c.Start;
        // Each outcome in the table must also be one for which dropping is the only way on, since
        // only then is the question asked.
        EXPECT_TRUE(ProjectLog::CanOnlyBeDropped(c.Outcome)) << c.Want;
        EXPECT_EQ(App::DropQuestion(r), c.Want);
    }
    // The other side of the rule: a session that ended, never was, or is only held up by a busy
    // lock must not be offered for dropping.
    for (const EndOutcome other : {EndOutcome::Ended, EndOutcome::NoStartTime, EndOutcome::Busy,
                                   EndOutcome::AlreadyEnded, EndOutcome::NoTotal})
        EXPECT_FALSE(ProjectLog::CanOnlyBeDropped(other));
}

// The host's refusals in the program's own words, on stderr before any screen.
TEST(OutcomeTextsTest, HostRefusalsAreToldInTheProgramsOwnWords) {
    using DosFiles::StartOutcome;
    struct Case {
        std::string Got;
        std::string Want;
    };
    // Known host errors get words of their own, and others fall back to their number. That number
    // is built with to_string because the values of errno differ between hosts. An error of 0
    // means that no reason is known, so the text ends without one.
    const Case cases[] = {
        {App::StartFailureText({StartOutcome::NoWorkingDirectory, "", {}}),
         "Cannot read the working directory"},
        {App::StartFailureText({StartOutcome::OnNoDrive, "/srv/x", {}}),
         "Cannot use \"/srv/x\": it lies on no drive; map one with QUORVANT_DRIVE_<letter>"},
        {App::StartFailureText({StartOutcome::CannotEnter, "gone", DosFiles::HostErrorOf(ENOENT)}),
         "Cannot enter \"gone\": no such directory"},
        {App::StartFailureText({StartOutcome::CannotEnter, "x", DosFiles::HostErrorOf(EACCES)}),
         "Cannot enter \"x\": access denied"},
        {App::OutputFailureText(ENOSPC), "Cannot write the output: the disk is full"},
        {App::OutputFailureText(EBADF), "Cannot write the output: it is closed"},
        {App::OutputFailureText(EIO), "Cannot write the output: IO error #" + std::to_string(EIO)},
        {App::OutputFailureText(0), "Cannot write the output"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Got, c.Want);
}

// A lock not had says why, on the row; the command line adds what would mend it.
TEST(OutcomeTextsTest, ALockNotHadSaysWhyAndWhatWouldMendIt) {
    using DosFiles::HeldDamage;
    using DosFiles::LockProblem;
    // Damage matters only with HeldDamaged, where it picks the wording; Error is spelled out only
    // for HostFailure, as its number.
    struct Case {
        LockProblem Problem;
        HeldDamage Damage;
        int Error;
        std::string Want;
        std::string HintNames; // empty: no hint
    };
    const std::string at = "Cannot lock \"C:\\WORK\": ";
    // The text and the hint name the same place in two ways: the row uses the DOS directory, the
    // hint the host's path, which is what the user needs to mend it there. A full disk is hinted
    // at by the directory itself, as no single file is at fault. A read-only disk and an unnamed
    // host error have no hint.
    const Case cases[] = {
        {LockProblem::NotADirectory, HeldDamage::None, ENOTDIR, at + ".quorvant is no directory !",
         "\"/srv/work/.quorvant\""},
        {LockProblem::LockNotAFile, HeldDamage::None, EISDIR, at + ".quorvant\\lock is no file !",
         "\"/srv/work/.quorvant/lock\""},
        {LockProblem::NotPermitted, HeldDamage::None, EACCES, at + "no right to its .quorvant !",
         "\"/srv/work/.quorvant\""},
        {LockProblem::ReadOnly, HeldDamage::None, EROFS, at + "the disk is read-only !", ""},
        {LockProblem::NoRoom, HeldDamage::None, ENOSPC, at + "the disk is full !", "\"/srv/work\""},
        {LockProblem::HeldDamaged, HeldDamage::Empty, 0, at + ".quorvant\\held is empty !",
         "\"/srv/work/.quorvant/held\""},
        {LockProblem::HeldDamaged, HeldDamage::Garbled, 0, at + ".quorvant\\held is garbled !",
         "\"/srv/work/.quorvant/held\""},
        {LockProblem::HeldDamaged, HeldDamage::TooLarge, 0, at + ".quorvant\\held is too large !",
         "\"/srv/work/.quorvant/held\""},
        {LockProblem::HeldDamaged, HeldDamage::NotAFile, 0, at + ".quorvant\\held is no file !",
         "\"/srv/work/.quorvant/held\""},
        {LockProblem::HeldDamaged, HeldDamage::Link, 0, at + ".quorvant\\held is a link !",
         "\"/srv/work/.quorvant/held\""},
        {LockProblem::HostFailure, HeldDamage::None, ENOLCK,
         at + "IO error #" + std::to_string(ENOLCK) + " !", ""},
    };
    for (const Case& c : cases) {
        DosFiles::LockResult lock;
        lock.Outcome = DosFiles::LockOutcome::Unlockable;
        lock.Directory = "C:\\WORK";
        // The host's side of Directory; the paths expected in the hints are built from it.
        lock.HostDir = "/srv/work";
        lock.Problem = c.Problem;
        lock.Damage = c.Damage;
        lock.Error = c.Error;
        const Commands::MessageText text = App::BusyText(lock);
        // Compared whole, so the request to press ESC must not be part of this text; it is added
        // elsewhere.
        EXPECT_EQ(text.Whole(), c.Want);
        if (c.HintNames.empty())
            EXPECT_EQ(text.Hint, "") << c.Want;
        else
            EXPECT_NE(text.Hint.find(c.HintNames), std::string::npos) << text.Hint;
    }
    // BusyLock leaves Problem and Damage as they are by default and only names a holder, so there
    // is nothing to mend and no hint.
    EXPECT_EQ(App::BusyText(BusyLock()).Hint, "") << "a busy lock only waits for its holder";
}

} // namespace
