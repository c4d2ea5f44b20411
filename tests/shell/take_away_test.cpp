// Where F2 saves: the pictures folder as the environment and user-dirs.dirs
// name it (as xdg-user-dir reads it), the save-dir setting, and the files of
// one save created new beside each other, never over an earlier save.
#include "shell/take_away.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/config.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

class SaveFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    home_ = fs::temp_directory_path() /
            ("take_away." + std::to_string(getpid()) + "." + std::to_string(++serial));
    fs::create_directories(home_ / ".config");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }
  void userDirs(const std::string& text) {
    std::ofstream(home_ / ".config/user-dirs.dirs") << text;
  }
  std::string home() const { return home_.string(); }

 private:
  fs::path home_;
};

TEST_F(SaveFolder, PicturesFolderFromTheEnvironmentThenUserDirsThenPictures) {
  EXPECT_EQ(defaultSaveFolder(home().c_str(), nullptr, nullptr), home() + "/Pictures/fitwright");
  userDirs(
      "# written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
      "XDG_PICTURES_DIR=\"$HOME/Images\"\n");
  EXPECT_EQ(defaultSaveFolder(home().c_str(), nullptr, nullptr), home() + "/Images/fitwright");
  userDirs("XDG_PICTURES_DIR=\"/srv/photos/\"\n");
  EXPECT_EQ(defaultSaveFolder(home().c_str(), nullptr, nullptr), "/srv/photos/fitwright");
  userDirs("XDG_PICTURES_DIR=\"relative/path\"\n");  // not a form the file may hold
  EXPECT_EQ(defaultSaveFolder(home().c_str(), nullptr, nullptr), home() + "/Pictures/fitwright");
  // The environment's absolute folder wins; a relative one does not count.
  EXPECT_EQ(defaultSaveFolder(home().c_str(), nullptr, "/tmp/pics"), "/tmp/pics/fitwright");
  EXPECT_EQ(defaultSaveFolder(home().c_str(), nullptr, "pics"), home() + "/Pictures/fitwright");
  // XDG_CONFIG_HOME moves user-dirs.dirs.
  fs::create_directories(home() + "/conf");
  std::ofstream(home() + "/conf/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
  EXPECT_EQ(defaultSaveFolder(home().c_str(), (home() + "/conf").c_str(), nullptr),
            home() + "/Fotos/fitwright");
  // No home: no folder (F2 then says so).
  EXPECT_EQ(defaultSaveFolder(nullptr, nullptr, nullptr), "");
}

TEST_F(SaveFolder, SaveDirSettingTakesAnAbsoluteFolderOrOneInTheHome) {
  const std::string file = home() + "/fitwright.conf";
  std::ofstream(file) << "save-dir = ~/Rapports\n";
  Configuration config = readConfiguration({file}, nullptr, home());
  ASSERT_TRUE(config.saveDir.has_value());
  EXPECT_EQ(*config.saveDir, home() + "/Rapports");
  EXPECT_TRUE(config.warnings.empty());
  std::ofstream(file) << "save-dir = Rapports\n";
  config = readConfiguration({file}, nullptr, home());
  EXPECT_FALSE(config.saveDir.has_value());
  ASSERT_EQ(config.warnings.size(), 1u);
  EXPECT_NE(config.warnings[0].find("save-dir must be an absolute path"), std::string::npos);
}

TEST_F(SaveFolder, SavesNeverWriteOverAnEarlierOne) {
  const std::string folder = home() + "/a/b";
  const Result<std::string> first = saveScreen(folder, "one\n", 2);
  ASSERT_TRUE(first) << first.error();
  const Result<std::string> second = saveScreen(folder, "two\n", 1);
  ASSERT_TRUE(second) << second.error();
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(second->ends_with("-2.png")) << *second << ": the same second";
  const std::string firstStem = first->substr(0, first->size() - 4);
  EXPECT_TRUE(fs::exists(firstStem + "-x2.png"));
  std::ifstream text(firstStem + ".txt");
  std::string line;
  std::getline(text, line);
  EXPECT_EQ(line, "one");
  EXPECT_EQ(fs::file_size(*first), fs::file_size(*second));

  // A folder that cannot be made: the reason, in French, and no file.
  std::ofstream(home() + "/file") << "x";
  const Result<std::string> refused = saveScreen(home() + "/file/sub", "x", 1);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("un fichier a le nom d'un dossier"), std::string::npos)
      << refused.error();
}

}  // namespace
}  // namespace fw
