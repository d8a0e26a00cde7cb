#include "input/messages.h"

#include "commands/message_texts.h"
#include "platform/console/console.h"
#include "platform/dos/dos_files.h"
#include "screen/text_format.h"
#include "screen/windows.h"

#include "support/screen_fixture.h"
#include "support/temp_drive.h"
#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace TestSupport;

class MessagesTest : public ScreenTest {
  protected:
    // Row 25 as it stood while the message waited for ESC.
    std::string ShownRow(const Commands::MessageText& text) {
        std::string seen;
        Headless::SetIdleHook([&seen] {
            seen = RowText(25);
            Headless::PushKeys("\x1b");
        });
        Input::ShowMessage(text);
        Headless::SetIdleHook(nullptr);
        return seen;
    }
};

const std::string Request = "--Press ESC to continue.";
const std::string Deep =
    "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\HHHHHHHH";
const std::string DeepHost =
    "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/HHHHHHHH";

TEST_F(MessagesTest, ShortMessageIsCentred) {
    const std::string row = ShownRow(Commands::Message(Commands::MessageId::NoStartTime));
    EXPECT_EQ(row, std::string(12, ' ') + "There is no starting time yet !" + Request +
                       std::string(13, ' '));
}

TEST_F(MessagesTest, AFixedTextTooLongGivesWayRatherThanTheRequest) {
    const std::string row = ShownRow(Commands::Fill(std::string(60, 'M')));
    EXPECT_EQ(row, std::string(55, 'M') + Request + " ");
}

TEST_F(MessagesTest, MessageRowColoursAndRestore) {
    Screen::SelectWindow(Screen::Window(Screen::PromptWindow));
    Console::MoveCursor(10, 3);
    std::string seen;
    bool red = false;
    Headless::SetIdleHook([&] {
        red = AllColoured(1, 25, 80, 25, 15, 4);
        Headless::PushKeys("q\r\x1b");
    });
    Input::ShowMessage(Commands::Fill("Hello"));
    EXPECT_TRUE(red);
    EXPECT_EQ(Headless::KeysLeft(), 0u) << "keys before ESC are swallowed";
    EXPECT_TRUE(AllBlank(1, 25, 80, 25));
    EXPECT_TRUE(AllColoured(1, 25, 80, 25, 7, 0));
    EXPECT_EQ(Screen::CurrentWindow(), Screen::Window(Screen::PromptWindow));
    EXPECT_EQ(Console::CursorColumn(), 1);
    EXPECT_EQ(Console::CursorRow(), 1);
    EXPECT_EQ(Headless::BellCount(), 0) << "ShowMessage itself does not beep";
}

