// fitwright-db: builds a tolerance database from a limits CSV, lists a
// database as CSV, and checks the rules its two files must keep.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tolerances/tables.h"

namespace {

constexpr std::string_view usageText =
    "Usage: fitwright-db build [--all] CSV DIR\n"
    "       fitwright-db dump DIR\n"
    "       fitwright-db check DIR\n"
    "\n"
    "  build  writes norme.ind and norme.dat into DIR from a limits CSV\n"
    "         (columns position,over_mm,up_to_mm,upper_um,lower_um). Takes every\n"
    "         position defined over the whole of 0 to 500 mm with grades 5 to 11,\n"
    "         plus H12, H13, h12 and h13; --all takes every such position.\n"
    "         Each size range takes the values of the step holding its upper limit.\n"
    "  dump   prints the tables of the database in DIR as a limits CSV, one row\n"
    "         per position and size range, in index order.\n"
    "  check  checks the files in DIR and prints every broken rule; exit 0 when\n"
    "         all hold.\n";

int usage() {
  std::fwrite(usageText.data(), 1, usageText.size(), stderr);
  return 64;
}

int build(const std::vector<std::string>& args) {
  fw::Selection selection = fw::Selection::shipped;
  std::vector<std::string> paths;
  for (const std::string& arg : args) {
    if (arg == "--all")
      selection = fw::Selection::all;
    else
      paths.push_back(arg);
  }
  if (paths.size() != 2) return usage();
  std::ifstream in(paths[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fitwright-db: cannot read %s\n", paths[0].c_str());
    return 66;
  }
  std::vector<fw::LimitsRow> rows;
  std::string error;
  if (!fw::parseLimitsCsv(in, rows, error)) {
    std::fprintf(stderr, "fitwright-db: %s: %s\n", paths[0].c_str(), error.c_str());
    return 65;
  }
  std::vector<fw::PositionTable> tables;
  std::vector<std::string> notes;
  if (!fw::tablesFromLimits(rows, selection, tables, notes, error)) {
    std::fprintf(stderr, "fitwright-db: %s: %s\n", paths[0].c_str(), error.c_str());
    return 65;
  }
  for (const std::string& note : notes) std::fprintf(stderr, "fitwright-db: %s\n", note.c_str());
  if (!fw::writeImage(paths[1], fw::buildImage(tables), error)) {
    std::fprintf(stderr, "fitwright-db: %s\n", error.c_str());
    return 73;
  }
  return 0;
}

int dump(const std::string& dir) {
  fw::DatabaseImage image;
  std::string error;
  if (!fw::readImage(dir, image, error)) {
    std::fprintf(stderr, "fitwright-db: %s\n", error.c_str());
    return 66;
  }
  const std::string csv = fw::limitsCsvOf(fw::tablesOfImage(image));
  std::fwrite(csv.data(), 1, csv.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 74;
}

int check(const std::string& dir) {
  fw::DatabaseImage image;
  std::string error;
  if (!fw::readImage(dir, image, error)) {
    std::fprintf(stderr, "fitwright-db: %s\n", error.c_str());
    return 66;
  }
  const std::vector<fw::Problem> problems = fw::checkImage(image);
  for (const fw::Problem& problem : problems) std::printf("%s\n", problem.text.c_str());
  if (problems.empty())
    std::printf("%zu index entries, %zu records: all rules hold\n",
                image.index.size() / fw::indexEntrySize, image.data.size() / fw::recordSize);
  return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "build") return build(args);
  if (command == "dump" && args.size() == 1) return dump(args[0]);
  if (command == "check" && args.size() == 1) return check(args[0]);
  if (command == "--help" || command == "-h") {
    std::fwrite(usageText.data(), 1, usageText.size(), stdout);
    return 0;
  }
  return usage();
}
