// Several real programs on one data folder, driven headless: a copy paused
// (SIGSTOP) while another stores or deletes, then resumed to list, store or
// quit; two stores started at once, again and again; a folder and files that
// the user may not write; a class-group folder used by two students. After
// each: every rule of `fitwright-db check` holds, no table is lost or changed
// but the ones stored, and every copy's listing shows the final lists.
//
// A copy waits at a chosen point of its script on a "shot" into a FIFO: the
// write blocks until the test reads the FIFO, so the copy cannot go on before
// the test lets it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/full_database.h"
#include "tests/support/headless_run.h"
#include "tests/support/test_names.h"
#include "tolerances/tables.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t firstStudent = 61001;  // unused ids, given to the programs with setpriv
constexpr uid_t secondStudent = 61002;
constexpr gid_t classGroup = 61000;

// Scripts (the same steps as the editor's screen tests).
const std::string toEditor = "wait 100\nclick 620 470\nwait 300\nclick 260 15\nwait 300\n";
const std::string unlock = "click 475 355\nwait 200\ntype kiwa\nkey Enter\nwait 300\n";
const std::string quit = "key Esc\nwait 400\nkey q\nwait 400\n";
const std::string boreButton = "click 150 355\nwait 700\n";
const std::string suite = "click 225 355\nwait 700\n";
const std::string validate = "click 278 206\nwait 400\n";
const std::string remove = "click 278 176\nwait 400\nclick 278 176\nwait 400\n";

std::string typeField(const std::string& text) {
  return "type " + text + "\nkey Enter\nwait " + std::to_string(150 * (text.size() + 1) + 200) +
         "\n";
}

// A new bore typed whole: every upper deviation `upper`, every lower 0.
std::string storeNewBore(const std::string& name, int upper) {
  std::string script = toEditor + unlock + typeField(name) + "wait 300\nclick 76 123\nwait 200\n";
  for (int k = 0; k < 13; ++k) script += typeField(std::to_string(upper + k)) + typeField("0");
  return script + "wait 300\n" + validate;
}

std::string deletePosition(const std::string& name) {
  return toEditor + unlock + typeField(name) + "wait 300\n" + remove;
}
// The same after an entry of this run: the code is not asked again.
std::string thenStore(const std::string& name, int upper) {
  std::string script =
      "click 475 355\nwait 300\n" + typeField(name) + "wait 300\nclick 76 123\nwait 200\n";
  for (int k = 0; k < 13; ++k) script += typeField(std::to_string(upper + k)) + typeField("0");
  return script + "wait 300\n" + validate;
}
std::string thenDelete(const std::string& name) {
  return "click 475 355\nwait 300\n" + typeField(name) + "wait 300\n" + remove;
}

// Every bore page of the listing (121 to 130 bores: ten pages; one more
// "Suite" would be the "Arbre ?" button).
std::string listBores() {
  std::string script = boreButton;
  for (int i = 0; i < 9; ++i) script += suite;
  return script;
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a command, its standard output and error caught.
struct ToolResult {
  int status = -1;
  std::string output;
};
ToolResult tool(const std::string& command) {
  const std::string out = fs::temp_directory_path() / ("fw-shared-" + std::to_string(getpid()));
  const int status = std::system((command + " > " + out + " 2>&1").c_str());
  ToolResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(out)};
  fs::remove(out);
  return result;
}
ToolResult dbTool(const std::string& command, const std::string& dir) {
  return tool(std::string(FITWRIGHT_DB_TOOL) + " " + command + " " + dir);
}

// The positions of a dump, one line per position: name and its 13 rows.
std::map<std::string, std::string> tablesOf(const std::string& dir) {
  const ToolResult dump = dbTool("dump", dir);
  EXPECT_EQ(dump.status, 0) << dump.output;
  std::map<std::string, std::string> tables;
  std::istringstream lines(dump.output);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    const std::string name = line.substr(0, line.find(','));
    tables[name] += line + "\n";
  }
  return tables;
}

