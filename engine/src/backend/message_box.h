// The window system's message box, kept apart so the platform code needs no SDL headers.
#pragma once

#include <string>

namespace eng::backend {

/// Shows a modal information box; false if none could be shown.
bool showSimpleMessageBox(const std::string& title, const std::string& text);

}  // namespace eng::backend
