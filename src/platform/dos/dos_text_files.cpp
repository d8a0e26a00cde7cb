// Text files: lines ending in CR LF, LF or CR; the end at a byte 26; output
// kept until Flush or Close and then written in one piece.
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_internal.h"
#include "platform/host/line_scan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DosFiles {
namespace {

using Detail::Fail;

constexpr size_t ReadChunk = 64 * 1024;
constexpr char EndOfFile = 26;

void Drop(TextFile& file) {
    if (file.Handle >= 0) close(file.Handle);
    file.Mode = TextMode::Closed;
    file.Handle = -1;
    file.Chunk.reset();
    file.Capacity = 0;
    file.Filled = 0;
    file.Pending.clear();
    file.Pending.shrink_to_fit();
    file.BufferPos = 0;
    file.HitEnd = false;
    file.Before = '\n';
    file.EndMark = 0;
    file.SizeAtOpen = -1;
    file.ReadSoFar = 0;
    file.AsOpened = false;
    file.Device = file.Inode = 0;
}

// The first byte 26 of the read from `from` on, or the read's end.
size_t EndMarkFrom(const TextFile& file, size_t from) {
    const void* at = std::memchr(file.Chunk.get() + from, EndOfFile, file.Filled - from);
    return at ? static_cast<size_t>(static_cast<const char*>(at) - file.Chunk.get()) : file.Filled;
}

using Detail::OpenRegular;

int OpenExisting(const std::string& path, int flags) {
    struct stat st;
    return OpenRegular(path, flags, st);
}

bool ReadOnly(int fd) {
    struct stat st;
    return fstat(fd, &st) != 0 || (st.st_mode & 0222) == 0;
}

// The next byte without taking it; -1 at the physical end.
int Peek(TextFile& file) {
    if (file.BufferPos >= file.Filled) {
        if (file.HitEnd) return -1;
        // Read as opened, a short read that brought it to its size at the open
        // was the end: reading again only to be told so cost a call a file.
        if (file.AsOpened && file.Filled < file.Capacity && file.ReadSoFar == file.SizeAtOpen &&
            file.Chunk)
            return -1;
        if (file.Filled > 0) file.Before = file.Chunk[file.Filled - 1];
        // Of a size not asked, the room of a small file, grown once a read fills it.
        const bool unsized = file.SizeAtOpen < 0;
        if (!file.Chunk || (unsized && file.Capacity < ReadChunk && file.Filled == file.Capacity)) {
            // A byte more than a small file holds, so its first read is seen short; a
            // chunk of 64 KiB for ST_TIME.TMP cost two calls to grow and give back the heap.
            file.Capacity = !file.Chunk && unsized ? 512
                            : !unsized && file.SizeAtOpen < int64_t{ReadChunk}
                                ? std::max<size_t>(static_cast<size_t>(file.SizeAtOpen) + 1, 512)
                                : ReadChunk;
            file.Chunk.reset(new char[file.Capacity]); // not zeroed: that costs a file
        }
        ssize_t got;
        // Of a file whose type was not asked, read at its place: a FIFO, which
        // has none, fails, as it is no file.
        do
            got = unsized ? pread(file.Handle, file.Chunk.get(), file.Capacity, file.ReadSoFar)
                          : read(file.Handle, file.Chunk.get(), file.Capacity);
        while (got < 0 && errno == EINTR);
        // A first read that tells nothing of a file whose type was not asked: asked now.
        if (unsized && file.ReadSoFar == 0 && got <= 0) {
            // Failed as its open would have been: closed.
            if (const uint8_t code = Detail::NotAFileRead(file.Handle, got < 0)) {
                Fail(code);
                Drop(file);
                return -1;
            }
        } else if (got < 0) {
            Fail(ResultReadFault);
        }
        file.Filled = got > 0 ? static_cast<size_t>(got) : 0;
        file.ReadSoFar += static_cast<int64_t>(file.Filled);
        file.BufferPos = 0;
        file.EndMark = EndMarkFrom(file, 0);
        if (got <= 0) {
            file.HitEnd = true;
            return -1;
        }
    }
    return static_cast<unsigned char>(file.Chunk[file.BufferPos]);
}

void OpenForReading(TextFile& file, int fd, const struct stat& st) {
    file.Handle = fd;
    file.Mode = TextMode::Reading;
    file.SizeAtOpen = st.st_size;
    file.Device = static_cast<uint64_t>(st.st_dev);
    file.Inode = static_cast<uint64_t>(st.st_ino);
}

bool Reading(TextFile& file) {
    if (file.Mode == TextMode::Reading) return true;
    Fail(ResultNotOpen);
    return false;
}

bool Writing(TextFile& file) {
    if (file.Mode == TextMode::Writing) return true;
    Fail(ResultNotOpen);
    return false;
}

void OpenForWriting(TextFile& file, int fd) {
    file.Handle = fd;
    file.Mode = TextMode::Writing;
}

} // namespace

