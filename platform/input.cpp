// The shared polled input state, InputState's one instance.
#include "platform/input.h"

namespace fw {

InputState input{0, 0, 0, noKey, 0, 0};

}  // namespace fw
