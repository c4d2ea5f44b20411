// Loading the window module (fitwright-window.so) on first use and calling its
// entry points, declared once in platform/window_entries.h.
#include "app/window_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "platform/window_entries.h"

namespace fw::app {

namespace {

namespace fs = std::filesystem;

// The module's handle, loaded once and kept for the whole run (the window's
// code lives in it). It is looked for only in the program's own library
// folder, <program>/../FITWRIGHT_RELATIVE_MODULE_DIR, which the build tree
// mirrors: no search path or environment setting can substitute another.
void* loadModule(std::string& error) {
  static void* module = nullptr;
  static std::string loadError;
  if (module != nullptr || !loadError.empty()) {
    error = loadError;
    return module;
  }
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    loadError = "cannot find the program's folder: " + ec.message();
  } else {
    const fs::path file = program.parent_path().parent_path() / FITWRIGHT_RELATIVE_MODULE_DIR /
                          windowModule::fileName;
    module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* reason = ::dlerror();
      loadError = reason != nullptr ? reason : file.string() + ": cannot be loaded";
    }
  }
  error = loadError;
  return module;
}

template <typename Function>
Function entry(const char* name, std::string& error) {
  void* module = loadModule(error);
  if (module == nullptr) return nullptr;
  void* symbol = ::dlsym(module, name);
  if (symbol == nullptr) error = std::string("the window module has no ") + name;
  return reinterpret_cast<Function>(symbol);
}

}  // namespace

Result<std::unique_ptr<Backend>> openWindow(const WindowOptions& options) {
  std::string error;
  const auto open = entry<windowModule::OpenWindowEntry>(windowModule::openWindowName, error);
  if (open == nullptr) return failure(error);
  std::unique_ptr<Backend> window(open(&options, &error));
  if (!window) return failure(error);
  return window;
}

Result<> showErrorWindow(const std::string& title, const std::string& text) {
  std::string error;
  const auto show =
      entry<windowModule::ShowErrorWindowEntry>(windowModule::showErrorWindowName, error);
  if (show == nullptr) return failure(error);
  std::string failed;
  show(&title, &text, &failed);
  if (!failed.empty()) return failure(failed);
  return {};
}

}  // namespace fw::app
