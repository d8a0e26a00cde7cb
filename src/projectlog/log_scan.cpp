#include "projectlog/log_scan.h"

namespace ProjectLog {

void LockDirectoryOf(ReadLock& lock, const std::string& path) {
    std::string directory = path.substr(0, path.rfind('\\'));
    if (!lock.Held.Dirs.empty() && directory == lock.Directory) return;
    DosFiles::LockForReading(lock.Held, {path}, DosFiles::MsLeft(lock.WaitEnd));
    lock.Directory = std::move(directory);
}

bool OpenLogToScan(const LogSource& log, ReadLock& lock, FilesRead& read, DosFiles::TextFile& file,
                   LogScan& scan) {
    if (!log.At.empty()) {
        LockDirectoryOf(lock, log.Path);
        DosFiles::ResetHost(file, log.At);
    } else if (log.Host.empty()) {
        LockDirectoryOf(lock, log.Path);
        DosFiles::Assign(file, log.Path);
        DosFiles::Reset(file);
    } else {
        DosFiles::ResetHost(file, log.Host); // no writer takes a log on no drive
    }
    if (const uint8_t code = DosFiles::TakeResultCode()) {
        // One that cannot be opened is told by what its name leads to, so its
        // other names are not reported again.
        const DosFiles::FileId id =
            log.Path.empty() ? DosFiles::FileId{} : DosFiles::IdentityOf(log.Path);
        if (id.Known && !read.insert({id.Device, id.Inode}).second) {
            scan.ReadBefore = true;
            return false;
        }
        scan.OpenFailure = code;
        return false;
    }
    if (!read.insert({file.Device, file.Inode}).second) {
        DosFiles::Close(file);
        scan.ReadBefore = true;
        return false;
    }
    // Writers wait for the readers' lock, and one on no drive is no writer's.
    DosFiles::ReadAsOpened(file);
    return true;
}

} // namespace ProjectLog
