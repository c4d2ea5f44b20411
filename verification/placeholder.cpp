// Stand-in until the verification screens are built.
#include "shell/shell.h"
#include "verification/verification.h"

namespace fw {

void verificationMenu() { placeholderScreen(); }

}  // namespace fw
