// Record files: fixed-size records read and written in place.
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_internal.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DosFiles {
namespace {

using Detail::Fail;

// Reads and writes fixed-size records straight through a POSIX descriptor held in the RecordFile.
// Assign names the file, and Reset or ResetReadOnly must then open it before records can be moved,
// sought, truncated or counted. Failures are not returned but reported through Fail. Writes and
// truncations mark the descriptor, and Close syncs a marked one before letting it go.
bool Open(RecordFile& file) {
    if (file.Handle >= 0) return true;
    Fail(ResultNotOpen);
    return false;
}

// A file opened without asking its type that proved no regular file: failed
// and closed as its open would have been.
void FailAsItsOpen(RecordFile& file) {
    Fail(Detail::NotAFileRead(file.Handle, false));
    close(file.Handle);
    file.Handle = -1;
    file.OpenedSize = -1;
    file.Unasked = false;
}

// A zero or negative count gives 0 bytes, so the callers transfer nothing; 3 records of 128 give
// 384.
size_t Bytes(const RecordFile& file, int count) {
    return count > 0 ? static_cast<size_t>(count) * static_cast<size_t>(file.RecordSize) : 0;
}

// Opens an existing regular file; one for writing must also have a write bit.
void OpenExisting(RecordFile& file, int recordSize, bool forWriting) {
    Close(file);
    file.RecordSize = recordSize > 0 ? recordSize : 128;
    struct stat st;
    uint8_t code = ResultOk;
    const int fd = Detail::OpenByDosName(file.Name, forWriting ? O_RDWR : O_RDONLY, st, code,
                                         !forWriting && file.AskLate);
    if (fd < 0) return Fail(code);
    file.Unasked = st.st_size < 0;
    // Without a write bit the file is read-only for every user, the super-user included.
    if (forWriting && (st.st_mode & 0222) == 0) {
        close(fd);
        return Fail(ResultAccessDenied);
    }
    file.Handle = fd;
    file.OpenedSize = static_cast<long long>(st.st_size);
}

} // namespace

void Assign(RecordFile& file, std::string_view name) {
    Close(file);
    file.Name = std::string(name);
}

void Reset(RecordFile& file, int recordSize) {
    OpenExisting(file, recordSize, true);
}

void ResetReadOnly(RecordFile& file, int recordSize) {
    OpenExisting(file, recordSize, false);
}

namespace {

// A file opened AskLate is asked what it is before it is read.
bool Readable(RecordFile& file) {
    if (file.Unasked && file.Handle >= 0) FileSize(file);
    return Open(file);
}

} // namespace

void ReadRecords(RecordFile& file, void* buffer, int count) {
    if (!Readable(file)) return;
    const size_t want = Bytes(file, count);
    size_t got = 0;
    while (got < want) {
        const ssize_t n = read(file.Handle, static_cast<char*>(buffer) + got, want - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail(ResultReadFault);
        got += static_cast<size_t>(n);
    }
}

void ReadRecordsAt(RecordFile& file, long long record, void* buffer, int count) {
    if (!Readable(file)) return;
    if (record < 0) return Fail(ResultReadFault);
    const size_t want = Bytes(file, count);
    const off_t from = static_cast<off_t>(record * file.RecordSize);
    size_t got = 0;
    while (got < want) {
        const ssize_t n = pread(file.Handle, static_cast<char*>(buffer) + got, want - got,
                                from + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail(ResultReadFault);
        got += static_cast<size_t>(n);
    }
}

void WriteRecords(RecordFile& file, const void* buffer, int count) {
    if (!Open(file)) return;
    const size_t size = Bytes(file, count);
    if (size == 0) return;
    file.OpenedSize = -1;
    Detail::NoteWritten(file.Handle);
    if (const uint8_t code =
            Detail::WriteWhole(file.Handle, static_cast<const char*>(buffer), size))
        Fail(code);
}

void Seek(RecordFile& file, long long record) {
    if (!Open(file)) return;
    if (record < 0 ||
        lseek(file.Handle, static_cast<off_t>(record * file.RecordSize), SEEK_SET) < 0)
        Fail(ResultReadFault);
}

void Truncate(RecordFile& file, long long record) {
    if (!Open(file)) return;
    file.OpenedSize = -1;
    Detail::NoteWritten(file.Handle);
    if (record < 0 || ftruncate(file.Handle, static_cast<off_t>(record * file.RecordSize)) != 0)
        Fail(ResultWriteFault);
}

long long FileSize(RecordFile& file) {
    if (!Open(file)) return 0;
    if (file.OpenedSize >= 0) return file.OpenedSize / file.RecordSize;
    struct stat st;
    if (fstat(file.Handle, &st) != 0) {
        Fail(ResultReadFault);
        return 0;
    }
    if (file.Unasked && !S_ISREG(st.st_mode)) {
        FailAsItsOpen(file);
        return 0;
    }
    file.Unasked = false;
    return static_cast<long long>(st.st_size) / file.RecordSize;
}

bool ReadWholeAtOnce(RecordFile& file, std::string& bytes, size_t limit) {
    bytes.clear();
    if (!Open(file) || !file.Unasked) return false;
    // On the stack: a heap buffer this large, grown and given back, costs calls;
    // the string made after holds no more than was read.
    char buffer[64 * 1024];
    limit = std::min(limit, sizeof buffer);
    ssize_t n;
    do n = pread(file.Handle, buffer, limit, 0);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        if (const uint8_t code = Detail::NotAFileRead(file.Handle, n < 0)) {
            if (code == ResultReadFault) {
                file.Unasked = false;
                Fail(code);
            } else {
                FailAsItsOpen(file);
            }
            return false;
        }
        n = 0;
    }
    bytes.assign(buffer, static_cast<size_t>(n));
    // As large as the read, or larger: its size is for FileSize to ask.
    if (static_cast<size_t>(n) == limit) return false;
    file.Unasked = false;
    file.OpenedSize = n;
    return true;
}

void Close(RecordFile& file) {
    if (file.Handle < 0) return;
    if (Detail::TakeWritten(file.Handle))
        if (const uint8_t code = Detail::SyncFile(file.Handle)) Fail(code);
    close(file.Handle);
    file.Handle = -1;
    file.OpenedSize = -1;
    file.Unasked = false;
}

bool FileExists(std::string_view name) {
    RecordFile file;
    Assign(file, name);
    Reset(file, 128);
    if (TakeResultCode() != ResultOk) return false;
    Close(file);
    TakeResultCode();
    return true;
}

} // namespace DosFiles
