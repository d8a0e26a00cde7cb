// Every text the program says to its user about an outcome, in one place: the
// messages of the bottom row (which the command line prints whole on stderr),
// what only the command line says, the pieces that name a host's refusal, and
// the questions. A form's holes are filled in order: "{}" takes its piece
// whole, "{~}" a piece the bottom row may shorten in its middle (a name, a
// printer target) so that the request to press ESC always stays whole. A
// part in brackets, "[ in {~}]" or "[\"{~}\"|the log]", stands only when none
// of its holes is given an empty (or all-blank) value; the words after its "|",
// if any, stand in for it, so no text ever shows an empty hole.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Commands {

// ---- The bottom row ------------------------------------------------------
// A form's fixed text and its whole pieces fit beside "--Press ESC to
// continue."; its "{~}" pieces share what is left. Refusals end in " !",
// failure reports do not.
enum class MessageId : uint8_t {
    // Refusals before a command starts.
    AlreadyStarted,
    // With "A.LOG" it reads: A project has been started above in "A.LOG" ! Without a value the
    // words from " in" on are left out and the " !" stays.
    StartedAbove,
    NoStartTime,
    FileAlreadyExists,
    // This refusal reads: Cannot find file "A.LOG" ! The failure report CannotFind has neither the
    // word "file" nor the " !", so the two are not interchangeable.
    CannotFindFile,
    OnlyFiles,
    // The failure reporter, by result code and command.
    CannotFind,
    NameTaken,
    CannotCreateProject,
    DiskFull,
    // The number is passed as text: "5" gives "IO error #5", and no value gives "IO error".
    IOError,
    NameTooLong,
    // Start project's confirmation.
    ProjectCreated,
    // A working directory with no room for a file name in it.
    TooDeep,
    // ST_TIME.TMP.
    StartTimeUnreadable,
    StartTimeNotAFile,
    StartTimeNotMade,
    StartTimeDamaged,
    // What the sessions and the file commands find.
    Busy,
    // Takes the directory, then the error number. With the number blank the text closes right
    // after the directory's name.
    Unfinished,
    LockNotADirectory,
    LockNotAFile,
    LockNotPermitted,
    LockReadOnly,
    LockNoRoom,
    // Takes the directory, then words that begin with a verb, such as the piece HeldEmpty:
    // .quorvant\held is empty ! A blank second value gives "is damaged".
    LockHeldDamaged,
    LockFailed,
    NotALog,
    EndMarkInside,
    NotTheFileShown,
    NoTotal,
    NoOpenLine,
    // The time comes first and the log second. "09:15" and "A.LOG" give: No session begun at 09:15
    // is open in "A.LOG" ! To leave out the time, pass an empty first value, or the log's name
    // would land in the time's hole.
    OtherSession,
    ClockSetBack,
    // Takes four values: a drive and its place at the start, then a drive and its place now. If
    // either of the first two is blank, both are skipped and "under another drive mapping" stands
    // in, while the last two still reach their own part.
    MappingChanged,
    AlreadyEnded,
    TotalAtLimit,
    NothingDropped,
    DroppedLineKept,
    // An empty or all-blank name turns the whole text into "A file needs a name", so the caller
    // need not test for it first.
    InvalidName,
    NoDirectoryFor,
    SessionGoneToo,
    // The printer.
    CannotPrint,
    // Takes the target, then the reason. "LPT1" with the piece ExitStatus filled by "2" gives: One
    // earlier job to "LPT1" failed: exit status 2
    EarlierJobFailed,
    // No message of its own: it gives MessageForms its size, so it has to stay last.
    Count
};

// Message finds a form by its place in the table and does not read Id, which is there for
// InEnumOrder to compare with that place.
struct MessageForm {
    MessageId Id;
    std::string_view Form;
};

