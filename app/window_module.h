// The window backend and the error message window live in a module of their
// own, fitwright-window.so, loaded only when needed: a headless run loads no
// window library.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/sdl_backend.h"

namespace fw::app {

// Opens the window; null with the reason in error (also when the module
// cannot be loaded).
std::unique_ptr<Backend> openWindow(const WindowOptions& options, std::string& error);

// Shows an error message window and waits until it is closed; empty, or why
// no window could be shown.
std::string showErrorWindow(const std::string& title, const std::string& text);

}  // namespace fw::app