void Assign(TextFile& file, std::string_view name) {
    Drop(file);
    file.Name = std::string(name);
}

void Reset(TextFile& file) {
    Drop(file);
    struct stat st;
    uint8_t code = ResultOk;
    const int fd = Detail::OpenByDosName(
        file.Name, O_RDONLY | (file.Links == LinkRule::Refuse ? O_NOFOLLOW : 0), st, code,
        file.AskLate);
    if (fd < 0) return Fail(code);
    OpenForReading(file, fd, st);
}

void ResetHost(TextFile& file, std::string_view hostPath) {
    Assign(file, hostPath);
    struct stat st;
    const int fd = OpenRegular(file.Name, O_RDONLY, st);
    if (fd < 0) return Fail(Detail::CodeForOpenError(errno));
    OpenForReading(file, fd, st);
}

void ReadAsOpened(TextFile& file) {
    file.AsOpened = file.Mode == TextMode::Reading;
    struct stat st;
    // Opened without asking its size, it is asked now, and its type: one that
    // is no file fails as its open would have.
    if (!file.AsOpened || file.SizeAtOpen >= 0) return;
    if (fstat(file.Handle, &st) == 0 && S_ISREG(st.st_mode))
        return OpenForReading(file, file.Handle, st);
    Fail(Detail::NotAFileRead(file.Handle, true));
    Drop(file);
}

