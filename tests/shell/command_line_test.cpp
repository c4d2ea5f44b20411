// The command line: --version, --option=value, the help text, and the
// headless scripts refused before the run (with the reason, not the usage).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/test_names.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program through the shell in a scratch folder and checks its exit status, its two
// output streams and the files it leaves. A test first writes the script it needs, then runCommand
// starts the program there and reads the redirected output back once it has ended. Refused options
// and refused scripts share status 64, but only the options bring the usage text.
struct CommandResult {
  int status;
  std::string out, err;
};

// A scratch folder of this test: the cases may run at the same time.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) /
          ("fitwright-cli-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder of the same name may be left from an earlier run.
    fs::remove_all(dir);
    // A parameterised test's name holds a slash (AreUsageErrors/ScaleZero), so two levels may have
    // to be made.
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  void write(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program starts. Binary mode keeps the bytes as given.
    std::ofstream(path(name), std::ios::binary) << text;
  }

  // Runs the program with the arguments; environment ("NAME=value ...") is
  // set for it alone.
  CommandResult runCommand(const std::string& arguments,
                           const std::string& environment = "") const {
    const std::string out = path("out.txt"), err = path("err.txt");
    // The arguments stand unquoted so that the shell splits them, and relative names in them
    // resolve in the scratch folder. Standard input is at its end from the start, and a run that
    // hangs is stopped after 60 seconds with status 124, which no test expects.
    const std::string command = "cd '" + dir.string() + "' && " + environment +
                                " timeout 60 '" FITWRIGHT_EXE "' " + arguments + " </dev/null >'" +
                                out + "' 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    auto slurp = [](const std::string& file) {
      std::ifstream in(file);
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
    };
    // std::system returns a wait status, not the exit status itself; -1 stands for a shell that
    // did not exit normally.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
  }

  // A headless run of the script text on a fresh data folder.
  CommandResult runScript(const std::string& script) const {
    write("script.txt", script);
    // The data folder is fresh only for the first call in a test; a second call would find the
    // files of the first.
    return runCommand("--headless script.txt --data-dir data");
  }

  fs::path dir;
};

TEST_F(CommandLine, VersionPrintsTheNameAndTheVersion) {
  const CommandResult r = runCommand("--version");
  EXPECT_EQ(r.status, 0);
  // The whole output is compared, so an extra line would fail too.
  EXPECT_EQ(r.out, "fitwright " FITWRIGHT_VERSION "\n");
}

