// The entry points of the window module (fitwright-window.so): plain C names,
// which the program finds with dlsym when it opens a window and the module
// defines in sdl_backend_module.cpp. Both sides include this one declaration.
#pragma once

#include <string>

#include "platform/backend.h"
#include "platform/sdl_backend.h"

extern "C" {

// The window backend, or null with the reason in *error. The caller owns the
// backend.
fw::Backend* fitwrightOpenWindow(const fw::WindowOptions* options, std::string* error);

// The error message window; *failure is empty when it was shown, else why no
// window could be shown.
void fitwrightShowErrorWindow(const std::string* title, const std::string* text,
                              std::string* failure);

}  // extern "C"

namespace fw::windowModule {

inline constexpr const char* fileName = "fitwright-window.so";  // in the program's library folder
inline constexpr const char* openWindowName = "fitwrightOpenWindow";
inline constexpr const char* showErrorWindowName = "fitwrightShowErrorWindow";
using OpenWindowEntry = decltype(&fitwrightOpenWindow);
using ShowErrorWindowEntry = decltype(&fitwrightShowErrorWindow);

}  // namespace fw::windowModule