void Rewrite(TextFile& file) {
    Drop(file);
    Detail::ResolvedFile where;
    if (const uint8_t code = Detail::ResolveFile(file.Name, where)) return Fail(code);
    if (where.Found) {
        const int fd = OpenExisting(where.HostPath, O_WRONLY);
        if (fd < 0 || ReadOnly(fd)) {
            if (fd >= 0) close(fd);
            return Fail(ResultBadName);
        }
        if (ftruncate(fd, 0) != 0) {
            close(fd);
            return Fail(ResultBadName);
        }
        return OpenForWriting(file, fd);
    }
    const Detail::DirMark before = Detail::MarkDirectory(where.Dir.HostPath);
    const int fd = open(where.HostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return Fail(errno == ENOSPC || errno == EDQUOT ? ResultDiskFull : ResultBadName);
    Detail::Changed(where.Dir.HostPath, before, Detail::AddedName(where.Host));
    Detail::NoteCreated(fd, where.Dir.HostPath);
    OpenForWriting(file, fd);
}

void Append(TextFile& file) {
    Drop(file);
    Detail::ResolvedFile where;
    if (const uint8_t code = Detail::ResolveFile(file.Name, where)) return Fail(code);
    if (!where.Found) return Fail(ResultBadName);
    struct stat st;
    const int fd = OpenRegular(where.HostPath, O_RDWR, st);
    if (fd < 0) return Fail(Detail::CodeForOpenError(errno));
    if ((st.st_mode & 0222) == 0) {
        close(fd);
        return Fail(ResultAccessDenied);
    }
    const off_t end = Detail::AppendPoint(fd, st.st_size);
    if (end < 0) {
        close(fd);
        return Fail(ResultReadFault);
    }
    if (end != st.st_size && ftruncate(fd, end) != 0) {
        close(fd);
        return Fail(ResultWriteFault);
    }
    // At the end just read, not SEEK_END: on a shared folder that asks the
    // client's cached size, which may be another client's old one.
    if (lseek(fd, end, SEEK_SET) < 0) {
        close(fd);
        return Fail(ResultWriteFault);
    }
    OpenForWriting(file, fd);
}

void Flush(TextFile& file) {
    if (file.Mode == TextMode::Reading) return;
    if (!Writing(file)) return;
    if (file.Pending.empty()) return;
    uint8_t code = Detail::WriteWhole(file.Handle, file.Pending.data(), file.Pending.size());
    if (code == ResultOk) code = Detail::SyncFile(file.Handle);
    file.Pending.clear();
    if (code != ResultOk) Fail(code);
}

void Close(TextFile& file) {
    if (file.Mode == TextMode::Writing) {
        Flush(file);
        const std::string dir = Detail::TakeCreated(file.Handle);
        if (!dir.empty()) Detail::SyncDirectory(dir);
    }
    Drop(file);
}

bool ReadWhole(const TextFile& file, std::string& bytes) {
    // One read that stopped short of its room, at the size the open found when it asked.
    if (file.Mode != TextMode::Reading || !file.Chunk ||
        (file.SizeAtOpen >= 0 && file.ReadSoFar != file.SizeAtOpen) ||
        static_cast<int64_t>(file.Filled) != file.ReadSoFar || file.Filled >= file.Capacity)
        return false;
    bytes.assign(file.Chunk.get(), file.Filled);
    return true;
}

char ReadChar(TextFile& file) {
    if (!Reading(file)) return EndOfFile;
    const int c = Peek(file);
    if (c < 0 || c == EndOfFile) {
        file.HitEnd = true;
        return EndOfFile;
    }
    ++file.BufferPos;
    return static_cast<char>(c);
}

std::string ReadString(TextFile& file, int maxLength) {
    std::string text;
    ReadStringInto(file, text, maxLength);
    return text;
}

void ReadStringInto(TextFile& file, std::string& text, int maxLength) {
    text.clear();
    if (!Reading(file)) return;
    while (static_cast<int>(text.size()) < maxLength) {
        const int c = Peek(file);
        if (c < 0) break;
        // Take the rest of the line within this chunk in one step.
        const char* begin = file.Chunk.get() + file.BufferPos;
        const size_t room =
            std::min(file.Filled - file.BufferPos, static_cast<size_t>(maxLength) - text.size());
        const char* stop = std::find_if(begin, begin + room, [](char ch) {
            return ch == '\r' || ch == '\n' || ch == EndOfFile;
        });
        text.append(begin, stop);
        file.BufferPos += static_cast<size_t>(stop - begin);
        if (stop != begin + room) {
            if (*stop == EndOfFile) file.HitEnd = true;
            break;
        }
    }
}

bool NextLineRead(TextFile& file, std::string& spill, std::string_view& line, size_t maxLength) {
    // Short of the read's next byte 26 the file is open for reading and not at its end.
    if (file.BufferPos >= file.EndMark) {
        if (AtEnd(file)) return false;
        if (file.EndMark < file.BufferPos) file.EndMark = EndMarkFrom(file, file.BufferPos);
    }
    if (LineInRead(file, line, maxLength)) return true;
    const char* begin = file.Chunk.get() + file.BufferPos;
    const size_t left = file.Filled - file.BufferPos;
    const size_t window = std::min(left, maxLength + 1);
    // The first line end or byte 26 within the window, found a byte class at a time.
    const char* stop = begin + window;
    for (const char mark : {'\n', '\r', EndOfFile})
        if (const void* at = std::memchr(begin, mark, static_cast<size_t>(stop - begin)))
            stop = static_cast<const char*>(at);
    const bool ended = stop != begin + window;
    // A CR at the end of what was read may be followed by an LF in the next read.
    const bool crAtEdge = ended && *stop == '\r' && stop + 1 == begin + left;
    if (!ended && window == left && left <= maxLength) {
        // The line goes on into the next read: take it the slow way.
        ReadStringInto(file, spill, static_cast<int>(maxLength + 1));
        SkipLine(file);
        line = spill;
        return true;
    }
    line = std::string_view(begin, static_cast<size_t>(stop - begin));
    if (!ended || crAtEdge) {
        // Too long, or a CR whose LF may follow: copy what is kept before reading on.
        spill.assign(line);
        line = spill;
        file.BufferPos += static_cast<size_t>(stop - begin);
        SkipLine(file);
        return true;
    }
    file.BufferPos += static_cast<size_t>(stop - begin);
    if (*stop == EndOfFile) {
        file.HitEnd = true;
        return true;
    }
    ++file.BufferPos;
    if (*stop == '\r' && file.BufferPos < file.Filled && file.Chunk[file.BufferPos] == '\n')
        ++file.BufferPos;
    return true;
}

void SkipLine(TextFile& file) {
    if (!Reading(file)) return;
    for (;;) {
        const int c = Peek(file);
        if (c < 0) return;
        const char* begin = file.Chunk.get() + file.BufferPos;
        const char* end = file.Chunk.get() + file.Filled;
        const char* stop = std::find_if(
            begin, end, [](char ch) { return ch == '\r' || ch == '\n' || ch == EndOfFile; });
        file.BufferPos += static_cast<size_t>(stop - begin);
        if (stop == end) continue;
        if (*stop == EndOfFile) {
            file.HitEnd = true;
            return;
        }
        ++file.BufferPos;
        if (*stop == '\r' && Peek(file) == '\n') ++file.BufferPos;
        return;
    }
}

bool AtEnd(TextFile& file) {
    if (file.Mode != TextMode::Reading) return true;
    const int c = Peek(file);
    return c < 0 || c == EndOfFile;
}

bool SkipEndMark(TextFile& file, bool& midLine) {
    if (file.Mode != TextMode::Reading || Peek(file) != EndOfFile) return false;
    const char before = file.BufferPos > 0 ? file.Chunk[file.BufferPos - 1] : file.Before;
    midLine = before != '\r' && before != '\n';
    // The byte 26 marked the file as ended; past it the reads go on.
    file.HitEnd = false;
    int c;
    while ((c = Peek(file)) == EndOfFile) ++file.BufferPos;
    return c >= 0;
}

void Write(TextFile& file, std::string_view text, int width) {
    if (!Writing(file)) return;
    if (width > static_cast<int>(text.size()))
        file.Pending.append(static_cast<size_t>(width) - text.size(), ' ');
    file.Pending.append(text);
}

void WriteChar(TextFile& file, char c, int width) {
    Write(file, std::string_view(&c, 1), width);
}

void EndLine(TextFile& file) {
    Write(file, "\r\n");
}

} // namespace DosFiles
