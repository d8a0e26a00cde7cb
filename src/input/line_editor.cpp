#include "input/line_editor.h"

#include "input/keys.h"
#include "platform/console/console.h"
#include "screen/text_format.h"
#include "screen/text_output.h"
#include "screen/windows.h"

namespace Input {
namespace {

KeySet EditorKeys() {
    KeySet set = MakeKeySet({KeyBackspace, KeyEnter, KeyCtrlA, KeyCtrlU, KeyCtrlX, KeyEsc});
    AddRange(set, 32, 126);
    return set;
}

void BlankField(const std::string& text, int column, int row) {
    Screen::WriteAt(Screen::FitText("", static_cast<int>(text.size())), 15, column, row);
}

KeyCode EditKey(int maxLength, int column, int row, std::string& text) {
    static const KeySet accepted = EditorKeys();
    const KeyCode key = ReadKeyFrom(accepted, true);
    Screen::SelectColourSlot(15);
    if (key >= 32 && key <= 126) {
        if (static_cast<int>(text.size()) < maxLength) {
            const char c = static_cast<char>(key);
            text.push_back(c);
            Console::WriteText(std::string_view(&c, 1));
        }
    } else if (key == KeyBackspace) {
        if (!text.empty()) {
            Console::MoveCursor(Console::CursorColumn() - 1, Console::CursorRow());
            Console::WriteText(" ");
            Console::MoveCursor(Console::CursorColumn() - 1, Console::CursorRow());
            text.pop_back();
        }
    } else if (key == KeyCtrlA || key == KeyCtrlU || key == KeyCtrlX) {
        BlankField(text, column, row);
        text.clear();
        Console::MoveCursor(column, row);
    } else if (key == KeyEsc) {
        BlankField(text, column, row);
        text = CancelText;
    }
    return key;
}

} // namespace

std::string ReadLine(int maxLength) {
    std::string text;
    const int column = Console::CursorColumn(), row = Console::CursorRow();
    KeyCode key = 0;
    do {
        key = EditKey(maxLength, column, row, text);
    } while (key != KeyEsc && key != KeyEnter);
    if (text != CancelText) Screen::WriteAt(Screen::UpperText(text), 15, column, row);
    return text == CancelText ? text : Screen::UpperText(text);
}

std::string Prompt(std::string_view promptText, int row) {
    const std::string prompt = Screen::Cut80(promptText);
    if (prompt.empty()) return CancelText;
    Screen::WriteAt(prompt, 6, 1, row);
    return ReadLine(55);
}

} // namespace Input
