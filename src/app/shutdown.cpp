/*
 * Ends the full-screen program: the closing line, if there is one, is written after the cursor is
 * restored and before the backend closes.
 */
#include "app/shutdown.h"

#include "app/cursor.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "screen/text_format.h"
#include "screen/windows.h"

namespace App {

void ExitProgram(std::string_view message) {
    Screen::OpenWindow(Screen::Window(Screen::ScreenWindow));
    RestoreCursor();
    const std::string text = Screen::Cut80(message);
    if (!text.empty()) Console::WriteText(text + "\r\n");
    Backend::Close(0);
}

} // namespace App
