#include "screen/text_format.h"

#include <gtest/gtest.h>

namespace {

using namespace Screen;

struct Case {
    std::string Got;
    std::string Want;
};

TEST(TextFormat, Formatters) {
    const std::string eighty(80, 'x');
    const std::string seventyNine(79, 'y');
    const Case cases[] = {
        {FitText("", 12), std::string(12, ' ')},
        {FitText(std::string(30, 'a'), 14), std::string(14, 'a')},
        {FitText("ABCDE", 5), "ABCDE"},
        {FitText("ABC", 0), ""},
        {FitText("AB", 4), "AB  "},
        {TwoDigitText(0, 1), "00"},
        {TwoDigitText(9, 1), "09"},
        {TwoDigitText(10, 1), "10"},
        {TwoDigitText(125, 1), "125"},
        {NumberText(5, 3), "  5"},
        {NumberText(-12, 1), "-12"},
        {NumberText(12345, 2), "12345"},
        {NumberText(1988, 1), "1988"},
        {CentreText(""), std::string(40, ' ')},
        {CentreText(eighty), eighty},
        {CentreText(seventyNine), seventyNine},
        {CentreText("ABCD"), std::string(38, ' ') + "ABCD"},
        {CentreText("ABC"), std::string(38, ' ') + "ABC"},
        {UpperText("c:\\work\\alpha1.log"), "C:\\WORK\\ALPHA1.LOG"},
        {UpperText("\x82z{"), "\x82Z{"},
        {Cut80(std::string(100, 'q')), std::string(80, 'q')},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Got, c.Want);
}

TEST(TextFormat, ShortenPathKeepsTheDriveAndTheLastWholeParts) {
    const std::string deep =
        "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\HHHHHHHH";
    const Case cases[] = {
        {ShortenPath(deep + "\\ALPHA.LOG", 84), deep + "\\ALPHA.LOG"},
        {ShortenPath(deep + "\\ALPHA.LOG", 40), "C:\\...\\GGGGGGGG\\HHHHHHHH\\ALPHA.LOG"},
        {ShortenPath(deep + "\\ALPHA.LOG", 33), "C:\\...\\HHHHHHHH\\ALPHA.LOG"},
        {ShortenPath(deep + "\\ALPHA.LOG", 25), "C:\\...\\HHHHHHHH\\ALPHA.LOG"},
        {ShortenPath(deep + "\\ALPHA.LOG", 24), "C:\\...\\ALPHA.LOG"},
        {ShortenPath(deep + "\\ALPHA.LOG", 13), "...\\ALPHA.LOG"},
        {ShortenPath(deep + "\\ALPHA.LOG", 12), "ALPHA.LOG"},
        {ShortenPath("C:\\DATA\\SHORT_TO.LOG", 16), "...\\SHORT_TO.LOG"},
        {ShortenPath("C:\\PROJECT_ALPHA_2026.LOG", 12), "PROJ...6.LOG"},
        {ShortenPath(deep, 30), "C:\\...\\GGGGGGGG\\HHHHHHHH"},
        {ShortenPath("\\" + std::string(100, 'P') + "\\A.LOG", 20), "\\...\\A.LOG"},
        {ShortenPath(std::string(100, 'R') + "\\A.LOG", 10), "...\\A.LOG"},
        {ShortenPath(std::string(100, 'N'), 8), "NN...NNN"},
        {ShortenPath(deep, 5), "H...H"},
        {ShortenPath(deep, 4), "..."},
        {ShortenPath(deep, 2), ".."},
        {ShortenPath("/home/ann/" + std::string(50, 'q') + "/build/share", 20), "/.../build/share"},
        {ShortenPath("/opt/bin", 8), "/opt/bin"},
        // Made safe, a host path holds backslashes; it still gives way at its slashes.
        {ShortenPath("/home/l\\x1bp/" + std::string(40, 'q') + "/lpt", 12), "/.../lpt"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Got, c.Want);
}

} // namespace
