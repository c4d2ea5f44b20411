// Stand-ins until the calculation and search screens are built.
#include "fits/fits.h"
#include "shell/shell.h"

namespace fw {

void calculationScreen() { placeholderScreen(); }
void searchScreen() { placeholderScreen(); }
void resetAssemblyPicture() {}

}  // namespace fw