// A new id needs its row at the same place. One row too many does not compile, and one too few
// leaves a zeroed last row, whose Id 0 fails InEnumOrder.
constexpr std::array<MessageForm, static_cast<size_t>(MessageId::Count)> MessageForms{{
    {MessageId::AlreadyStarted, "One project already has been started !"},
    {MessageId::StartedAbove, "A project has been started above[ in \"{~}\"] !"},
    {MessageId::NoStartTime, "There is no starting time yet !"},
    {MessageId::FileAlreadyExists, "[File \"{~}\"|The file] already exists !"},
    {MessageId::CannotFindFile, "Cannot find [file \"{~}\"|the file] !"},
    {MessageId::OnlyFiles, "You can only select a file here"},
    {MessageId::CannotFind, "Cannot find [\"{~}\"|the file]"},
    {MessageId::NameTaken, "The file[ \"{~}\"] already exists"},
    {MessageId::CannotCreateProject, "Cannot create the project file[ \"{~}\"]"},
    {MessageId::DiskFull, "--DISK FULL"},
    {MessageId::IOError, "IO error[ #{}]"},
    {MessageId::NameTooLong, "Cannot use a name so long[: \"{~}\"]"},
    {MessageId::ProjectCreated, "[File {~}|The file] has been created!"},
    {MessageId::TooDeep, "No file name fits in [\"{~}\"|this directory] !"},
    {MessageId::StartTimeUnreadable, "Cannot read \"ST_TIME.TMP\" !"},
    {MessageId::StartTimeNotAFile, "Cannot use \"ST_TIME.TMP\": it is not a file !"},
    {MessageId::StartTimeNotMade, "Cannot create \"ST_TIME.TMP\" here !"},
    {MessageId::StartTimeDamaged, "No session can be read from \"ST_TIME.TMP\" !"},
    {MessageId::Busy, "Cannot lock [\"{~}\"|the directory][: {~}|: another program] holds it !"},
    {MessageId::Unfinished,
     "Cannot finish the change stopped in [\"{~}\"|the directory][: error #{}] !"},
    {MessageId::LockNotADirectory,
     "Cannot lock [\"{~}\"|the directory]: .quorvant is no directory !"},
    {MessageId::LockNotAFile, "Cannot lock [\"{~}\"|the directory]: .quorvant\\lock is no file !"},
    {MessageId::LockNotPermitted,
     "Cannot lock [\"{~}\"|the directory]: no right to its .quorvant !"},
    {MessageId::LockReadOnly, "Cannot lock [\"{~}\"|the directory]: the disk is read-only !"},
    {MessageId::LockNoRoom, "Cannot lock [\"{~}\"|the directory]: the disk is full !"},
    {MessageId::LockHeldDamaged,
     "Cannot lock [\"{~}\"|the directory]: .quorvant\\held [{}|is damaged] !"},
    {MessageId::LockFailed, "Cannot lock [\"{~}\"|the directory][: {}] !"},
    {MessageId::NotALog, "Cannot use [\"{~}\"|the file]: it is not a project log !"},
    {MessageId::EndMarkInside, "Cannot use [\"{~}\"|the file]: text follows a ^Z in it !"},
    {MessageId::NotTheFileShown, "No change made: [\"{~}\"|the name] now names another file !"},
    {MessageId::NoTotal, "No time used so far in [\"{~}\"|the log] !"},
    {MessageId::NoOpenLine, "No session is open in [\"{~}\"|the log] !"},
    {MessageId::OtherSession,
     "[No session begun at {}|Another session] is open in [\"{~}\"|the log] !"},
    {MessageId::ClockSetBack, "The clock reads earlier than the session's start !"},
    {MessageId::MappingChanged,
     "The session began [with {}: at \"{~}\"|under another drive mapping][; {}: is now \"{}\"] !"},
    {MessageId::AlreadyEnded, "The session in [\"{~}\"|the log] was ended already !"},
    {MessageId::TotalAtLimit, "Cannot count the time used so far past 999:59:59"},
    {MessageId::NothingDropped, "No session dropped: another program changed it !"},
    {MessageId::DroppedLineKept, "The session is dropped; its line stays in [\"{~}\"|the log] !"},
    {MessageId::InvalidName, "[No file can be named \"{~}\"|A file needs a name]"},
    {MessageId::NoDirectoryFor, "Cannot find the directory[ of \"{~}\"]"},
    {MessageId::SessionGoneToo, "[The session open in \"{~}\"|Its open session] is gone too"},
    {MessageId::CannotPrint, "Cannot print[ to \"{~}\"][: {}]"},
    {MessageId::EarlierJobFailed, "One earlier job[ to \"{~}\"] failed[: {}]"},
}};

