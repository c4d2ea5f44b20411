// The entry points of the window module (fitwright-window.so), declared in
// window_entries.h: the window backend and the error message window, handed to
// the program that loaded the module.
#include <memory>
#include <string>

#include "platform/sdl_backend.h"
#include "platform/sdl_message.h"
#include "platform/window_entries.h"

extern "C" {

fw::Backend* fitwrightOpenWindow(const fw::WindowOptions* options, std::string* error) {
  fw::Result<std::unique_ptr<fw::SdlBackend>> made = fw::makeSdlBackend(*options);
  if (!made) {
    *error = made.error();
    return nullptr;
  }
  return made->release();
}

void fitwrightShowErrorWindow(const std::string* title, const std::string* text,
                              std::string* failure) {
  *failure = fw::showErrorWindow(*title, *text);
}

}  // extern "C"
