#include "input/viewer.h"

#include "input/keys.h"
#include "input/messages.h"
#include "platform/console/console.h"
#include "platform/dos/dos_files.h"
#include "screen/text_format.h"
#include "screen/text_output.h"
#include "screen/windows.h"

#include <string>

namespace Input {
namespace {

constexpr uint8_t TypeProjectCommand = 4;
constexpr int ReadLength = 80;
constexpr size_t ShownLength = 78;
constexpr uint8_t TextSlot = 10;
constexpr int LegendColumn = 26;

struct Viewer {
    DosFiles::TextFile File;
    KeyCode LastKey = ' ';
};

void DrawViewerLegend(Viewer& viewer) {
    Screen::SelectWindow(Screen::Window(Screen::StatusWindow));
    Screen::SelectColourSlot(5);
    Console::MoveCursor(1, 2);
    Console::ClearToLineEnd();
    Console::MoveCursor(LegendColumn, 2);
    if (DosFiles::AtEnd(viewer.File)) {
        Screen::WriteKeyLegend("Any Key", "-exit   [ END OF FILE ]");
    } else {
        Screen::WriteKeyLegend("SPACE", "-next screen     ");
        Screen::WriteKeyLegend("ESC", "-exit");
    }
    Screen::SelectWindow(Screen::Window(Screen::ViewerWindow));
}

// One line at a time through the text-file layer, so a page costs the same
// memory whatever the size of the file.
void ShowPage(Viewer& viewer) {
    const Screen::WindowSpec window = Screen::Window(Screen::ViewerWindow);
    Screen::ClearInterior(window);
    const int pageLines = window.Height - 2;
    int count = 0;
    do {
        std::string line = DosFiles::ReadString(viewer.File, ReadLength);
        DosFiles::SkipLine(viewer.File);
        if (line.size() > ShownLength) line.resize(ShownLength);
        ++count;
        Screen::WriteAt(line, TextSlot, 2, count + 1);
    } while (count != pageLines && !DosFiles::AtEnd(viewer.File));
    if (DosFiles::AtEnd(viewer.File)) DrawViewerLegend(viewer);
    viewer.LastKey = WaitKey(false);
}

} // namespace

namespace {

// Shows a file that Reset or ResetHost has just opened, or reports why it could not be.
void ShowOpenedFile(Viewer& viewer, const std::string& name) {
    if (ReportIOError(name, TypeProjectCommand)) return;

    Screen::OpenWindow(Screen::Window(Screen::ViewerWindow));
    viewer.LastKey = ' ';
    DrawViewerLegend(viewer);
    if (DosFiles::AtEnd(viewer.File)) WaitKey(false);
    while (!DosFiles::AtEnd(viewer.File) && viewer.LastKey != KeyEsc) ShowPage(viewer);

    DosFiles::Close(viewer.File);
    ReportIOError(name, TypeProjectCommand);
    Screen::EraseWindow(Screen::Window(Screen::ViewerWindow));
    Screen::EraseWindow(Screen::Window(Screen::StatusWindow));
}

} // namespace

void ViewFile(std::string_view fileName) {
    // Whole, so a name that does not fit is refused rather than another file shown.
    const std::string name(fileName);
    Viewer viewer;
    DosFiles::Assign(viewer.File, name);
    DosFiles::Reset(viewer.File);
    ShowOpenedFile(viewer, name);
}

void ViewHostFile(std::string_view hostPath) {
    const std::string name(hostPath);
    Viewer viewer;
    DosFiles::ResetHost(viewer.File, name);
    ShowOpenedFile(viewer, name);
}

} // namespace Input
