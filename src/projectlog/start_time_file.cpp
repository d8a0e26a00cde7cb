#include "projectlog/start_time_file.h"

#include "commands/commands.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_locks.h"

#include <string>

namespace ProjectLog {
namespace {

// Longer than any line Begin session writes (80 + 1 + 8), so a real line is read whole.
constexpr int MaxLineRead = 255;

constexpr std::string_view UtcTag = "\nutc ";
constexpr std::string_view DriveTag = "\ndrive ";

} // namespace

std::string SessionNoteText(std::string_view startLine, std::string_view host, int64_t startUtc,
                            const DriveMapping& drive) {
    std::string text =
        std::string(startLine) + std::string(host) + std::string(UtcTag) + std::to_string(startUtc);
    if (drive.Letter != 0) text += std::string(DriveTag) + drive.Directory + " " + drive.Root;
    return text + "\n";
}

DriveMapping CurrentMapping() {
    DriveMapping now;
    now.Directory = DosFiles::CurrentDirectory(0);
    now.Letter = now.Directory.empty() ? 0 : now.Directory[0];
    now.Root = DosFiles::DriveRoot(now.Letter);
    return now;
}

std::optional<DriveMapping> MappingChanged(const SessionNoteFields& note) {
    if (!note.Found || !note.Drive) return std::nullopt;
    const DriveMapping now = CurrentMapping();
    if (now.Directory == note.Drive->Directory) return std::nullopt;
    return note.Drive;
}

SessionNoteFields ParseSessionNote(std::string_view note, std::string_view startLine) {
    SessionNoteFields fields;
    if (note.substr(0, startLine.size()) != startLine) return fields;
    fields.Found = true;
    std::string_view rest = note.substr(startLine.size());
    if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
    // The drive is the last line, after the instant: a DOS path, which holds no
    // blank, then the host directory read whole to the end.
    if (const size_t tag = rest.rfind(DriveTag);
        tag != std::string_view::npos && rest.find(UtcTag) < tag) {
        const std::string_view drive = rest.substr(tag + DriveTag.size());
        const size_t blank = drive.find(' ');
        if (blank != std::string_view::npos && blank >= 3 && drive[1] == ':') {
            fields.Drive = DriveMapping{drive[0], std::string(drive.substr(0, blank)),
                                        std::string(drive.substr(blank + 1))};
            rest = rest.substr(0, tag);
        }
    }
    // The instant is the last line; a host name is read whole up to it.
    if (const size_t tag = rest.rfind(UtcTag); tag != std::string_view::npos) {
        const std::string_view digits = rest.substr(tag + UtcTag.size());
        int64_t value = 0;
        bool number = !digits.empty() && digits.size() <= 18;
        for (size_t i = 0; number && i < digits.size(); ++i) {
            const char c = digits[i];
            if (c == '-' && i == 0 && digits.size() > 1) continue;
            number = c >= '0' && c <= '9';
            value = value * 10 + (c - '0');
        }
        if (number) {
            fields.StartUtc = digits[0] == '-' ? -value : value;
            rest = rest.substr(0, tag);
        }
    }
    fields.Host = std::string(rest);
    return fields;
}

SessionNoteFields ReadSessionNote(const StartTimeRecord& record) {
    return ParseSessionNote(DosFiles::ReadNote(SessionNote),
                            StartTimeLine(record.FileName, record.Start));
}

StartTimeState ProbeStartTimeFile() {
    switch (DosFiles::Probe(Commands::StartTimeFileName, DosFiles::LinkRule::Refuse)) {
    case DosFiles::FileState::Missing:
        return StartTimeState::Absent;
    case DosFiles::FileState::Readable:
        return StartTimeState::Present;
    case DosFiles::FileState::Unreadable:
        return StartTimeState::Unreadable;
    case DosFiles::FileState::NotAFile:
        break;
    }
    return StartTimeState::NotAFile;
}

bool StartTimeFileCanBeMade() {
    return DosFiles::CanCreate(Commands::StartTimeFileName);
}

Claim ClaimStartTimeFile(std::string_view line) {
    // Created whole and never over an existing one, so a second program cannot
    // take over an open session and the file is never seen half written.
    DosFiles::CreateWhole(Commands::StartTimeFileName, line);
    const uint8_t code = DosFiles::TakeResultCode();
    if (code == DosFiles::ResultOk) return {ClaimOutcome::Claimed, 0};
    // The name is taken, by another copy's session or by a file that cannot be
    // opened: either way no session can begin here.
    if (code == DosFiles::ResultBadName || ProbeStartTimeFile() != StartTimeState::Absent)
        return {ClaimOutcome::AlreadyOpen, 0};
    return {ClaimOutcome::Failed, code};
}

StartTimeRead ReadStartTimeFile() {
    StartTimeRead read;
    DosFiles::TextFile file;
    DosFiles::Assign(file, Commands::StartTimeFileName);
    file.Links = DosFiles::LinkRule::Refuse;
    file.AskLate = true;
    DosFiles::Reset(file);
    const std::string line = DosFiles::ReadString(file, MaxLineRead);
    std::string whole;
    const bool tookAll = DosFiles::ReadWhole(file, whole);
    DosFiles::Close(file);
    read.ReadFailure = DosFiles::TakeResultCode();
    if (read.ReadFailure != DosFiles::ResultOk) return read;
    read.Record = ParseStartTimeLine(line);
    if (tookAll) read.Bytes = std::move(whole);
    return read;
}

uint8_t EraseStartTimeFile() {
    // Read-only or not, it is this program's own record and must not outlive the session.
    DosFiles::Erase(Commands::StartTimeFileName, true, DosFiles::LinkRule::Refuse);
    return DosFiles::TakeResultCode();
}

void PlanClaimStartTimeFile(DosFiles::Changes& changes, std::string_view line) {
    DosFiles::PlanWhole(changes, Commands::StartTimeFileName, true, line);
}

void PlanEraseStartTimeFile(DosFiles::Changes& changes, const StartTimeRead* read) {
    const std::string* old = read && read->Bytes ? &*read->Bytes : nullptr;
    DosFiles::PlanWhole(changes, Commands::StartTimeFileName, false, {}, old);
}

uint8_t EraseStartTimeEntry() {
    DosFiles::EraseEntry(Commands::StartTimeFileName);
    return DosFiles::TakeResultCode();
}

} // namespace ProjectLog
