// A small SDL message window for errors a user started from a menu would
// otherwise never see (no terminal shows the standard error). Part of the
// window module; the program reaches it through app/window_module.h.
#pragma once

#include <string>

namespace fw {

// Shows an error message window with one button and waits until it is
// closed. title and text are UTF-8. Returns an empty text, or SDL's reason
// when no window could be shown (no display, no message system).
std::string showErrorWindow(const std::string& title, const std::string& text);

}  // namespace fw
