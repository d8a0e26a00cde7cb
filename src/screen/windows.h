// The fixed windows of the screen, the colour slots and palettes, and frames.
#pragma once
#include <array>
#include <cstdint>

namespace Screen {

struct WindowSpec {
    uint8_t Column = 0;
    uint8_t Row = 0;
    uint8_t Height = 0;
    uint8_t Width = 0;
    uint8_t Slot = 0;
    uint8_t Frame = 0; // FrameStyle
    bool operator==(const WindowSpec&) const = default;
};

enum FrameStyle : uint8_t { NoFrame = 0, SingleFrame = 1, DoubleFrame = 2 };

enum WindowName : uint8_t {
    ScreenWindow,
    MenuWindow,
    PickerWindow,
    TitleWindow,
    PromptWindow,
    ViewerWindow,
    StatusWindow,
    SplashWindow,
    ClockWindow,
    WindowCount
};

constexpr std::array<WindowSpec, WindowCount> WindowTable{{
    {1, 1, 25, 80, 15, NoFrame},      // ScreenWindow
    {1, 2, 7, 35, 7, DoubleFrame},    // MenuWindow
    {1, 14, 10, 80, 12, DoubleFrame}, // PickerWindow
    {1, 1, 2, 80, 3, NoFrame},        // TitleWindow
    {1, 9, 5, 80, 15, NoFrame},       // PromptWindow
    {1, 10, 15, 80, 10, SingleFrame}, // ViewerWindow
    {1, 24, 2, 80, 15, NoFrame},      // StatusWindow
    {1, 1, 6, 37, 1, DoubleFrame},    // SplashWindow
    {66, 1, 4, 14, 2, NoFrame},       // ClockWindow
}};
static_assert(WindowTable.size() == WindowCount, "a row for each window, in enum order");

constexpr WindowSpec Window(WindowName name) {
    return WindowTable[name];
}

struct SlotColours {
    uint8_t Fore;
    uint8_t Back;
};
using Palette = std::array<SlotColours, 16>;

constexpr Palette ColourPalette{{
    {15, 4},
    {15, 1},
    {15, 0},
    {14, 0},
    {0, 7},
    {7, 1},
    {11, 0},
    {14, 3},
    {14, 3},
    {15, 3},
    {10, 0},
    {14, 0},
    {15, 0},
    {14, 1},
    {15, 1},
    {7, 0},
}};
constexpr Palette MonoPalette{{
    {15, 0},
    {15, 0},
    {15, 0},
    {15, 0},
    {0, 7},
    {7, 0},
    {15, 0},
    {15, 0},
    {15, 0},
    {7, 0},
    {15, 0},
    {15, 0},
    {7, 0},
    {0, 7},
    {8, 7},
    {7, 0},
}};

// Six characters per frame style: top-left, top-right, bottom-left,
// bottom-right, horizontal, vertical (code page 437).
constexpr std::array<std::array<uint8_t, 6>, 3> FrameChars{{
    {0, 0, 0, 0, 0, 0},
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
}};

// The palette in force; the colour palette until UseMonoPalette().
const Palette& ActivePalette();
void UseMonoPalette();
void UseColourPalette();

// The window selected last.
const WindowSpec& CurrentWindow();

void SelectColourSlot(uint8_t slot);
void SelectWindow(WindowSpec window);
void DrawFrame(WindowSpec window);
void OpenWindow(WindowSpec window);
void ClearInterior(WindowSpec window);
void EraseWindow(WindowSpec window);

// Remembers the current window and cursor, for drawing elsewhere and giving the
// screen back to the caller unchanged.
struct SavedPlace {
    WindowSpec Window;
    int Column;
    int Row;
};
SavedPlace SavePlace();
void RestorePlace(const SavedPlace& place);

} // namespace Screen
