#include "picker/resolve_name.h"

#include "input/line_editor.h"

namespace Picker {

std::string ResolveFileName(uint8_t) { return Input::CancelText; }

} // namespace Picker
