#include "platform/backend.h"
#include "platform/clock.h"
#include <cstdlib>
#include <ctime>
namespace Backend {
void Open() {}
void Present() {}
bool KeyWaiting() { return false; }
uint8_t ReadKeyCode() { return 27; }
void WaitForInput() {}
void Pause(int) {}
void Bell() {}
bool HasColours() { return true; }
void Close(int code) { std::exit(code); }
} // namespace Backend
namespace SystemClock {
void GetDate(int& y, int& m, int& d) { std::time_t t = std::time(nullptr); std::tm tm{}; localtime_r(&t, &tm); y = tm.tm_year + 1900; m = tm.tm_mon + 1; d = tm.tm_mday; }
void GetTime(int& h, int& m, int& s) { std::time_t t = std::time(nullptr); std::tm tm{}; localtime_r(&t, &tm); h = tm.tm_hour; m = tm.tm_min; s = tm.tm_sec; }
}
