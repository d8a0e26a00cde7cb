#include "platform/dos_files.h"
// placeholder until the file layer lands
namespace DosFiles {
bool StartUp(std::string&) { return true; }
uint8_t TakeResultCode() { return 0; }
void Assign(TextFile& f, std::string_view n) { f.Name = n; }
void Reset(TextFile&) {}
void Rewrite(TextFile&) {}
void Append(TextFile&) {}
void Flush(TextFile&) {}
void Close(TextFile&) {}
char ReadChar(TextFile&) { return 26; }
std::string ReadString(TextFile&, int) { return ""; }
void SkipLine(TextFile&) {}
bool AtEnd(TextFile&) { return true; }
void Write(TextFile&, std::string_view, int) {}
void WriteChar(TextFile&, char, int) {}
void EndLine(TextFile&) {}
void Assign(RecordFile& f, std::string_view n) { f.Name = n; }
void Reset(RecordFile&, int) {}
void ReadRecords(RecordFile&, void*, int) {}
void WriteRecords(RecordFile&, const void*, int) {}
void Seek(RecordFile&, long long) {}
long long FileSize(RecordFile&) { return 0; }
void Close(RecordFile&) {}
void Erase(std::string_view) {}
void Rename(std::string_view, std::string_view) {}
std::string CurrentDirectory(int) { return "C:\\"; }
void ChangeDirectory(std::string_view) {}
int FindFirst(std::string_view, uint8_t, SearchRecord&) { return 18; }
int FindNext(SearchRecord&) { return 18; }
bool MatchesMask(std::string_view, std::string_view) { return false; }
} // namespace DosFiles
