// The fitwright-db tool as a teacher runs it: build refuses to overwrite and
// leaves the old files alone on failure, dump refuses a damaged database,
// help and the build summary.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/tolerances/database_fixture.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// A status of -1 means that the command did not exit normally, for instance because a signal ended
// it.
struct ToolRun {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// A file that cannot be opened gives an empty string. Binary mode keeps line ends as they are, so
// expected texts are compared byte for byte.
std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& path, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the file is complete before a tool
  // run reads it.
  std::ofstream(path, std::ios::binary) << text;
}

// The locale of a run: LC_ALL, LC_MESSAGES and LANG as given, unset when empty.
struct Locale {
  std::string all;
  std::string messages;
  std::string lang = "C.UTF-8";
};
const Locale english;
const Locale french{"", "", "fr_FR.UTF-8"};

// Runs the tool in the working directory (the fixture's temporary folder), in
// `locale`; with `asNobody`, as a user without rights of its own (root:
// through setpriv).
ToolRun tool(const std::string& arguments, bool asNobody = false, const Locale& locale = english) {
  const std::string prefix =
      asNobody && ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  std::string environment = "env -u LC_ALL -u LC_MESSAGES -u LANG";
  for (const auto& [name, value] :
       {std::pair{"LC_ALL", &locale.all}, std::pair{"LC_MESSAGES", &locale.messages},
        std::pair{"LANG", &locale.lang}})
    if (!value->empty()) environment += std::string(" ") + name + "=" + *value;
  const std::string command =
      prefix + environment + " " + FITWRIGHT_DB_EXE + " " + arguments + " > tool.out 2> tool.err";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fileText("tool.out"), fileText("tool.err")};
}

// Ends with a newline, so the tests append their rows directly.
const std::string header = "position,over_mm,up_to_mm,upper_um,lower_um\n";

class DbTool : public test::DatabaseTest {
 protected:
  // A database of a few tables in folder `name`.
  DatabaseImage makeDatabase(const std::string& name) {
    const DatabaseImage image =
        buildImage({test::flatTable("H7", 21, 0), test::flatTable("g6", -7, -20)});
    EXPECT_EQ(writeImage(name, image).error(), "");
    return image;
  }
  static void expectFiles(const std::string& name, const DatabaseImage& image) {
    const Result<DatabaseImage> now = readImage(name);
    ASSERT_TRUE(now) << now.error();
    EXPECT_EQ(now->index, image.index);
    EXPECT_EQ(now->data, image.data);
    // No new file left beside the database.
    for (const auto& entry : fs::directory_iterator(name))
      EXPECT_TRUE(entry.path().filename() == "norme.ind" || entry.path().filename() == "norme.dat")
          << entry.path();
  }
};

TEST_F(DbTool, HelpInEveryFormPrintsTheUsage) {
  for (const char* form : {"help", "-h", "--help"}) {
    const ToolRun run = tool(form);
    EXPECT_EQ(run.status, 0) << form;
    // rfind with position 0 looks only at the start, so a result of 0 means that the output begins
    // with this text.
    EXPECT_EQ(run.out.rfind("Usage: fitwright-db build", 0), 0u) << form << ": " << run.out;
    EXPECT_NE(run.out.find("--shipped-set"), std::string::npos);
  }
  const ToolRun bare = tool("");
  // Help that was asked for goes to standard output with status 0; a call without arguments gets
  // the usage on standard error and status 64.
  EXPECT_EQ(bare.status, 64);
  EXPECT_NE(bare.err.find("Usage:"), std::string::npos);
  EXPECT_NE(tool("build --every a b").err.find("unknown option --every"), std::string::npos);
}

