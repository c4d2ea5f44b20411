// libFuzzer target: the headless script parser and the UTF-8 conversion take
// outside input (script files), so no input may crash them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/headless.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const fw::ParsedScript script = fw::parseScript(text);
  if (script.error.empty()) {
    std::int64_t last = 0;
    for (const fw::ScriptEvent& event : script.events) {
      if (event.atMs < last) __builtin_trap();  // events must come in time order
      last = event.atMs;
    }
    if (last > script.endMs) __builtin_trap();
  }
  (void)fw::toCp437Strict(text);
  (void)fw::fromCp437(fw::toCp437(text));
  (void)fw::parseStartTime(text);
  return 0;
}
