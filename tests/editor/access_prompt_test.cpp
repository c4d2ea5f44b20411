// The access-code prompt, run in process on a recording backend: which key
// sequences open keyboard entry, what is drawn, and that nothing of the typed
// code reaches the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/text.h"
#include "shell/shell.h"
#include "tests/editor/recording_backend.h"

namespace fw {
namespace {

// Drives askAccessCode with keys queued beforehand, then checks the access flags, the texts drawn,
// the pixels left behind and the keys not read. Each test starts from a painted background saved
// for comparison, an empty queue, access refused and the default code. The code setting, the shell
// flags, the queue and the backend are global, so the tests that change the setting put it back at
// their end, and the fixture clears the queue and detaches the backend.
class AccessPrompt : public ::testing::Test {
 protected:
  void SetUp() override {
    setBackend(&recorder);
    initGraphics();
    setTextStyle(smallFont, horizontalDir, 4);
    // The editor's lower part as the prompt finds it: panel, white below, and
    // the "Modifier ou Ajouter" button whose label the prompt covers.
    setFillStyle(1, white);
    bar(0, 0, 639, 479);
    setFillStyle(1, lightGrey);
    bar(10, 30, 628, 376);
    setFillStyle(1, lightGreen);
    bar(417, 348, 534, 365);
    before = graphics.pixels;
    keyboard.queue.clear();
    shell.accessGranted = false;
    // Starts as true, the opposite of what a refusal must leave, so a prompt that forgets to set
    // it is noticed.
    shell.promptAccepted = true;
    // The variable is unset before loading, so a code set in the tester's own environment cannot
    // change the results.
    unsetenv(accessCodeVariable);
    loadAccessCodeSetting();
  }
  void TearDown() override {
    keyboard.queue.clear();
    // The recorder is a member of the fixture and is destroyed after TearDown; detaching it here
    // avoids a dangling global pointer.
    setBackend(nullptr);
  }
  void type(const std::vector<int>& keys) {
    for (int k : keys) keyboard.queue.push_back(k);
  }
  bool messageShown() const {
    for (const auto& d : recorder.texts) {
      // The colour matters because a text may be drawn again in another colour to erase it; only
      // light red counts as shown.
      if (d.text == "Code non valide" && d.colour == lightRed) return true;
    }
    return false;
  }

  RecordingBackend recorder;
  decltype(graphics.pixels) before;
};

std::vector<int> keysOf(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST_F(AccessPrompt, OneAttemptDecidesAccess) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    bool accepted;
    bool message;
  };
  // Backspace does not correct anything: it counts as a typed character, so the code is refused
  // although the visible letters would be right. An extended key, queued as 0 and a second number,
  // also spoils the code. Esc refuses access without a message, even after the whole code.
  const Case cases[] = {
      {"small letters", keysOf("kiwa\r"), true, false},
      {"capitals", keysOf("KIWA\r"), true, false},
      {"mixed case", keysOf("KiWa\r"), true, false},
      {"one letter more", keysOf("kiwaa\r"), false, true},
      {"one letter less", keysOf("kiw\r"), false, true},
      {"corrected with Backspace", keysOf("kiwx\ba\r"), false, true},
      {"Enter alone", keysOf("\r"), false, true},
      {"Esc after two letters", keysOf("ki\x1b"), false, false},
      {"Esc after the whole code", keysOf("kiwa\x1b"), false, false},
      {"extended key first", {0, 72, 'k', 'i', 'w', 'a', '\r'}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell.accessGranted = false;
    shell.promptAccepted = true;
    // Without this, the message of an earlier refused case would count for the next one.
    recorder.texts.clear();
    type(c.keys);
    askAccessCode();
    EXPECT_EQ(shell.accessGranted, c.accepted);
    EXPECT_EQ(shell.promptAccepted, c.accepted);
    EXPECT_EQ(messageShown(), c.message);
    EXPECT_TRUE(keyboard.queue.empty());
  }
}

TEST_F(AccessPrompt, OnlyItsOwnTextsAreDrawnAndAllAreRemoved) {
  type(keysOf("kiwq\r"));
  askAccessCode();
  const std::set<std::string> own = {"Code d'accès : "_cp,
                                     "Entrer votre code puis valider ou Echap",
                                     "Pas d'écriture en cours de saisie"_cp, "Code non valide"};
  for (const auto& d : recorder.texts) EXPECT_TRUE(own.count(d.text)) << fromCp437(d.text);
  EXPECT_TRUE(graphics.pixels == before) << "the prompt left traces on the screen";
}

TEST_F(AccessPrompt, SettingReplacesTheDefaultCode) {
  setenv(accessCodeVariable, "ZORG", 1);
  // Changing the variable has no effect on the prompt until the setting is loaded again.
  loadAccessCodeSetting();
  type(keysOf("kiwa\r"));
  askAccessCode();
  EXPECT_FALSE(shell.accessGranted);
  // The flags are not reset between the two calls: a refused attempt must not prevent a later one.
  type(keysOf("zorg\r"));
  askAccessCode();
  EXPECT_TRUE(shell.accessGranted);
  for (const auto& d : recorder.texts) EXPECT_EQ(d.text.find("ZORG"), std::string::npos);
  unsetenv(accessCodeVariable);
  loadAccessCodeSetting();
}

TEST_F(AccessPrompt, InvalidSettingLocksWritingWithAMessageInsteadOfThePrompt) {
  // No code together with the true flag is the locked state.
  setAccessCodeSetting(std::nullopt, true);
  type(keysOf("kiwa\r"));
  askAccessCode();
  // Restored before the checks, so that the lock cannot reach another test.
  setAccessCodeSetting(std::nullopt, false);
  EXPECT_FALSE(shell.accessGranted) << "not even the default code opens writing";
  EXPECT_FALSE(shell.promptAccepted);
  EXPECT_EQ(keyboard.queue.size(), 5u) << "no key is read: there is no prompt";
  bool administratorNamed = false;
  for (const auto& d : recorder.texts) {
    EXPECT_NE(d.text, "Code d'accés : "_cp);
    if (d.text.find("administrateur") != std::string::npos && d.colour == lightRed)
      administratorNamed = true;
  }
  EXPECT_TRUE(administratorNamed);
  EXPECT_TRUE(graphics.pixels == before) << "the message left traces on the screen";
}

TEST_F(AccessPrompt, LongTypingStopsAtTheRoomOfTheText) {
  // Parentheses are needed: braces would make a vector of two elements. The keys beyond the limit
  // must still be read up to Enter, which the empty queue shows at the end.
  std::vector<int> keys(3 * maxTypedCodeLength, 'k');
  keys.push_back('\r');
  type(keys);
  askAccessCode();
  EXPECT_FALSE(shell.accessGranted);
  EXPECT_TRUE(messageShown());
  EXPECT_TRUE(keyboard.queue.empty());
}

}  // namespace
}  // namespace fw
