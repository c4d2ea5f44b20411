// The window backend and the error message window live in a module of their
// own, fitwright-window.so, loaded only when needed: a headless run loads no
// window library.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/result.h"
#include "platform/sdl_backend.h"

namespace fw::app {

// Opens the window; fails with the reason (also when the module cannot be
// loaded).
Result<std::unique_ptr<Backend>> openWindow(const WindowOptions& options);

// Shows an error message window and waits until it is closed; fails with why
// no window could be shown.
Result<> showErrorWindow(const std::string& title, const std::string& text);

}  // namespace fw::app
