/*
 * Feeds terminal byte sequences to KeyDecoder and compares the key codes that come out. A Stream
 * keeps an unfinished sequence between calls: Feed returns the keys that are certain, HasPending
 * tells whether bytes still wait, and Flush stands for the end of the escape delay and settles
 * them. Most tables go through Check and DecodeAll, which feed a sequence at once and then flush,
 * while the tests on splitting, delay and overlong input handle the Stream themselves.
 */
#include "platform/console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using KeyDecoder::Feed;
using KeyDecoder::Flush;
using KeyDecoder::Stream;
using Codes = std::vector<uint8_t>;
namespace Scan = KeyDecoder::ScanCode;

// Bytes that arrive together, followed by the silence of the escape delay.
Codes DecodeAll(std::string_view bytes, bool utf8 = true) {
    // A new stream for each sequence, so nothing left over from one case can change the next.
    Stream stream{utf8, {}};
    Codes codes = Feed(stream, bytes);
    const Codes rest = Flush(stream);
    codes.insert(codes.end(), rest.begin(), rest.end());
    // After the delay nothing may wait any longer, whether the bytes made a key or were dropped.
    EXPECT_FALSE(KeyDecoder::HasPending(stream)) << bytes;
    return codes;
}

// An extended key is two codes, a 0 and then its scan code, which is why a real 0 byte must not
// come through alone.
Codes Ext(uint8_t scan) {
    return {0, scan};
}

struct DecodeCase {
    std::string Bytes;
    Codes Want;
};

