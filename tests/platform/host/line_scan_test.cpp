// The search for a line's end: the first CR or LF, wherever it stands within
// the bytes given and whatever stands after them; their end when there is none.
#include "platform/host/line_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LineScanTest, TheFirstCrOrLfWithinTheBytesGiven) {
    // Past n, a line end that must not be found; the bytes before the first
    // end are of every kind but CR and LF.
    std::string bytes(300, '\n');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i % 5 == 0 ? 0x0B : i % 7 == 0 ? 0x8D : 'A' + i % 26);
    for (const char end : {'\r', '\n'}) {
        for (size_t n = 0; n <= 200; ++n) {
            for (size_t at = 0; at <= n; ++at) { // at n: none within the n bytes, p + n
                std::string text = bytes;
                if (at < text.size()) text[at] = end;
                if (at + 1 < text.size()) text[at + 1] = end == '\r' ? '\n' : '\r';
                if (at + 20 < text.size()) text[at + 20] = '\n';
                EXPECT_EQ(Host::FirstLineEnd(text.data(), n), text.data() + at)
                    << "n " << n << ", end at " << at;
            }
        }
    }
}

} // namespace
