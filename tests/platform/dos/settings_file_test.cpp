// The settings file's lines as read: what is taken, and what is passed over and why.
#include "platform/dos/settings_file.h"

#include <gtest/gtest.h>

namespace {

using SettingsFile::Parse;

TEST(SettingsFileTest, LinesTakenAndPassedOver) {
    struct Case {
        const char* What;
        const char* Text;
        const char* Key;   // "" when nothing is taken
        const char* Value; // what it is set to
        const char* Problem;
    };
    const Case cases[] = {
        {"a drive", "QUORVANT_DRIVE_C=/srv/logs", "QUORVANT_DRIVE_C", "/srv/logs", ""},
        {"blanks around", "  QUORVANT_DRIVE_D = /d \t\r", "QUORVANT_DRIVE_D", "/d", ""},
        {"double quotes", "QUORVANT_PRINTER=\"|lpr -P office\"", "QUORVANT_PRINTER",
         "|lpr -P office", ""},
        {"single quotes", "ESCDELAY='25'", "ESCDELAY", "25", ""},
        {"home", "QUORVANT_DRIVE_C=~/work", "QUORVANT_DRIVE_C", "/home/u/work", ""},
        {"home alone", "QUORVANT_DRIVE_C=~", "QUORVANT_DRIVE_C", "/home/u", ""},
        {"another user's home is not expanded", "QUORVANT_DRIVE_C=~ann/work", "QUORVANT_DRIVE_C",
         "~ann/work", ""},
        {"an empty value", "QUORVANT_PRINTER=", "QUORVANT_PRINTER", "", ""},
        {"a comment", "# QUORVANT_DRIVE_C=/x", "", "", ""},
        {"a blank line", "   ", "", "", ""},
        {"no equals sign", "QUORVANT_DRIVE_C /x", "", "", "not KEY=value"},
        {"a key of no setting", "NO_COLOR=1", "", "",
         "unknown setting 'NO_COLOR' (QUORVANT_DRIVE_<letter>, QUORVANT_PRINTER or ESCDELAY)"},
        {"a drive letter in small", "QUORVANT_DRIVE_c=/x", "", "",
         "unknown setting 'QUORVANT_DRIVE_c' (QUORVANT_DRIVE_<letter>, QUORVANT_PRINTER or "
         "ESCDELAY)"},
    };
    for (const Case& c : cases) {
        const SettingsFile::Parsed parsed = Parse(c.Text, "/home/u");
        if (*c.Key == '\0') {
            EXPECT_TRUE(parsed.Settings.empty()) << c.What;
        } else {
            ASSERT_EQ(parsed.Settings.size(), 1u) << c.What;
            EXPECT_EQ(parsed.Settings[0].Key, c.Key) << c.What;
            EXPECT_EQ(parsed.Settings[0].Value, c.Value) << c.What;
        }
        if (*c.Problem == '\0') {
            EXPECT_TRUE(parsed.Problems.empty()) << c.What;
        } else {
            ASSERT_EQ(parsed.Problems.size(), 1u) << c.What;
            EXPECT_EQ(parsed.Problems[0].What, c.Problem) << c.What;
        }
    }
}

TEST(SettingsFileTest, LinesAreNumberedAsAnEditorShowsThem) {
    const SettingsFile::Parsed parsed =
        Parse("# logs\r\n\r\nQUORVANT_DRIVE_C=/a\r\nbad\r\nQUORVANT_DRIVE_C=/b", "");
    ASSERT_EQ(parsed.Settings.size(), 2u);
    EXPECT_EQ(parsed.Settings[0].Line, 3);
    EXPECT_EQ(parsed.Settings[1].Value, "/b");
    ASSERT_EQ(parsed.Problems.size(), 1u);
    EXPECT_EQ(parsed.Problems[0].Line, 4);
}

} // namespace
