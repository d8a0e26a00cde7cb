#include "platform/printer.h"
namespace Printer {
void Open() {}
void WriteLine(std::string_view) {}
void EndJob() {}
} // namespace Printer
