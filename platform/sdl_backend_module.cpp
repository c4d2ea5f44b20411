// The entry points of the window module (fitwright-window.so), which the
// program loads only when it opens a window: plain C names, found by dlsym.
#include <memory>
#include <string>

#include "platform/sdl_backend.h"
#include "platform/sdl_message.h"

extern "C" {

// The window backend, or null with the reason in *error.
fw::Backend* fitwrightOpenWindow(const fw::WindowOptions* options, std::string* error) {
  fw::SdlResult made = fw::makeSdlBackend(*options);
  if (!made.backend) {
    *error = made.error;
    return nullptr;
  }
  return made.backend.release();
}

// The error message window; *failure is empty when it was shown.
void fitwrightShowErrorWindow(const std::string* title, const std::string* text,
                              std::string* failure) {
  *failure = fw::showErrorWindow(*title, *text);
}

}  // extern "C"
