// DOS names and paths on arbitrary text: every name that comes out is a valid
// 8.3 name in capitals or the input is refused, normalising is idempotent, and
// path resolution over a small drive of awkward host names never fails loose.
//
// Input: two texts separated by the first newline: a name or path, and a mask
// or second name.
#include "fuzz_check.h"
#include "fuzz_drive.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Accepts 1 to longest bytes. Each goes to IsNameChar as unsigned, so a byte above 0x7F arrives as
// 128 to 255 and not as a negative char. Lower case is refused here whatever IsNameChar says of
// it.
bool ValidPart(std::string_view part, size_t longest) {
    if (part.empty() || part.size() > longest) return false;
    for (char c : part) {
        const auto b = static_cast<unsigned char>(c);
        if (!DosNames::IsNameChar(b) || (b >= 'a' && b <= 'z')) return false;
    }
    return true;
}

// Splits at the first dot: README.TXT gives parts of 6 and 3. With a dot present the extension may
// not be empty, so "NAME." is refused, and so is ".hidden" for its empty base.
bool IsDosName(std::string_view name) {
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return ValidPart(name, 8);
    return ValidPart(name.substr(0, dot), 8) && ValidPart(name.substr(dot + 1), 3);
}

// ASCII letters only, whatever the locale; bytes above 0x7F pass unchanged.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// "C:\" followed by valid names joined by "\".
void CheckDirectoryText(const std::string& dir) {
    FUZZ_CHECK(dir.size() >= 3 && dir[0] >= 'A' && dir[0] <= 'Z' && dir.compare(1, 2, ":\\") == 0);
    // The root "C:\" leaves nothing here and skips the loop.
    std::string_view rest = std::string_view(dir).substr(3);
    while (!rest.empty()) {
        const size_t cut = rest.find('\\');
        FUZZ_CHECK(IsDosName(rest.substr(0, cut)));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
        // A separator must have a name after it: "C:\SUB\" leaves an empty rest once SUB is taken,
        // and fails.
        FUZZ_CHECK(!rest.empty());
    }
}

// The checks treat a and b differently, so the caller runs them in both orders.
void CheckNames(std::string_view a, std::string_view b) {
    std::string typed;
    if (DosNames::NormalizeTyped(a, typed)) {
        FUZZ_CHECK(IsDosName(typed));
        std::string again;
        FUZZ_CHECK(DosNames::NormalizeTyped(typed, again) && again == typed);
        FUZZ_CHECK(DosFiles::MatchesMask(typed, typed));
        FUZZ_CHECK(DosFiles::MatchesMask(typed, "*.*"));
        FUZZ_CHECK(DosFiles::MatchesMask(Lower(typed), typed));
        FUZZ_CHECK(DosFiles::MatchesMask(typed, Lower(typed)));
        std::string other;
        // Two 8.3 names match, without wildcards, only when they are the same name.
        if (DosNames::NormalizeTyped(b, other) && !DosNames::HasWildcard(other))
            FUZZ_CHECK(DosFiles::MatchesMask(typed, other) == (typed == other));
    } else {
        // A name that is valid in any case is never refused.
        FUZZ_CHECK(!IsDosName(Upper(a)));
    }

    const std::string plain = DosNames::PlainName(a);
    if (!plain.empty()) {
        FUZZ_CHECK(IsDosName(plain));
        FUZZ_CHECK(plain == Upper(a));
        FUZZ_CHECK(DosNames::PlainName(plain) == plain);
        // A plain name means Upper(a) is valid, and the branch above aborts if such a name was
        // refused, so typed has been filled by now.
        FUZZ_CHECK(typed == plain);
    } else {
        FUZZ_CHECK(!IsDosName(Upper(a)));
    }

    const DosNames::AliasGroup group = DosNames::AliasGroupOf(a);
    // The copy lies at another address, so the group must depend on the bytes alone.
    FUZZ_CHECK(DosNames::AliasGroupOf(std::string(a)) == group);
    // Gives 1 to 35, never 0: 'A' is 65, 65 % 35 is 30, so n is 31. The unsigned cast keeps bytes
    // above 0x7F from giving a negative remainder.
    const unsigned n = b.empty() ? 1 : static_cast<unsigned char>(b[0]) % 35 + 1;
    for (unsigned k : {1u, n}) {
        const std::string alias = DosNames::AliasName(group, k);
        FUZZ_CHECK(IsDosName(alias));
        FUZZ_CHECK(DosNames::PlainName(alias) == alias);
        DosNames::AliasGroup back;
        // The alias must lead back to both its number and its group; back is compared only after
        // the call has filled it.
        FUZZ_CHECK(DosNames::AliasNumberOf(alias, back) == k && back == group);
    }

    // Two names of one directory never share a DOS name, and case twins never both
    // keep their plain name.
    if (a != b) {
        const std::vector<std::string> dos = DosNames::AssignDosNames({a, b});
        const std::vector<std::string> swapped = DosNames::AssignDosNames({b, a});
        // The order in which the host lists a directory must not decide who gets which name.
        FUZZ_CHECK(dos[0] == swapped[1] && dos[1] == swapped[0]);
        FUZZ_CHECK(!dos[0].empty() && !dos[1].empty() && dos[0] != dos[1]);
        for (size_t i = 0; i < 2; ++i) FUZZ_CHECK(IsDosName(dos[i]));
        // Adding b may change the name a gets alone only if b has a plain name of its own.
        FUZZ_CHECK(dos[0] == DosNames::AssignDosNames({a})[0] || !DosNames::PlainName(b).empty());
    }

    const DosNames::Fcb fcb = DosNames::FcbOf(a);
    for (char c : fcb) FUZZ_CHECK(!(c >= 'a' && c <= 'z'));
}

