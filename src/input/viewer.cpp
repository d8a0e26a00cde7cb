#include "input/viewer.h"

namespace Input {

void ViewFile(std::string_view) {}

} // namespace Input