TEST(IOErrorTextTest, TextsByCodeAndCommand) {
    struct Case {
        uint8_t Code;
        uint8_t Command;
        std::string Want;
    };
    const Case cases[] = {
        {0, 0, ""},
        {1, 0, "Cannot find \"C:\\A.LOG\""},
        {1, 1, "Cannot find \"C:\\A.LOG\""},
        {1, 4, "Cannot find \"C:\\A.LOG\""},
        {1, 7, "Cannot find \"C:\\A.LOG\""},
        {1, 3, "The file \"C:\\A.LOG\" already exists"},
        {1, 5, "Cannot create the project file \"C:\\A.LOG\""},
        {240, 3, "--DISK FULL"},
        {3, 5, "IO error #3"},
        {101, 0, "IO error #101"},
        {206, 7, "Cannot use a name so long: \"C:\\A.LOG\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Input::IOErrorText(c.Code, "C:\\A.LOG", c.Command).Whole(), c.Want);
    EXPECT_TRUE(Input::IOErrorText(0, "C:\\A.LOG", 0).Empty());
}

// The pieces marked shortenable give way in their middle, the first before the
// next; the fixed text never does unless it alone is too long.
TEST(FittedTextTest, ShortenablePiecesGiveWayInTheirMiddle) {
    using Commands::MessageId;
    const std::string longHost = "/home/ann/" + std::string(60, 'w') + "/lpt";
    struct Case {
        Commands::MessageText Text;
        std::string Want;
    };
    const Case cases[] = {
        {Commands::Message(MessageId::CannotFind, {"C:\\A.LOG"}), "Cannot find \"C:\\A.LOG\""},
        {Commands::Message(MessageId::CannotFind, {Deep + "\\ALPHA.LOG"}),
         "Cannot find \"C:\\...\\GGGGGGGG\\HHHHHHHH\\ALPHA.LOG\""},
        {Commands::Message(MessageId::CannotFind, {Deep + "\\" + std::string(50, 'N')}),
         "Cannot find \"" + std::string(19, 'N') + "..." + std::string(19, 'N') + "\""},
        // A host path made safe keeps its backslashes, and still gives way at its slashes.
        {Commands::Message(MessageId::CannotPrint,
                           {"/nonexistent\\x1b]0;x\\x07/lpt", "no such directory"}),
         "Cannot print to \"/.../lpt\": no such directory"},
        {Commands::Message(MessageId::Busy, {Deep, "pid 4242 on pc2"}),
         "Cannot lock \"...\\HHHHHHHH\": pid 4242 on pc2 holds it !"},
        {Commands::Message(MessageId::Busy, {Deep, "pid 4242 on " + std::string(60, 'h')}),
         "Cannot lock \"C:\\...\\HHHHHHHH\": pid 4..." + std::string(5, 'h') + " holds it !"},
        {Commands::Message(MessageId::EarlierJobFailed, {longHost, "exit status 4"}),
         "One earlier job to \"/.../lpt\" failed: exit status 4"},
    };
    for (const Case& c : cases) {
        const std::string got = Input::FittedText(c.Text, Input::MessageRoom);
        EXPECT_EQ(got, c.Want);
        EXPECT_LE(got.size(), Input::MessageRoom) << got;
    }
    EXPECT_EQ(Input::FittedText(Commands::Fill(std::string(60, 'F')), 55), std::string(55, 'F'));
}

// A DOS name of length characters: a file name alone up to 12, then a drive,
// directories of up to 8 letters and ALPHA.LOG.
std::string DosNameOf(size_t length) {
    if (length <= 8) return std::string(length, 'N');
    if (length <= 12) return std::string(length - 4, 'N') + ".LOG";
    if (length == 13) return "C:\\" + std::string(6, 'N') + ".LOG";
    std::string dirs;
    size_t left = length - 13; // less "C:\\" and "\\ALPHA.LOG"
    while (left > 8) {
        const size_t part = left == 9 ? 7 : 8; // a part of one letter after it
        dirs += std::string(part, 'D') + "\\";
        left -= part + 1;
    }
    return "C:\\" + dirs + std::string(left, 'D') + "\\ALPHA.LOG";
}

// True when shown is what a shortened name may show of whole: all of it, its
// last parts after "...", its file name whole, that cut in its middle, or
// nothing of it.
bool NamesOnly(const std::string& shown, const std::string& whole) {
    const size_t cut = whole.find_last_of("\\/");
    const std::string file = whole.substr(cut + 1);
    const auto endsWith = [](const std::string& s, const std::string& end) {
        return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
    };
    if (shown == whole || shown == file || shown == "...") return true;
    if (cut != std::string::npos && shown.find("...") != std::string::npos &&
        endsWith(whole, shown.substr(shown.find("...") + 3)) &&
        (shown[shown.find("...") + 3] == '\\' || shown[shown.find("...") + 3] == '/'))
        return true;
    const size_t dots = shown.find("...");
    return dots != std::string::npos && dots > 0 && dots + 3 < shown.size() &&
           file.compare(0, dots, shown, 0, dots) == 0 && endsWith(file, shown.substr(dots + 3));
}

// Every message of the table, its names of every length: the request to
// press ESC stands whole at the end of row 25, every fixed word of the
// message stands on the row too, and so does the file name of every name.
TEST_F(MessagesTest, EveryMessageKeepsItsWholeRequestOnRow25) {
    using Commands::MessageId;
    std::vector<std::string> names{Deep + "\\" + std::string(12, 'N')}; // 87: past what fits
    for (size_t length = 1; length <= 80; ++length) names.push_back(DosNameOf(length));
    const std::string host = "/home/ann/" + std::string(120, 'h') + "/lpt1";
    // The longest texts that fill a hole whole.
    const std::string number = "255", time = "23:59:59", reason = std::string(22, 'r');
    std::vector<bool> seen(Commands::MessageForms.size(), false);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        struct Case {
            MessageId Id;
            Commands::MessageText Text;
        };
        const auto with = [](MessageId id, std::initializer_list<std::string_view> values = {}) {
            return Case{id, Commands::Message(id, values)};
        };
        const Case cases[] = {
            with(MessageId::AlreadyStarted),
            with(MessageId::StartedAbove, {name}),
            with(MessageId::NoStartTime),
            with(MessageId::FileAlreadyExists, {name}),
            with(MessageId::CannotFindFile, {name}),
            with(MessageId::OnlyFiles),
            with(MessageId::CannotFind, {name}),
            with(MessageId::NameTaken, {name}),
            with(MessageId::CannotCreateProject, {name}),
            with(MessageId::DiskFull),
            with(MessageId::IOError, {number}),
            with(MessageId::NameTooLong, {name}),
            with(MessageId::ProjectCreated, {name}),
            with(MessageId::TooDeep, {name}),
            with(MessageId::StartTimeUnreadable),
            with(MessageId::StartTimeNotAFile),
            with(MessageId::StartTimeNotMade),
            with(MessageId::StartTimeDamaged),
            with(MessageId::Busy, {name, "pid 4242 on " + std::string(200, 'h')}),
            with(MessageId::Unfinished, {name, "240"}),
            with(MessageId::LockNotADirectory, {name}),
            with(MessageId::LockNotAFile, {name}),
            with(MessageId::LockNotPermitted, {name}),
            with(MessageId::LockReadOnly, {name}),
            with(MessageId::LockNoRoom, {name}),
            with(MessageId::LockHeldDamaged, {name, "is too large"}),
            with(MessageId::LockFailed, {name, reason}),
            with(MessageId::NotALog, {name}),
            with(MessageId::EndMarkInside, {name}),
            with(MessageId::NotTheFileShown, {name}),
            with(MessageId::NoTotal, {name}),
            with(MessageId::NoOpenLine, {name}),
            with(MessageId::OtherSession, {time, name}),
            with(MessageId::ClockSetBack),
            with(MessageId::MappingChanged, {"C", name, "C", "/"}),
            with(MessageId::AlreadyEnded, {name}),
            with(MessageId::TotalAtLimit),
            with(MessageId::NothingDropped),
            with(MessageId::DroppedLineKept, {name}),
            with(MessageId::InvalidName, {name}),
            with(MessageId::NoDirectoryFor, {name}),
            with(MessageId::SessionGoneToo, {name}),
            with(MessageId::CannotPrint, {host, reason}),
            with(MessageId::EarlierJobFailed, {host, reason}),
        };
        for (const Case& c : cases) {
            const std::string_view form = Commands::MessageForms[static_cast<size_t>(c.Id)].Form;
            SCOPED_TRACE(std::string(form));
            seen[static_cast<size_t>(c.Id)] = true;
            const Commands::MessageText& text = c.Text;
            const std::string row = ShownRow(text);
            const size_t end = row.find_last_not_of(' ');
            ASSERT_NE(end, std::string::npos);
            ASSERT_GE(end + 1, Request.size());
            EXPECT_EQ(row.substr(end + 1 - Request.size(), Request.size()), Request) << row;
            EXPECT_LT(end, 79u) << "column 80 stays blank";
            size_t at = 0;
            for (const Commands::MessagePiece& piece : text.Pieces) {
                if (piece.Shortenable) continue;
                at = row.find(piece.Text, at);
                EXPECT_NE(at, std::string::npos)
                    << "\"" << piece.Text << "\" is not whole in " << row;
            }
            for (const std::string& whole : {name, host}) {
                const bool filled = std::any_of(text.Pieces.begin(), text.Pieces.end(),
                                                [&](const auto& p) { return p.Text == whole; });
                if (!filled || row.find('"') == std::string::npos) continue;
                // Some name in quotes on the row is what may be shown of it.
                bool named = false;
                for (size_t open = row.find('"'); open != std::string::npos && !named;) {
                    const size_t close = row.find('"', open + 1);
                    if (close == std::string::npos) break;
                    named = NamesOnly(row.substr(open + 1, close - open - 1), whole);
                    open = row.find('"', close + 1);
                }
                EXPECT_TRUE(named) << row << " names no part of " << whole;
            }
        }
    }
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_TRUE(seen[i]) << Commands::MessageForms[i].Form << " has no case";
    for (const Commands::PieceForm& piece : Commands::PieceForms)
        EXPECT_LE(Commands::Piece(piece.Id, {number, "a-host"}).size(), reason.size())
            << piece.Form;
}

TEST(QuestionTest, AQuestionLeavesRoomForItsAnswerKeys) {
    EXPECT_EQ(Input::Question(Commands::DestroyQuestion, {"C:\\A.LOG"}), "Destroy C:\\A.LOG");
    EXPECT_EQ(Input::Question(Commands::DropQuestion, {"09:15:00", Deep + "\\ALPHA.LOG"}),
              "Drop the session begun at 09:15:00 in C:\\...\\GGGGGGGG\\HHHHHHHH\\ALPHA.LOG");
}

TEST(RoomForNamesTest, ADirectoryHasRoomWhileA12CharacterNameFitsIn80) {
    EXPECT_TRUE(Input::RoomForNames("C:\\"));
    EXPECT_TRUE(Input::RoomForNames(Deep.substr(0, 65) + "\\A")); // 67 + 1 + 12 = 80
    EXPECT_FALSE(Input::RoomForNames(Deep.substr(0, 65) + "\\AB"));
    EXPECT_FALSE(Input::RoomForNames(Deep));
}

TEST_F(MessagesTest, ReportWithNothingPendingIsSilent) {
    DosFiles::TakeResultCode();
    EXPECT_FALSE(Input::ReportIOError("X", 0));
    EXPECT_EQ(Headless::BellCount(), 0);
    EXPECT_TRUE(AllBlank(1, 25, 80, 25));
}

TEST_F(MessagesTest, ReportOfAPendingFailureBeepsOnceAndClearsIt) {
    TestSupport::TempDrive drive;
    DosFiles::Erase("NONE.LOG");
    std::string row;
    Headless::SetIdleHook([&row] {
        row = RowText(25);
        Headless::PushKeys("\x1b");
    });
    EXPECT_TRUE(Input::ReportIOError("C:\\NONE.LOG", 7));
    EXPECT_EQ(Headless::BellCount(), 1);
    EXPECT_NE(row.find("Cannot find \"C:\\NONE.LOG\"--Press ESC to continue."), std::string::npos);
    EXPECT_FALSE(Input::ReportIOError("C:\\NONE.LOG", 7));
    EXPECT_EQ(Headless::BellCount(), 1);
}

// What a report showed on rows 24 and 25 while it waited for ESC.
struct Report {
    bool Reported = false;
    std::string Legend;
    std::string Message;
};

TEST_F(MessagesTest, ANameTooLongIsReportedShortenedInItsMiddleAndNeverUsedCut) {
    TestSupport::TempDrive drive;
    drive.MakeDir(DeepHost);
    drive.WriteFile(DeepHost + "/ALPHA", "neighbour");
    DosFiles::ChangeDirectory(Deep);
    Report seen;
    Headless::SetIdleHook([&seen] {
        seen.Legend = RowText(24);
        seen.Message = RowText(25);
        Headless::PushKeys("\x1b");
    });
    const std::string shown = Screen::FitText(
        Screen::CentreText("Cannot use a name so long: \"C:\\...\\HHHHHHHH\\ALPHA.LOG\"" + Request),
        80);
    struct Case {
        const char* What;
        std::function<bool()> Act;
        bool Want;
        bool Refused; // beeped and showed the message
    };
    const Case cases[] = {
        {"exists", [] { return Input::FileExists("ALPHA.LOG"); }, false, false},
        {"exists, the 80 that fit", [] { return Input::FileExists(Deep + "\\ALPHA"); }, true,
         false},
        {"refuse", [] { return Input::RefuseNameTooLong("alpha.log"); }, true, true},
        {"refuse what fits", [] { return Input::RefuseNameTooLong("ALPHA"); }, false, false},
        {"refuse a missing directory", [] { return Input::RefuseNameTooLong("NOPE\\ALPHA.LOG"); },
         false, false},
        {"report",
         [] {
             DosFiles::Erase(Deep + "\\ALPHA.LOG");
             return Input::ReportIOError(Deep + "\\ALPHA.LOG", 7);
         },
         true, true},
    };
    for (const Case& c : cases) {
        seen = {};
        const int bells = Headless::BellCount();
        const bool got = c.Act();
        EXPECT_EQ(got, c.Want) << c.What;
        EXPECT_EQ(seen.Legend, c.Refused ? std::string(80, ' ') : "")
            << c.What << ": row 24 stays blank";
        EXPECT_EQ(seen.Message, c.Refused ? shown : "") << c.What;
        EXPECT_EQ(Headless::BellCount() - bells, c.Refused ? 1 : 0) << c.What;
        EXPECT_TRUE(AllBlank(1, 24, 80, 25)) << c.What;
        EXPECT_TRUE(AllColoured(1, 24, 80, 25, 7, 0)) << c.What;
        EXPECT_EQ(DosFiles::TakeResultCode(), 0) << c.What;
    }
    Headless::SetIdleHook(nullptr);
    EXPECT_EQ(drive.ReadFile(DeepHost + "/ALPHA"), "neighbour");
}

TEST_F(MessagesTest, FileExistsTreatsReadOnlyAsMissing) {
    TestSupport::TempDrive drive;
    drive.WriteFile("A.LOG", "a");
    drive.WriteFile("RO.LOG", "r");
    chmod(drive.HostPath("RO.LOG").c_str(), 0444);
    EXPECT_TRUE(Input::FileExists("A.LOG"));
    EXPECT_TRUE(Input::FileExists("c:\\a.log"));
    EXPECT_FALSE(Input::FileExists("RO.LOG"));
    EXPECT_FALSE(Input::FileExists("NONE.LOG"));
    EXPECT_EQ(DosFiles::TakeResultCode(), 0) << "nothing left pending";
}

TEST_F(MessagesTest, AskYesNoOnRow5) {
    Screen::SelectWindow(Screen::Window(Screen::PromptWindow));
    Headless::PushKeys("xq\rn");
    EXPECT_EQ(Input::AskYesNo("Destroy C:\\A.LOG"), 'N');
    EXPECT_EQ(RowText(13, 1, 25), "Destroy C:\\A.LOG (Y/N)?  ");
    EXPECT_TRUE(AllColoured(1, 13, 24, 13, 15, 4));
    Headless::PushKeys("y");
    EXPECT_EQ(Input::AskYesNo("Again"), 'Y');
}

} // namespace