// One running copy of the program on the shared folder.
class Copy {
 public:
  // `user` 0: this test's own user; otherwise run through setpriv as that
  // user, with `groups` as its supplementary groups.
  Copy(const std::string& dataDir, const std::string& script, uid_t user = 0,
       std::vector<gid_t> groups = {})
      : runDir_(std::make_shared<WorkDir>()) {
    ::chmod(runDir_->path().c_str(), 0777);
    std::ofstream(runDir_->path() + "/script.txt") << script;
    std::vector<std::string> args;
    if (user != 0) {
      std::string groupList;
      for (const gid_t g : groups) groupList += (groupList.empty() ? "" : ",") + std::to_string(g);
      args = {"setpriv", "--reuid=" + std::to_string(user), "--regid=" + std::to_string(user),
              groups.empty() ? "--clear-groups" : "--groups=" + groupList, "--"};
    }
    for (const std::string& a :
         {std::string(FITWRIGHT_EXE), std::string("--headless"), runDir_->path() + "/script.txt",
          std::string("--trace"), runDir_->path() + "/trace.txt", std::string("--data-dir"),
          dataDir})
      args.push_back(a);
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(runDir_->path().c_str()) != 0) std::_Exit(126);
      const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
      const int out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
      ::dup2(err, 2);
      ::dup2(out, 1);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      std::_Exit(127);
    }
  }
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;
  ~Copy() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // The FIFO a "shot" of the script waits on; make it before the copy gets there.
  std::string pausePoint(const std::string& name) {
    const std::string path = runDir_->path() + "/" + name;
    ::mkfifo(path.c_str(), 0666);
    return path;
  }
  // Waits until the copy writes into the FIFO (it is then held there), or ends.
  bool waitUntilHeld(const std::string& fifo) {
    (void)fifo;
    for (int i = 0; i < 12000; ++i) {
      if (blockedInFifo()) return true;
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  void pause() { ::kill(pid_, SIGSTOP); }
  void resume() { ::kill(pid_, SIGCONT); }
  // Whether the copy is stopped now (state T of /proc/PID/stat).
  bool stopped() const {
    const std::string stat = readText("/proc/" + std::to_string(pid_) + "/stat");
    const std::size_t end = stat.rfind(')');
    return end != std::string::npos && stat.size() > end + 2 && stat[end + 2] == 'T';
  }
  // Whether the copy has ended (reaped here), without waiting.
  bool ended() {
    int status = 0;
    if (!ended_ && ::waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return ended_;
  }
  std::string tracePath() const { return runDir_->path() + "/trace.txt"; }
  // Lets the copy through the FIFO: reads the picture it writes there.
  void release(const std::string& fifo) {
    const int fd = ::open(fifo.c_str(), O_RDONLY);
    char buffer[65536];
    while (fd >= 0 && ::read(fd, buffer, sizeof buffer) > 0) {
    }
    if (fd >= 0) ::close(fd);
  }
  // Waits for the end of the run; its exit status.
  int finish() {
    if (!ended_) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
      ended_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return status_;
  }
  std::vector<TraceLine> trace() const {
    return parseTrace(readText(runDir_->path() + "/trace.txt"));
  }
  std::string errors() const { return readText(runDir_->path() + "/stderr.txt"); }

 private:
  // The copy is blocked opening the FIFO for writing: the kernel's wait for
  // the other end of a FIFO, or (where the wait channel is hidden) an openat
  // system call that does not return.
  bool blockedInFifo() const {
    const std::string proc = "/proc/" + std::to_string(pid_);
    const std::string channel = readText(proc + "/wchan");
    if (channel.find("partner") != std::string::npos || channel.find("fifo") != std::string::npos)
      return true;
    const std::string call = readText(proc + "/syscall");
    return (channel.empty() || channel == "0") && call.rfind("257 ", 0) == 0;
  }

  std::shared_ptr<WorkDir> runDir_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = -1;
};

// The bore names a copy's listing showed last (at x 22 in blue, 13 a page).
std::set<std::string> listedBores(const Copy& copy) {
  std::set<std::string> names;
  for (const TraceLine& t : copy.trace())
    if (t.x == 22 && t.colour == 1 && t.y < 345) names.insert(t.text);
  return names;
}

std::set<std::string> boreNamesOf(const std::map<std::string, std::string>& tables) {
  std::set<std::string> names;
  for (const auto& [name, rows] : tables)
    if (!name.empty() && name[0] >= 'A' && name[0] <= '_') names.insert(name);
  return names;
}

// The names one set has and the other has not, for messages.
std::string differences(const std::set<std::string>& shown, const std::set<std::string>& stored) {
  std::string text;
  for (const std::string& name : shown)
    if (stored.count(name) == 0) text += " shown but not stored: " + name;
  for (const std::string& name : stored)
    if (shown.count(name) == 0) text += " stored but not shown: " + name;
  return text;
}

class SharedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(folder_.path().c_str(), 0777);
    for (const char* name : {"norme.ind", "norme.dat"})
      fs::copy_file(fs::path(FITWRIGHT_SHIPPED_DATA_DIR) / name, fs::path(folder_.path()) / name);
    shipped_ = tablesOf(FITWRIGHT_SHIPPED_DATA_DIR);
  }
  const std::string& folder() const { return folder_.path(); }

  // Every rule holds (a warning fails too: each scenario ends in sound files),
  // and the tables are the shipped ones with `stored` added and `removed` gone;
  // `changed` names tables that may differ.
  void expectFinalTables(const std::vector<std::string>& stored,
                         const std::vector<std::string>& removed, const std::string& where) {
    const ToolResult check = dbTool("check", folder());
    EXPECT_EQ(check.status, 0) << where << ": " << check.output;
    EXPECT_EQ(check.output.find("warning"), std::string::npos) << where << ": " << check.output;
    std::map<std::string, std::string> expected = shipped_;
    for (const std::string& name : removed) expected.erase(name);
    const std::map<std::string, std::string> now = tablesOf(folder());
    for (const std::string& name : stored) {
      EXPECT_EQ(now.count(name), 1u) << where << ": " << name << " is missing";
      expected[name] = now.count(name) ? now.at(name) : "";
    }
    for (const auto& [name, rows] : expected) {
      const auto found = now.find(name);
      if (found == now.end())
        ADD_FAILURE() << where << ": " << name << " was lost";
      else if (found->second != rows)
        ADD_FAILURE() << where << ": " << name << " changed:\n" << found->second;
    }
    for (const auto& [name, rows] : now)
      if (expected.count(name) == 0) ADD_FAILURE() << where << ": " << name << " appeared";
  }

  std::map<std::string, std::string> shipped_;

 private:
  WorkDir folder_;
};

