// Values to take away from a screen that shows a result: F2 saves the screen
// as a PNG (640 x 480, and a second at the window's scale) with the screen's
// values as a UTF-8 text file beside it; Ctrl+C copies the same text to the
// clipboard. Both keys are caught once, in the shell's waitForClick, and only
// while a screen has registered its report.
//
// A screen registers the routine that builds its report while it shows a
// result, and clears it when the result goes (ReportScope does both for a
// scope):
//
//   ReportScope report([] { return ReportTexts{myFullText(), mySummary()}; });
//
// The routine is called at the key press, so it builds from the values the
// screen shows at that moment. A routine that returns an empty full text
// counts as no result: the keys then reach the screen as any other key.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/result.h"

namespace fw {

// A screen's values as text (UTF-8, "." as the decimal mark, "-" as the minus).
struct ReportTexts {
  std::string full;     // the saved and copied text, lines ending in "\n"
  std::string summary;  // the same in one line (the web page's live region)
};
using ReportBuilder = std::function<ReportTexts()>;

// The take-away state; owned by the shell.
struct TakeAway {
  ReportBuilder report;     // the shown result's report; empty while none is shown
  std::string saveFolder;   // where F2 writes, absolute; empty: no folder known
  std::string home;         // the user's home folder, shown as "~" in messages
  std::string lastSaved;    // path of the last 640 x 480 picture saved, for tests
  std::string lastMessage;  // last message shown (code page 437), for tests
};
extern TakeAway takeAway;

void setReport(ReportBuilder builder);
void clearReport();
// The current report; empty texts when no screen shows a result.
ReportTexts currentReport();

// Registers a report for its lifetime (the one before it comes back after).
class ReportScope {
 public:
  explicit ReportScope(ReportBuilder builder) : saved_(std::move(takeAway.report)) {
    takeAway.report = std::move(builder);
  }
  ~ReportScope() { takeAway.report = std::move(saved_); }
  ReportScope(const ReportScope&) = delete;
  ReportScope& operator=(const ReportScope&) = delete;

 private:
  ReportBuilder saved_;
};

inline constexpr int ctrlCKey = 3;  // the control code Ctrl+C gives

// Called by the wait after each key: F2 (an extended key's 0 with its scan
// code queued) or Ctrl+C while a report stands is acted on (the scan code
// taken from the queue) and true is returned; otherwise nothing happens.
bool takeAwayKey(int key);

// The folder pictures go in by default: $XDG_PICTURES_DIR when absolute,
// else the XDG_PICTURES_DIR line of ${XDG_CONFIG_HOME:-~/.config}/
// user-dirs.dirs (as xdg-user-dir reads it), else ~/Pictures; then
// "/fitwright". Empty without a home folder. The arguments are the
// environment's values (nullptr when unset).
std::string defaultSaveFolder(const char* home, const char* xdgConfigHome,
                              const char* xdgPicturesDir);

// The screen as F2 saves it, without the pointer, into `folder` (created when
// missing) as fitwright-YYYY-MM-DD-HHMMSS.png (a "-2", "-3" ... suffix when
// the name is taken), a copy "...-xN.png" at the scale N when N > 1, and the
// text as "....txt". Files are created new, never written over. Returns the
// path of the 640 x 480 picture, or the reason it failed, in French.
Result<std::string> saveScreen(const std::string& folder, const std::string& text, int scale);

}  // namespace fw
