// "Frettage : vérification complète": the complete shrink-fit check on one
// screen beside the simplified one. The inputs on the left (the fit, taken
// from the CALCULER pair, its size, the hub and shaft, their materials chosen
// from the table, roughness, friction, service temperatures, a required torque
// and axial force, the assembly clearance), each set by spin buttons or typed
// (a click on its field, Enter on the focused one or the first key; Tab moves
// the focus); the results on the right, worked out again at each committed
// change through the engine the command line uses, the failing ones in light
// red; their reasons below.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "shell/shell.h"
#include "shell/take_away.h"
#include "tolerances/database.h"
#include "verification/press_fit.h"
#include "verification/screen_kit.h"
#include "verification/verification.h"
#include "widgets/typed_entry.h"
#include "widgets/widgets.h"

namespace fw {

CompleteShrinkFitState completeShrinkFit;

using kit::Area;
using kit::Box;
using kit::fillBar;
using kit::frame;
using kit::text;

namespace {

// ---- Layout, pixels -----------------------------------------------------------

// The title frame and its two lines.
constexpr Box titleFrame{15, 32, 608, 27};
constexpr int titleX = 22, titleY = 36, methodY = 47;
// The inputs' frame; one row per input from rowTop, rowPitch apart; a label at
// labelX, its text and the field's fieldTextDrop below the row.
constexpr Box inputFrame{15, 65, 288, 328};
constexpr int rowTop = 69, rowPitch = 21;
constexpr int labelX = 22;
constexpr int fieldHeight = 14;  // drawField height: 17 rows with the edges
constexpr int fieldTextDrop = 4;
// A field's white (or coloured) inside: from fieldInset past its x and y to
// one pixel before its right edge x + w, down to y + fieldHeight.
constexpr int fieldInset = 3;
constexpr int inputTextDx = 5;    // an input's text past its field's x
constexpr int resultTextGap = 3;  // a result's text ends this far before x + w
constexpr int spinDrop = -1;      // the spin button's top from the field's
// A number's field and its spin button; a material's wider field; the fit's two.
constexpr int numberFieldX = 205, numberFieldW = 70;
constexpr int spinX = 282;
constexpr int materialFieldX = 70, materialFieldW = 205;
constexpr int boreFieldX = 160, nameFieldW = 44, boreSpinX = 210;
constexpr int shaftFieldX = 232;
// A typed value's refusal, on the line under the last row of inputs.
constexpr int messageX = labelX, messageY = 382;
// In the title frame's right part: where the fit comes from, what 0 means.
constexpr int noteX = 392;
// The results' frame: a red label at resultLabelX, the value right-aligned in
// a field ending at resultFieldX + resultFieldW, its unit after it.
constexpr Box resultFrame{310, 65, 313, 328};
constexpr int resultTop = 69, resultPitch = 18;
constexpr int resultLabelX = 316;
constexpr int resultFieldX = 512, resultFieldW = 66;
constexpr int unitX = 584;
// The alerts' frame and its lines.
constexpr Box alertFrame{15, 399, 608, 66};
constexpr Area alertInside{18, 402, 622, 464};  // cleared before the alerts are written
constexpr int alertX = 22, alertTop = 403, alertPitch = 12, alertLines = 5;
// What the screen clears on leaving: its whole panel.
constexpr Area panel{10, 30, 627, 468};

// ---- Inputs -------------------------------------------------------------------

enum class Kind { bore, shaft, number, hubMaterial, shaftMaterial };

struct InputRow {
  Kind kind;
  const char* label;              // UTF-8
  double PressFitInputs::*value;  // Kind::number: the input, or null for an optional one
  double step, low, high;         // a number's step and bounds (see boundsOf)
  bool fast;                      // speeds up when held
  std::optional<double> PressFitInputs::*optional = nullptr;  // an optional number
};

using I = PressFitInputs;
constexpr InputRow rows[] = {
    {Kind::bore, "Ajustement", nullptr, 0, 0, 0, false},
    {Kind::number, "Diamètre d (mm)", &I::diameterMm, 1, 1, 500, true},
    {Kind::number, "Diamètre extérieur D_A (mm)", &I::hubOuterMm, 1, 2, 3000, true},
    {Kind::number, "Alésage de l'arbre d_i (mm)", &I::shaftBoreMm, 1, 0, 499, true},
    {Kind::number, "Longueur L (mm)", &I::lengthMm, 1, 1, 1000, true},
    {Kind::hubMaterial, "Moyeu", nullptr, 0, 0, 0, false},
    {Kind::shaftMaterial, "Arbre", nullptr, 0, 0, 0, false},
    {Kind::number, "Rugosité Rz moyeu (µm)", &I::rzHubUm, 0.1, 0, 50, true},
    {Kind::number, "Rugosité Rz arbre (µm)", &I::rzShaftUm, 0.1, 0, 50, true},
    {Kind::number, "Frottement µ", &I::frictionSlip, 0.01, 0.02, 0.5, true},
    {Kind::number, "Moyeu en service (degrés)", &I::hubOperatingC, 1, -100, 400, true},
    {Kind::number, "Arbre en service (degrés)", &I::shaftOperatingC, 1, -100, 400, true},
    // 0 means none: no load to hold.
    {Kind::number, "Couple requis (N.m)", nullptr, 10, 0, 100000, true, &I::requiredTorqueNm},
    {Kind::number, "Effort axial requis (N)", nullptr, 100, 0, 1e7, true, &I::requiredAxialForceN},
    // Until stepped, 0.001 d (d µm).
    {Kind::number, "Jeu de montage (µm)", nullptr, 1, 0, 1000, true, &I::assemblyClearanceUm},
};
constexpr int rowCount = static_cast<int>(std::size(rows));
constexpr int diameterRow = 1, hubOuterRow = 2, shaftBoreRow = 3;
constexpr int clearanceRow = rowCount - 1;

int rowY(int row) {
  return rowTop + rowPitch * row;
}

bool isClearance(int row) {
  return rows[row].optional == &I::assemblyClearanceUm;
}

// The value of a number row: an absent load is 0, an absent clearance its
// default 0.001 d mm, d µm.
double numberOf(int row) {
  const PressFitInputs& in = completeShrinkFit.in;
  if (rows[row].optional != nullptr)
    return (in.*rows[row].optional).value_or(isClearance(row) ? in.diameterMm : 0);
  return in.*rows[row].value;
}

void setNumber(int row, double value) {
  PressFitInputs& in = completeShrinkFit.in;
  if (rows[row].optional == nullptr) {
    in.*rows[row].value = value;
    return;
  }
  // A load of 0 is none; a clearance once stepped stays as set.
  in.*rows[row].optional =
      value > 0 || isClearance(row) ? std::optional<double>(value) : std::nullopt;
}

// A number's bounds: the hub larger than the shaft, its bore smaller.
void boundsOf(int row, double& low, double& high) {
  const PressFitInputs& in = completeShrinkFit.in;
  low = rows[row].low;
  high = rows[row].high;
  if (rows[row].value == &I::hubOuterMm) low = in.diameterMm + 1;
  if (rows[row].value == &I::shaftBoreMm) high = in.diameterMm - 1;
}

std::string nameText(const std::string& cp437) {
  return fromCp437(cp437);
}

const PositionList& listOf(Kind kind) {
  return kind == Kind::bore ? db.boreList : db.shaftList;
}

// The field of a row: x, width.
void fieldOf(const InputRow& row, int& x, int& w) {
  switch (row.kind) {
    case Kind::bore:
      x = boreFieldX;
      w = nameFieldW;
      return;
    case Kind::shaft:
      x = shaftFieldX;
      w = nameFieldW;
      return;
    case Kind::hubMaterial:
    case Kind::shaftMaterial:
      x = materialFieldX;
      w = materialFieldW;
      return;
    case Kind::number:
      x = numberFieldX;
      w = numberFieldW;
      return;
  }
}

// The text an input field shows.
std::string inputText(Kind kind, int row) {
  const CompleteShrinkFitState& s = completeShrinkFit;
  const auto materials = pressFitMaterials();
  switch (kind) {
    case Kind::bore:
      return nameText(s.bore);
    case Kind::shaft:
      return nameText(s.shaft);
    case Kind::hubMaterial:
      return std::string(materials[static_cast<std::size_t>(s.hubMaterial)].name);
    case Kind::shaftMaterial:
      return std::string(materials[static_cast<std::size_t>(s.shaftMaterial)].name);
    case Kind::number:
      // A typed value keeps its hundredths.
      return formatTypedNumber(numberOf(row));
  }
  return {};
}

// Writes one input field's interior and text.
void writeField(Kind kind, int row) {
  InputRow shown = rows[row];
  shown.kind = kind;
  int x = 0, w = 0;
  fieldOf(shown, x, w);
  const int y = rowY(row);
  fillBar(x + fieldInset, y + fieldInset, x + w - 1, y + fieldHeight, white);
  text(x + inputTextDx, y + fieldTextDrop, darkGrey, inputText(kind, row));
}

void writeRow(int row) {
  writeField(rows[row].kind, row);
  if (rows[row].kind == Kind::bore) writeField(Kind::shaft, row);
}

// ---- Spin buttons -------------------------------------------------------------

// A spin button: the row and the field it steps (the fit's row has two).
struct Spin {
  int row;
  Kind kind;
  int x;
};

int spinCount() {
  return rowCount + 1;
}

Spin spinOf(int index) {
  if (index == 0) return {0, Kind::bore, boreSpinX};
  if (index == 1) return {0, Kind::shaft, spinX};
  const int row = index - 1;
  return {row, rows[row].kind, spinX};
}

// The spin index and direction under (x, y): false when none.
bool spinAt(int x, int y, int& index, bool& up) {
  for (int i = 0; i < spinCount(); ++i) {
    const Spin s = spinOf(i);
    const int cell = spinCellAt(s.x, rowY(s.row) + spinDrop, x, y);
    if (cell == 0) continue;
    index = i;
    up = cell > 0;
    return true;
  }
  return false;
}

int wrapIndex(int index, int count) {
  return ((index % count) + count) % count;
}

// The position after `name` in its list, one step up or down, wrapping.
std::string stepName(Kind kind, const std::string& name, bool up) {
  const PositionList& list = listOf(kind);
  if (list.count == 0) return name;
  int at = 0;
  for (int i = 1; i <= list.count; ++i)
    if (list.names[i] == name) at = i;
  if (at == 0) return list.names[1];
  return list.names[wrapIndex(at - 1 + (up ? 1 : -1), list.count) + 1];
}

// One step of the spin `index`; draws the new value.
void step(int index, bool up) {
  CompleteShrinkFitState& s = completeShrinkFit;
  const Spin spin = spinOf(index);
  const InputRow& row = rows[spin.row];
  const int materials = static_cast<int>(pressFitMaterials().size());
  animateSpinStep(s.spinRepeat, spin.x, rowY(spin.row) + spinDrop, up,
                  row.fast ? fastSpinSpeedUpMs : -1);
  switch (spin.kind) {
    case Kind::bore:
      s.bore = stepName(Kind::bore, s.bore, up);
      break;
    case Kind::shaft:
      s.shaft = stepName(Kind::shaft, s.shaft, up);
      break;
    case Kind::hubMaterial:
      s.hubMaterial = wrapIndex(s.hubMaterial + (up ? 1 : -1), materials);
      break;
    case Kind::shaftMaterial:
      s.shaftMaterial = wrapIndex(s.shaftMaterial + (up ? 1 : -1), materials);
      break;
    case Kind::number: {
      double low = 0, high = 0;
      boundsOf(spin.row, low, high);
      // Whole steps counted from the low bound, so that 0.1 steps stay exact;
      // from a typed value between two steps, to the next one that way.
      const double at = (numberOf(spin.row) - low) / row.step;
      const double steps = up ? std::floor(at + 1e-9) + 1 : std::ceil(at - 1e-9) - 1;
      const double value = low + steps * row.step;
      setNumber(spin.row, std::clamp(std::round(value * 1000) / 1000, low, high));
      break;
    }
  }
  writeField(spin.kind, spin.row);
}

// ---- Results ------------------------------------------------------------------

bool withLoad() {
  const PressFitInputs& in = completeShrinkFit.in;
  return in.requiredTorqueNm.has_value() || in.requiredAxialForceN.has_value();
}

void drawResultLabels() {
  int k = 0;
  for (const PressFitLine& line : pressFitLines()) {
    if (!line.onScreen) continue;
    const int y = resultTop + resultPitch * k++;
    text(resultLabelX, y + fieldTextDrop, red, line.label);
    drawField(resultFieldX, y, resultFieldW, fieldHeight);
    if (!line.unit.empty()) text(unitX, y + fieldTextDrop, darkGrey, line.unit);
  }
}

// Every result field, yellow or light red, with its value; the alerts.
void drawResults() {
  const CompleteShrinkFitState& s = completeShrinkFit;
  int k = 0;
  for (const PressFitLine& line : pressFitLines()) {
    if (!line.onScreen) continue;
    const int y = resultTop + resultPitch * k++;
    const bool flagged = s.problem.empty() && line.flaggedBy && s.results.flagged(*line.flaggedBy);
    fillBar(resultFieldX + fieldInset, y + fieldInset, resultFieldX + resultFieldW - 1,
            y + fieldHeight, flagged ? lightRed : yellow);
    if (!s.problem.empty() || (line.onlyWithLoad && !withLoad())) continue;
    const std::string value = pressFitLineText(line, s.results);
    const int width = textWidth(toCp437(value));
    text(resultFieldX + resultFieldW - resultTextGap - width, y + fieldTextDrop, darkGrey, value);
  }

  fillBar(alertInside, lightGrey);
  if (!s.problem.empty()) {
    text(alertX, alertTop, red, "Calcul impossible : " + s.problem);
  } else if (s.results.flags.empty()) {
    text(alertX, alertTop, darkGrey,
         "Aucune alerte : serrage effectif, glissement, moyeu et arbre vérifiés");
  } else {
    int line = 0;
    for (const PressFitFlag& flag : s.results.flags) {
      if (line == alertLines) break;
      text(alertX, alertTop + alertPitch * line++, red, flag.reason);
    }
  }
  setColor(darkGrey);
}

void recalculate() {
  CompleteShrinkFitState& s = completeShrinkFit;
  const auto materials = pressFitMaterials();
  s.in.hub = materials[static_cast<std::size_t>(s.hubMaterial)];
  s.in.shaft = materials[static_cast<std::size_t>(s.shaftMaterial)];
  s.problem.clear();
  const Result<FitDeviations> fit = fitDeviationsAt(s.bore, s.shaft, s.in.diameterMm);
  if (!fit) {
    s.problem = fit.error();
  } else {
    s.in.fit = *fit;
    const Result<PressFitResults> results = pressFitResults(s.in);
    if (results)
      s.results = *results;
    else
      s.problem = results.error();
  }
  drawResults();
}

// After a committed step: the hub and the bore follow a new diameter.
void committed(int index) {
  CompleteShrinkFitState& s = completeShrinkFit;
  if (spinOf(index).row == diameterRow) {
    if (s.in.hubOuterMm <= s.in.diameterMm) {
      s.in.hubOuterMm = 2 * s.in.diameterMm;
      writeRow(hubOuterRow);
    }
    if (s.in.shaftBoreMm >= s.in.diameterMm) {
      s.in.shaftBoreMm = 0;
      writeRow(shaftBoreRow);
    }
    // The assembly clearance not set yet follows d: 0.001 d.
    if (!s.in.assemblyClearanceUm) writeRow(clearanceRow);
  }
  recalculate();
}

// ---- Typing -------------------------------------------------------------------

constexpr std::string_view numberCharacters = "0123456789.-";
constexpr std::string_view nameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/ ";
constexpr int typedDecimals = 2;  // what typed entry reads exactly
constexpr int longestTyped = 12;  // characters a field takes
constexpr int longestShownName = 8;

bool typable(int index) {
  const Kind kind = spinOf(index).kind;
  return kind != Kind::hubMaterial && kind != Kind::shaftMaterial;
}

// The field of a spin index: x, y, width.
void fieldAt(int index, int& x, int& y, int& w) {
  const Spin spin = spinOf(index);
  InputRow shown = rows[spin.row];
  shown.kind = spin.kind;
  fieldOf(shown, x, w);
  y = rowY(spin.row);
}

bool onField(int index, int px, int py) {
  int x = 0, y = 0, w = 0;
  fieldAt(index, x, y, w);
  return px >= x && px <= x + w + 2 && py >= y && py <= y + fieldHeight + 2;
}

void showFocus() {
  int x = 0, y = 0, w = 0;
  fieldAt(completeShrinkFit.focus, x, y, w);
  hidePointer();
  showFocusFrame(x, y, w, fieldHeight);
  showPointer();
}

// The focus to the next (or previous) field that takes typing.
void moveFocus(int stepBy) {
  noteKeyUsed();
  int& focus = completeShrinkFit.focus;
  do focus = wrapIndex(focus + stepBy, spinCount());
  while (!typable(focus));
  showFocus();
}

void refuse(const std::string& utf8) {
  hidePointer();
  showFieldMessage(messageX, messageY, toCp437(utf8));
  showPointer();
}

// The position of a list named as typed, letters in either case; empty when
// there is none.
std::string positionNamed(Kind kind, std::string_view typed) {
  const PositionList& list = listOf(kind);
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (int i = 1; i <= list.count; ++i) {
    const std::string& name = list.names[i];
    if (name.size() != typed.size() || typed.empty()) continue;
    bool same = true;
    for (std::size_t k = 0; k < name.size() && same; ++k) same = lower(name[k]) == lower(typed[k]);
    if (same) return name;
  }
  return {};
}

// A typed name, or both names of a fit ("H7/s6", "H7 s6"); nothing changes
// unless every name is known.
void takeNames(Kind kind, const std::string& text) {
  CompleteShrinkFitState& s = completeShrinkFit;
  std::vector<std::string> names;
  std::string word;
  for (const char c : text + " ") {
    if (c == '/' || c == ' ') {
      if (!word.empty()) names.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (names.empty()) return;
  if (names.size() > 2) return refuse("Exemple : H7/s6");
  const bool both = names.size() == 2;
  const Kind first = both ? Kind::bore : kind;
  const std::string bore = first == Kind::bore ? positionNamed(Kind::bore, names[0]) : s.bore;
  const std::string shaft = positionNamed(Kind::shaft, names[both ? 1 : 0]);
  if (first == Kind::bore && bore.empty())
    return refuse("Position inconnue : " + names[0].substr(0, longestShownName));
  if ((both || kind == Kind::shaft) && shaft.empty())
    return refuse("Position inconnue : " + names[both ? 1 : 0].substr(0, longestShownName));
  s.bore = bore;
  if (both || kind == Kind::shaft) s.shaft = shaft;
  hidePointer();
  writeRow(0);
  recalculate();
  showPointer();
}

// A typed number within the row's bounds, committed as a spin step is.
void takeNumber(int index, const std::string& text) {
  const int row = spinOf(index).row;
  double low = 0, high = 0;
  boundsOf(row, low, high);
  const std::optional<double> value = parseTypedNumber(text, typedDecimals, low < 0);
  const std::string range =
      "de " + pressFitNumber(low, typedDecimals) + " à " + pressFitNumber(high, typedDecimals);
  if (!value) return refuse("Nombre attendu, 2 décimales au plus");
  if (*value < low || *value > high) return refuse(std::string(rows[row].label) + " : " + range);
  setNumber(row, *value);
  hidePointer();
  writeRow(row);
  committed(index);
  showPointer();
}

// Typed entry in the field of a spin index, opened by a click on it, Enter,
// or the first key typed (firstKeys).
void typeInto(int index, const std::string& firstKeys) {
  CompleteShrinkFitState& s = completeShrinkFit;
  s.focus = index;
  int x = 0, y = 0, w = 0;
  fieldAt(index, x, y, w);
  const Kind kind = spinOf(index).kind;
  const bool number = kind == Kind::number;
  TypedField field;
  field.x1 = x + fieldInset;
  field.y1 = y + fieldInset;
  field.x2 = x + w - 1;
  field.y2 = y + fieldHeight;
  field.textX = x + inputTextDx;
  field.textY = y + fieldTextDrop;
  field.maxLength = longestTyped;
  field.accepted = number ? numberCharacters : nameCharacters;
  field.letters = number || kind == Kind::bore ? LetterCase::asTyped : LetterCase::lower;
  enterField(
      field, firstKeys,
      [&](const std::string& text) {
        if (number)
          takeNumber(index, text);
        else
          takeNames(kind, text);
      },
      moveFocus, showFocus);
}

bool isDigitKey(int key) {
  return (key >= '0' && key <= '9') || key == '-' || key == '.' || key == ',';
}
bool isLetterKey(int key) {
  return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
}

// A key typed while the screen waits: Tab and Shift+Tab move the focus, Enter
// opens the focused field, a digit the focused number (or d), a letter the
// focused name (or the bore's for a capital, the shaft's for a small one).
void actOnKey(int key) {
  const int focus = completeShrinkFit.focus;
  const bool focusOnNumber = spinOf(focus).kind == Kind::number;
  if (key == extendedKey) {
    if (keyPressed() && readKey() == scanBackTab) moveFocus(-1);
  } else if (key == tabKey) {
    moveFocus(1);
  } else if (key == enterKey) {
    noteKeyUsed();
    typeInto(focus, {});
  } else if (isDigitKey(key)) {
    typeInto(focusOnNumber ? focus : diameterRow + 1, std::string(1, static_cast<char>(key)));
  } else if (isLetterKey(key)) {
    const int names = focusOnNumber ? (key <= 'Z' ? 0 : 1) : focus;
    typeInto(names, std::string(1, static_cast<char>(key)));
  }
}

// ---- The screen ---------------------------------------------------------------

int materialIndex(std::string_view key) {
  const auto materials = pressFitMaterials();
  for (std::size_t i = 0; i < materials.size(); ++i)
    if (materials[i].key == key) return static_cast<int>(i);
  return 0;
}

// The defaults, the fit and its size from the CALCULER pair when one is chosen.
void reset() {
  CompleteShrinkFitState& s = completeShrinkFit;
  s = CompleteShrinkFitState{};
  s.fromCalculation = !db.selectedBore.empty() && !db.selectedShaft.empty() &&
                      db.nominalSize >= 1 && db.nominalSize <= 500;
  if (s.fromCalculation) {
    s.bore = db.selectedBore;
    s.shaft = db.selectedShaft;
    s.in.diameterMm = std::round(db.nominalSize);
  }
  s.in.hubOuterMm = 2 * s.in.diameterMm;
  s.in.lengthMm = s.in.diameterMm;
  s.hubMaterial = s.shaftMaterial = materialIndex("acier-c45");
}

void drawScreen() {
  const CompleteShrinkFitState& s = completeShrinkFit;
  frame(titleFrame);
  text(titleX, titleY, blue, "Frettage : vérification complète (DIN 7190, domaine élastique)");
  text(titleX, methodY, blue, pressFitMethodText);

  frame(inputFrame);
  for (int row = 0; row < rowCount; ++row) {
    const int y = rowY(row);
    text(labelX, y + fieldTextDrop, darkGrey, rows[row].label);
    int x = 0, w = 0;
    fieldOf(rows[row], x, w);
    drawField(x, y, w, fieldHeight);
    if (rows[row].kind == Kind::bore) drawField(shaftFieldX, y, nameFieldW, fieldHeight);
    writeRow(row);
  }
  for (int i = 0; i < spinCount(); ++i) {
    const Spin spin = spinOf(i);
    putImage(spin.x, rowY(spin.row) + spinDrop, spinButtonImage());
  }
  text(noteX, titleY, darkGrey,
       s.fromCalculation ? "Ajustement et diamètre pris dans CALCULER"
                         : "Ajustement par défaut (aucun dans CALCULER)");
  text(noteX, methodY, darkGrey, "Couple ou effort requis 0 : aucun");

  frame(resultFrame);
  drawResultLabels();
  frame(alertFrame);
  recalculate();
}

void runLoop() {
  CompleteShrinkFitState& s = completeShrinkFit;
  s.spinRepeat = {};
  // The press on the menu that opened the screen is no click on it (it may
  // lie over a field, which would open typing): wait for its release.
  input.lastKey = noKey;
  do pollInput();
  while ((input.buttons & 1) != 0 && input.lastKey == noKey);
  // A step whose release has not been seen yet: committed when the wait sees
  // the button up, so the results never stay behind the inputs.
  int pending = -1;
  auto settle = [&] {
    s.spinRepeat = {};
    const int index = pending;
    pending = -1;
    committed(index);
  };
  do {
    readButtonReleases(leftButton);
    const bool click = waitForClick(false, [&] {
      if (pending >= 0 && input.lastKey == noKey && (input.buttons & 1) == 0) {
        hidePointer();
        settle();
        showPointer();
      }
    });
    const int x = input.clickX;
    const int y = input.clickY;
    clearFieldMessage();
    if (input.lastKey == escKey) {
      clearClock();
      shell.nextTab = verificationTab;
    }
    if (!click) {
      if (input.lastKey != noKey && input.lastKey != escKey) {
        if (pending >= 0) settle();
        actOnKey(input.lastKey);
        input.lastKey = noKey;
      }
      continue;
    }

    int index = 0;
    bool up = false;
    int fieldIndex = -1;
    for (int i = 0; i < spinCount() && fieldIndex < 0; ++i)
      if (typable(i) && onField(i, x, y)) fieldIndex = i;
    if (spinAt(x, y, index, up)) {
      if (pending >= 0 && pending != index) settle();
      step(index, up);
      pending = index;
      if (readButtonReleases(leftButton) > 0) settle();
      showPointer();
    } else if (fieldIndex >= 0) {
      if (pending >= 0) settle();
      typeInto(fieldIndex, {});
    } else {
      kit::leaveOnTabOrClose(x, y);
    }
  } while (input.lastKey != escKey);

  hidePointer();
  hideFocusFrame();
  fillBar(panel, lightGrey);
  showPointer();
  setColor(darkGrey);
}

}  // namespace

std::string completeShrinkFitText() {
  const CompleteShrinkFitState& s = completeShrinkFit;
  if (!s.problem.empty()) return "Calcul impossible : " + s.problem + "\n";
  return pressFitReportText(s.in, s.results, nameText(s.bore) + "/" + nameText(s.shaft));
}

ReportTexts completeShrinkFitReport() {
  const CompleteShrinkFitState& s = completeShrinkFit;
  const std::string fit = nameText(s.bore) + "/" + nameText(s.shaft);
  if (!s.problem.empty()) return {completeShrinkFitText(), "Frettage complet : " + s.problem};
  const PressFitResults& r = s.results;
  const auto value = [](double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return std::string(text);
  };
  std::string summary = "Frettage complet " + value(s.in.diameterMm, 2) + " mm " + fit +
                        " : pression mini " + value(r.pressureMinMpa, 2) + " MPa, maxi " +
                        value(r.pressureMaxMpa, 2) + " MPa, couple " + value(r.torqueMinNm, 1) +
                        " N·m";
  if (std::isfinite(r.hubSafety)) summary += ", sécurité du moyeu " + reasonNumber(r.hubSafety, 2);
  return {completeShrinkFitText(), summary};
}

void completeShrinkFitScreen() {
  reset();
  hidePointer();
  drawScreen();
  forgetFocusFrame();
  completeShrinkFit.focus = diameterRow + 1;  // the spin index of d
  showFocus();
  showPointer();
  const ReportScope report(completeShrinkFitReport);
  runLoop();
}

}  // namespace fw