TEST_F(SharedFolder, PausedCopyListsWhatAnotherStoredAndDeleted) {
  Copy reader(folder(), toEditor + "shot PAUSE\n" + listBores() + quit);
  const std::string fifo = reader.pausePoint("PAUSE");
  ASSERT_TRUE(reader.waitUntilHeld(fifo)) << reader.errors();
  reader.pause();
  Copy writer(folder(), storeNewBore("H14", 250) + thenDelete("A9") + quit);
  EXPECT_EQ(writer.finish(), 0) << writer.errors();
  reader.resume();
  reader.release(fifo);
  EXPECT_EQ(reader.finish(), 0) << reader.errors();
  expectFinalTables({"H14"}, {"A9"}, "after the store and delete");
  const std::set<std::string> listed = listedBores(reader);
  EXPECT_EQ(differences(listed, boreNamesOf(tablesOf(folder()))), "");
  EXPECT_EQ(listed.count("H14"), 1u);
  EXPECT_EQ(listed.count("A9"), 0u);
}

TEST_F(SharedFolder, PausedCopyStoresAfterAnotherStoreAndKeepsBoth) {
  Copy late(folder(), toEditor + "shot PAUSE\n" + storeNewBore("H15", 300) + listBores() + quit);
  const std::string fifo = late.pausePoint("PAUSE");
  ASSERT_TRUE(late.waitUntilHeld(fifo)) << late.errors();
  late.pause();
  Copy early(folder(), storeNewBore("H14", 250) + quit);
  EXPECT_EQ(early.finish(), 0) << early.errors();
  late.resume();
  late.release(fifo);
  EXPECT_EQ(late.finish(), 0) << late.errors();
  expectFinalTables({"H14", "H15"}, {}, "after both stores");
  EXPECT_EQ(differences(listedBores(late), boreNamesOf(tablesOf(folder()))), "");
}

// Whether a write lock is held on the file of that inode now (/proc/locks;
// waiters, marked "->", do not count).
bool writeLocked(ino_t inode) {
  std::istringstream lines(readText("/proc/locks"));
  const std::string tail = ":" + std::to_string(inode) + " ";
  std::string line;
  while (std::getline(lines, line))
    if (line.find("->") == std::string::npos && line.find(" WRITE ") != std::string::npos &&
        line.find(tail) != std::string::npos)
      return true;
  return false;
}

// Stops the copy while it holds the write lock of "norme.dat" (inside one of
// its stores): true once it is stopped with the lock held; false when it
// ended first.
bool stopInsideAStore(Copy& copy, const std::string& folder) {
  struct stat info {};
  if (::stat((folder + "/norme.dat").c_str(), &info) != 0) return false;
  while (!copy.ended()) {
    if (!writeLocked(info.st_ino)) continue;
    copy.pause();
    while (!copy.stopped() && !copy.ended())
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (writeLocked(info.st_ino)) return true;
    copy.resume();
  }
  return false;
}

