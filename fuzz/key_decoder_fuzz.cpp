// The key decoder on arbitrary byte streams: every step makes progress once the
// escape delay is over, every key has a valid shape, and how the bytes were cut
// into reads does not change the keys.
//
// Input: one byte of flags (bit 0: UTF-8 terminal; the rest seed the cuts), then the stream.
#include "fuzz_check.h"
#include "platform/console/key_decoder.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace KeyDecoder;

bool IsKnownScanCode(uint8_t scan) {
    switch (scan) {
    case ScanCode::Home:
    case ScanCode::Up:
    case ScanCode::PgUp:
    case ScanCode::Left:
    case ScanCode::Right:
    case ScanCode::End:
    case ScanCode::Down:
    case ScanCode::PgDn:
    case ScanCode::Insert:
    case ScanCode::Delete:
        return true;
    default:
        // F1..F10, and the Alt codes: Backspace, the letter rows, Space, the digit row.
        return (scan >= ScanCode::F1 && scan <= ScanCode::F1 + 9) || scan == 14 ||
               (scan >= 16 && scan <= 28) || (scan >= 30 && scan <= 41) ||
               (scan >= 43 && scan <= 53) || scan == 57 || (scan >= 120 && scan <= 131);
    }
}

void CheckKey(const Key& key) {
    FUZZ_CHECK(key.Count >= 0 && key.Count <= 2);
    if (key.Count == 1) FUZZ_CHECK(key.Codes[0] != 0);
    if (key.Count == 2) FUZZ_CHECK(key.Codes[0] == 0 && IsKnownScanCode(key.Codes[1]));
}

// A flat list of codes is a run of whole keys: each 0 is followed by a known scan code.
void CheckCodes(const std::vector<uint8_t>& codes) {
    for (size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] != 0) continue;
        FUZZ_CHECK(i + 1 < codes.size() && IsKnownScanCode(codes[i + 1]));
        ++i;
    }
}

std::vector<uint8_t> DecodeAllTimedOut(std::string_view bytes, bool utf8) {
    std::vector<uint8_t> codes;
    while (!bytes.empty()) {
        const Step step = DecodeNext(bytes, utf8, true);
        FUZZ_CHECK(step.Used >= 1 && static_cast<size_t>(step.Used) <= bytes.size());
        CheckKey(step.Result);
        // Without the delay over, a complete key decodes the same way.
        const Step early = DecodeNext(bytes, utf8, false);
        if (early.Used != 0) {
            FUZZ_CHECK(early.Used == step.Used && early.Result.Count == step.Result.Count);
            FUZZ_CHECK(std::equal(early.Result.Codes, early.Result.Codes + early.Result.Count,
                                  step.Result.Codes));
        }
        codes.insert(codes.end(), step.Result.Codes, step.Result.Codes + step.Result.Count);
        bytes.remove_prefix(static_cast<size_t>(step.Used));
    }
    return codes;
}

std::vector<uint8_t> FeedInPieces(std::string_view bytes, bool utf8, uint32_t seed) {
    Stream stream;
    stream.Utf8 = utf8;
    std::vector<uint8_t> codes;
    while (!bytes.empty()) {
        seed = seed * 1103515245u + 12345u;
        const size_t piece = std::min<size_t>(bytes.size(), 1 + (seed >> 16) % 7);
        const std::vector<uint8_t> got = Feed(stream, bytes.substr(0, piece));
        codes.insert(codes.end(), got.begin(), got.end());
        bytes.remove_prefix(piece);
    }
    const std::vector<uint8_t> rest = Flush(stream);
    codes.insert(codes.end(), rest.begin(), rest.end());
    FUZZ_CHECK(!HasPending(stream));
    return codes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool utf8 = data[0] & 1;
    const uint32_t seed = data[0] >> 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::vector<uint8_t> whole = DecodeAllTimedOut(bytes, utf8);
    CheckCodes(whole);

    Stream stream;
    stream.Utf8 = utf8;
    std::vector<uint8_t> fed = Feed(stream, bytes);
    const std::vector<uint8_t> flushed = Flush(stream);
    fed.insert(fed.end(), flushed.begin(), flushed.end());
    FUZZ_CHECK(!HasPending(stream));
    FUZZ_CHECK(fed == whole);
    FUZZ_CHECK(Flush(stream).empty());

    FUZZ_CHECK(FeedInPieces(bytes, utf8, seed) == whole);

    // Plain characters are their own codes.
    const bool plain = std::none_of(bytes.begin(), bytes.end(), [&](char c) {
        const auto b = static_cast<uint8_t>(c);
        return b == 27 || b == 127 || b == 0 || (utf8 && b >= 0x80);
    });
    if (plain) FUZZ_CHECK(whole == std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return 0;
}
