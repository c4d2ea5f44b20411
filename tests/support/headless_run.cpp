// Subprocess runs of a headless program.
#include "tests/support/headless_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fw::test {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a run that wrote no trace simply ends up
// with no trace lines and no boxes.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The files named by the script's shot lines, in order.
std::vector<std::string> shotNames(const std::string& script) {
  std::vector<std::string> names;
  std::istringstream lines(script);
  std::string line;
  while (std::getline(lines, line)) {
    // Blanks around the name are dropped, and so is the "\r" of a script with Windows line ends: "
    // shot a.png \r" gives "a.png".
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 5, "shot ") != 0) continue;
    std::string name = line.substr(start + 5);
    while (!name.empty() && (name.back() == '\r' || name.back() == ' ' || name.back() == '\t')) {
      name.pop_back();
    }
    const std::size_t first = name.find_first_not_of(" \t");
    // A shot line with nothing but blanks after the word names no file and adds no entry.
    if (first != std::string::npos) names.push_back(name.substr(first));
  }
  return names;
}

}  // namespace

WorkDir::WorkDir() {
  const char* base = std::getenv("TMPDIR");
  // mkdtemp replaces the six X in place, so the string must be writable; afterwards it holds the
  // real folder name. An empty TMPDIR counts as unset.
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/fitwright-run-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
  }
  path_ = pattern;
}

WorkDir::~WorkDir() {
  const char* keep = std::getenv("FITWRIGHT_KEEP_RUNS");
  if (keep != nullptr && std::string(keep) == "1") return;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::vector<TraceLine> parseTrace(const std::string& text) {
  std::vector<TraceLine> result;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    TraceLine entry;
    int consumed = 0;
    // Seven converted numbers are required; %n does not add to the count. A box line stops at the
    // word "box" with one conversion and is skipped.
    if (std::sscanf(line.c_str(), "%lld %d %d %d %d %d %d %n", &entry.ms, &entry.x, &entry.y,
                    &entry.colour, &entry.font, &entry.direction, &entry.size, &consumed) < 7) {
      continue;
    }
    // Exactly one space separates the size from the text, which may itself
    // begin with spaces: count seven fields and their separators.
    std::size_t position = 0;
    // In "5 10 20 7 0 0 1  Hi" the seventh separator is at index 15, so the text starts at 16 and
    // keeps its own leading space: " Hi". A line that ends right after the size gets an empty
    // text.
    for (int field = 0; field < 7 && position != std::string::npos; ++field) {
      position = line.find(' ', position);
      if (position != std::string::npos) ++position;
    }
    entry.text = position == std::string::npos ? std::string() : line.substr(position);
    result.push_back(std::move(entry));
  }
  return result;
}

std::vector<TraceBox> parseTraceBoxes(const std::string& text) {
  std::vector<TraceBox> result;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    TraceBox box;
    // The literal "box" must match before the eight coordinates are read, so a text line yields
    // one conversion instead of nine.
    if (std::sscanf(line.c_str(), "%lld box %d %d %d %d %d %d %d %d", &box.ms, &box.x1, &box.y1,
                    &box.x2, &box.y2, &box.ix1, &box.iy1, &box.ix2, &box.iy2) == 9) {
      result.push_back(box);
    }
  }
  return result;
}

std::vector<TraceLine> HeadlessRun::traceWithText(const std::string& text, bool exact) const {
  std::vector<TraceLine> found;
  for (const TraceLine& line : trace) {
    // With exact off, an empty search text matches every line.
    if (exact ? line.text == text : line.text.find(text) != std::string::npos) {
      found.push_back(line);
    }
  }
  return found;
}

HeadlessRun runHeadless(const HeadlessRunOptions& options) {
  HeadlessRun run;
  run.workDir = std::make_shared<WorkDir>();
  const std::string dir = run.workDir->path();
  if (!options.databaseDir.empty()) {
    for (const char* name : {"norme.ind", "norme.dat"}) {
      std::error_code error;
      fs::copy_file(fs::path(options.databaseDir) / name, fs::path(dir) / name,
                    fs::copy_options::overwrite_existing, error);
      if (error) {
        run.stderrText = "cannot copy " + (fs::path(options.databaseDir) / name).string() + ": " +
                         error.message();
        return run;
      }
    }
  }
  writeFile(dir + "/script.txt", options.script);
  for (const auto& [name, contents] : options.files) {
    const fs::path path = fs::path(dir) / name;
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    writeFile(path.string(), contents);
  }
  std::vector<std::pair<std::string, std::string>> environment = {
      {"XDG_CONFIG_HOME", dir + "/config"},
      {"FITWRIGHT_ADMIN_CONFIG", dir + "/admin.conf"},
      {"XDG_DATA_HOME", dir + "/share"},
      {"FITWRIGHT_HIGH_CONTRAST", ""}};
  environment.insert(environment.end(), options.environment.begin(), options.environment.end());

  std::vector<std::string> args = {options.executable, "--headless", "script.txt", "--trace",
                                   "trace.txt"};
  if (!options.startTime.empty()) {
    args.push_back("--start");
    args.push_back(options.startTime);
  }
  args.insert(args.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const std::string outPath = dir + "/stdout.txt";
  const std::string errPath = dir + "/stderr.txt";
  const pid_t child = fork();
  if (child < 0) {
    run.stderrText = "fork: " + std::string(std::strerror(errno));
    return run;
  }
  if (child == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : environment) {
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    close(out);
    close(err);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The child is reaped as soon as it ends; past the timeout it is killed so a
  // hung program fails its test instead of stalling the suite.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  int status = 0;
  bool timedOut = false;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status)) {
    run.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.exitStatus = 128 + WTERMSIG(status);
  }
  run.stdoutText = readFile(outPath);
  run.stderrText = readFile(errPath);
  if (timedOut)
    run.stderrText += "\n[killed after " + std::to_string(options.timeoutSeconds) + " s]\n";
  const std::string traceText = readFile(dir + "/trace.txt");
  run.trace = parseTrace(traceText);
  run.boxes = parseTraceBoxes(traceText);
  for (const std::string& name : shotNames(options.script)) {
    run.shots.push_back(fs::path(name).is_absolute() ? name : dir + "/" + name);
  }
  return run;
}

}  // namespace fw::test
