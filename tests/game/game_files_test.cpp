#include <gtest/gtest.h>

#include "dropfile/door_context.h"
#include "game/game_config.h"
#include "game/game_files.h"
#include "game/game_state.h"
#include "host/errors.h"
#include "support/door_test.h"

namespace {

class GameFilesTest : public DoorTest {
 protected:
  std::vector<std::string> AllItems(const std::string& content) {
    WriteFile("items.dat", content);
    ItemReader reader = OpenItems("items.dat");
    std::vector<std::string> items;
    while (!EndOfItems(reader)) items.push_back(ReadItem(reader));
    return items;
  }
};

int ErrorCodeOf(const std::function<void()>& action, int* location = nullptr) {
  try {
    action();
  } catch (const DoorError& error) {
    if (location) *location = error.location;
    return error.code;
  }
  return 0;
}

}  // namespace

TEST_F(GameFilesTest, ReadsItemsWhateverTheirSpreadOverLines) {
  struct Case {
    const char* content;
    std::vector<std::string> items;
  } cases[] = {
      {"407,12,98,5\r\n", {"407", "12", "98", "5"}},
      {"\"a\",\"b\",\"c\"\r\n", {"a", "b", "c"}},
      {"\"Smith, John\"\r\n", {"Smith, John"}},
      {"\"\",\"\",\"\"\r\n", {"", "", ""}},
      {"a,,b\r\n", {"a", "", "b"}},
      {"  \"x y\" , z\r\n", {"x y", "z"}},
      {"a\r\n\r\n  \r\nb\r\n", {"a", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"\"open quote\r\nnext\r\n", {"open quote", "next"}},
      {"\"a\"\r\n\x1a", {"a"}},
      {"one\x1atwo", {"one"}},
      {"\r\n  \r\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(AllItems(c.content), c.items) << c.content;
}

TEST_F(GameFilesTest, ReadingPastTheLastItemIsInputPastEnd) {
  WriteFile(kNumbersFile, "407,12,98\r\n");
  ItemReader reader = OpenItems(kNumbersFile);
  for (int i = 0; i < 3; ++i) ReadItem(reader);
  EXPECT_TRUE(EndOfItems(reader));
  int location = 0;
  EXPECT_EQ(ErrorCodeOf([&] { ReadItem(reader); }, &location), kInputPastEnd);
  EXPECT_EQ(location, GameFileLocation(kNumbersFile));
}

TEST_F(GameFilesTest, MissingFileIsFileNotFoundAtItsLocation) {
  int location = 0;
  EXPECT_EQ(ErrorCodeOf([] { OpenItems(kPrizeFile); }, &location), kFileNotFound);
  EXPECT_EQ(location, GameFileLocation(kPrizeFile));
  EXPECT_NE(GameFileLocation(kPrizeFile), GameFileLocation(kConfigFile));
  EXPECT_FALSE(GameFileExists(kPrizeFile));
}

TEST_F(GameFilesTest, WritesQuotedItemLinesThatReadBack) {
  EXPECT_EQ(ItemLine({NumberItem(407), NumberItem(12), NumberItem(-98), NumberItem(5)}),
            "407,12,-98,5\r\n");
  EXPECT_EQ(ItemLine({TextItem("a, b"), TextItem(""), TextItem(" c ")}),
            "\"a, b\",\"\",\" c \"\r\n");
  // A double quote, a line end or a Ctrl-Z in a text would break the file.
  EXPECT_EQ(TextItem("Bob \"Ace\" Smith\r\n\x1a"), "\"Bob 'Ace' Smith   \"");
  EXPECT_EQ(AllItems(ItemLine({TextItem("Bob \"Ace\", Jr"), NumberItem(3)})),
            (std::vector<std::string>{"Bob 'Ace', Jr", "3"}));
}

TEST_F(GameFilesTest, SysopLevelIsTheFifthItemOfTheConfiguration) {
  struct Case {
    const char* config;
    double level;
  } cases[] = {
      {"C:\\BBS\\DOOR.SYS\r\nMy BBS\r\nJohn\r\nDoe\r\n100\r\n", 100},
      {"C:\\BBS\\DOOR.SYS\r\nMy BBS\r\nJohn\r\nDoe\r\n 99.5 \r\n", 99.5},
      {"C:\\BBS\\DOOR.SYS\r\nMy BBS\r\nJohn\r\nDoe\r\n-1\r\n", -1},
      // A name with a comma, as one item in double quotes.
      {"C:\\BBS\\DOOR.SYS\r\n\"My BBS, the best\"\r\nJohn\r\nDoe\r\n100\r\n", 100},
  };
  for (const Case& c : cases) {
    WriteFile(kConfigFile, c.config);
    door.securityLevel = 50;
    readSysopLevel();
    EXPECT_EQ(game.sysopLevel, c.level) << c.config;
    EXPECT_EQ(game.sysopCaller, 50 >= c.level) << c.config;
  }
}

// A level that is no number would read as 0 (or as the number a text
// starts with) and let callers in as sysop: it is refused, naming what the
// item holds.
TEST_F(GameFilesTest, SysopLevelThatIsNoNumberIsRefused) {
  struct Case {
    const char* config;
    const char* holds;
  } cases[] = {
      // A comma in the first four lines makes one more item: line 4 is taken.
      {"C:\\BBS\\DOOR.SYS\r\nMy BBS, the best\r\nJohn\r\nDoe\r\n100\r\n", "Doe"},
      {"C:\\BBS\\DOOR.SYS\r\nMy BBS\r\nJohn\r\nDoe, 3rd\r\n100\r\n", "3rd"},
      {"C:\\BBS\\DOOR.SYS\r\nMy BBS\r\nJohn\r\nDoe\r\n\"\"\r\n", ""},
      {"C:\\BBS\\DOOR.SYS\r\nMy BBS\r\nJohn\r\nDoe\r\nhigh\r\n", "high"},
      {"C:\\BBS\\DOOR.SYS\r\nMy BBS\r\nJohn\r\nDoe\r\n99.5 sysops\r\n", "99.5 sysops"},
      {"C:\\BBS\\DOOR.SYS\r\nMy BBS\r\nJohn\r\nDoe\r\n1.2.3\r\n", "1.2.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    WriteFile(kConfigFile, c.config);
    try {
      readSysopLevel();
      ADD_FAILURE() << "not refused";
    } catch (const DoorError& error) {
      EXPECT_EQ(error.code, kTypeMismatch);
      EXPECT_EQ(error.location, GameFileLocation(kConfigFile));
      EXPECT_EQ(std::string(error.what()),
                "ppick.cfg: the sysop level (item 5) is \"" + std::string(c.holds) +
                    "\", not a number; a line with a comma goes in double quotes");
    }
  }
  WriteFile(kConfigFile, "a\r\nb\r\nc\r\nd\r\n" + std::string(300, 'x') + "\r\n");
  EXPECT_EQ(ErrorCodeOf(readSysopLevel), kTypeMismatch);
}

TEST_F(GameFilesTest, ShortOrMissingConfigurationFails) {
  EXPECT_EQ(ErrorCodeOf(readSysopLevel), kFileNotFound);
  WriteFile(kConfigFile, "C:\\BBS\\DOOR.SYS\r\nMy BBS\r\nJohn\r\nDoe\r\n");
  EXPECT_EQ(ErrorCodeOf(readSysopLevel), kInputPastEnd);
}
