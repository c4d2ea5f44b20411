// The error message window (sdl_message.h), through SDL's simple message box
// with no parent window, so that it shows after the program's window is gone.
#include <SDL.h>

#include "platform/sdl_message.h"

namespace fw {

std::string showErrorWindow(const std::string& title, const std::string& text) {
  // No parent window: the program's own window may already be gone.
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0)
    return {};
  const char* reason = SDL_GetError();
  return reason != nullptr && *reason != '\0' ? reason : "no message window available";
}

}  // namespace fw
