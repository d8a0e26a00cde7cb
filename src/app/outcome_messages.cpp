#include "app/outcome_messages.h"

#include "commands/commands.h"
#include "input/messages.h"
#include "platform/console/terminal_text.h"
#include "platform/dos/dos_files.h"
#include "screen/text_format.h"

#include <algorithm>

namespace App {
namespace {

Message Failure(uint8_t code, std::string_view fileName, Commands::CommandCode command) {
    return {Input::IOErrorText(code, fileName, command), true, code == DosFiles::ResultNameTooLong};
}

Message Beeped(std::string_view text) {
    return {std::string(text), true};
}

// What the message row leaves for a text beside "--Press ESC to continue.".
constexpr size_t MessageRoom = 55;
bool FitToRow = true;

// lead, the name in double quotes, tail: the name shortened in its middle so all fits the row.
std::string WithName(std::string_view lead, std::string_view name, std::string_view tail) {
    if (!FitToRow) return std::string(lead) + "\"" + std::string(name) + "\"" + std::string(tail);
    const size_t others = lead.size() + tail.size() + 2;
    const size_t room = others < MessageRoom ? MessageRoom - others : 12;
    return std::string(lead) + "\"" + Screen::ShortenPath(Screen::Cut80(name), room) + "\"" +
           std::string(tail);
}

} // namespace

void FitNamesToMessageRow(bool fit) {
    FitToRow = fit;
}

std::string NoTotalText(std::string_view fileName) {
    return Screen::Cut80("No time used so far in \"" + Screen::Cut80(fileName) + "\" !");
}

std::string NoOpenLineText(std::string_view fileName) {
    return WithName("No session is open in ", fileName, " !");
}

std::string StartTimeStateText(ProjectLog::StartTimeState state) {
    using ProjectLog::StartTimeState;
    switch (state) {
    case StartTimeState::Unreadable:
        return "ST_TIME.TMP cannot be read !";
    case StartTimeState::NotAFile:
        return "ST_TIME.TMP is not a file !";
    case StartTimeState::Absent:
    case StartTimeState::Present:
        break;
    }
    return "";
}

std::string SessionRefusal(bool beginning) {
    // A Begin or End of another program is seen done or not begun.
    DosFiles::Lock lock;
    DosFiles::LockForReading(lock, {Commands::StartTimeFileName});
    const ProjectLog::StartTimeState state = ProjectLog::ProbeStartTimeFile();
    if (std::string problem = StartTimeStateText(state); !problem.empty()) return problem;
    if (!beginning)
        return state == ProjectLog::StartTimeState::Absent ? std::string(NoStartTimeText) : "";
    if (state == ProjectLog::StartTimeState::Present) return std::string(AlreadyStartedText);
    if (!ProjectLog::StartTimeFileCanBeMade()) return std::string(StartTimeNotMadeText);
    return "";
}

std::string LogCheckText(const ProjectLog::LogCheckResult& check, std::string_view fileName,
                         Commands::CommandCode command) {
    switch (check.Check) {
    case ProjectLog::LogCheck::ProjectLog:
        break;
    case ProjectLog::LogCheck::NotALog:
        return WithName("Cannot use ", fileName, ": it is not a project log !");
    case ProjectLog::LogCheck::EndMarkInside:
        return WithName("Cannot use ", fileName, ": text follows a ^Z in it !");
    case ProjectLog::LogCheck::Unusable:
        return Input::IOErrorText(check.Failure, fileName, command);
    }
    return "";
}

std::string NotTheFileShownText(std::string_view fileName) {
    return WithName("Nothing done: ", fileName, " now names another file !");
}

std::string AlreadyExistsText(std::string_view fileName) {
    return Screen::Cut80("File \"" + std::string(fileName) + "\" already exists !");
}

std::string BusyText(const DosFiles::LockResult& lock) {
    const std::string who = lock.Holder.empty() ? "another program" : lock.Holder;
    return WithName("Cannot lock ", lock.Directory,
                    ": " + TerminalText::Escaped(who) + " holds it !");
}

std::string DropQuestion(const ProjectLog::EndResult& result) {
    // Room for " (Y/N)? " after it.
    const std::string lead = "Drop the session begun at " + Screen::Cut80(result.Start) + " in ";
    const size_t room = lead.size() < 60 ? 72 - lead.size() : 12;
    return lead + Screen::ShortenPath(Screen::Cut80(result.FileName), room);
}

std::string CannotFindFileText(std::string_view fileName) {
    return Screen::Cut80("Cannot find file \"" + std::string(fileName) + "\" !");
}

std::string HelpAlsoLookedInText(const std::vector<std::string>& places) {
    constexpr std::string_view Lead = "Also looked in ";
    constexpr std::string_view Between = " and ";
    if (places.empty()) return "";
    size_t room = Screen::MaxText - Lead.size() - (places.size() - 1) * Between.size();
    // The shorter places first, so what they leave over goes to the longer ones.
    std::vector<size_t> order(places.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return places[a].size() < places[b].size(); });
    std::vector<std::string> shown(places.size());
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t share = room / (order.size() - k);
        shown[order[k]] = Screen::ShortenPath(places[order[k]], share);
        room -= shown[order[k]].size();
    }
    std::string text(Lead);
    for (size_t i = 0; i < shown.size(); ++i)
        text += (i > 0 ? std::string(Between) : "") + shown[i];
    return text;
}