// Makes the bytes readable in failure messages; printed raw, the escape sequences would act on the
// terminal showing the test's output. The unsigned char keeps bytes from 128 up from counting as
// negative.
std::string Printable(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c == 27)
            out += "\\e";
        else if (c < 32 || c >= 127)
            out += "\\x" + std::to_string(c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

void Check(const std::vector<DecodeCase>& cases, bool utf8) {
    for (const DecodeCase& c : cases)
        EXPECT_EQ(DecodeAll(c.Bytes, utf8), c.Want) << Printable(c.Bytes);
}

TEST(KeyDecoderTest, OrdinaryAndControlKeys) {
    Check(
        {
            {"a", {'a'}},
            {"Z1-", {'Z', '1', '-'}},
            {"\r", {13}},
            {"\x03", {3}}, // Ctrl-C is a key, not a signal
            {"\x7f", {8}}, // DEL is Backspace
            {"\x08", {8}},
            {std::string("\0a", 2), {'a'}}, // a lone 0 would pair with the next key
        },
        true);
}

// Terminals differ in how they send the same key, and modifiers are ignored: ESC [1;5A is plain
// Up. Function keys run from 59 for F1 to 68 for F10, but their sequence numbers have a gap: 15 is
// F5 (63) and 17 is F6 (64), with no 16.
TEST(KeyDecoderTest, ExtendedKeysInEveryTerminalsForm) {
    Check(
        {
            {"\x1b[A", Ext(Scan::Up)},
            {"\x1bOA", Ext(Scan::Up)},
            {"\x1b[B", Ext(Scan::Down)},
            {"\x1b[C", Ext(Scan::Right)},
            {"\x1b[D", Ext(Scan::Left)},
            {"\x1bOD", Ext(Scan::Left)},
            {"\x1b[1~", Ext(Scan::Home)},
            {"\x1b[7~", Ext(Scan::Home)},
            {"\x1b[H", Ext(Scan::Home)},
            {"\x1bOH", Ext(Scan::Home)},
            {"\x1b[4~", Ext(Scan::End)},
            {"\x1b[8~", Ext(Scan::End)},
            {"\x1b[F", Ext(Scan::End)},
            {"\x1bOF", Ext(Scan::End)},
            {"\x1b[5~", Ext(Scan::PgUp)},
            {"\x1b[6~", Ext(Scan::PgDn)},
            {"\x1b[2~", Ext(Scan::Insert)},
            {"\x1b[3~", Ext(Scan::Delete)},
            {"\x1bOP", Ext(59)},
            {"\x1bOS", Ext(62)},
            {"\x1b[11~", Ext(59)},
            {"\x1b[15~", Ext(63)},
            {"\x1b[17~", Ext(64)},
            {"\x1b[21~", Ext(68)},
            {"\x1b[[A", Ext(59)},
            {"\x1b[[E", Ext(63)}, // Linux console
            {"\x1b[1;5A", Ext(Scan::Up)},
            {"\x1b[1;2P", Ext(59)}, // modifiers
            {"\x1b[5;3~", Ext(Scan::PgUp)},
            {"\x1bO5D", Ext(Scan::Left)},
            {"\x1b[7^", Ext(Scan::Home)},
            {"\x1b[a", Ext(Scan::Up)}, // rxvt
            {"\x1bOd", Ext(Scan::Left)},
            {"\x1bOM", {13}}, // keypad Enter
        },
        true);
}

// By the general form of these sequences '$' is not a final byte, so a decoder that went on
// waiting for one would take the x that follows. Here '$' has to end the sequence.
TEST(KeyDecoderTest, RxvtShiftedEditingKeysGiveTheirBaseKeyAndSwallowNothing) {
    Check(
        {
            {"\x1b[7$x", {0, Scan::Home, 'x'}},
            {"\x1b[8$x", {0, Scan::End, 'x'}},
            {"\x1b[2$x", {0, Scan::Insert, 'x'}},
            {"\x1b[3$x", {0, Scan::Delete, 'x'}},
            {"\x1b[5$x", {0, Scan::PgUp, 'x'}},
            {"\x1b[6$x", {0, Scan::PgDn, 'x'}},
            {"\x1b[1;2Fx", {0, Scan::End, 'x'}}, // the xterm form of Shift-End
            {"\x1b[24$x", {'x'}},                // no such key: dropped, the x kept
            {"\x1b[7$\x1b[8$", {0, Scan::Home, 0, Scan::End}},
        },
        true);
}

// The x after a sequence shows where the decoder thought it ended: a sequence cut too early would
// leave extra codes, and one read too far would lose the x.
TEST(KeyDecoderTest, UnknownSequencesAreSwallowedWhole) {
    Check(
        {
            {"\x1b[24~x", {'x'}}, // F12 has no place among the keys
            {"\x1b[99~x", {'x'}},
            {"\x1b[?1;2cx", {'x'}},    // a terminal's report, not a key
            {"\x1b[<0;10;5Mx", {'x'}}, // a mouse report
            {"\x1b[12;40Rx", {'x'}},   // a cursor report, not F3
            {"\x1b[[Zx", {'x'}},
            {"\x1b[1;5Ex", {'x'}},
            {"\x1bO~x", {'x'}},
            {"\x1b[1;\x03", {3}}, // a control byte cuts the sequence; the byte still counts
        },
        true);
}

// Letters and digits give the scan code of their key, so b and B are the same. The string is split
// after \x1b where a hexadecimal digit follows, because the compiler would read that digit as part
// of the escape.
TEST(KeyDecoderTest, EscFollowedAtOnceByAKeyIsThatKeyWithAlt) {
    Check(
        {
            {"\x1b"
             "b",
             Ext(48)}, // Alt-B: not ESC, then B
            {"\x1b"
             "B",
             Ext(48)},
            {"\x1b"
             "c",
             Ext(46)},
            {"\x1b"
             "q",
             Ext(16)},
            {"\x1b"
             "p",
             Ext(25)},
            {"\x1b"
             "a",
             Ext(30)},
            {"\x1b"
             "l",
             Ext(38)},
            {"\x1b"
             "z",
             Ext(44)},
            {"\x1b"
             "m",
             Ext(50)},
            {"\x1b"
             "1",
             Ext(120)},
            {"\x1b"
             "9",
             Ext(128)}, // its key code wraps to 0
            {"\x1b"
             "0",
             Ext(129)}, // to 1
            {"\x1b"
             "-",
             Ext(130)},
            {"\x1b"
             "=",
             Ext(131)}, // to 3, as on the PC
            {"\x1b"
             "+",
             Ext(131)}, // shifted: the same key
            {"\x1b"
             "!",
             Ext(120)},
            {"\x1b"
             "/",
             Ext(53)},
            {"\x1b"
             "?",
             Ext(53)},
            {"\x1b ", Ext(57)},
            {"\x1b\r", Ext(28)},
            {"\x1b\x7f", Ext(14)},
            {"\x1b[", Ext(26)}, // alone after the delay: Alt-[ and Alt-O
            {"\x1bO", Ext(24)},
            {"\x1b"
             "bx",
             {0, 48, 'x'}},
        },
        true);
}

// One stream serves all the lines, so each has to finish its bytes at once. Control keys, a second
// ESC and characters beyond ASCII are not combined with Alt: the ESC comes out as 27 and the rest
// is decoded by itself.
TEST(KeyDecoderTest, EscBeforeAnythingElseIsStillEsc) {
    Stream stream;
    EXPECT_EQ(Feed(stream, "\x1b\x1b[A"), (Codes{27, 0, Scan::Up}));
    EXPECT_EQ(Feed(stream, "\x1b\x03"), (Codes{27, 3})) << "Ctrl-C still acts";
    EXPECT_EQ(Feed(stream, "\x1b\t"), (Codes{27, 9}));
    EXPECT_EQ(Feed(stream, "\x1b\xc3\xa9"), (Codes{27, 0x82}));
    EXPECT_FALSE(KeyDecoder::HasPending(stream));
}

// Only plain digits from 0 to 10000 count. Anything else, whether a sign, a leading blank, a unit
// or a number too large, gives the default of 25 and is not clamped: 10001 becomes 25, not 10000.
TEST(KeyDecoderTest, EscapeDelayComesFromEscdelayInMilliseconds) {
    const std::pair<const char*, int> cases[] = {
        {nullptr, 25}, {"", 25},   {"100", 100}, {"0", 0},   {"10000", 10000},
        {"10001", 25}, {"-5", 25}, {"5ms", 25},  {" 7", 25}, {"99999999999", 25},
    };
    for (const auto& [setting, want] : cases)
        EXPECT_EQ(KeyDecoder::EscapeDelayFrom(setting), want) << (setting ? setting : "unset");
}

// ESC may be the start of a longer sequence, so Feed holds it back and only Flush turns it into
// 27. The second Flush shows that the key is given once.
TEST(KeyDecoderTest, LoneEscIsEscOnlyAfterTheDelay) {
    Stream stream;
    EXPECT_TRUE(Feed(stream, "\x1b").empty());
    EXPECT_TRUE(KeyDecoder::HasPending(stream));
    EXPECT_EQ(Flush(stream), Codes{27});
    EXPECT_TRUE(Flush(stream).empty());
}

// After 42 bytes without an end the sequence is given up. HasPending is then false, so no delay is
// waited for, yet the stream remembers that it is inside a sequence and swallows everything up to
// the final k.
TEST(KeyDecoderTest, EndlessSequenceIsDroppedWithoutWaiting) {
    Stream stream;
    EXPECT_TRUE(Feed(stream, "\x1b[" + std::string(40, '1')).empty());
    EXPECT_FALSE(KeyDecoder::HasPending(stream));
    EXPECT_TRUE(Feed(stream, "1;2k").empty()) << "the rest of the dropped sequence is no key";
    EXPECT_EQ(Feed(stream, "j"), Codes{'j'});
}

// Dropping an overlong sequence must not depend on how the bytes are divided among reads. The
// limit lies above 32 bytes: ESC [1; is 4, the 27 fives make 31, and the A is the 32nd.
TEST(KeyDecoderTest, OverlongSequenceGivesTheSameKeysWholeOrInPieces) {
    struct Case {
        std::string Bytes;
        Codes Want;
    };
    const std::string q(34, '?');
    const Case cases[] = {
        {"\x1b[" + q + "7~\x1b[3~x", {0, Scan::Delete, 'x'}},
        {"\x1b[" + q + "/?7~", {'?', '7', '~'}}, // a parameter after an intermediate ends it
        {"\x1b[" + q + "//A", {}},
        {"\x1bO" + std::string(34, '1') + "Pz", {'z'}},
        {"\x1b[1;" + std::string(27, '5') + "A", {0, Scan::Up}}, // 32 bytes: still a key
    };
    for (const Case& c : cases) {
        Stream whole;
        EXPECT_EQ(Feed(whole, c.Bytes), c.Want) << c.Bytes;
        Stream pieces;
        Codes got;
        // One byte at a time puts every possible break between reads into the sequence, also
        // within the part being dropped.
        for (char b : c.Bytes) {
            const Codes step = Feed(pieces, std::string(1, b));
            got.insert(got.end(), step.begin(), step.end());
        }
        EXPECT_EQ(got, c.Want) << c.Bytes;
    }
}

// An unfinished sequence with parameters gives no key at all when the delay ends, unlike ESC [
// alone, which is Alt-[.
TEST(KeyDecoderTest, CutSequencesAfterTheDelay) {
    Check(
        {
            {"\x1b[1;5", {}},
            {"\x1b[[", {}},
            {"\xc3", {}},
        },
        true);
}

// No Flush comes between the two pieces, so the first must give nothing and the second the whole
// key. ESC [1;5A has 6 bytes and is tried at 5 places, the first of them right after the ESC.
TEST(KeyDecoderTest, KeysSplitAcrossReadsComeWhole) {
    const DecodeCase cases[] = {
        {"\x1b[7$", Ext(Scan::Home)}, {"\x1b[1;5A", Ext(Scan::Up)}, {"\x1b[[B", Ext(60)},
        {"\x1bOH", Ext(Scan::Home)},  {"\x1b[21~", Ext(68)},        {"\xe2\x95\x90", {0xCD}}, // ═
    };
    for (const DecodeCase& c : cases) {
        for (size_t split = 1; split < c.Bytes.size(); ++split) {
            Stream stream;
            EXPECT_TRUE(Feed(stream, c.Bytes.substr(0, split)).empty())
                << Printable(c.Bytes) << " split at " << split;
            EXPECT_EQ(Feed(stream, c.Bytes.substr(split)), c.Want)
                << Printable(c.Bytes) << " split at " << split;
            EXPECT_FALSE(KeyDecoder::HasPending(stream));
        }
    }
}

// The '!' after a character without a usable code shows that exactly its own bytes are dropped and
// the next key survives.
TEST(KeyDecoderTest, Utf8CharactersBecomeTheirCodePage437Code) {
    Check(
        {
            {"\xc3\xa9", {0x82}},               // é
            {"\xc3\xbc\xc3\x87", {0x81, 0x80}}, // ü Ç
            {"\xe2\x96\x91", {0xB0}},           // ░
            {"\xc2\xa0", {0xFF}},               // no-break space
            {"\xe2\x82\xac!", {'!'}},           // € has no code
            {"\xe2\x98\xba!", {'!'}},           // ☺ would be Ctrl-A
            {"\xf0\x9f\x98\x80!", {'!'}},       // an emoji
            {"\x80\xff\xc0\xaf!", {'!'}},       // stray, invalid and overlong bytes
            {"\xc3"
             "a",
             {'a'}}, // a character cut short
        },
        true);
}

// Without UTF-8, bytes from 128 up are taken as codes already, so the two bytes of é stay two
// codes. Escape sequences and DEL are still translated.
TEST(KeyDecoderTest, OtherLocalesPassBytesThrough) {
    Check(
        {
            {"\xe9", {0xE9}},
            {"\xc3\xa9", {0xC3, 0xA9}},
            {"\x1b[A\x7f", {0, Scan::Up, 8}},
        },
        false);
}

} // namespace
