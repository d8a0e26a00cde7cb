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

} // namespace

std::string NoTotalText(std::string_view fileName) {
    return Screen::Cut80("No time used so far in \"" + Screen::Cut80(fileName) + "\" !");
}

std::string NoOpenLineText(std::string_view fileName) {
    return Screen::Cut80("No session is open in \"" + Screen::Cut80(fileName) + "\" !");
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
    const ProjectLog::StartTimeState state = ProjectLog::ProbeStartTimeFile();
    if (std::string problem = StartTimeStateText(state); !problem.empty()) return problem;
    if (!beginning)
        return state == ProjectLog::StartTimeState::Absent ? std::string(NoStartTimeText) : "";
    if (state == ProjectLog::StartTimeState::Present) return std::string(AlreadyStartedText);
    if (!ProjectLog::StartTimeFileCanBeMade()) return std::string(StartTimeNotMadeText);
    return "";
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
    case BeginOutcome::Failed:
        break;
    }
    return Failure(result.Failure, result.FileName, Commands::BeginSessionCommand);
}

Message EndSessionMessage(const ProjectLog::EndResult& result) {
    using ProjectLog::EndOutcome;
    const std::string quoted = "\"" + Screen::Cut80(result.FileName) + "\"";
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
    case EndOutcome::StartTimeDamaged:
        return Beeped(DamagedStartTimeText);
    case EndOutcome::NotALog:
        return Beeped(Screen::Cut80(quoted + " is not a project log !"));
    case EndOutcome::DamagedTotal:
        return Beeped(Screen::Cut80("Time used so far in " + quoted + " is damaged !"));
    case EndOutcome::NoOpenLine:
        return Beeped(NoOpenLineText(result.FileName));
    case EndOutcome::OtherSession:
        return Beeped(
            Screen::Cut80("No session begun at " + result.Start + " is open in " + quoted + " !"));
    case EndOutcome::AlreadyEnded:
        return Beeped(Screen::Cut80("The session in " + quoted + " was ended already !"));
    case EndOutcome::Failed:
        break;
    }
    return Failure(result.Failure, result.FileName, Commands::EndSessionCommand);
}

Message StartProjectMessage(const ProjectLog::StartResult& result, std::string_view fileName,
                            std::string_view shownName) {
    if (result.Outcome == ProjectLog::StartOutcome::Created)
        return {Screen::Cut80("File " + std::string(fileName) + " has been created!"), false};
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

Message PrintJobMessage(const Printer::JobResult& job) {
    if (job.Delivered) return {};
    const std::string lead = job.Earlier ? "An earlier job to " : "Cannot print to ";
    const std::string tail = job.Earlier ? " failed: " : ": ";
    return Beeped(Screen::Cut80(lead + TerminalText::Escaped(job.Target) + tail +
                                TerminalText::Escaped(job.Problem)));
}

Message ZapProjectMessage(const ProjectLog::FileResult& result, std::string_view fileName) {
    if (result.SessionRemoved)
        return {Screen::Cut80("The session open in \"" + std::string(fileName) + "\" is gone too"),
                false};
    if (result.Outcome == ProjectLog::FileOutcome::Done) return {};
    return Failure(result.Failure, fileName, Commands::ZapProjectCommand);
}

} // namespace App
