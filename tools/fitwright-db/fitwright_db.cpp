// fitwright-db: builds a tolerance database from a limits CSV, lists a
// database as CSV, and checks the rules its two files must keep; in French
// when the locale says so, in English otherwise.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "tolerances/table_text.h"
#include "tolerances/tables.h"

namespace {

using fw::tableMessages;

constexpr std::string_view englishUsage =
    "Usage: fitwright-db build [--force] [--shipped-set] CSV DIR\n"
    "       fitwright-db dump [--force] [--semicolon] DIR\n"
    "       fitwright-db check DIR\n"
    "       fitwright-db help\n"
    "\n"
    "  build  writes norme.ind and norme.dat into DIR (created if needed) from a\n"
    "         limits CSV with the columns position,over_mm,up_to_mm,upper_um,\n"
    "         lower_um, separated by \",\" or, with decimal commas, by \";\" as\n"
    "         French spreadsheets save it. Numbers: a sign (-, + or U+2212),\n"
    "         digits, one decimal mark, thousands groups after a blank (\"1 650\");\n"
    "         \"1.650\" in a \";\" file is refused (thousands separator?). A file\n"
    "         that is not UTF-8 is read as Windows-1252; UTF-16 is refused.\n"
    "         Every position is taken; each size range takes the values of the\n"
    "         step holding its upper limit. A position lacking a range, a name\n"
    "         that cannot be stored, a value beyond 10000 um or an upper\n"
    "         deviation below the lower one stops the build and nothing is\n"
    "         written.\n"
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
    "  check  checks the files in DIR and prints every broken rule (an upper\n"
    "         deviation below the lower one too, as build refuses it); exit 0\n"
    "         when all hold. A record neither indexed nor free is a warning only\n"
    "         (the next store or delete reclaims it).\n"
    "  help   prints this text (also -h, --help).\n"
    "\n"
    "Messages are in French when LC_ALL, LC_MESSAGES or LANG (the first one set)\n"
    "begins with \"fr\".\n";

constexpr std::string_view frenchUsage =
    "Usage : fitwright-db build [--force] [--shipped-set] CSV DOSSIER\n"
    "        fitwright-db dump [--force] [--semicolon] DOSSIER\n"
    "        fitwright-db check DOSSIER\n"
    "        fitwright-db help\n"
    "\n"
    "  build  écrit norme.ind et norme.dat dans DOSSIER (créé au besoin) d'après\n"
    "         un CSV de limites aux colonnes position,over_mm,up_to_mm,upper_um,\n"
    "         lower_um, séparées par \",\" ou, avec des virgules décimales, par\n"
    "         \";\" comme l'enregistrent les tableurs en français. Nombres : un\n"
    "         signe (-, + ou U+2212), des chiffres, un séparateur décimal, des\n"
    "         groupes de milliers après un espace (\"1 650\") ; \"1.650\" dans un\n"
    "         fichier \";\" est refusé (séparateur de milliers ?). Un fichier qui\n"
    "         n'est pas en UTF-8 est lu en Windows-1252 ; l'UTF-16 est refusé.\n"
    "         Toutes les positions sont prises ; chaque plage de dimensions prend\n"
    "         les valeurs du pas qui contient sa limite haute. Une position à\n"
    "         qui manque une plage, un nom impossible à enregistrer, une valeur\n"
    "         au-delà de 10000 um ou un écart supérieur inférieur à l'écart\n"
    "         inférieur arrête la construction et rien n'est écrit.\n"
    "         --force        remplace une base déjà présente dans DOSSIER\n"
    "         --shipped-set  ne prend que le jeu livré : les positions définies\n"
    "                        sur tout 0 à 500 mm, qualités 5 à 11, plus H12,\n"
    "                        H13, h12 et h13\n"
    "  dump   écrit les tables de la base de DOSSIER en CSV de limites, une\n"
    "         ligne par position et plage ; build en redonne les mêmes tables.\n"
    "         Une base qui échoue à check n'est pas listée.\n"
    "         --force        liste quand même ce qui peut être lu ; ce qui est\n"
    "                        laissé de côté est dit sur la sortie d'erreur\n"
    "         --semicolon    \";\" entre les champs et virgules décimales\n"
    "  check  vérifie les fichiers de DOSSIER et écrit chaque règle enfreinte\n"
    "         (un écart supérieur inférieur à l'écart inférieur aussi, que\n"
    "         build refuse) ; état 0 quand toutes tiennent. Un enregistrement ni\n"
    "         dans l'index ni libre n'est qu'un avertissement (le prochain\n"
    "         enregistrement ou la prochaine suppression le reprend).\n"
    "  help   écrit ce texte (aussi -h, --help).\n"
    "\n"
    "Les messages sont en français quand LC_ALL, LC_MESSAGES ou LANG (la première\n"
    "définie) commence par \"fr\".\n";

// The language the locale asks for: the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty decides; French when it begins with "fr".
fw::MessageLanguage localeLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    return std::string_view(value).substr(0, 2) == "fr" ? fw::MessageLanguage::french
                                                        : fw::MessageLanguage::english;
  }
  return fw::MessageLanguage::english;
}

