/*
 * Runs programs as child processes and waits for them against a steady clock, so that a hanging
 * program cannot hold up a timed wait for good. A pid from starting a process goes to the waiting
 * or the stopping function; whichever sees the process end also reaps it, and the pid must not be
 * used after that. The virtual screen's server is such a pid as well: the caller has to stop it,
 * even when the display came back empty.
 */
#include "tests/support/processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace fw::test {

using Clock = std::chrono::steady_clock;

bool installed(const char* program) {
  const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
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

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& outPath, const std::string& errPath) {
  const pid_t pid = fork();
  if (pid == 0) {
    for (const std::string& entry : environment) {
      // putenv keeps the pointer, not a copy; the strings live in the child's memory until exec,
      // so that is enough.
      if (entry.find('=') == std::string::npos)
        unsetenv(entry.c_str());
      else
        putenv(const_cast<char*>(entry.c_str()));
    }
    const int in = open("/dev/null", O_RDONLY);
    const int out = outPath.empty() ? open("/dev/null", O_WRONLY)
                                    : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err =
        errPath.empty() ? out : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // _exit skips the exit handlers and stdio buffers inherited from the test. waitFor then shows
    // 126 for a failed redirection and 127 for a program that could not be started.
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

int waitFor(pid_t pid, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    int status = 0;
    // WNOHANG gives 0 while the process runs, so it is asked again every 50 ms.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // A result of 0 or more means waitFor has already reaped the process. SIGKILL cannot be caught,
  // so the second wait needs no deadline.
  if (waitFor(pid, std::chrono::seconds(5)) < 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

VirtualScreen startVirtualScreen(const std::string& size) {
  VirtualScreen screen;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return screen;
  screen.server = fork();
  if (screen.server == 0) {
    close(pipeFds[0]);
    // The pipe's write end becomes descriptor 3, the number given to -displayfd below.
    dup2(pipeFds[1], 3);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, STDOUT_FILENO);
      dup2(devnull, STDERR_FILENO);
    }
    const std::string depth = size + "x24";
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", depth.c_str(), "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's copy closed, a server that dies ends the read at once instead of using up
  // the 20 s.
  close(pipeFds[1]);
  std::string number;
  pollfd readable{pipeFds[0], POLLIN, 0};
  const auto end = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < end && number.find('\n') == std::string::npos) {
    // Waiting in slices of 200 ms keeps the deadline checked. The number may come in pieces, so
    // reading goes on to the newline: "9", then "9\n", gives ":99".
    if (poll(&readable, 1, 200) <= 0) continue;
    char buffer[32];
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeFds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (!number.empty()) screen.display = ":" + number;
  return screen;
}

}  // namespace fw::test
