// F2 and Ctrl+C, driven headless: the picture saved is the screen the user
// sees (a shot of it, the pointer aside), the text file beside it and the
// clipboard hold the screen's values, the message says where the files went
// or why they could not be written and then leaves the screen as it was;
// a screen without a result takes neither key.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fits/fits_runs.h"
#include "tests/support/headless_run.h"
#include "tests/support/images.h"
#include "tolerances/tables.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;

// CALCULER after the banner, the pointer in the bottom right corner.
const std::string calculationShown = std::string(calculationReady) + "move 639 479\nwait 100\n";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The files of a folder, by name.
std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(dir, ignored))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The clipboard texts of a run's trace, unescaped.
std::vector<std::string> clipboardTexts(const HeadlessRun& run) {
  std::vector<std::string> texts;
  std::istringstream trace(readFile(run.file("trace.txt")));
  std::string line;
  while (std::getline(trace, line)) {
    const std::size_t at = line.find(" clipboard ");
    if (at == std::string::npos || line.find(' ') != at) continue;
    std::string text;
    for (std::size_t i = at + 11; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        const char next = line[++i];
        text += next == 'n' ? '\n' : next == 't' ? '\t' : next;
      } else {
        text += line[i];
      }
    }
    texts.push_back(text);
  }
  return texts;
}

// The two pictures are the same outside the pointer's corner.
void expectSameScreen(const RgbImage& a, const RgbImage& b) {
  ASSERT_EQ(a.width, 640);
  ASSERT_EQ(b.width, 640);
  ASSERT_EQ(a.height, 480);
  ASSERT_EQ(b.height, 480);
  int differing = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (!(x >= 620 && y >= 460) && rgbAt(a, x, y) != rgbAt(b, x, y)) ++differing;
  EXPECT_EQ(differing, 0);
}

TEST(TakeAway, F2SavesTheScreenAndItsValuesThenLeavesTheScreenAsItWas) {
  HeadlessRun run = runScript(calculationShown +
                              "shot before.png\nkey F2\nwait 500\nshot message.png\n"
                              "wait 2000\nshot after.png\n");
  const fs::path folder = run.file("pictures/fitwright");
  const std::vector<std::string> files = filesIn(folder);
  ASSERT_EQ(files.size(), 2u) << "one picture at scale 1, one text";
  EXPECT_TRUE(files[0].starts_with("fitwright-")) << files[0];
  EXPECT_TRUE(files[0].ends_with("-090000.png")) << files[0] << ": the program's time of day";
  EXPECT_EQ(files[1], files[0].substr(0, files[0].size() - 4) + ".txt");

  expectSameScreen(decodePng((folder / files[0]).string()), decodePng(run.shots.at(0)));
  expectSameScreen(decodePng(run.shots.at(2)), decodePng(run.shots.at(0)));
  EXPECT_FALSE(compareImages(decodePng(run.shots.at(1)), decodePng(run.shots.at(0))).same)
      << "the message stands for a moment";

  const std::string text = readFile(folder / files[1]);
  EXPECT_TRUE(text.starts_with("Ajustement Ø30 H7/e8\nCote nominale : 30 mm\n")) << text;
  EXPECT_NE(text.find("  cotes limites : 30.021 / 30.000 mm\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  cotes limites : 29.960 / 29.927 mm\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Jeu maxi : 94 µm\nJeu mini : 40 µm\nJeu moyen : 67 µm\n"),
            std::string::npos);
  const std::vector<TraceLine> said =
      run.traceWithText("Enregistré : " + (folder / files[0]).string(), false);
  EXPECT_EQ(said.size(), 1u);
}

TEST(TakeAway, CtrlCCopiesTheSameTextAsTheFile) {
  HeadlessRun run = runScript(calculationShown + clicks(200, 189, 1) +
                              "key Ctrl+C\nwait 2500\nkey F2\nwait 2500\n");
  const std::vector<std::string> copied = clipboardTexts(run);
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_TRUE(copied[0].starts_with("Ajustement Ø30 H7/e7\n")) << copied[0];  // one shaft back
  const fs::path folder = run.file("pictures/fitwright");
  const std::vector<std::string> files = filesIn(folder);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(readFile(folder / files[1]), copied[0]);
  EXPECT_EQ(run.traceWithText("Valeurs copiées dans le presse-papiers").size(), 1u);
}