TEST_F(CommandLine, HelpNamesTheAccessCodeSettingAndTheExitStatuses) {
  const CommandResult r = runCommand("--help");
  EXPECT_EQ(r.status, 0);
  // An exit status keeps only its low eight bits: 300 - 256 = 44.
  for (const char* text : {"FITWRIGHT_ACCESS_CODE", "errno", "--version", "--scale fit",
                           "101 when a write fails", "modulo 256 (300 gives 44"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

TEST_F(CommandLine, OptionsTakeTheirValueAfterAnEqualsSign) {
  write("script.txt", "wait 100\n");
  const CommandResult r = runCommand("--headless=script.txt --data-dir=seeded --trace=t.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "seeded" / "norme.ind")) << "the data folder was seeded";
  // file_size throws when the file is missing, which also fails the test.
  EXPECT_GT(fs::file_size(dir / "t.txt"), 0u) << "the trace was written";
}

struct WrongOption {
  const char* name;
  const char* arguments;
  const char* message;
};

void PrintTo(const WrongOption& c, std::ostream* out) {
  *out << c.name << ": " << fw::test::quoted(c.arguments) << " says "
       << fw::test::quoted(c.message);
}

// Only the parameter interface is added, because CommandLine already brings the Test base and
// TestWithParam would bring a second one.
class WrongOptions : public CommandLine, public ::testing::WithParamInterface<WrongOption> {};

TEST_P(WrongOptions, AreUsageErrors) {
  const CommandResult r = runCommand(GetParam().arguments);
  EXPECT_EQ(r.status, 64);
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Usage: fitwright"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrongOptions,
    ::testing::Values(WrongOption{"ScaleZero", "--scale=0", "--scale takes a whole number"},
                      WrongOption{"ScaleWord", "--scale=fits", "--scale takes a whole number"},
                      WrongOption{"FlagWithValue", "--fullscreen=1", "--fullscreen takes no value"},
                      WrongOption{"VersionWithValue", "--version=2", "--version takes no value"},
                      WrongOption{"EmptyDataDir", "--data-dir=", "--data-dir needs a folder"},
                      WrongOption{"Unknown", "--bogus=3", "unknown option --bogus"}),
    fw::test::NameField());

TEST_F(CommandLine, HeadlessRunLoadsNoWindowLibrary) {
  write("script.txt", "wait 100\n");
  // LD_DEBUG=libs makes the dynamic loader write its library searches to standard error. The
  // libpng check comes first because without a trace the absence checks below would pass for
  // nothing.
  const CommandResult r = runCommand("--headless script.txt --data-dir data", "LD_DEBUG=libs");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("libpng"), std::string::npos) << "the loader's trace was read";
  for (const char* library : {"libSDL2", "libX11", "libwayland", "fitwright-window"})
    EXPECT_EQ(r.err.find(library), std::string::npos) << library << " was loaded";
}

TEST_F(CommandLine, ScriptThatIsNotARegularFileIsRefusedBeforeTheRun) {
  fs::create_directories(dir / "folder");
  // Opening a pipe that has no writer blocks, and /dev/zero never ends, so reading either as a
  // script would hang until the timeout.
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  for (const char* script : {"folder", "pipe", "/dev/zero"}) {
    const CommandResult r = runCommand(std::string("--headless ") + script);
    EXPECT_EQ(r.status, 64) << script;
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Usage"), std::string::npos) << "no usage for " << script;
  }
  const CommandResult missing = runCommand("--headless nowhere.txt");
  EXPECT_EQ(missing.status, 64);
  EXPECT_NE(missing.err.find("nowhere.txt: No such file"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.err.find("Usage"), std::string::npos);
}

TEST_F(CommandLine, ScriptLargerThanFourMegabytesIsRefused) {
  // The limit is 4 x 1048576 = 4194304 bytes. Adding 31-byte lines until it is passed ends at
  // 4194331, 27 bytes over.
  std::string big;
  while (big.size() <= (4u << 20)) big += "# a comment line of the script\n";
  const CommandResult r = runScript(big);
  EXPECT_EQ(r.status, 64);
  EXPECT_NE(r.err.find("larger than 4 MB"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "data")) << "refused before the run";
}

TEST_F(CommandLine, ByteOrderMarkAtTheStartIsIgnored) {
  // EF BB BF is the UTF-8 byte order mark; left in place, it would become part of the first
  // command word.
  const CommandResult r = runScript("\xEF\xBB\xBFwait 100\nexpect-pixel 90 21 7\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(CommandLine, BadLineIsShownWithItsInvisibleCharacters) {
  // A zero-width space and a tab after "wait": the message makes them visible.
  const CommandResult r = runScript("wait 10\nwait\xE2\x80\x8B\t5\n");
  EXPECT_EQ(r.status, 64);
  EXPECT_NE(r.err.find("line 2: "), std::string::npos) << r.err;
  // The bytes E2 80 8B encode U+200B. The doubled backslashes match escapes spelled out in the
  // message, and the last check makes sure no raw tab remains.
  EXPECT_NE(r.err.find("wait\\u{200B}\\t5"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Usage"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\t'), std::string::npos) << r.err;
}

TEST_F(CommandLine, ShotThatCannotBeWrittenFailsTheRun) {
  const CommandResult r = runScript("wait 100\nshot missing-folder/first.png\nwait 100\n");
  // The script itself is well formed, so the failure comes during the run and has a status other
  // than 64.
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_NE(r.err.find("shot (line 2)"), std::string::npos) << r.err;
}

}  // namespace
