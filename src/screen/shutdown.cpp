#include "screen/shutdown.h"

#include "platform/console/backend.h"
#include "platform/console/console.h"
#include "screen/cursor.h"
#include "screen/text_format.h"
#include "screen/windows.h"

namespace Screen {

void ExitProgram(std::string_view message) {
    OpenWindow(Window(ScreenWindow));
    RestoreCursor();
    const std::string text = Cut80(message);
    if (!text.empty()) Console::WriteText(text + "\r\n");
    Backend::Close(0);
}

} // namespace Screen
