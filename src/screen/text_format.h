// Text formatting for the screen and the project logs. Texts are code page 437
// bytes; every function but ShortenPath first cuts its text argument to 80
// characters.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace Screen {

constexpr size_t MaxText = 80;

// The month names of date texts, as on screen and in the logs.
constexpr std::array<std::string_view, 12> MonthNames{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
static_assert(MonthNames.size() == 12, "a name for each month");

// The first 80 characters of text.
std::string Cut80(std::string_view text);
// Decimal form, right-aligned with blanks in at least width characters; never cut.
std::string NumberText(int value, int width);
// As NumberText, with a "0" in front of values below 10.
std::string TwoDigitText(int value, int width);
// Cut to length, or filled up with blanks to exactly length.
std::string FitText(std::string_view text, int length);
// a..z become capitals; everything else stays.
std::string UpperText(std::string_view text);
// (80 - length) div 2 blanks in front of the text.
std::string CentreText(std::string_view text);
// A DOS path of any length in at most width characters, for showing a name
// that does not fit: the drive and root stay, "..." stands for the directories
// left out, and as many whole parts as fit end it ("C:\...\SUB\A.LOG"); then
// the drive goes ("...\A.LOG"), then all but the file name. Only a file name
// too long on its own is cut, in its middle ("LONG...NAME"). A host path, one
// that starts with a slash, is shortened the same way at its slashes.
std::string ShortenPath(std::string_view path, size_t width);

} // namespace Screen
