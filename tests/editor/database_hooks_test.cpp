// The editor's drawing around the database's store and delete: the writing
// icon, the bar that covers it, and the message for a name not stored.
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "tests/editor/recording_backend.h"
#include "tolerances/database.h"

namespace fw {
namespace {

// Calls the editor's database hooks directly, without a store or delete, on a grey screen, and
// checks the pixels and texts they leave. The hook table is global: it is emptied before the
// installation, so that old entries cannot pass for new ones, and emptied again before the backend
// is detached.
class DatabaseHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setBackend(&recorder);
    initGraphics();
    setTextStyle(smallFont, horizontalDir, 4);
    setFillStyle(1, lightGrey);
    bar(0, 0, 639, 479);
    databaseHooks = DatabaseHooks{};
    installDatabaseHooks();
  }
  void TearDown() override {
    databaseHooks = DatabaseHooks{};
    setBackend(nullptr);
  }
  RecordingBackend recorder;
};

TEST_F(DatabaseHooksTest, IconShownWhileWritingThenCovered) {
  ASSERT_NE(databaseHooks.beforeWrite, nullptr);
  ASSERT_NE(databaseHooks.afterWrite, nullptr);
  // The pointer is hidden first, so that it cannot cover pixels compared below.
  databaseHooks.hidePointer();
  databaseHooks.beforeWrite();
  const Image& icon = writingIcon();
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      ASSERT_EQ(getPixel(560 + x, 35 + y), icon.pixels[y * icon.width + x]) << x << "," << y;
    }
  }
  databaseHooks.afterWrite();
  // The icon fills x 560 to 591 and y 35 to 67. The area checked is one pixel wider on the left
  // and top, two on the right and bottom.
  for (int y = 34; y <= 69; ++y) {
    for (int x = 559; x <= 593; ++x) ASSERT_EQ(getPixel(x, y), lightGrey) << x << "," << y;
  }
}

TEST_F(DatabaseHooksTest, NameNotStoredShowsTheMessageForOneSecond) {
  ASSERT_NE(databaseHooks.positionNotStored, nullptr);
  const auto before = graphics.pixels;
  const std::int64_t start = recorder.now;
  databaseHooks.positionNotStored();
  const std::string message = "Cette position n'est pas mémorisée."_cp;
  ASSERT_EQ(recorder.texts.size(), 2u);
  EXPECT_EQ(recorder.texts[0].text, message);
  EXPECT_EQ(recorder.texts[0].colour, lightRed);
  EXPECT_EQ(recorder.texts[0].x, 400);
  EXPECT_EQ(recorder.texts[0].y, 200);
  EXPECT_EQ(recorder.texts[1].text, message);
  // The second drawing, in the panel's grey at the end of the wait, is the erasing.
  EXPECT_EQ(recorder.texts[1].colour, lightGrey);
  EXPECT_GE(recorder.now - start, 1000);
  EXPECT_TRUE(graphics.pixels == before) << "the message is erased";
}

}  // namespace
}  // namespace fw
