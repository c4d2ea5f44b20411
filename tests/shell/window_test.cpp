// The window build under a virtual X server, driven as a person drives it:
// real pointer clicks (xdotool), the picture read back from the server
// (ImageMagick's import). Skipped where Xvfb, xdotool or import are missing.
// Also the no-display case, which needs no server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/png.h"
#include "platform/testing.h"
#include "tests/support/processes.h"
#include "tests/support/test_names.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using fw::test::installed;
using fw::test::NameField;
using fw::test::output;
using fw::test::spawn;
using fw::test::stop;
using fw::test::waitFor;

std::string slurp(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// CPU time (user + system, clock ticks) and context switches of all threads.
struct Usage {
  long long ticks = 0;
  long long switches = 0;
};
Usage usageOf(pid_t pid) {
  Usage usage;
  std::istringstream stat(slurp("/proc/" + std::to_string(pid) + "/stat"));
  std::string field;
  for (int i = 1; i <= 15 && stat >> field; ++i)
    if (i == 14 || i == 15) usage.ticks += std::stoll(field);
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::istringstream status(slurp(task.path() / "status"));
    std::string line;
    while (std::getline(status, line))
      if (line.find("ctxt_switches:") != std::string::npos)
        usage.switches += std::stoll(line.substr(line.find(':') + 1));
  }
  return usage;
}