std::string_view usageText() {
  return tableMessages.language == fw::MessageLanguage::french ? frenchUsage : englishUsage;
}

std::string say(std::string_view english, std::string_view french,
                std::initializer_list<std::string_view> args = {}) {
  return fw::tableText::say(english, french, args);
}

// Writes "fitwright-db: " ("fitwright-db : ") and the text on standard error.
void complain(const std::string& text) {
  std::fprintf(stderr, "%s\n", say("fitwright-db: {}", "fitwright-db : {}", {text}).c_str());
}

// These follow the sysexits.h values, so scripts can tell a bad command line from bad data or a
// failed write. Status 1 is kept apart for a database that breaks its rules.
constexpr int exitUsage = 64;
constexpr int exitDataError = 65;
constexpr int exitNoInput = 66;
constexpr int exitCannotCreate = 73;
constexpr int exitIoError = 74;

int usage(const std::string& problem) {
  complain(problem);
  std::fwrite(usageText().data(), 1, usageText().size(), stderr);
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
        problem = say("unknown option {}", "option inconnue {}", {arg});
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
  if (paths.size() != 2)
    return usage(
        say("build takes a CSV file and a folder", "build prend un fichier CSV et un dossier"));
  const std::string& csvPath = paths[0];
  const std::string& dir = paths[1];
  std::ifstream in(csvPath, std::ios::binary);
  if (!in) {
    complain(say("cannot read {}", "impossible de lire {}", {csvPath}));
    return exitNoInput;
  }
  std::vector<std::string> notes;
  const fw::Result<std::vector<fw::LimitsRow>> rows = fw::parseLimitsCsv(in, &notes);
  if (!rows) {
    complain(say("{}: {}", "{} : {}", {csvPath, rows.error()}));
    return exitDataError;
  }
  const fw::Selection selection =
      has(options, "--shipped-set") ? fw::Selection::shipped : fw::Selection::all;
  const fw::Result<std::vector<fw::PositionTable>> built =
      fw::tablesFromLimits(*rows, selection, notes);
  if (!built) {
    complain(say("{}: {}", "{} : {}", {csvPath, built.error()}));
    return exitDataError;
  }
  const std::vector<fw::PositionTable>& tables = *built;
  for (const std::string& note : notes) complain(note);
  const fw::Existing existing =
      has(options, "--force") ? fw::Existing::replace : fw::Existing::refuse;
  if (const fw::Result<> written = fw::writeImage(dir, fw::buildImage(tables), existing);
      !written) {
    complain(written.error() +
             (existing == fw::Existing::refuse
                  ? say("; --force replaces the database", " ; --force remplace la base")
                  : ""));
    return exitCannotCreate;
  }
  int bores = 0;
  int shafts = 0;
  for (const fw::PositionTable& table : tables) {
    bores += fw::kindOf(table.name) == fw::PositionKind::bore;
    shafts += fw::kindOf(table.name) == fw::PositionKind::shaft;
  }
  const int others = static_cast<int>(tables.size()) - bores - shafts;
  const bool french = tableMessages.language == fw::MessageLanguage::french;
  // French counts 0 and 1 in the singular, English only 1.
  const auto count = [french](int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 || (french && n == 0) ? one : many);
  };
  std::string summary =
      french ? count(static_cast<int>(tables.size()), "position", "positions") + " (" +
                   count(bores, "alésage", "alésages") + ", " + count(shafts, "arbre", "arbres")
             : count(static_cast<int>(tables.size()), "position", "positions") + " (" +
                   count(bores, "bore", "bores") + ", " + count(shafts, "shaft", "shafts");
  if (others != 0)
    summary += say(", {} of neither kind", ", {} ni l'un ni l'autre", {std::to_string(others)});
  std::printf("%s\n", say("fitwright-db: built {}) in {}", "fitwright-db : {}) construites dans {}",
                          {summary, dir})
                          .c_str());
  return 0;
}