TEST_F(DbTool, BuildTakesEveryPositionAndSaysWhatItBuilt) {
  // One row may span several size ranges. The dump splits it again, so H4's single row from 0 to
  // 500 comes back with a 400-500 row, and Hbague's with a 0-3 row.
  writeText("tables.csv", header + "H4,0,500,4,0\nHbague,0,500,30,10\ng6,0,500,-7,-20\n");
  const ToolRun run = tool("build tables.csv new");
  ASSERT_EQ(run.status, 0) << run.err;
  // H4 and Hbague count as bores and g6 as the shaft; the exact text also fixes the singular "1
  // shaft".
  EXPECT_EQ(run.out, "fitwright-db: built 3 positions (2 bores, 1 shaft) in new\n");
  EXPECT_EQ(run.err, "");
  const ToolRun dump = tool("dump new");
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_NE(dump.out.find("\nH4,400,500,4,0\n"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("\nHbague,0,3,30,10\n"), std::string::npos) << dump.out;
}

TEST_F(DbTool, BuildRefusesAnExistingDatabaseUnlessForced) {
  const DatabaseImage old = makeDatabase("class");
  writeText("tables.csv", header + "H8,0,500,33,0\n");
  const ToolRun refused = tool("build tables.csv class");
  EXPECT_EQ(refused.status, 73);
  EXPECT_NE(refused.err.find("class/norme.dat exists already; --force replaces the database"),
            std::string::npos)
      << refused.err;
  expectFiles("class", old);

  // Only one of the two files there is a database too.
  fs::remove("class/norme.ind");
  EXPECT_EQ(tool("build tables.csv class").status, 73);
  EXPECT_FALSE(fs::exists("class/norme.ind"));

  const ToolRun forced = tool("build --force tables.csv class");
  ASSERT_EQ(forced.status, 0) << forced.err;
  const Result<DatabaseImage> built = readImage("class");
  ASSERT_TRUE(built);
  ASSERT_EQ(tablesOfImage(*built).size(), 1u);
  EXPECT_EQ(tablesOfImage(*built)[0].name, "H8");
}

TEST_F(DbTool, FailedBuildLeavesTheOldDatabaseAsItWas) {
  const DatabaseImage old = makeDatabase("class");
  fs::permissions("class/norme.dat", fs::perms::owner_read | fs::perms::group_read);
  // H7 lost its 18-30 row: nothing is written, even with --force.
  std::string rows;
  for (int r = 1; r <= sizeRangeCount; ++r)
    if (r != 5)
      rows += "H7," + std::to_string(static_cast<int>(rangeOverMm(r))) + "," +
              std::to_string(static_cast<int>(rangeUpToMm(r))) + ",21,0\n";
  writeText("tables.csv", header + rows);
  const ToolRun run = tool("build --force tables.csv class");
  EXPECT_EQ(run.status, 65);
  EXPECT_NE(run.err.find("tables.csv: line 2: \"H7\" has no value for the range 18 to 30 mm"),
            std::string::npos)
      << run.err;
  expectFiles("class", old);

  // A user who may not write into the folder: the old files stay as well.
  writeText("tables.csv", header + "H7,0,500,21,0\n");
  fs::permissions(dir, fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write));
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec;
  fs::permissions("class", readOnly);
  const ToolRun denied = tool("build --force tables.csv class", true);
  EXPECT_EQ(denied.status, 73) << denied.err;
  EXPECT_NE(denied.err.find("cannot write class/norme.dat"), std::string::npos) << denied.err;
  expectFiles("class", old);
  fs::permissions("class", fs::perms::owner_all);

  // A folder in the place of one file: found before either file is replaced.
  fs::rename("class/norme.ind", "norme.ind.kept");
  fs::create_directory("class/norme.ind");
  const ToolRun notAFile = tool("build --force tables.csv class");
  EXPECT_EQ(notAFile.status, 73);
  EXPECT_NE(notAFile.err.find("cannot replace class/norme.ind: not a regular file"),
            std::string::npos)
      << notAFile.err;
  fs::remove("class/norme.ind");
  fs::rename("norme.ind.kept", "class/norme.ind");
  expectFiles("class", old);

  // A replaced file keeps its mode.
  ASSERT_EQ(tool("build --force tables.csv class").status, 0);
  EXPECT_EQ(fs::status("class/norme.dat").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read);
}

TEST_F(DbTool, DumpOfADamagedDatabaseFailsWithTheCheckMessages) {
  DatabaseImage image = makeDatabase("class");
  image.data.resize(image.data.size() - 100);  // "norme.dat" cut short inside g6's record
  ASSERT_TRUE(writeImage("class", image));
  const ToolRun check = tool("check class");
  EXPECT_EQ(check.status, 1);
  ASSERT_FALSE(check.out.empty());

  const ToolRun refused = tool("dump class");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err.rfind(check.out, 0), 0u) << refused.err;
  EXPECT_NE(refused.err.find("nothing dumped (--force dumps what can be read)"), std::string::npos);

  const ToolRun forced = tool("dump --force class");
  EXPECT_EQ(forced.status, 0);
  EXPECT_NE(forced.out.find("\nH7,0,3,21,0\n"), std::string::npos) << forced.out;
  EXPECT_EQ(forced.out.find("g6"), std::string::npos) << forced.out;
  EXPECT_NE(forced.err.find("left out: index entry 1 \"g6\": record 2 cannot be read"),
            std::string::npos)
      << forced.err;
}