void CheckSearch(std::string_view path) {
    std::string_view mask = path;
    // Cuts the path down to its mask: "C:\SUB\*.TXT" loses the drive, then all up to the last
    // separator, leaving "*.TXT". The drive goes first because "C:*.TXT" has no separator to cut
    // at.
    if (mask.size() >= 2 && mask[1] == ':') mask.remove_prefix(2);
    if (const size_t cut = mask.find_last_of("\\/"); cut != std::string_view::npos)
        mask.remove_prefix(cut + 1);
    DosFiles::SearchRecord record;
    std::set<std::string> seen;
    int status = DosFiles::FindFirst(path, DosFiles::AttrDirectory, record);
    for (int i = 0; status == 0 && i < 64; ++i) {
        // The dot entries are not 8.3 names, so only the duplicate check below applies to them.
        if (record.Name != "." && record.Name != "..") {
            FUZZ_CHECK(IsDosName(record.Name));
            FUZZ_CHECK(DosFiles::MatchesMask(record.Name, mask));
        }
        FUZZ_CHECK(seen.insert(record.Name).second);
        status = DosFiles::FindNext(record);
    }
    // Any final status is acceptable, so the code is taken and dropped before the next check reads
    // its own.
    DosFiles::TakeResultCode();
}

void CheckChangeDirectory(std::string_view path) {
    DosFiles::ChangeDirectory(path);
    const uint8_t code = DosFiles::TakeResultCode();
    // Looked at even when the change was refused: a failed change must still leave a well-formed
    // current directory.
    const std::string now = DosFiles::CurrentDirectory(0);
    CheckDirectoryText(now);
    if (code == DosFiles::ResultOk) {
        // The directory as shown leads back to itself.
        DosFiles::ChangeDirectory(now);
        FUZZ_CHECK(DosFiles::TakeResultCode() == DosFiles::ResultOk);
        FUZZ_CHECK(DosFiles::CurrentDirectory(0) == now);
    }
    // The current directory outlives this call, so going back to the root lets CheckOpen and the
    // next input start from the same place.
    DosFiles::ChangeDirectory("C:\\");
    FUZZ_CHECK(DosFiles::TakeResultCode() == DosFiles::ResultOk);
}

// No result is asserted: opening may succeed or fail, but must not crash. A character is read only
// after a successful Reset, while Close runs either way.
void CheckOpen(std::string_view name) {
    DosFiles::TextFile file;
    DosFiles::Assign(file, name);
    DosFiles::Reset(file);
    if (DosFiles::TakeResultCode() == DosFiles::ResultOk) DosFiles::ReadChar(file);
    DosFiles::Close(file);
    DosFiles::TakeResultCode();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzDrive::Make();
    namespace fs = std::filesystem;
    // Empty until Make has run, which would put the entries below at the host's root.
    const std::string& root = FuzzDrive::Root();
    // create_directory makes one level at a time, so "sub" comes before "sub/deeper".
    for (const char* dir : {"sub", "sub/deeper", "Sub Dir Long", ".git"})
        fs::create_directory(root + "/" + dir);
    // Written after the directories, since opening a stream creates none. The first two names
    // differ only in case.
    for (const char* file : {"readme.txt", "README.TXT", "Long File Name.text", "caf\xc3\xa9.log",
                             ".hidden", "a.b.c", "x~1.txt", "NAME.", "trailing ", "sub/inner.dat",
                             "sub/deeper/x.y", "Sub Dir Long/Project Alpha.log"})
        FuzzDrive::WriteHostFile(file, "x\r\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    // Without a newline the whole input is a and b is empty; later newlines stay in b, so
    // "A\nB\nC" gives "A" and "B\nC".
    const std::string_view a = input.substr(0, newline);
    const std::string_view b =
        newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    CheckNames(a, b);
    CheckNames(b, a);
    CheckSearch(a);
    CheckChangeDirectory(a);
    CheckOpen(a);
    return 0;
}
