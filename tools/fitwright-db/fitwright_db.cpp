// fitwright-db: builds a tolerance database from a limits CSV, lists a
// database as CSV, and checks the rules its two files must keep.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "tolerances/tables.h"

namespace {

constexpr std::string_view usageText =
    "Usage: fitwright-db build [--force] [--shipped-set] CSV DIR\n"
    "       fitwright-db dump [--force] [--semicolon] DIR\n"
    "       fitwright-db check DIR\n"
    "       fitwright-db help\n"
    "\n"
    "  build  writes norme.ind and norme.dat into DIR (created if needed) from a\n"
    "         limits CSV with the columns position,over_mm,up_to_mm,upper_um,\n"
    "         lower_um, separated by \",\" or, with decimal commas, by \";\" as\n"
    "         French spreadsheets save it. Every position is taken; each size\n"
    "         range takes the values of the step holding its upper limit. A\n"
    "         position lacking a range, a name that cannot be stored, a value\n"
    "         beyond 10000 um or an upper deviation below the lower one stops the\n"
    "         build and nothing is written.\n"
    "         --force        replace a database already in DIR\n"
    "         --shipped-set  take only the shipped set: the positions defined over\n"
    "                        the whole of 0 to 500 mm with grades 5 to 11, plus\n"
    "                        H12, H13, h12 and h13\n"
    "  dump   prints the tables of the database in DIR as a limits CSV, one row\n"
    "         per position and size range; build of it gives the same tables.\n"
    "         A database that fails check is not dumped.\n"
    "         --force        dump what can be read anyway; what is left out is\n"
    "                        said on the standard error\n"
    "         --semicolon    \";\" between fields and decimal commas\n"
    "  check  checks the files in DIR and prints every broken rule; exit 0 when\n"
    "         all hold. A record neither indexed nor free is a warning only (the\n"
    "         next store or delete reclaims it).\n"
    "  help   prints this text (also -h, --help).\n";

constexpr int exitUsage = 64;
constexpr int exitDataError = 65;
constexpr int exitNoInput = 66;
constexpr int exitCannotCreate = 73;
constexpr int exitIoError = 74;

int usage(const std::string& problem) {
  std::fprintf(stderr, "fitwright-db: %s\n", problem.c_str());
  std::fwrite(usageText.data(), 1, usageText.size(), stderr);
  return exitUsage;
}

// Splits the arguments into the options named in `known` and the rest;
// false on an unknown option.
bool splitArguments(const std::vector<std::string>& args,
                    const std::vector<std::string_view>& known, std::vector<std::string>& options,
                    std::vector<std::string>& operands, std::string& problem) {
  for (const std::string& arg : args) {
    if (arg.size() > 1 && arg[0] == '-') {
      bool found = false;
      for (const std::string_view name : known) found = found || arg == name;
      if (!found) {
        problem = "unknown option " + arg;
        return false;
      }
      options.push_back(arg);
    } else {
      operands.push_back(arg);
    }
  }
  return true;
}

bool has(const std::vector<std::string>& options, std::string_view name) {
  for (const std::string& option : options)
    if (option == name) return true;
  return false;
}

int build(const std::vector<std::string>& args) {
  std::vector<std::string> options;
  std::vector<std::string> paths;
  std::string problem;
  // --all, once needed to take every position, is what build does now.
  if (!splitArguments(args, {"--force", "--shipped-set", "--all"}, options, paths, problem))
    return usage(problem);
  if (paths.size() != 2) return usage("build takes a CSV file and a folder");
  const std::string& csvPath = paths[0];
  const std::string& dir = paths[1];
  std::ifstream in(csvPath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fitwright-db: cannot read %s\n", csvPath.c_str());
    return exitNoInput;
  }
  const fw::Result<std::vector<fw::LimitsRow>> rows = fw::parseLimitsCsv(in);
  if (!rows) {
    std::fprintf(stderr, "fitwright-db: %s: %s\n", csvPath.c_str(), rows.error().c_str());
    return exitDataError;
  }
  const fw::Selection selection =
      has(options, "--shipped-set") ? fw::Selection::shipped : fw::Selection::all;
  std::vector<std::string> notes;
  const fw::Result<std::vector<fw::PositionTable>> built =
      fw::tablesFromLimits(*rows, selection, notes);
  if (!built) {
    std::fprintf(stderr, "fitwright-db: %s: %s\n", csvPath.c_str(), built.error().c_str());
    return exitDataError;
  }
  const std::vector<fw::PositionTable>& tables = *built;
  for (const std::string& note : notes) std::fprintf(stderr, "fitwright-db: %s\n", note.c_str());
  const fw::Existing existing =
      has(options, "--force") ? fw::Existing::replace : fw::Existing::refuse;
  if (const fw::Result<> written = fw::writeImage(dir, fw::buildImage(tables), existing);
      !written) {
    std::fprintf(stderr, "fitwright-db: %s%s\n", written.error().c_str(),
                 existing == fw::Existing::refuse ? "; --force replaces the database" : "");
    return exitCannotCreate;
  }
  int bores = 0;
  int shafts = 0;
  for (const fw::PositionTable& table : tables) {
    bores += fw::kindOf(table.name) == fw::PositionKind::bore;
    shafts += fw::kindOf(table.name) == fw::PositionKind::shaft;
  }
  const int others = static_cast<int>(tables.size()) - bores - shafts;
  const auto count = [](int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string summary = count(static_cast<int>(tables.size()), "position", "positions") + " (" +
                        count(bores, "bore", "bores") + ", " + count(shafts, "shaft", "shafts");
  if (others != 0) summary += ", " + std::to_string(others) + " of neither kind";
  std::printf("fitwright-db: built %s) in %s\n", summary.c_str(), dir.c_str());
  return 0;
}

// Whether the problems make check fail: a record neither indexed nor free
// (left by a store cut short) loses no table, and the next store or delete
// puts it back on the free list; alone it is a warning.
bool checkFails(const std::vector<fw::Problem>& problems) {
  for (const fw::Problem& problem : problems)
    if (!problem.leakedRecord) return true;
  return false;
}

int dump(const std::vector<std::string>& args) {
  std::vector<std::string> options;
  std::vector<std::string> dirs;
  std::string problem;
  if (!splitArguments(args, {"--force", "--semicolon"}, options, dirs, problem))
    return usage(problem);
  if (dirs.size() != 1) return usage("dump takes one folder");
  const std::string& dir = dirs[0];
  const fw::Result<fw::DatabaseImage> read = fw::readImage(dir);
  if (!read) {
    std::fprintf(stderr, "fitwright-db: %s\n", read.error().c_str());
    return exitNoInput;
  }
  const fw::DatabaseImage& image = *read;
  const bool force = has(options, "--force");
  const std::vector<fw::Problem> problems = fw::checkImage(image);
  for (const fw::Problem& p : problems) std::fprintf(stderr, "%s\n", p.text.c_str());
  if (checkFails(problems) && !force) {
    std::fprintf(stderr,
                 "fitwright-db: %s breaks the rules above; nothing dumped (--force dumps what "
                 "can be read)\n",
                 dir.c_str());
    return 1;
  }
  std::vector<std::string> leftOut;
  const std::vector<fw::PositionTable> tables = fw::tablesOfImage(image, &leftOut);
  for (const std::string& text : leftOut)
    std::fprintf(stderr, "fitwright-db: left out: %s\n", text.c_str());
  for (const fw::PositionTable& table : tables) {
    const char* what = nullptr;
    int range = fw::firstImplausibleRange(table.table);
    if (range != 0) {
      what = "holds a value beyond 10000 um";
    } else if ((range = fw::firstInvertedRange(table.table)) != 0) {
      what = "has an upper deviation below the lower one";
    }
    if (what)
      std::fprintf(stderr, "fitwright-db: warning: %s %s for %g to %g mm; build will refuse it\n",
                   fw::fromCp437(table.name).c_str(), what, fw::rangeOverMm(range),
                   fw::rangeUpToMm(range));
  }
  const std::string csv = fw::limitsCsvOf(
      tables, has(options, "--semicolon") ? fw::CsvForm::semicolon : fw::CsvForm::comma);
  std::fwrite(csv.data(), 1, csv.size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::perror("fitwright-db: standard output");
    return exitIoError;
  }
  return 0;
}

int check(const std::string& dir) {
  const fw::Result<fw::DatabaseImage> read = fw::readImage(dir);
  if (!read) {
    std::fprintf(stderr, "fitwright-db: %s\n", read.error().c_str());
    return exitNoInput;
  }
  const fw::DatabaseImage& image = *read;
  const std::vector<fw::Problem> problems = fw::checkImage(image);
  for (const fw::Problem& problem : problems) {
    if (problem.leakedRecord)
      std::printf("warning: %s (the next store or delete reclaims it)\n", problem.text.c_str());
    else
      std::printf("%s\n", problem.text.c_str());
  }
  if (!checkFails(problems))
    std::printf("%zu index entries, %zu records: all rules hold\n",
                image.index.size() / fw::indexEntrySize, image.data.size() / fw::recordSize);
  return checkFails(problems) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage("no command given");
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "help" || command == "--help" || command == "-h") {
    std::fwrite(usageText.data(), 1, usageText.size(), stdout);
    return 0;
  }
  if (command == "build") return build(args);
  if (command == "dump") return dump(args);
  if (command == "check" && args.size() == 1) return check(args[0]);
  if (command == "check") return usage("check takes one folder");
  return usage("unknown command " + command);
}