// A copy stopped inside a store (a suspended laptop, a debugger) holds the
// tables: another copy says so on its screen within 3 s instead of waiting
// unseen, can quit at once (writing nothing), and a third completes its own
// store by itself once the stopped one goes on and finishes.
TEST_F(SharedFolder, CopyStoppedInsideAStoreIsWaitedForOnScreen) {
  std::string script = storeNewBore("H20", 200);
  std::vector<std::string> stored = {"H20"};
  for (int k = 21; k < 60; ++k) {
    script += thenStore("H" + std::to_string(k), 200 + k);
    stored.push_back("H" + std::to_string(k));
  }
  Copy stopped(folder(), script + quit);
  ASSERT_TRUE(stopInsideAStore(stopped, folder())) << "no store was caught: " << stopped.errors();
  const auto filesNow = [&] {
    return readText(folder() + "/norme.dat") + readText(folder() + "/norme.ind");
  };
  const std::string filesWhileStopped = filesNow();

  const std::string busy = "Tables occupées par un autre poste...";
  const auto start = std::chrono::steady_clock::now();
  Copy quitting(folder(), "wait 2600\nkey Esc\nwait 400\n");
  Copy waiting(folder(), "wait 20000\n" + storeNewBore("H15", 300) + quit);
  bool shown = false;
  while (!shown && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
    shown = readText(quitting.tracePath()).find(busy) != std::string::npos;
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(shown) << "no notice within 3 s: " << quitting.errors();
  EXPECT_EQ(quitting.finish(), 0) << quitting.errors();
  EXPECT_EQ(filesNow(), filesWhileStopped) << "the copy that quit wrote to the tables";
  EXPECT_NE(readText(waiting.tracePath()).find(busy), std::string::npos);

  stopped.resume();
  EXPECT_EQ(stopped.finish(), 0) << stopped.errors();
  EXPECT_EQ(waiting.finish(), 0) << waiting.errors();
  stored.push_back("H15");
  expectFinalTables(stored, {}, "after the stopped copy went on");
}

TEST_F(SharedFolder, PausedCopyQuitsAfterAnotherDeleteWithoutAStaleHeader) {
  Copy idle(folder(), toEditor + "shot PAUSE\n" + quit);
  const std::string fifo = idle.pausePoint("PAUSE");
  ASSERT_TRUE(idle.waitUntilHeld(fifo)) << idle.errors();
  idle.pause();
  Copy remover(folder(), deletePosition("A9") + thenDelete("g6") + quit);
  EXPECT_EQ(remover.finish(), 0) << remover.errors();
  idle.resume();
  idle.release(fifo);
  EXPECT_EQ(idle.finish(), 0) << idle.errors();
  // Its quit wrote the header again: the two freed records stay free.
  expectFinalTables({}, {"A9", "g6"}, "after the delete and the other's quit");
}

TEST_F(SharedFolder, TwoStoresStartedAtOnceBothLand) {
  for (int trial = 1; trial <= 6; ++trial) {
    const std::string where = "trial " + std::to_string(trial);
    if (trial > 1) {  // a fresh copy of the shipped files for each trial
      for (const char* name : {"norme.ind", "norme.dat"}) fs::remove(fs::path(folder()) / name);
      SetUp();
    }
    {
      Copy a(folder(), storeNewBore("H14", 250) + quit);
      Copy b(folder(), storeNewBore("H15", 300) + quit);
      EXPECT_EQ(a.finish(), 0) << where << ": " << a.errors();
      EXPECT_EQ(b.finish(), 0) << where << ": " << b.errors();
    }
    expectFinalTables({"H14", "H15"}, {}, where);
    const std::map<std::string, std::string> now = tablesOf(folder());
    // Each name holds its own table, not the other's.
    EXPECT_NE(now.at("H14").find(",250,0"), std::string::npos) << where;
    EXPECT_NE(now.at("H15").find(",300,0"), std::string::npos) << where;
  }
}

bool canDropPrivileges() {
  return ::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) == 0;
}

struct ReadOnlyCase {
  const char* label;
  unsigned folderMode;
  unsigned fileMode;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) {
  *out << c.label << ": folder mode " << std::oct << c.folderMode << ", file mode " << c.fileMode
       << std::dec;
}

