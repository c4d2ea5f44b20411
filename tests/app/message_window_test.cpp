// The message window as a user meets it: the window build started without a
// terminal under a virtual X server, on a data folder whose tables are
// missing. The French message window must appear, name the folder, and end
// the program (status 2) when its button is taken with Enter. Skipped where
// Xvfb, xdotool, xwininfo or ImageMagick's import are not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/program_runs.h"
#include "tests/support/headless_run.h"
#include "tests/support/images.h"
#include "tests/support/processes.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class MessageWindowOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "import", "timeout"})
      if (!installed(tool)) GTEST_SKIP() << tool << " is not installed";
    const VirtualScreen screen = startVirtualScreen("1024x768");
    server = screen.server;
    ASSERT_FALSE(screen.display.empty()) << "Xvfb did not start";
    display = screen.display;
  }
  void TearDown() override {
    stop(program);
    stop(server);
  }
  std::string x(const std::string& command) {
    return output("DISPLAY=" + display + " timeout 20 " + command + " 2>/dev/null");
  }

  WorkDir base;
  std::string display;
  pid_t server = -1;
  pid_t program = -1;
};

TEST_F(MessageWindowOnScreen, AppearsInFrenchAndEndsTheProgramWhenClosed) {
  const std::string tables = base.path() + "/tables";
  fs::create_directories(tables);
  writeText(tables + "/norme.ind", "");  // one file only: not seeded, error 2
  const std::string out = base.path() + "/out.txt", err = base.path() + "/err.txt";
  program = spawn({FITWRIGHT_EXE, "--scale", "1", "--data-dir", tables},
                  {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                   "XDG_CONFIG_HOME=" + base.path() + "/config",
                   "FITWRIGHT_ADMIN_CONFIG=" + base.path() + "/admin.conf",
                   "LSAN_OPTIONS=detect_leaks=0", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"},
                  out, err);
  // The window names are UTF-8 strings, which xwininfo lists (xdotool's name
  // search does not read them).
  // A loaded machine (a whole test suite in parallel) can take long to start
  // the window and its server: a minute before the window counts as missing.
  std::string box;
  for (const auto end = Clock::now() + std::chrono::seconds(60); box.empty() && Clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(100)))
    box = x("xwininfo -root -tree | grep '\"fitwright : erreur des tables\"' | awk '{print $1}'");
  ASSERT_FALSE(box.empty()) << "no message window; stderr: " << readText(err);
  EXPECT_EQ(waitFor(program, std::chrono::seconds(1)), -1) << "the program waits for the user";
  EXPECT_EQ(x("xwininfo -root -tree | grep -c '\"fitwright\"'"), "0")
      << "the program's window is gone";

  // The window's picture holds text: pixels far lighter and far darker than
  // each other, whatever the theme.
  const std::string shot = base.path() + "/box.png";
  x("import -window " + box + " " + shot);
  const RgbImage picture = decodePng(shot);
  ASSERT_GT(picture.width, 100);
  int dark = 0, light = 0;
  for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
    const int sum = picture.rgb[i] + picture.rgb[i + 1] + picture.rgb[i + 2];
    dark += sum < 3 * 90;
    light += sum > 3 * 170;
  }
  EXPECT_GT(dark, 200) << "no text in the message window";
  EXPECT_GT(light, 200) << "no text in the message window";

  x("xdotool windowfocus --sync " + box + " key --clearmodifiers Return");
  const int status = waitFor(program, std::chrono::seconds(20));
  program = -1;
  EXPECT_EQ(status, 2) << readText(err);
  EXPECT_EQ(readText(out), "Runtime error 2\n");
  EXPECT_EQ(readText(err).find("no message window"), std::string::npos) << readText(err);
}

}  // namespace
}  // namespace fw::test