// Check, dump and build agree on what a sound table is: an upper deviation
// below the lower one fails check, so dump refuses it too and only --force
// lists it, with a warning.
TEST_F(DbTool, CheckAndDumpRefuseATableTheBuildWouldRefuse) {
  PositionTable inverted = test::flatTable("H7", 21, 0);
  inverted.table.upper[5] = -1;
  ASSERT_TRUE(writeImage("class", buildImage({inverted})));
  const ToolRun check = tool("check class");
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out,
            "index entry 0 \"H7\": record 1 has an upper deviation below the lower one in 18 to 30 "
            "mm\n");
  EXPECT_EQ(tool("check class", false, french).out,
            "entrée 0 de l'index \"H7\" : l'enregistrement 1 a un écart supérieur inférieur à "
            "l'écart inférieur en 18 à 30 mm\n");
  EXPECT_EQ(tool("check class", false, french).out,
            "entrée 0 de l'index \"H7\" : l'enregistrement 1 a un écart supérieur inférieur à "
            "l'écart inférieur en 18 à 30 mm\n");
  const ToolRun refused = tool("dump class");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  const ToolRun run = tool("dump --force class");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("H7 has an upper deviation below the lower one for 18 to 30 mm"),
            std::string::npos)
      << run.err;
  // Built again from the dump, it is refused as well.
  writeText("dumped.csv", run.out);
  const ToolRun build = tool("build dumped.csv again");
  EXPECT_EQ(build.status, 65);
  EXPECT_NE(build.err.find("the upper deviation -1 is below the lower deviation 0"),
            std::string::npos)
      << build.err;
}

// Every message, help and summary in French when the locale asks for it: the
// first of LC_ALL, LC_MESSAGES and LANG that is set decides.
TEST_F(DbTool, SpeaksFrenchWhenTheLocaleSaysSo) {
  const ToolRun help = tool("help", false, french);
  EXPECT_EQ(help.out.rfind("Usage : fitwright-db build", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("séparateur de milliers ?"), std::string::npos);

  writeText("tables.csv", header + "H4,0,500,4,0\nHbague,0,500,30,10\ng6,0,500,-7,-20\n");
  const ToolRun built = tool("build tables.csv new", false, french);
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(built.out, "fitwright-db : 3 positions (2 alésages, 1 arbre) construites dans new\n");
  const ToolRun checked = tool("check new", false, french);
  EXPECT_EQ(checked.out, "3 entrées d'index, 4 enregistrements : toutes les règles tiennent\n");

  // The same faults as in English, with the same line, position and step.
  writeText("belgian.csv", "position;over_mm;up_to_mm;upper_um;lower_um\nA11;0;500;2.050;1.650\n");
  const ToolRun thousands = tool("build belgian.csv other", false, french);
  EXPECT_EQ(thousands.status, 65);
  EXPECT_NE(thousands.err.find(
                "fitwright-db : belgian.csv : ligne 2 : \"A11\", 0 à 500 mm : upper_um (colonne "
                "4) \"2.050\" : séparateur de milliers ?"),
            std::string::npos)
      << thousands.err;
  const ToolRun inEnglish = tool("build belgian.csv other");
  EXPECT_NE(inEnglish.err.find("belgian.csv: line 2: \"A11\", 0 to 500 mm: upper_um (column 4) "
                               "\"2.050\": thousands separator?"),
            std::string::npos)
      << inEnglish.err;
  const ToolRun refused = tool("build tables.csv new", false, french);
  EXPECT_NE(refused.err.find("new/norme.dat existe déjà ; --force remplace la base"),
            std::string::npos)
      << refused.err;
  EXPECT_NE(tool("build --every a b", false, french).err.find("option inconnue --every"),
            std::string::npos);

  // Which variable decides.
  struct Precedence {
    Locale locale;
    bool french;
  };
  for (const Precedence& p : {Precedence{{"C", "fr_FR.UTF-8", "fr_FR.UTF-8"}, false},
                              Precedence{{"fr_BE.UTF-8", "", "en_GB.UTF-8"}, true},
                              Precedence{{"", "fr_CA.UTF-8", "en_US.UTF-8"}, true},
                              Precedence{{"", "en_US.UTF-8", "fr_FR.UTF-8"}, false},
                              Precedence{{"", "", "fr"}, true}, Precedence{{"", "", ""}, false}}) {
    const ToolRun run = tool("help", false, p.locale);
    EXPECT_EQ(run.out.rfind(p.french ? "Usage :" : "Usage: fitwright-db", 0), 0u)
        << p.locale.all << "/" << p.locale.messages << "/" << p.locale.lang;
  }
}

TEST_F(DbTool, FrenchSpreadsheetFileRebuildsTheDump) {
  makeDatabase("class");
  const ToolRun dump = tool("dump --semicolon class");
  ASSERT_EQ(dump.status, 0);
  // As a spreadsheet saves it again: byte-order mark and CRLF.
  std::string saved = "\xEF\xBB\xBF";
  // Every line feed of the dump becomes CRLF; the rest is copied unchanged.
  for (const char c : dump.out) saved += c == '\n' ? std::string("\r\n") : std::string(1, c);
  writeText("saved.csv", saved);
  // The build gets no option for the separator, so it has to cope with the semicolons, the
  // byte-order mark and the CRLF line ends from the file alone.
  ASSERT_EQ(tool("build saved.csv again").status, 0);
  const ToolRun second = tool("dump --semicolon again");
  // Equal dumps show that no position or value was lost or changed on the way through the edited
  // file.
  EXPECT_EQ(second.out, dump.out);
}

}  // namespace
}  // namespace fw
