#include "platform/font_small.h"

namespace fw::fonts {

const char* smallGlyphStrokes(unsigned char code) {
  if ((code >= 32 && code <= 127) || code == 130 || code == 131 || code == 133 || code == 135 ||
      code == 136 || code == 137 || code == 138 || code == 139 || code == 140 || code == 144 ||
      code == 147 || code == 150 || code == 151 || code == 152 || code == 179 || code == 196 ||
      code == 219 || code == 227 || code == 230 || code == 231 || code == 241 || code == 253) {
    return code == 32 ? "" : "0141474701";
  }
  return nullptr;
}

}  // namespace fw::fonts
