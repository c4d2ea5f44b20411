// The window build under a virtual X server: a real pointer click on the
// "CHERCHER" tab selects it, and the close button's quit dialog ends the
// program. Skipped
// where Xvfb, xdotool or ImageMagick's import are not installed.
#include <fcntl.h>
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

#include "platform/png.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool installed(const char* program) {
  const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Starts a program with extra environment entries; returns its pid.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  const pid_t pid = fork();
  if (pid == 0) {
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, STDERR_FILENO);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// Waits for the process with a deadline; -1 when it is still running.
int waitFor(pid_t pid, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (waitFor(pid, std::chrono::seconds(5)) < 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

std::string output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) text += buffer.data();
    pclose(pipe);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "timeout"})
      if (!installed(tool)) GTEST_SKIP() << tool << " is not installed";
    // A display number nobody uses.
    for (int n = 90 + getpid() % 100; n < 400; ++n) {
      if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
          !fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
        display = ":" + std::to_string(n);
        socket = "/tmp/.X11-unix/X" + std::to_string(n);
        break;
      }
    }
    ASSERT_FALSE(display.empty());
    server = spawn({"Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {});
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (!fs::exists(socket) && Clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(socket)) << "Xvfb did not start";
    dataDir = fs::path(::testing::TempDir()) / ("window-" + std::to_string(getpid()));
    fs::remove_all(dataDir);
  }
  void TearDown() override {
    stop(program);
    stop(server);
    fs::remove_all(dataDir);
  }

  std::string x(const std::string& command) {
    return output("DISPLAY=" + display + " timeout 20 " + command + " 2>/dev/null");
  }

  // The colour at (px, py) of the window's picture, or {-1} when unreadable.
  std::array<int, 3> windowPixel(const std::string& window, int px, int py) {
    const std::string shot = (dataDir / "shot.png").string();
    x("import -window " + window + " png:" + shot);
    fw::RgbImage image;
    if (!fw::readRgbPng(shot, image) || px >= image.width || py >= image.height)
      return {-1, -1, -1};
    const std::size_t i = (static_cast<std::size_t>(py) * image.width + px) * 3;
    return {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
  }

  // A real click: the pointer moves over the window, then the button goes
  // down and, a tenth of a second later, up, through the X test extension.
  void click(const std::string& window, int px, int py) {
    x("xdotool mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Held as a hand holds it: a press and release in the same instant would
    // fall between two polls of the button state.
    x("xdotool mousedown 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    x("xdotool mouseup 1");
  }

  // Polls the window's picture until the pixel has the colour or time is up.
  bool becomes(const std::string& window, int px, int py, std::array<int, 3> rgb,
               std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      if (windowPixel(window, px, py) == rgb) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }

  std::string display, socket;
  fs::path dataDir;
  pid_t server = -1, program = -1;
};

TEST_F(WindowTest, RealClickOnTheSearchTabSelectsIt) {
  // The window system's libraries (X11, D-Bus, loaded and unloaded by SDL)
  // keep allocations past exit; in a sanitizer build the leak check would
  // turn a clean quit into a failure. Our own code's leaks are checked by
  // every headless test.
  program = spawn({FITWRIGHT_EXE, "--scale", "1", "--data-dir", dataDir.string()},
                  {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                   "LSAN_OPTIONS=detect_leaks=0", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
  const std::string window = x("xdotool search --sync --name '^fitwright$'");
  ASSERT_FALSE(window.empty()) << "no window appeared";
  const std::string id = window.substr(0, window.find('\n'));

  const std::array<int, 3> cream = {251, 251, 121};  // colour 7 after start-up
  const std::array<int, 3> white = {255, 255, 255};
  ASSERT_TRUE(becomes(id, 90, 21, cream)) << "the first tab did not open";
  EXPECT_EQ(windowPixel(id, 200, 21), white);

  // The first tab shows a banner on its first entry, which the first release
  // of a button stops; a user whose click went to it clicks again.
  bool selected = false;
  for (int attempt = 0; attempt < 5 && !selected; ++attempt) {
    click(id, 170, 12);
    selected = becomes(id, 200, 21, cream, std::chrono::seconds(3));
  }
  EXPECT_TRUE(selected) << "CHERCHER was not selected";
  EXPECT_EQ(windowPixel(id, 90, 21), white);

  // The close button opens the quit dialog; its "Q" ends the program.
  click(id, 618, 16);
  ASSERT_TRUE(becomes(id, 300, 240, {255, 85, 255})) << "no quit dialog";
  click(id, 221, 225);
  EXPECT_EQ(waitFor(program, std::chrono::seconds(20)), 0);
  program = -1;
  EXPECT_TRUE(fs::exists(dataDir / "norme.ind")) << "the data folder was seeded";
}

}  // namespace
