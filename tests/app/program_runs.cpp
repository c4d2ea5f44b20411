// Subprocess runs for the deployment tests.
#include "tests/app/program_runs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fw::test {

namespace fs = std::filesystem;

// Runs a program as a child process in a chosen folder, collects its status and both output
// streams, and builds table files that differ from the shipped ones in one value. The child writes
// into two temporary files, which are read back only after it has been reaped, so a long output
// cannot block it as a full pipe would. The table builder uses the same run: it edits the CSV
// text, has the database tool build from it, then dates the results. A file that cannot be opened
// reads as empty text.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void writeText(const std::string& path, const std::string& text) {
  // Keeps create_directories from throwing, for instance on the empty parent path of a bare file
  // name.
  std::error_code ignored;
  fs::create_directories(fs::path(path).parent_path(), ignored);
  std::ofstream out(path, std::ios::binary);
  out << text;
}

ProgramRun runIn(const std::string& folder, const std::vector<std::string>& argv,
                 const Environment& environment) {
  ProgramRun run;
  Environment all = {{"XDG_CONFIG_HOME", folder + "/config"},
                     {"FITWRIGHT_ADMIN_CONFIG", folder + "/admin.conf"},
                     {"XDG_DATA_HOME", folder + "/share"}};
  // The caller's entries follow the defaults and are applied in order, so for a repeated name the
  // caller's value wins.
  all.insert(all.end(), environment.begin(), environment.end());
  char outPattern[] = "/tmp/fitwright-out-XXXXXX";
  char errPattern[] = "/tmp/fitwright-err-XXXXXX";
  const int out = mkstemp(outPattern);
  const int err = mkstemp(errPattern);
  if (out < 0 || err < 0) return run;
  const pid_t child = fork();
  if (child == 0) {
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    const int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, STDIN_FILENO);
    if (chdir(folder.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : all) {
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // _exit leaves the test process's copied stdio buffers and exit handlers alone. Status 127
    // means that execv failed, 126 that the folder could not be entered.
    _exit(127);
  }
  // A safety net against a hung program, not a timing check.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  int status = 0;
  for (;;) {
    if (waitpid(child, &status, WNOHANG) == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  // A child killed at the deadline gives 128 + 9 = 137.
  if (WIFSIGNALED(status)) run.exitStatus = 128 + WTERMSIG(status);
  close(out);
  close(err);
  run.stdoutText = readText(outPattern);
  run.stderrText = readText(errPattern);
  unlink(outPattern);
  unlink(errPattern);
  return run;
}

void buildVariant(const std::string& dir, int variant, long ageSeconds) {
  std::string csv = readText(FITWRIGHT_LIMITS_CSV);
  const std::string row = "\nA10,0,3,310,270\n";
  const std::size_t at = csv.find(row);
  ASSERT_NE(at, std::string::npos) << "the shipped CSV changed: pick another row";
  // Variant 5, for example, turns 310 into 315.
  csv.replace(at, row.size(), "\nA10,0,3," + std::to_string(310 + variant) + ",270\n");
  fs::create_directories(dir);
  writeText(dir + "/limits.csv", csv);
  const ProgramRun built =
      runIn(dir, {FITWRIGHT_DB_TOOL, "build", "--shipped-set", dir + "/limits.csv", dir});
  ASSERT_EQ(built.exitStatus, 0) << built.stderrText;
  fs::remove(dir + "/limits.csv");
  // A negative ageSeconds dates both files in the past.
  const auto when = fs::file_time_type::clock::now() + std::chrono::seconds(ageSeconds);
  for (const char* name : {"norme.ind", "norme.dat"}) fs::last_write_time(dir + "/" + name, when);
}

}  // namespace fw::test
