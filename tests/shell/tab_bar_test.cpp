// The tab bar drawn on the start-up screen: which tab reads as selected, the
// workspace bounds and bevels, and that no trace of an earlier selection stays.
#include <array>

#include "tests/shell/shell_fixture.h"
#include "tests/support/test_names.h"

namespace fw::test {
namespace {

constexpr std::array<int, 5> sampleX = {90, 200, 300, 400, 500};
constexpr int sampleY = 21;

class TabBarTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    drawTabBar(1);  // as the first pass of the main loop does
  }
  // Draws and hides the pointer again, so that screens compare bare.
  static void draw(int type) {
    drawTabBar(type);
    hidePointer();
  }
};

struct TabCase {
  int tab;
  int workspaceBottom;  // y of the workspace's lower outline
};

void PrintTo(const TabCase& c, std::ostream* out) {
  *out << "tab " << c.tab << ", workspace bottom " << c.workspaceBottom;
}

class TabBarSelection : public TabBarTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabBarSelection, SelectedTabAndItsWorkspaceAreDrawn) {
  const TabCase c = GetParam();
  draw(c.tab);
  for (int k = 1; k <= 5; ++k)
    EXPECT_EQ(getPixel(sampleX[k - 1], sampleY), k == c.tab ? lightGrey : white) << "tab " << k;
  const int bt = c.workspaceBottom;
  EXPECT_EQ(getPixel(300, bt - 20), lightGrey) << "workspace interior";
  EXPECT_EQ(getPixel(300, bt), darkGrey) << "lower outline";
  EXPECT_EQ(getPixel(300, bt + 1), white) << "below the workspace";
  EXPECT_EQ(getPixel(7, 150), darkGrey) << "left outline";
  EXPECT_EQ(getPixel(631, 150), darkGrey) << "right outline";
  EXPECT_EQ(getPixel(8, 150), white) << "left bevel";
  EXPECT_EQ(getPixel(630, 150), cyan) << "right bevel";
  EXPECT_EQ(getPixel(300, bt - 1), cyan) << "bottom bevel";
  EXPECT_EQ(getPixel(300, bt - 2), cyan) << "inner bottom bevel line";
  // The selected tab opens into the panel; the others are closed at y 25.
  for (int k = 1; k <= 5; ++k)
    EXPECT_EQ(getPixel(sampleX[k - 1], 25), k == c.tab ? lightGrey : darkGrey) << "tab " << k;
  EXPECT_EQ(getPixel(560, 21), white) << "the sixth tab is never selected";
  EXPECT_EQ(getColor(), darkGrey);
}

INSTANTIATE_TEST_SUITE_P(Tabs, TabBarSelection,
                         ::testing::Values(TabCase{1, 224}, TabCase{2, 379}, TabCase{3, 379},
                                           TabCase{4, 224}, TabCase{5, 224}),
                         [](const auto& caseInfo) {
                           return "Tab" + std::to_string(caseInfo.param.tab);
                         });

TEST_F(TabBarTest, StartUpGivesTheFirstTabAndACreamWorkspace) {
  hidePointer();
  EXPECT_EQ(getPixel(90, 21), lightGrey);
  for (int k = 2; k <= 5; ++k) EXPECT_EQ(getPixel(sampleX[k - 1], sampleY), white);
  EXPECT_EQ(countColour(lightGrey, 10, 28, 627, 221), 618 * 194) << "workspace interior";
  EXPECT_EQ(countColour(white, 1, 225, 638, 478), 638 * 254) << "nothing below the panel";
}

TEST_F(TabBarTest, ShorterWorkspaceLeavesTheOldOneWhite) {
  draw(2);
  draw(1);
  EXPECT_EQ(countColour(white, 7, 225, 631, 379), 625 * 155);
}

// Whatever tab was shown before, a tab comes out exactly as when drawn straight
// after start-up: the bar keeps no trace of an earlier selection.
TEST_F(TabBarTest, PictureDependsOnlyOnTheSelectedTab) {
  std::array<std::vector<std::uint8_t>, 6> reference;
  for (int k = 1; k <= 5; ++k) {
    SetUp();
    draw(k);
    reference[k] = screen();
  }
  for (int before = 1; before <= 5; ++before) {
    for (int k = 1; k <= 5; ++k) {
      SetUp();
      draw(before);
      draw(k);
      EXPECT_EQ(firstDifference(screen(), reference[k]), "")
          << "tab " << k << " drawn after tab " << before;
    }
  }
}

struct ExtensionCase {
  int type;
  int workspaceBottom;
};

void PrintTo(const ExtensionCase& c, std::ostream* out) {
  *out << "type " << c.type << ", workspace bottom " << c.workspaceBottom;
}

class TabBarExtension : public TabBarTest, public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(TabBarExtension, VerificationPanelGrowsAndIsCleared) {
  const ExtensionCase c = GetParam();
  draw(4);
  setFillStyle(1, lightRed);
  bar(100, 100, 140, 120);  // something a screen drew
  draw(c.type);
  const int bt = c.workspaceBottom;
  EXPECT_EQ(getPixel(400, sampleY), lightGrey) << "VERIFIER stays selected";
  EXPECT_EQ(getPixel(90, sampleY), white);
  EXPECT_EQ(countColour(lightRed, 0, 0, 639, 479), 0) << "interior cleared";
  EXPECT_EQ(getPixel(300, 223), lightGrey) << "the old lower edge is gone";
  EXPECT_EQ(getPixel(300, bt - 20), lightGrey);
  EXPECT_EQ(getPixel(300, bt), darkGrey);
  EXPECT_EQ(getPixel(630, bt - 50), cyan) << "right bevel";
  EXPECT_EQ(getPixel(300, bt - 1), cyan) << "bottom bevel";
  EXPECT_EQ(getColor(), darkGrey);
}

INSTANTIATE_TEST_SUITE_P(Types, TabBarExtension,
                         ::testing::Values(ExtensionCase{31, 379}, ExtensionCase{32, 472}),
                         [](const auto& caseInfo) {
                           return "Type" + std::to_string(caseInfo.param.type);
                         });

// The close button is drawn once, after the first tab bar; later bars are drawn
// over it and must leave it as it is.
TEST_F(TabBarTest, LeavesTheCloseButtonAsItIs) {
  hidePointer();
  putImage(604, 6, closeButtonImage());
  const Image drawn = getImage(604, 6, 631, 25);
  for (int type : {2, 3, 4, 5, 1, 4, 31, 32}) {
    draw(type);
    EXPECT_EQ(getImage(604, 6, 631, 25).pixels, drawn.pixels) << "type " << type;
  }
}

TEST_F(TabBarTest, ShowsThePointerItHid) {
  showPointer();
  draw(3);
  drawTabBar(2);
  EXPECT_TRUE(pointerLayer.pointerVisible);
}

}  // namespace
}  // namespace fw::test