// ---- The command line only -----------------------------------------------
enum class ShellId : uint8_t {
    // The "<letter>" in this form is printed as it stands, since only "{}" and "{~}" are holes.
    OnNoDrive,
    NoDosName,
    IsDirectory,
    IsPattern,
    CannotEnterDirectory,
    CannotEnter,
    NoWorkingDirectory,
    SessionAbove,
    // Has the words of SessionAbove with the " !" of a refusal after them; a change to one belongs
    // in the other too.
    SessionAboveRefusal,
    // The time and the log stand in parts of their own, so either can be blank: an empty time and
    // "A.LOG" give: The session in "A.LOG" is open, followed by the two commands.
    SessionOpenHint,
    SessionKept,
    SessionKeptClock,
    StartTimeKept,
    Began,
    Ended,
    Dropped,
    // Takes the day, the time and the log. A blank day or time puts "on another day" in place of
    // both, and the log still lands after " in ".
    DroppedOn,
    // The value is a text to stand before the parenthesis. The blank after it lies inside the
    // brackets, so a missing value leaves no space at the front.
    DroppedWithoutLine,
    DroppedLineKept,
    DroppedStartTime,
    NothingToDrop,
    CannotAddWhileOpen,
    CannotAddIntoOpen,
    NoLogHere,
    CannotRead,
    CannotSearch,
    PassedOver,
    CannotFixOffDrive,
    CannotFixWhileOpen,
    CannotFixChanged,
    CannotFixSkipped,
    CannotWriteOutput,
    // Without a reason this reads the same as CannotWriteOutput.
    CannotWriteOutputWhy,
    LockHintNotADirectory,
    LockHintNotAFile,
    LockHintNotPermitted,
    LockHintNoRoom,
    // Takes the drive letter, then its directory: "D" and "/work" give "Map it again with
    // QUORVANT_DRIVE_D=/work: the session is kept". If one of them is blank, neither is shown, so
    // no half setting is printed.
    MappingHint,
    LockHintHeldDamaged,
    OverlapsSession,
    OverlapsLine,
    // The log comes before the line here, while NotACompletedSession, ChangeOpenSession and
    // LineTooFarBack take the line first. All values are plain text, so the compiler does not
    // notice a swap.
    NoSuchLine,
    NotACompletedSession,
    ChangeOpenSession,
    // The end comes first, as in the sentence: "09:00" and "10:00" give "The session would end at
    // 09:00 before it begins at 10:00 !".
    FinishBeforeStart,
    LineTooFarBack,
    MergeNoLog,
    MergeTotalUnreadable,
    MergeEndMarkInside,
    MergeLineTooLong,
    // Each title has its own part. With only the second given, after an empty first value, the
    // text goes on with " and to" straight after "the title".
    MergeTitles,
    MergeHeadings,
    MergeOpenSessions,
    MergeSession,
    MergeChanged,
    MergeCannotRead,
    MergeIntoLink,
    MergeCannotWrite,
    // Takes what was merged, the copy, the log and the new total, in that order. A blank first
    // value reads "Merged nothing", and a blank total drops the words after the semicolon.
    Merged,
    // Takes its values in the same order as Merged, so one list can fill either form.
    WouldMerge,
    // The log comes first and the copy second, the reverse of Merged and WouldMerge.
    NothingToMerge,
    NotMergedOpen,
    // Takes the title, the copy and the log. NotMergedHeadings has no title to show, so its values
    // start with the copy.
    NotMergedTitle,
    NotMergedHeadings,
    // Takes the line, the log, the session's details and the total, as Deleted does. The last two
    // parts drop out one by one when their values are blank.
    Amended,
    Deleted,
    // Sizes ShellForms and has no form, so new ids go before it.
    Count
};