class ReadOnlyFolder : public SharedFolder, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyFolder, StudentReadsEverythingAndChangesNothing) {
  if (!canDropPrivileges())
    GTEST_SKIP() << "needs root and setpriv to run the program as a user without write rights";
  const ReadOnlyCase& c = GetParam();
  for (const char* name : {"norme.ind", "norme.dat"})
    ::chmod((fs::path(folder()) / name).c_str(), c.fileMode);
  ::chmod(folder().c_str(), c.folderMode);
  const std::string before = readText(folder() + "/norme.ind") + readText(folder() + "/norme.dat");
  // The listing works; "Modifier ou Ajouter" says why nothing can be changed
  // (no access prompt follows); the other tabs work.
  Copy student(folder(),
               toEditor + listBores() + "click 475 355\nwait 2500\nclick 60 15\nwait 600\n" + quit,
               firstStudent);
  EXPECT_EQ(student.finish(), 0) << student.errors();
  ::chmod(folder().c_str(), 0777);
  const std::string after = readText(folder() + "/norme.ind") + readText(folder() + "/norme.dat");
  EXPECT_TRUE(after == before) << c.label << ": the files changed";
  EXPECT_FALSE(fs::exists(fs::path(folder()) / "norme.ind.new")) << c.label;
  bool message = false, note = false;
  for (const TraceLine& t : student.trace()) {
    message = message || (t.text.find("lecture seule") != std::string::npos && t.y == 382);
    note = note || (t.text == "lecture seule" && t.y == 350);
    EXPECT_EQ(t.text.find("Code d'accès"), std::string::npos) << c.label;
  }
  EXPECT_TRUE(message) << c.label << ": no read-only message";
  EXPECT_TRUE(note) << c.label << ": no read-only note on the editor screen";
  EXPECT_EQ(differences(listedBores(student), boreNamesOf(shipped_)), "") << c.label;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadOnlyFolder,
                         ::testing::Values(ReadOnlyCase{"read_only_files", 0777, 0644},
                                           ReadOnlyCase{"read_only_folder", 0755, 0666}),
                         LabelField());

TEST_F(SharedFolder, ClassGroupFolderWorksForTwoStudents) {
  if (!canDropPrivileges())
    GTEST_SKIP() << "needs root and setpriv to run the program as two students of one group";
  // The folder of the issue: 0775, the class's group, no setgid bit.
  for (const char* name : {"norme.ind", "norme.dat"}) {
    const std::string path = folder() + "/" + name;
    ASSERT_EQ(::chown(path.c_str(), 0, classGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
  }
  ASSERT_EQ(::chown(folder().c_str(), 0, classGroup), 0);
  ASSERT_EQ(::chmod(folder().c_str(), 0775), 0);
  {
    Copy first(folder(), storeNewBore("H14", 250) + quit, firstStudent, {classGroup});
    EXPECT_EQ(first.finish(), 0) << first.errors();
  }
  struct stat info {};
  ASSERT_EQ(::stat((folder() + "/norme.ind").c_str(), &info), 0);
  EXPECT_EQ(info.st_gid, classGroup);
  EXPECT_EQ(info.st_mode & 07777, 0664u);
  Copy second(folder(), storeNewBore("H15", 300) + listBores() + quit, secondStudent, {classGroup});
  EXPECT_EQ(second.finish(), 0) << second.errors();
  ASSERT_EQ(::stat((folder() + "/norme.ind").c_str(), &info), 0);
  EXPECT_EQ(info.st_gid, classGroup);
  EXPECT_EQ(info.st_mode & 07777, 0664u);
  expectFinalTables({"H14", "H15"}, {}, "after both students");
  EXPECT_EQ(differences(listedBores(second), boreNamesOf(tablesOf(folder()))), "");
}

TEST_F(SharedFolder, FullDataFileIsRefusedBeforeTheTableIsTyped) {
  ASSERT_EQ(writeImage(folder(), buildImage(test::fullDatabaseTables())).error(), "");
  const std::string before = readText(folder() + "/norme.ind") + readText(folder() + "/norme.dat");
  Copy teacher(folder(), toEditor + "click 475 355\nwait 2500\n" + quit);
  EXPECT_EQ(teacher.finish(), 0) << teacher.errors();
  EXPECT_TRUE(readText(folder() + "/norme.ind") + readText(folder() + "/norme.dat") == before);
  bool full = false;
  for (const TraceLine& t : teacher.trace()) {
    full = full || (t.text.find("La base est pleine") != std::string::npos && t.colour == 12);
    EXPECT_EQ(t.text.find("Code d'accès :"), std::string::npos) << "the entry was opened";
  }
  EXPECT_TRUE(full);
}

}  // namespace
}  // namespace fw::test