std::string CannotFindText(std::string_view fileName) {
    return Screen::Cut80("Cannot find \"" + std::string(fileName) + "\"");
}

Message BeginSessionMessage(const ProjectLog::BeginResult& result) {
    using ProjectLog::BeginOutcome;
    using ProjectLog::LogCheck;
    switch (result.Outcome) {
    case BeginOutcome::Began:
        return {};
    case BeginOutcome::AlreadyOpen:
        return Beeped(AlreadyStartedText);
    case BeginOutcome::StartTimeUnusable:
        return Beeped(StartTimeStateText(result.State));
    case BeginOutcome::StartTimeNotCreated:
        if (result.Failure == DosFiles::ResultDiskFull ||
            result.Failure == DosFiles::ResultNameTooLong)
            return Failure(result.Failure, Commands::StartTimeFileName,
                           Commands::BeginSessionCommand);
        return Beeped(StartTimeNotMadeText);
    case BeginOutcome::Busy:
        return Beeped(BusyText(result.Lock));
    case BeginOutcome::NotALog:
        return Beeped(
            LogCheckText({LogCheck::NotALog, 0}, result.FileName, Commands::BeginSessionCommand));
    case BeginOutcome::EndMarkInside:
        return Beeped(LogCheckText({LogCheck::EndMarkInside, 0}, result.FileName,
                                   Commands::BeginSessionCommand));
    case BeginOutcome::NotTheFileShown:
        return Beeped(NotTheFileShownText(result.FileName));
    case BeginOutcome::Failed:
        break;
    }
    return Failure(result.Failure, result.FileName, Commands::BeginSessionCommand);
}

Message EndSessionMessage(const ProjectLog::EndResult& result) {
    using ProjectLog::EndOutcome;
    using ProjectLog::LogCheck;
    switch (result.Outcome) {
    case EndOutcome::Ended:
        return {};
    case EndOutcome::TotalClamped:
        return Beeped(TotalAtLimitText);
    case EndOutcome::NoTotal:
        return Beeped(NoTotalText(result.FileName));
    case EndOutcome::NoStartTime:
        return Beeped(NoStartTimeText);
    case EndOutcome::StartTimeUnusable:
        return Beeped(StartTimeStateText(result.State));
    case EndOutcome::Busy:
        return Beeped(BusyText(result.Lock));
    case EndOutcome::StartTimeDamaged:
        return Beeped(DamagedStartTimeText);
    case EndOutcome::LogUnusable:
        return Failure(result.Failure, result.FileName, Commands::EndSessionCommand);
    case EndOutcome::NotALog:
        return Beeped(
            LogCheckText({LogCheck::NotALog, 0}, result.FileName, Commands::EndSessionCommand));
    case EndOutcome::EndMarkInside:
        return Beeped(LogCheckText({LogCheck::EndMarkInside, 0}, result.FileName,
                                   Commands::EndSessionCommand));
    case EndOutcome::NoOpenLine:
        return Beeped(NoOpenLineText(result.FileName));
    case EndOutcome::OtherSession:
        return Beeped(
            WithName("No session begun at " + Screen::Cut80(result.Start) + " is open in ",
                     result.FileName, " !"));
    case EndOutcome::OtherFile:
        return Beeped(NotTheFileShownText(result.FileName));
    case EndOutcome::AlreadyEnded:
        return Beeped(WithName("The session in ", result.FileName, " was ended already !"));
    case EndOutcome::Failed:
        break;
    }
    return Failure(result.Failure, result.FileName, Commands::EndSessionCommand);
}

