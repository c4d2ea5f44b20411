// The "EDITER" tab: table listing, access code and keyboard entry.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics.h"

namespace fw {

void editorScreen();   // sets shell.currentScreen to the tab clicked, or 31
void askAccessCode();  // sets shell.accessGranted and shell.promptAccepted
void keyboardEntry();  // hands back the next tab in shell.nextTab
// Reads the access-code setting from FITWRIGHT_ACCESS_CODE alone (the browser
// build, which has no configuration files): see setAccessCodeSetting.
void loadAccessCodeSetting();
// Puts the configured access code in force (capital letters; absent: the
// default). locked: a setting was invalid, so "Modifier ou Ajouter" says so
// on screen and writing stays closed for the run.
void setAccessCodeSetting(const std::optional<std::string>& code, bool locked);
// True when writing is locked by an invalid access-code setting.
bool accessCodeLocked();

// Marker of a table cell without a value during keyboard entry, µm.
inline constexpr double undefinedDeviation = -0.01;
// Room of the typed access code, characters; further keys are not kept.
inline constexpr std::size_t maxTypedCodeLength = 255;
// The access code used when the setting is absent or ignored.
inline constexpr std::string_view defaultAccessCode = "KIWA";
// Environment variable holding the access-code setting.
inline constexpr const char* accessCodeVariable = "FITWRIGHT_ACCESS_CODE";

// Compares a typed text with the access code in time independent of their
// contents (the typed text is at most maxTypedCodeLength characters).
bool accessCodeMatches(std::string_view typed);

// A position name the keyboard entry accepts: a letter first, a digit last.
bool isAcceptedPositionName(std::string_view name);
// True for a cell text that is a decimal number: [-] digits [. digits], or
// [-] . digits; at least one digit.
bool isDeviationNumber(std::string_view text);
// The deviation of a cell text in µm: a decimal number with an optional minus
// sign; 0 for anything else ("-", "1-2", "1.2.3", empty).
double parseDeviationText(std::string_view text);
// True when a cell holds the undefinedDeviation marker (typed as -0.01 too).
bool isUndefinedDeviation(double value);

// The 32 x 33 picture shown at (560, 35) while a position is written.
const Image& writingIcon();
// Sets the database's hooks to the editor's drawing: the writing icon, its
// covering bar and the message for a delete of a name not stored.
void installDatabaseHooks();

// Read-only tables or a full "norme.dat": shows why on the editor screen
// (2 s) and returns true, before anything is typed; false when a store can go.
bool writingRefused();
// "lecture seule" beside the editor's buttons while the tables are read-only.
void drawReadOnlyNote();

// A message of the editor: the lines in light red at (x, y), (x, y + 15), ...
// for ms, then written again in `background` to erase them.
void flashMessage(int x, int y, std::initializer_list<std::string_view> lines, int ms,
                  int background);

// Shared drawing of the editor's grids (both screens).
// The grid's lines in blue: 14 columns of 44 pixels from x 10 to 626, `rows`
// rows of 22 pixels from y `top`; each cell is reported to the backend as a
// frame (boundaryDrawn).
void drawGridLines(int top, int rows);
// The 13 size-range headings, `dy` pixels below their place in the editor.
void drawRangeHeadings(int dy);
// x of a value text in data column k (1..13), right-aligned on 44 k + 51 in the
// small font at size 4 (the text's last column, its gap, is 44 k + 50).
int deviationTextX(int column, std::string_view text);
// A green button: drawField (x, y, width, 20), its inside (barX1, y + 3)-
// (barX2, y + 20) in light green and the label at (labelX, y + 5) in labelColour.
void drawButton(int x, int y, int width, int barX1, int barX2, int labelX, std::string_view label,
                int labelColour);

}  // namespace fw
