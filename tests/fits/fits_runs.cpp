#include "tests/fits/fits_runs.h"

#include <unistd.h>

#include <array>
#include <filesystem>

namespace fw::test {

HeadlessRun runScript(const std::string& script, const std::string& databaseDir) {
  HeadlessRunOptions options;
  options.executable = FITWRIGHT_EXE;
  options.databaseDir = databaseDir.empty() ? std::string(FITWRIGHT_SHIPPED_DATA_DIR) : databaseDir;
  options.script = script;
  HeadlessRun run = runHeadless(options);
  // A non-fatal check: the run is still returned, so the caller's own checks go on after a bad
  // exit.
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  return run;
}

std::vector<TraceLine> textsAt(const HeadlessRun& run, const std::string& text, int x, int y) {
  std::vector<TraceLine> found;
  for (const TraceLine& line : run.trace)
    if (line.text == text && line.x == x && line.y == y) found.push_back(line);
  return found;
}

std::vector<TraceLine> linesAt(const HeadlessRun& run, int x, int y) {
  std::vector<TraceLine> found;
  for (const TraceLine& line : run.trace)
    if (line.x == x && line.y == y) found.push_back(line);
  return found;
}

std::string lastTextAt(const HeadlessRun& run, int x, int y, int colour) {
  // Each match overwrites the one before, so the latest drawing wins.
  std::string text;
  for (const TraceLine& line : run.trace)
    if (line.x == x && line.y == y && line.colour == colour) text = line.text;
  return text;
}

std::vector<TraceLine> after(const std::vector<TraceLine>& lines, long long ms) {
  std::vector<TraceLine> found;
  for (const TraceLine& line : lines)
    if (line.ms >= ms) found.push_back(line);
  return found;
}

int colourAt(const RgbImage& image, int x, int y) {
  const std::array<std::uint8_t, 3> rgb = rgbAt(image, x, y);
  // The match is exact, with no tolerance: {32, 32, 32} gives 3, one step off in any channel does
  // not.
  for (int index = 0; index < 16; ++index) {
    std::array<std::uint8_t, 3> want = rgbOf(index);
    if (index == 7) want = {251, 251, 121};
    if (index == 3) want = {32, 32, 32};
    if (rgb == want) return index;
  }
  return -1;
}

std::string clicks(int x, int y, int count) {
  std::string script;
  for (int i = 0; i < count; ++i)
    script += "click " + std::to_string(x) + " " + std::to_string(y) + "\nwait 250\n";
  return script;
}

SmallDatabase::SmallDatabase(const std::vector<PositionTable>& tables) {
  static int serial = 0;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("fits_db." + std::to_string(getpid()) + "." + std::to_string(++serial));
  std::filesystem::create_directories(dir);
  dir_ = dir.string();
  EXPECT_EQ(writeImage(dir_, buildImage(tables)).error(), "");
}

SmallDatabase::~SmallDatabase() {
  // With an error code remove_all reports failure instead of throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

PositionTable flatPosition(const std::string& name, double upperUm, double lowerUm) {
  PositionTable position;
  position.name = name;
  for (int r = 1; r <= sizeRangeCount; ++r) {
    position.table.upper[r] = upperUm;
    position.table.lower[r] = lowerUm;
  }
  return position;
}

}  // namespace fw::test