struct ShellForm {
    ShellId Id;
    std::string_view Form;
};

// Every hole here is "{}": Shell joins the pieces into one string, so a mark for shortening would
// have no effect.
constexpr std::array<ShellForm, static_cast<size_t>(ShellId::Count)> ShellForms{{
    {ShellId::OnNoDrive, "Cannot use [\"{}\"|the directory]: it lies on no drive; map one with "
                         "QUORVANT_DRIVE_<letter>"},
    {ShellId::NoDosName, "Cannot use [\"{}\"|the file]: no DOS name leads to it (a name that "
                         "starts with a dot is hidden)"},
    {ShellId::IsDirectory, "Cannot use [\"{}\"|the name]: it is a directory, not a log"},
    {ShellId::IsPattern, "Cannot use [\"{}\"|the name]: it is a pattern or a directory, not a log"},
    {ShellId::CannotEnterDirectory, "Cannot enter the directory[ \"{}\"]"},
    {ShellId::CannotEnter, "Cannot enter [\"{}\"|the directory][: {}]"},
    {ShellId::NoWorkingDirectory, "Cannot read the working directory"},
    {ShellId::SessionAbove, "One session is open above[, in \"{}\"]"},
    {ShellId::SessionAboveRefusal, "One session is open above[, in \"{}\"] !"},
    {ShellId::SessionOpenHint,
     "The session[ begun at {}][ in \"{}\"] is open: 'quorvant end' ends it, 'quorvant cancel' "
     "drops it"},
    {ShellId::SessionKept,
     "The session is kept: end it once the log is mended, or drop it with 'quorvant cancel'"},
    {ShellId::SessionKeptClock,
     "The session is kept: end it at a time you give with 'quorvant end --at HH:MM', or drop it "
     "with 'quorvant cancel'"},
    {ShellId::StartTimeKept, "\"ST_TIME.TMP\" is kept: drop it with 'quorvant cancel'"},
    {ShellId::Began, "Began [{}|a session] in [{}|the log][ at {}]"},
    {ShellId::Ended, "Ended [{}|the session] in [{}|the log][: {}][, time used so far {}]"},
    {ShellId::Dropped, "Dropped the session[ begun at {}][ in {}]"},
    {ShellId::DroppedOn, "Dropped the session begun [on {} at {}|on another day][ in {}]"},
    {ShellId::DroppedWithoutLine, "[{} ](no open line of it was in the log)"},
    {ShellId::DroppedLineKept, "[{} ](its open line could not be cut from the log)"},
    {ShellId::DroppedStartTime, "Dropped the damaged \"ST_TIME.TMP\""},
    {ShellId::NothingToDrop, "Nothing to drop: no session is open"},
    {ShellId::CannotAddWhileOpen, "Cannot add to [\"{}\"|the log] while its session is open !"},
    {ShellId::CannotAddIntoOpen,
     "Cannot add to [\"{}\"|the log] a session that ends after its open one began[, {}] !"},
    {ShellId::NoLogHere, "No project log in [\"{}\"|this directory]: name the LOGs to read"},
    {ShellId::CannotRead, "Cannot read [\"{}\"|the file][ (IO error #{})]"},
    {ShellId::CannotSearch, "Cannot search [\"{}\"|the directory][ (DOS error #{})]"},
    {ShellId::PassedOver, "[{}, passed over|A file is passed over]"},
    {ShellId::CannotFixOffDrive, "Cannot fix [\"{}\"|the log]: it lies on no drive"},
    {ShellId::CannotFixWhileOpen, "Cannot fix [\"{}\"|the log] while its session is open !"},
    {ShellId::CannotFixChanged,
     "Cannot fix [\"{}\"|the log]: it changed while it was read; check again"},
    {ShellId::CannotFixSkipped,
     "Cannot fix [\"{}\"|the log] while a line is skipped, or its time would be lost[: {}]"},
    {ShellId::CannotWriteOutput, "Cannot write the output"},
    {ShellId::CannotWriteOutputWhy, "Cannot write the output[: {}]"},
    {ShellId::LockHintNotADirectory, "[\"{}\"|.quorvant] must be a directory, or not be there: "
                                     "move it aside and the next writer makes it"},
    {ShellId::LockHintNotAFile, "[\"{}\"|.quorvant\\lock] must be a file, or not be there: move it "
                                "aside and the next writer makes it"},
    {ShellId::LockHintNotPermitted,
     "This user must be able to make files in [\"{}\"|.quorvant] and write those in it: its owner "
     "can let the "
     "folder's group do so (chmod -R g+rwX), or remove it for the next writer to make it anew"},
    {ShellId::LockHintNoRoom, "Make room on the disk[ of \"{}\"], then try again"},
    {ShellId::MappingHint,
     "Map [it again with QUORVANT_DRIVE_{}={}|the drive again as it was]: the session is kept"},
    {ShellId::LockHintHeldDamaged, "[\"{}\"|.quorvant\\held] names no holder, and another program "
                                   "holds the lock: once it ends, the next "
                                   "writer takes the lock over"},
    {ShellId::OverlapsSession,
     "The session would overlap [line {}|another] of [\"{}\"|the log][: {}]"
     "[, {}] ! '--overlap' keeps both"},
    {ShellId::OverlapsLine, "overlaps [line {}|another session]"},
    {ShellId::NoSuchLine, "[\"{}\"|The log] has no line[ {}]"},
    {ShellId::NotACompletedSession, "Line[ {}] of [\"{}\"|the log] is no completed session"},
    {ShellId::ChangeOpenSession, "Line[ {}] of [\"{}\"|the log] is the open session: 'quorvant "
                                 "end' ends it, 'quorvant cancel' drops it"},
    {ShellId::FinishBeforeStart, "The session would end[ at {}] before it begins[ at {}] !"},
    {ShellId::LineTooFarBack,
     "Line[ {}] of [\"{}\"|the log] lies too far from the end to change in one piece: edit the "
     "log by hand, then run 'quorvant check --fix'"},
    {ShellId::MergeNoLog, "Cannot merge: [{}|a side] is no project log"},
    {ShellId::MergeTotalUnreadable,
     "Cannot merge: the time used so far of [{}|a side] cannot be read[: \"{}\"]"},
    {ShellId::MergeEndMarkInside, "Cannot merge: text follows a ^Z in [{}|a side]"},
    {ShellId::MergeLineTooLong, "Cannot merge: line[ {}] of [{}|a side] is longer than any log's"},
    {ShellId::MergeTitles,
     "Cannot merge: both sides changed the title[, to \"{}\"][ and to \"{}\"]"},
    {ShellId::MergeHeadings, "Cannot merge: both sides changed the column headings"},
    {ShellId::MergeOpenSessions,
     "Cannot merge: each side has an open session of its own[, {}][ and {}]"},
    {ShellId::MergeSession, "Cannot merge: both sides changed the session[ {}], each its own way"},
    {ShellId::MergeChanged, "Cannot merge: [{}|a side] changed while it was read"},
    {ShellId::MergeCannotRead, "Cannot merge: [{}|a side] cannot be read[ (IO error #{})]"},
    {ShellId::MergeIntoLink,
     "Cannot merge into [{}|the log]: it is a symbolic link; name the file it leads to"},
    {ShellId::MergeCannotWrite, "Cannot merge into [{}|the log][ (IO error #{})]; it is as it was"},
    {ShellId::Merged,
     "Merged [{}|nothing] from [{}|the copy] into [{}|the log][; time used so far {}]"},
    {ShellId::WouldMerge,
     "Would merge [{}|nothing] from [{}|the copy] into [{}|the log][; time used so far {}]"},
    {ShellId::NothingToMerge, "Nothing to merge: [{}|the log] holds all that [{}|the copy] holds"},
    {ShellId::NotMergedOpen, "Not merged: the open session[ {}] of [{}|the copy]; add it with "
                             "'quorvant add' once it has ended"},
    {ShellId::NotMergedTitle,
     "Not merged: the title[ \"{}\"] of [{}|the copy]; [{}|the log] keeps its own"},
    {ShellId::NotMergedHeadings,
     "Not merged: the column headings of [{}|the copy]; [{}|the log] keeps its own"},
    {ShellId::Amended, "Amended line[ {}] of [{}|the log][: {}][, time used so far {}]"},
    {ShellId::Deleted, "Deleted line[ {}] of [{}|the log][: {}][, time used so far {}]"},
}};