TEST(TakeAway, SaveDirOfTheConfigurationWinsAndAFailureSaysWhy) {
  WorkDir config;
  const std::string target = config.path() + "/elsewhere/saved";
  fs::create_directories(config.path() + "/fitwright");
  std::ofstream(config.path() + "/fitwright/fitwright.conf") << "save-dir = " << target << "\n";
  HeadlessRunOptions options;
  options.executable = FITWRIGHT_EXE;
  options.databaseDir = FITWRIGHT_SHIPPED_DATA_DIR;
  options.script = calculationShown + "key F2\nwait 2500\n";
  options.environment = {{"XDG_CONFIG_HOME", config.path()}};
  const HeadlessRun saved = runHeadless(options);
  ASSERT_EQ(saved.exitStatus, 0) << saved.stderrText;
  EXPECT_EQ(filesIn(target).size(), 2u);
  EXPECT_FALSE(fs::exists(saved.file("pictures")));

  // A file where the folder should be: nothing written, the reason shown.
  fs::remove_all(config.path() + "/elsewhere");
  std::ofstream(config.path() + "/elsewhere") << "a file\n";
  options.script = calculationShown + "shot before.png\nkey F2\nwait 2500\nshot after.png\n";
  const HeadlessRun failed = runHeadless(options);
  ASSERT_EQ(failed.exitStatus, 0) << failed.stderrText;
  const std::vector<TraceLine> said = failed.traceWithText("Enregistrement impossible : ", false);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].text.find("un fichier a le nom d'un dossier"), std::string::npos)
      << said[0].text;
  expectSameScreen(decodePng(failed.shots.at(1)), decodePng(failed.shots.at(0)));
}

TEST(TakeAway, ScreensWithoutAResultLetTheKeysPass) {
  // The search screen before a pair is shown, then the editor's listing.
  HeadlessRun run = runScript(std::string(searchReady) +
                              "key F2\nwait 300\nkey Ctrl+C\nwait 300\n"
                              "click 265 15\nwait 600\nkey F2\nwait 300\n");
  EXPECT_FALSE(fs::exists(run.file("pictures/fitwright")));
  EXPECT_TRUE(clipboardTexts(run).empty());
}

TEST(TakeAway, TheSearchsPairShownIsTakenAway) {
  HeadlessRun run = runScript(std::string(searchReady) +
                              "click 170 343\nwait 1500\nkey Ctrl+C\nwait 2500\n"
                              "click 300 257\nwait 600\nkey Ctrl+C\nwait 2500\n");
  const std::vector<std::string> copied = clipboardTexts(run);
  ASSERT_EQ(copied.size(), 2u) << "the first entry, shown with the list, then the second";
  for (const std::string& text : copied) {
    EXPECT_TRUE(text.starts_with("Ajustement Ø30 ")) << text;
    EXPECT_NE(text.find("Jeu moyen : "), std::string::npos) << text;
  }
  EXPECT_NE(copied[0].substr(0, copied[0].find('\n')), copied[1].substr(0, copied[1].find('\n')));
}

// The VERIFIER menu, then one of its screens.
const std::string verifierMenu = "wait 300\nclick 370 15\nwait 300\nclick 370 15\nwait 300\n";