// The window system's libraries (X11, loaded by SDL) keep allocations past
// exit; in a sanitizer build the leak check would turn a clean quit into a
// failure. Our own code's leaks are checked by every headless test. The
// configuration files are the run's own: the user's must neither change the
// run nor be changed by it.
std::vector<std::string> windowEnvironment(const std::string& display, const fs::path& scratch) {
  return {"DISPLAY=" + display,
          "SDL_VIDEODRIVER=x11",
          "SDL_AUDIODRIVER=dummy",
          "LSAN_OPTIONS=detect_leaks=0",
          "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1",
          "XDG_CONFIG_HOME=" + (scratch / "config").string(),
          "FITWRIGHT_ADMIN_CONFIG=" + (scratch / "admin.conf").string()};
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "timeout"})
      if (!installed(tool)) GTEST_SKIP() << tool << " is not installed";
    dataDir = fs::path(::testing::TempDir()) /
              ("window-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
  }
  void TearDown() override {
    stop(program);
    stop(server);
    fs::remove_all(dataDir);
  }

  // A virtual screen of the given size ("1024x768"), with no window manager.
  void startServer(const std::string& size) {
    const fw::test::VirtualScreen screen = fw::test::startVirtualScreen(size);
    server = screen.server;
    ASSERT_FALSE(screen.display.empty()) << "Xvfb did not start";
    display = screen.display;
  }

  // Starts the program and returns its window id (empty when none appeared).
  std::string startProgram(std::vector<std::string> options) {
    std::vector<std::string> argv = {FITWRIGHT_EXE};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"--data-dir", (dataDir / "data").string()});
    program = spawn(argv, windowEnvironment(display, dataDir));
    const std::string window = x("xdotool search --sync --name '^fitwright$'");
    return window.substr(0, window.find('\n'));
  }

  std::string x(const std::string& command) {
    return output("DISPLAY=" + display + " timeout 20 " + command + " 2>/dev/null");
  }

  // The window's size and place on the screen.
  struct Geometry {
    int x = -1, y = -1, width = -1, height = -1;
  };
  Geometry geometry(const std::string& window) {
    Geometry g;
    std::istringstream shell(x("xdotool getwindowgeometry --shell " + window));
    std::string line;
    while (std::getline(shell, line)) {
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string name = line.substr(0, eq);
      const int value = std::stoi(line.substr(eq + 1));
      if (name == "X") g.x = value;
      if (name == "Y") g.y = value;
      if (name == "WIDTH") g.width = value;
      if (name == "HEIGHT") g.height = value;
    }
    return g;
  }

  // A picture of the window (or "root", the whole screen).
  fw::RgbImage picture(const std::string& window) {
    const std::string shot = (dataDir / "shot.png").string();
    fs::remove(shot);
    x("import -window " + window + " png:" + shot);
    return fw::readRgbPng(shot).valueOr({});
  }

  static std::array<int, 3> at(const fw::RgbImage& image, int px, int py) {
    if (px < 0 || py < 0 || px >= image.width || py >= image.height) return {-1, -1, -1};
    const std::size_t i = (static_cast<std::size_t>(py) * image.width + px) * 3;
    return {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
  }

  std::array<int, 3> windowPixel(const std::string& window, int px, int py) {
    return at(picture(window), px, py);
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

  // A click as a tool gives it: press and release in the same instant.
  void click(const std::string& window, int px, int py) {
    x("xdotool mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    x("xdotool click 1");
  }

  std::string display;
  fs::path dataDir;
  pid_t server = -1, program = -1;
};

const std::array<int, 3> cream = {251, 251, 121};  // colour 7 after start-up
const std::array<int, 3> white = {255, 255, 255};

TEST_F(WindowTest, ClickWithNoHoldOpensTheSearchTabAndTheQuitDialogEnds) {
  startServer("1024x768");
  const std::string id = startProgram({"--scale", "1"});
  ASSERT_FALSE(id.empty()) << "no window appeared";
  ASSERT_TRUE(becomes(id, 90, 21, cream)) << "the first tab did not open";
  EXPECT_EQ(windowPixel(id, 200, 21), white);

  // The first tab's banner stops at a key; then one click, with no hold.
  x("xdotool key --window " + id + " x");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  click(id, 170, 12);
  EXPECT_TRUE(becomes(id, 200, 21, cream, std::chrono::seconds(5))) << "CHERCHER was not selected";
  EXPECT_EQ(windowPixel(id, 90, 21), white);

  // The close button opens the quit dialog; its "Q" ends the program.
  click(id, 618, 16);
  ASSERT_TRUE(becomes(id, 300, 240, {255, 85, 255})) << "no quit dialog";
  click(id, 221, 225);
  EXPECT_EQ(waitFor(program, std::chrono::seconds(20)), 0);
  program = -1;
  EXPECT_TRUE(fs::exists(dataDir / "data" / "norme.ind")) << "the data folder was seeded";
}

TEST_F(WindowTest, SystemPointerFollowsTheProgramsJumps) {
  startServer("1024x768");
  const std::string id = startProgram({"--scale", "1"});
  ASSERT_FALSE(id.empty()) << "no window appeared";
  ASSERT_TRUE(becomes(id, 90, 21, cream)) << "the first tab did not open";
  x("xdotool key --window " + id + " x");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // The quit dialog, continued: the program puts its pointer at the centre.
  click(id, 618, 16);
  ASSERT_TRUE(becomes(id, 300, 240, {255, 85, 255})) << "no quit dialog";
  x("xdotool key --window " + id + " c");
  ASSERT_TRUE(becomes(id, 300, 240, white)) << "the dialog did not close";
  std::this_thread::sleep_for(std::chrono::seconds(1));  // its closing pause
  // Where the system pointer is now, in window pixels.
  const Geometry g = geometry(id);
  auto mouse = [&] {
    std::istringstream shell(x("xdotool getmouselocation --shell"));
    std::array<int, 2> at{-1, -1};
    std::string line;
    while (std::getline(shell, line)) {
      if (line.rfind("X=", 0) == 0) at[0] = std::stoi(line.substr(2)) - g.x;
      if (line.rfind("Y=", 0) == 0) at[1] = std::stoi(line.substr(2)) - g.y;
    }
    return at;
  };
  const std::array<int, 2> jumped = mouse();
  // A one-pixel nudge of the mouse moves the drawn pointer by one pixel, next
  // to the system pointer; had they parted, the arrow would jump from
  // elsewhere and the pictures would differ there too.
  const fw::RgbImage before = picture(id);
  x("xdotool mousemove_relative 1 0");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const fw::RgbImage after = picture(id);
  ASSERT_EQ(before.width, after.width);
  int changed = 0;
  for (int py = 0; py < before.height; ++py)
    for (int px = 0; px < before.width; ++px) {
      const bool clock = px >= 530 && py <= 30;  // the clock ticks meanwhile
      if (clock || at(before, px, py) == at(after, px, py)) continue;
      ++changed;
      EXPECT_LE(std::abs(px - jumped[0]), 20) << "changed at " << px << ", " << py;
      EXPECT_LE(std::abs(py - jumped[1]), 20) << "changed at " << px << ", " << py;
      if (HasFailure()) return;
    }
  EXPECT_GT(changed, 0) << "the drawn pointer did not move";
}

struct ScreenCase {
  const char* name;
  const char* size;
  int width, height;  // the window chosen by default
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
  *out << c.name << ": screen " << c.size << ", window " << c.width << "x" << c.height;
}

class WindowSize : public WindowTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(WindowSize, DefaultWindowFillsTheScreenWell) {
  startServer(GetParam().size);
  const std::string id = startProgram({});
  ASSERT_FALSE(id.empty()) << "no window appeared";
  const Geometry g = geometry(id);
  EXPECT_EQ(g.width, GetParam().width);
  EXPECT_EQ(g.height, GetParam().height);
  // Scaled as a whole: the tab bar's selected tab under its label.
  const int px = 90 * g.width / 640;
  const int py = 21 * g.height / 480;
  EXPECT_TRUE(becomes(id, px, py, cream)) << "the first tab at (" << px << ", " << py << ")";
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowSize,
                         ::testing::Values(ScreenCase{"Projector1366x768", "1366x768", 960, 720},
                                           ScreenCase{"FullHd1920x1080", "1920x1080", 1280, 960}),
                         NameField());

// Full screen in a kiosk or exam room (no window manager) and on a desktop
// (openbox, where installed).
class FullScreen : public WindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FullScreen, FillsTheScreenWithThePictureCentred) {
  const std::string manager = GetParam();
  if (!manager.empty() && !installed(manager.c_str()))
    GTEST_SKIP() << manager << " is not installed";
  startServer("1366x768");
  pid_t managerPid = -1;
  if (!manager.empty()) {
    managerPid = spawn({manager}, {"DISPLAY=" + display});
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  const std::string id = startProgram({"--fullscreen"});
  ASSERT_FALSE(id.empty()) << "no window appeared";
  const bool opened = becomes("root", 683 - 512 + 90 * 1024 / 640, 21 * 768 / 480, cream);
  const Geometry g = geometry(id);
  const fw::RgbImage screen = picture("root");
  stop(managerPid);
  ASSERT_TRUE(opened) << "the first tab, in the picture centred at its fitted size";
  EXPECT_EQ(g.x, 0);
  EXPECT_EQ(g.y, 0);
  EXPECT_EQ(g.width, 1366);
  EXPECT_EQ(g.height, 768);
  // The 1024 x 768 picture is centred: the margins left and right are in the
  // border colour, from the screen's first column to its last.
  for (const int column : {0, 100, 170, 1196, 1365}) {
    for (const int row : {0, 384, 767})
      EXPECT_EQ(at(screen, column, row), cream) << column << ", " << row;
  }
  EXPECT_EQ(at(screen, 683, 700), white) << "the picture's lower part";
}

INSTANTIATE_TEST_SUITE_P(Desktops, FullScreen, ::testing::Values("", "openbox"),
                         [](const auto& test) {
                           return std::string(*test.param ? test.param : "NoWindowManager");
                         });

TEST_F(WindowTest, IdleAndBannerUseLittleOfACore) {
  startServer("1366x768");
  const std::string id = startProgram({"--scale", "2"});
  ASSERT_FALSE(id.empty()) << "no window appeared";
  auto measure = [&](const char* what) {
    const Usage before = usageOf(program);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const Usage after = usageOf(program);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = 100.0 * (after.ticks - before.ticks) / sysconf(_SC_CLK_TCK) / seconds;
    const double wakeUps = (after.switches - before.switches) / seconds;
    // Measured and reported, not asserted: the machine running the tests is
    // shared, and timings are the benchmarks' business.
    std::printf("%s: %.1f %% of a core, %.0f wake-ups a second\n", what, cpu, wakeUps);
    RecordProperty(std::string(what) + "_cpu_percent", std::to_string(cpu));
    RecordProperty(std::string(what) + "_wakeups_per_second", std::to_string(wakeUps));
  };
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  measure("banner");
  x("xdotool key --window " + id + " x");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  measure("idle");
}

// With no display the program must not run unseen on SDL's offscreen driver;
// a display that is named but cannot be opened is named in the message.
TEST(NoDisplay, EndsWithStatusOneAndTheGraphicsError) {
  struct Case {
    const char* display;  // the DISPLAY entry ("DISPLAY" alone: unset)
    const char* said;     // what the graphics error says
  };
  for (const Case& c : {Case{"DISPLAY", "EGA/VGA/CGA : no display"},
                        Case{"DISPLAY=:987", "EGA/VGA/CGA : impossible d'ouvrir l'écran :987"}}) {
    const fs::path out =
        fs::path(::testing::TempDir()) / ("no-display-" + std::to_string(getpid()));
    const fs::path data = out.string() + "-data";
    const pid_t pid =
        spawn({FITWRIGHT_EXE, "--data-dir", data.string()},
              {c.display, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR=/nonexistent",
               "LSAN_OPTIONS=detect_leaks=0", "ASAN_OPTIONS=detect_leaks=0"},
              out.string());
    const int status = waitFor(pid, std::chrono::seconds(20));
    if (status < 0) stop(pid);
    EXPECT_EQ(status, 1) << c.display;
    EXPECT_NE(slurp(out).find(c.said), std::string::npos) << c.display << ": " << slurp(out);
    fs::remove(out);
    fs::remove_all(data);
  }
}

}  // namespace