// ---- Pieces: who holds a lock, why the host refused ----------------------
// Each fills a hole of a form above; none is longer than 22 characters.
enum class PieceId : uint8_t {
    AnotherProgram,
    // The number and the place are independent: "412" and "HOST" give "pid 412 on HOST", and an
    // empty number gives "a program on HOST".
    HolderPid,
    NoSuchDirectory,
    IsADirectory,
    AccessDenied,
    DiskIsFull,
    NotReady,
    StoppedReading,
    HeldByAnotherCopy,
    Closed,
    CannotSpool,
    NoSuchCommand,
    CannotRun,
    EndedBySignal,
    // The number is passed as text: "2" gives "exit status 2", and without a value the piece reads
    // "it failed".
    ExitStatus,
    // This piece and the other Held ones start with "is", because they complete a sentence whose
    // subject, .quorvant\held, stands in the form.
    HeldEmpty,
    HeldGarbled,
    HeldTooLarge,
    HeldNotAFile,
    HeldLink,
    // Sizes PieceForms; a value added after it would have no row.
    Count
};

struct PieceForm {
    PieceId Id;
    std::string_view Form;
};

constexpr std::array<PieceForm, static_cast<size_t>(PieceId::Count)> PieceForms{{
    {PieceId::AnotherProgram, "another program"},
    {PieceId::HolderPid, "[pid {}|a program][ on {}]"},
    {PieceId::NoSuchDirectory, "no such directory"},
    {PieceId::IsADirectory, "it is a directory"},
    {PieceId::AccessDenied, "access denied"},
    {PieceId::DiskIsFull, "the disk is full"},
    {PieceId::NotReady, "it is not ready"},
    {PieceId::StoppedReading, "it stopped reading"},
    {PieceId::HeldByAnotherCopy, "another copy holds it"},
    {PieceId::Closed, "it is closed"},
    {PieceId::CannotSpool, "cannot spool the job"},
    {PieceId::NoSuchCommand, "no such command"},
    {PieceId::CannotRun, "it cannot be run"},
    {PieceId::EndedBySignal, "ended by [signal {}|a signal]"},
    {PieceId::ExitStatus, "[exit status {}|it failed]"},
    {PieceId::HeldEmpty, "is empty"},
    {PieceId::HeldGarbled, "is garbled"},
    {PieceId::HeldTooLarge, "is too large"},
    {PieceId::HeldNotAFile, "is no file"},
    {PieceId::HeldLink, "is a link"},
}};

