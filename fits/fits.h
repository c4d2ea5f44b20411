// The "CALCULER" and "CHERCHER" tabs.
#pragma once

namespace fw {

void calculationScreen();
void searchScreen();
// assemblyPictureKind := none (the main loop calls it when leaving tab 1).
void resetAssemblyPicture();

}  // namespace fw
