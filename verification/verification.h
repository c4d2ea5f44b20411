// The "VERIFIER" tab: menu, clearance chart and the two calculators.
#pragma once

#include <string>

#include "shell/take_away.h"
#include "verification/calculations.h"
#include "verification/press_fit.h"
#include "widgets/widgets.h"

namespace fw {

void verificationMenu();  // hands back the next tab in shell.nextTab

// ---- Clearance chart ----------------------------------------------------------

// The chart's shared settings; one instance, owned by this module.
struct ChartState {
  int chartMax = 80;            // largest nominal size plotted, mm: 30, 50, 80, 120, 250 or 500
  bool chartLeftByEsc = false;  // the chart was left with Esc; the menu reads and clears it
};
extern ChartState chart;

// The chart screen: letter and grade pickers for a bore and a shaft, the size
// selector and the plot. Returns with chartLeftByEsc set or shell.nextTab set.
void overviewChart();
// The six size buttons with the one of chartMax highlighted.
void drawStepButtons();
// Clears the highlight of the bore (or shaft) letter row and the grade row below.
void resetLetterRow(bool bore);
// The clearances of db.selectedBore / db.selectedShaft from 1 to chartMax mm.
// Leaves the pointer hidden, db.nominalSize at chartMax.
void plotFitValues();

// ---- Calculators -----------------------------------------------------------

// The shrink-fit screen's state; one instance, owned by this module, reset to
// the defaults at each opening.
struct ShrinkFitState {
  ShrinkFitInputs in;      // the eight inputs
  ShrinkFitValues values;  // results of the last shrinkFitResults
  double sMax = 115.7;     // largest admissible interference, µm (shrinkFitLimit)
  int sMaxWhole = 116;     // Round(sMax), µm; bounds the sMin spin button
  int sMinLow = 4;         // smallest admissible sMin, µm
};
extern ShrinkFitState shrinkFit;

// The adhesive screen's state; one instance, owned by this module.
struct AdhesiveState {
  AdhesiveInputs in;             // the eight inputs
  AdhesiveValues values;         // results of the last adhesiveResults
  AdhesiveFactorValues factors;  // the factors last shown
  int pressureLimit = 323;       // Round(E / 0.65), MPa
  int interferenceLimit = -92;   // lowest diametral clearance, µm
};
extern AdhesiveState adhesive;

// The complete shrink-fit screen's state; one instance, owned by this module,
// reset at each opening (the fit and its size from the CALCULER pair).
struct CompleteShrinkFitState {
  PressFitInputs in;             // every input of the check (materials from the indices below)
  std::string bore = "H7";       // the fit's bore, code page 437
  std::string shaft = "s6";      // the fit's shaft, code page 437
  int hubMaterial = 1;           // index in pressFitMaterials()
  int shaftMaterial = 1;         // index in pressFitMaterials()
  bool fromCalculation = false;  // the fit and d came from the CALCULER pair
  PressFitResults results;       // of the last recalculation
  std::string problem;           // why there are none (French, UTF-8); empty when there are
  SpinStepper spinRepeat;        // the press-and-hold state of its spin buttons
  int focus = 2;                 // the field Tab and Enter act on: its spin index (2: d)
};
extern CompleteShrinkFitState completeShrinkFit;

// Both calculators return with shell.nextTab set (4 after Esc or the close
// button) and input.lastKey still Esc, so that the menu ends too.
void shrinkFitScreen();
void adhesiveScreen();
// The complete shrink-fit check; returns as the calculators do. Runs in the
// taller panel (drawTabBar 32).
void completeShrinkFitScreen();
// The screen's current check as text (pressFitReportText), or why there is
// none: what the command line prints for the same inputs.
std::string completeShrinkFitText();

// Sets shrinkFit.sMax and sMaxWhole from the inputs; draws nothing.
void shrinkFitLimit();
// Works out P, A, C and sMax and shows them in the four result fields.
void shrinkFitResults();
// Works out and shows A, C (and P for an interference) of the bonded joint.
void adhesiveResults();
// Works out and shows the correction factors f2, f3 and fc.
void adhesiveFactors();
// Works out adhesive.interferenceLimit and writes it with " maxi" under j.
void interferenceLimitText();

// The screens' report texts for F2 and Ctrl+C (shell/take_away.h): the
// chart's clearances range by range for the pair shown (empty without one),
// each calculator's inputs and the results it shows.
ReportTexts chartReport();
ReportTexts shrinkFitReport();
ReportTexts adhesiveReport();
ReportTexts completeShrinkFitReport();  // the complete check's text and one line of it

// ---- Fixed drawings of the calculators ------------------------------------------

void jointPicture();                // the shaft held in its hub
void shrinkFitSheet();              // the relations of the shrink fit
void adhesiveSheet(int clearance);  // clearance (j >= 0) or interference sheet; redraws on a change
void modulusFrictionPanel(int fHundredths, int eThousands);  // the E and f inputs, unless shown
void factorsNote();      // the note on the factors, when the E and f panel is shown
void factorsNoteBody();  // the note's frame and lines, unconditionally

}  // namespace fw
