// What both fits screens share beyond fits_common.h's inline helpers: the
// choosers' two-line label and the wait of a screen with spin buttons, which
// commits a held step once its release is seen.
#include "fits/fits_common.h"

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "shell/shell.h"
#include "widgets/widgets.h"

namespace fw::fitsdetail {

namespace {

constexpr int chooserLabelX = 35;    // the left column's texts
constexpr int chooserLineStep = 10;  // between the label's two lines

}  // namespace

void writeChooserLabel(bool bore, int y) {
  outTextXY(chooserLabelX, y, "Position et qualité"_cp);
  outTextXY(chooserLabelX, y + chooserLineStep, bore ? "  Pour l'Alésage"_cp : "  Pour l'arbre"_cp);
}

bool waitForClickCommitting(bool& stepPending, void (*commit)()) {
  const auto commitIfReleased = [&] {
    if (stepPending && readButtonReleases(leftButton) >= 1) {
      stepPending = false;
      hidePointer();
      commit();
      showPointer();
    }
  };
  commitIfReleased();
  // A pass restarts the release count of the left button. While a poll still
  // reports the button, the step it leads to checks the release itself.
  readButtonReleases(leftButton);
  return waitForClick(true, [&] {
    if (input.buttons == 0) commitIfReleased();
  });
}

}  // namespace fw::fitsdetail
