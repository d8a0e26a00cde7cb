// A host file read line by line, from its first line as often as asked, and a
// file's new contents written in pieces and put in its place whole. Both take
// host paths: they serve files that may lie on no drive or have no DOS name,
// as the temporary files git hands a merge driver. Neither leaves a result
// code pending; each gives its own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace DosFiles {

// Longer than any line a log holds; a longer one is read as no line at all.
constexpr size_t MaxHostLine = 64 * 1024;

enum class LineStep : uint8_t {
    Line,    // a line was given
    End,     // no more lines
    TooLong, // the next line is longer than MaxHostLine
    Failed,  // the file could not be read; see Failure
};

struct HostLines {
    std::string Path;
    int Fd = -1;
    // Where reading stops: the file's size less a run of byte 26 that ends it
    // within its last 128 bytes, the end appending would write at.
    long long End = 0;
    long long Offset = 0; // of the next read
    std::string Buffer;
    size_t At = 0, Filled = 0;
    uint8_t Failure = 0;
    HostLines() = default;
    HostLines(const HostLines&) = delete;
    HostLines& operator=(const HostLines&) = delete;
    ~HostLines();
};

// Opens the regular file at hostPath for reading (a link is followed); 0 or
// the result code.
uint8_t OpenHostLines(HostLines& file, std::string_view hostPath);
// Back to the first line.
void RestartHostLines(HostLines& file);
// The next line without its line end (CR LF, LF or a lone CR), ended telling
// whether one followed it. The view lasts until the next call.
LineStep NextHostLine(HostLines& file, std::string_view& line, bool& ended);
void CloseHostLines(HostLines& file);

// True when a symbolic link stands at the host path itself.
bool IsHostLink(std::string_view hostPath);

// Where the new contents are written until they are put in place: under no
// name beside the file where the file system allows (else a hidden one), or
// under the spare name of its directory's .quorvant, which only the holder
// of the directory's writers' lock uses and the next one removes.
enum class SpareIn : uint8_t { BesideFile, LockDirectory };

struct Replacement {
    std::string Target; // host path of the file replaced
    std::string Dir;    // its directory
    SpareIn Spare = SpareIn::BesideFile;
    int DirFd = -1;  // of Dir
    int MadeIn = -1; // the directory the new file is made in (Dir or its .quorvant)
    int Fd = -1;
    std::string Named; // the new file's name in MadeIn, once it has one
    std::string Pending;
    long long Written = 0;
    uint8_t Failure = 0;
    Replacement() = default;
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    ~Replacement(); // abandons one not finished
};

// Begins new contents for the regular file at hostPath, made with its
// permission bits. Refused (code 5) for a symbolic link, anything but a
// regular file and a file without a write bit; nothing is written through a
// link. With LockDirectory the caller holds the directory's writers' lock.
uint8_t BeginReplacement(Replacement& r, std::string_view hostPath, SpareIn spare);
// Adds bytes to the new contents.
void WriteReplacement(Replacement& r, std::string_view bytes);
// Puts bytes over those of the new contents at offset at, which were written before.
void PutReplacementAt(Replacement& r, long long at, std::string_view bytes);
// The new contents on disk, then in place of the file in one rename (the
// moment the change is made), the directory on disk; 0 or the result code of
// the first failure, the file then as it was.
uint8_t FinishReplacement(Replacement& r);
// Drops the new contents; the file stays as it was.
void AbandonReplacement(Replacement& r);

} // namespace DosFiles