TEST(TakeAway, TheChartAndTheCalculatorsGiveTheirValues) {
  const std::vector<std::string> chart =
      clipboardTexts(runScript(verifierMenu + "click 80 72\nwait 300\nkey Ctrl+C\nwait 2500\n"));
  ASSERT_EQ(chart.size(), 1u);
  EXPECT_TRUE(chart[0].starts_with("Vue d'ensemble ")) << chart[0];
  EXPECT_NE(chart[0].find(" de 1 à 80 mm\n"), std::string::npos) << chart[0];
  EXPECT_NE(chart[0].find("\nde 1 à 3 mm : jeu mini "), std::string::npos) << chart[0];
  EXPECT_NE(chart[0].find("\nde 51 à 80 mm : jeu mini 30, jeu moyen 82, jeu maxi 134\n"),
            std::string::npos)
      << chart[0];

  const std::vector<std::string> adhesive =
      clipboardTexts(runScript(verifierMenu + "click 80 183\nwait 300\nkey Ctrl+C\nwait 2500\n"));
  ASSERT_EQ(adhesive.size(), 1u);
  for (const char* line : {"Collage\n", "Diamètre de l'arbre d : 30 mm\n",
                           "Longueur collée L : 45 mm\n", "Jeu diamétral j : 45 µm\n",
                           "Effort axial transmissible A : ", "Couple transmissible C : "})
    EXPECT_NE(adhesive[0].find(line), std::string::npos) << line << "\n" << adhesive[0];

  const std::vector<std::string> shrink =
      clipboardTexts(runScript(verifierMenu + "click 80 123\nwait 300\nkey Ctrl+C\nwait 2500\n"));
  ASSERT_EQ(shrink.size(), 1u);
  for (const char* line : {"Frettage\n", "Diamètre de l'arbre d : 30 mm\n",
                           "Pression de contact P : ", " MPa\n", "Couple transmissible C : "})
    EXPECT_NE(shrink[0].find(line), std::string::npos) << line << "\n" << shrink[0];

  // The complete check gives the text its command line prints.
  const std::vector<std::string> complete =
      clipboardTexts(runScript(verifierMenu + "click 250 123\nwait 500\nkey Ctrl+C\nwait 2500\n"));
  ASSERT_EQ(complete.size(), 1u);
  for (const char* line : {"H7/e8", "pression_mini_MPa = ", "securite_moyeu"})
    EXPECT_NE(complete[0].find(line), std::string::npos) << line << "\n" << complete[0];
}

// The details panel of CALCULER on tables where a teacher changed H7 over 18
// up to 30 mm: the stored pair is named as the base's, e8 keeps its ISO step.
TEST(DetailsPanel, AnEditedRangeShowsTheBasesValues) {
  Result<DatabaseImage> shipped = readImage(FITWRIGHT_SHIPPED_DATA_DIR);
  ASSERT_TRUE(shipped) << shipped.error();
  std::vector<PositionTable> tables = tablesOfImage(*shipped);
  for (PositionTable& t : tables)
    if (t.name == "H7") t.table.upper[5] = 22;
  const SmallDatabase edited(tables);
  HeadlessRun run = runScript(calculationShown, edited.dir());
  EXPECT_EQ(run.traceWithText("Valeurs : alésage : valeurs de la base (plage de 18 à 30 mm), "
                              "arbre : palier ISO de 24 à 30 mm")
                .size(),
            1u);
  EXPECT_EQ(run.traceWithText("Ecart supérieur ES").size(), 1u);
  EXPECT_EQ(run.traceWithText("+22 µm").size(), 1u);
  EXPECT_EQ(run.traceWithText("30.022 / 30.000 mm").size(), 1u);
}

// The same typed by a teacher in EDITER: H7's upper deviation over 18 up to
// 30 mm becomes 22 µm ("Modifier ou Ajouter", the access code, the name, the
// cell, "Valider"), then CALCULER shows it as the base's value.
TEST(DetailsPanel, ARangeEditedInEditerShowsTheBasesValues) {
  HeadlessRun run = runScript(
      "wait 100\nclick 620 470\nwait 300\nclick 260 15\nwait 400\n"
      "click 475 355\nwait 300\ntype kiwa\nkey Enter\nwait 600\n"
      "type H7\nkey Enter\nwait 950\nclick 250 123\nwait 200\ntype 22\nkey Enter\nwait 650\n"
      "key Esc\nwait 300\nclick 278 206\nwait 1500\nclick 50 15\nwait 600\n");
  const std::vector<TraceLine> sources = run.traceWithText("Valeurs : ", false);
  ASSERT_EQ(sources.size(), 2u) << "CALCULER before and after the edit";
  EXPECT_EQ(sources[0].text, "Valeurs : palier ISO de 24 à 30 mm");
  EXPECT_EQ(sources[1].text,
            "Valeurs : alésage : valeurs de la base (plage de 18 à 30 mm), arbre : palier ISO de "
            "24 à 30 mm");
  EXPECT_EQ(run.traceWithText("+22 µm").size(), 1u);
}

}  // namespace
}  // namespace fw::test