// ---- Questions, asked on row 13 with " (Y/N)? " after them ---------------
constexpr std::string_view DestroyQuestion = "Destroy [{~}|the file]";
// "09:15" and "A.LOG" give "Drop the session begun at 09:15 in A.LOG"; with both blank only "Drop
// the session" is left.
constexpr std::string_view DropQuestion = "Drop the session[ begun at {}][ in {~}]";
// When ST_TIME.TMP tells of no session, the file itself is what goes.
constexpr std::string_view DropStartTimeQuestion = "Drop the damaged \"ST_TIME.TMP\"";

// ---- The line left on the shell's screen by Ctrl-C -----------------------
constexpr std::string_view InterruptedText = "** INTERRUPTED **";

// Each table lists its forms in the order of its enum.
template <typename Table> constexpr bool InEnumOrder(const Table& table) {
    // Compares each row's Id with its index. Being constexpr, it runs inside the static_asserts
    // below, so a misplaced row stops the build and not the running program.
    for (size_t i = 0; i < table.size(); ++i)
        if (static_cast<size_t>(table[i].Id) != i) return false;
    return true;
}
// Message, Shell and Piece use the id as an index without looking at the row's Id, so two swapped
// rows would show the wrong text.
static_assert(InEnumOrder(MessageForms), "each form at its id's place");
static_assert(InEnumOrder(ShellForms), "each form at its id's place");
static_assert(InEnumOrder(PieceForms), "each form at its id's place");