Message DropSessionMessage(const ProjectLog::DropResult& result) {
    using ProjectLog::DropOutcome;
    switch (result.Outcome) {
    case DropOutcome::Dropped:
        return {};
    case DropOutcome::NoStartTime:
        return Beeped(NoStartTimeText);
    case DropOutcome::StartTimeUnusable:
        return Beeped(StartTimeStateText(result.State));
    case DropOutcome::Busy:
        return Beeped(BusyText(result.Lock));
    case DropOutcome::Changed:
        return Beeped(DroppedNothingText);
    case DropOutcome::Failed:
        break;
    }
    return Failure(result.Failure, result.FileName, Commands::EndSessionCommand);
}

Message StartProjectMessage(const ProjectLog::StartResult& result, std::string_view fileName,
                            std::string_view shownName) {
    if (result.Outcome == ProjectLog::StartOutcome::Created)
        return {Screen::Cut80("File " + std::string(fileName) + " has been created!"), false};
    if (result.Outcome == ProjectLog::StartOutcome::AlreadyExists)
        return Beeped(AlreadyExistsText(fileName));
    if (result.Outcome == ProjectLog::StartOutcome::Busy) return Beeped(BusyText(result.Lock));
    return Failure(result.Failure, shownName, Commands::StartProjectCommand);
}

Message RenameProjectMessage(const ProjectLog::FileResult& result, std::string_view oldName,
                             std::string_view newName) {
    using ProjectLog::FileOutcome;
    switch (result.Outcome) {
    case FileOutcome::Done:
        return {};
    case FileOutcome::NotFound:
        return {CannotFindText(oldName), false};
    case FileOutcome::InvalidName:
        return Beeped(Screen::Cut80("\"" + std::string(newName) + "\" is not a valid file name"));
    case FileOutcome::Busy:
        return Beeped(BusyText(result.Lock));
    case FileOutcome::NotTheFileShown:
        return Beeped(NotTheFileShownText(oldName));
    case FileOutcome::Failed:
        break;
    }
    if (result.Failure == DosFiles::ResultPathNotFound)
        return Beeped(
            Screen::Cut80("Cannot find the directory of \"" + std::string(newName) + "\""));
    return Failure(result.Failure, newName, Commands::RenameProjectCommand);
}

Message PrintLogMessage(const ProjectLog::PrintResult& result) {
    return PrintJobMessage(result.Job);
}

Message PrintJobMessage(const Printer::JobResult& job, bool fit) {
    if (job.Delivered) return {};
    const std::string lead = job.Earlier ? "An earlier job to " : "Cannot print to ";
    const std::string tail = job.Earlier ? " failed: " : ": ";
    const std::string target = TerminalText::Escaped(job.Target);
    std::string problem = TerminalText::Escaped(job.Problem);
    if (!fit) return Beeped(lead + target + tail + problem);
    // The printer target gives way first, then the reason, so the request to press ESC stays whole.
    const size_t fixed = lead.size() + tail.size();
    if (fixed + problem.size() + 12 > MessageRoom)
        problem = Screen::ShortenPath(problem, MessageRoom - fixed - 12);
    const size_t room = MessageRoom - fixed - problem.size();
    // Shortened as the host wrote it, at its slashes; then made safe, which may lengthen it.
    std::string shown = target;
    for (size_t width = room; shown.size() > room && width > 4; width -= shown.size() - room)
        shown = TerminalText::Escaped(Screen::ShortenPath(job.Target, width));
    return Beeped(lead + shown + tail + problem);
}

Message ZapProjectMessage(const ProjectLog::FileResult& result, std::string_view fileName) {
    if (result.SessionRemoved)
        return {Screen::Cut80("The session open in \"" + std::string(fileName) + "\" is gone too"),
                false};
    if (result.Outcome == ProjectLog::FileOutcome::Done) return {};
    if (result.Outcome == ProjectLog::FileOutcome::Busy) return Beeped(BusyText(result.Lock));
    if (result.Outcome == ProjectLog::FileOutcome::NotTheFileShown)
        return Beeped(NotTheFileShownText(fileName));
    return Failure(result.Failure, fileName, Commands::ZapProjectCommand);
}

} // namespace App