// Whether the problems make check fail: a record neither indexed nor free
// (left by a store cut short) loses no table, and the next store or delete
// puts it back on the free list; alone it is a warning.
bool checkFails(const std::vector<fw::Problem>& problems) {
  // One problem of another sort is enough to fail, however many leaked records stand beside it. An
  // empty list passes.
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
  if (dirs.size() != 1) return usage(say("dump takes one folder", "dump prend un dossier"));
  const std::string& dir = dirs[0];
  const fw::Result<fw::DatabaseImage> read = fw::readImage(dir);
  if (!read) {
    complain(read.error());
    return exitNoInput;
  }
  const fw::DatabaseImage& image = *read;
  const bool force = has(options, "--force");
  const std::vector<fw::Problem> problems = fw::checkImage(image);
  for (const fw::Problem& p : problems) std::fprintf(stderr, "%s\n", p.text.c_str());
  if (checkFails(problems) && !force) {
    complain(say("{} breaks the rules above; nothing dumped (--force dumps what can be read)",
                 "{} enfreint les règles ci-dessus ; rien n'est listé (--force liste ce qui peut "
                 "être lu)",
                 {dir}));
    return 1;
  }
  std::vector<std::string> leftOut;
  const std::vector<fw::PositionTable> tables = fw::tablesOfImage(image, &leftOut);
  for (const std::string& text : leftOut)
    complain(say("left out: {}", "laissé de côté : {}", {text}));
  for (const fw::PositionTable& table : tables) {
    std::string what;
    int range = fw::firstImplausibleRange(table.table);
    if (range != 0) {
      what = say("holds a value beyond 10000 um", "a une valeur au-delà de 10000 um");
    } else if ((range = fw::firstInvertedRange(table.table)) != 0) {
      what = say("has an upper deviation below the lower one",
                 "a un écart supérieur inférieur à l'écart inférieur");
    }
    if (!what.empty())
      complain(say("warning: {} {} for {}; build will refuse it",
                   "attention : {} {} pour {} ; build le refusera",
                   {fw::fromCp437(table.name), what, fw::tableText::rangeText(range)}));
  }
  const std::string csv = fw::limitsCsvOf(
      tables, has(options, "--semicolon") ? fw::CsvForm::semicolon : fw::CsvForm::comma);
  std::fwrite(csv.data(), 1, csv.size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    complain(say("standard output: {}", "sortie standard : {}", {fw::tableText::errnoText(errno)}));
    return exitIoError;
  }
  return 0;
}

int check(const std::string& dir) {
  const fw::Result<fw::DatabaseImage> read = fw::readImage(dir);
  if (!read) {
    complain(read.error());
    return exitNoInput;
  }
  const fw::DatabaseImage& image = *read;
  const std::vector<fw::Problem> problems = fw::checkImage(image);
  for (const fw::Problem& problem : problems) {
    if (problem.leakedRecord)
      std::printf("%s\n", say("warning: {} (the next store or delete reclaims it)",
                              "attention : {} (le prochain enregistrement ou la prochaine "
                              "suppression le reprend)",
                              {problem.text})
                              .c_str());
    else
      std::printf("%s\n", problem.text.c_str());
  }
  if (!checkFails(problems))
    std::printf("%s\n", say("{} index entries, {} records: all rules hold",
                            "{} entrées d'index, {} enregistrements : toutes les règles tiennent",
                            {std::to_string(image.index.size() / fw::indexEntrySize),
                             std::to_string(image.data.size() / fw::recordSize)})
                            .c_str());
  return checkFails(problems) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  tableMessages.language = localeLanguage();
  if (argc < 2) return usage(say("no command given", "aucune commande donnée"));
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "help" || command == "--help" || command == "-h") {
    std::fwrite(usageText().data(), 1, usageText().size(), stdout);
    return 0;
  }
  if (command == "build") return build(args);
  if (command == "dump") return dump(args);
  if (command == "check" && args.size() == 1) return check(args[0]);
  if (command == "check") return usage(say("check takes one folder", "check prend un dossier"));
  return usage(say("unknown command {}", "commande inconnue {}", {command}));
}