// Every "[" closes with a "]" before the next one opens, and a "|" stands only inside one.
constexpr bool PartsClosed(std::string_view form) {
    bool inside = false, bar = false;
    for (const char c : form) {
        if (c == '[') {
            // A second "[" inside a part is refused because Fill ends a part at the first "]" it
            // finds, which would cut a nested part short.
            if (inside) return false;
            inside = true;
            // Each part may have a "|" of its own, so the flag starts afresh at every "[".
            bar = false;
        } else if (c == ']') {
            if (!inside) return false;
            inside = false;
        } else if (c == '|') {
            // Fill splits a part at its first "|" only. A second one would be printed as text, and
            // so would one outside the brackets.
            if (!inside || bar) return false;
            bar = true;
        }
    }
    // An unclosed "[" must not pass: Fill would find no "]", and close + 1 would wrap round to 0
    // and start the form again without end.
    return !inside;
}
template <typename Table> constexpr bool AllPartsClosed(const Table& table) {
    for (const auto& row : table)
        if (!PartsClosed(row.Form)) return false;
    return true;
}
static_assert(AllPartsClosed(MessageForms), "every [ of a form is closed");
static_assert(AllPartsClosed(ShellForms), "every [ of a form is closed");
static_assert(AllPartsClosed(PieceForms), "every [ of a form is closed");
// The questions stand outside the three tables, so each has to be named here; a new question needs
// its own call.
static_assert(PartsClosed(DestroyQuestion) && PartsClosed(DropQuestion) &&
                  PartsClosed(DropStartTimeQuestion),
              "every [ of a question is closed");

// A message as pieces, so the bottom row can shorten the variable ones.
struct MessagePiece {
    std::string Text;
    // Fixed text and values from "{}" keep false; only a value put in a "{~}" hole is marked true.
    bool Shortenable = false;
};
struct MessageText {
    std::vector<MessagePiece> Pieces;
    // What would mend it, said by the command line on a line of its own; the
    // bottom row has no room for it.
    std::string Hint;
    // True without pieces or when each piece's text is empty. Hint is not looked at, so a message
    // with a hint alone still counts as empty.
    bool Empty() const;
    // Every piece whole, as the command line prints it.
    std::string Whole() const;
};

// The form with its holes filled in order by values; a hole with no value left stays empty.
MessageText Fill(std::string_view form, std::initializer_list<std::string_view> values = {});
// The id must be a real message and not Count, since it is used as an index unchecked. The values
// are views that need to last only until the call returns, because the pieces hold copies.
MessageText Message(MessageId id, std::initializer_list<std::string_view> values = {});
// The command line's texts and the pieces, whole.
std::string Shell(ShellId id, std::initializer_list<std::string_view> values = {});
// The result is a string of its own, so it can be passed straight on as a value for another form
// within the same expression.
std::string Piece(PieceId id, std::initializer_list<std::string_view> values = {});

} // namespace Commands
