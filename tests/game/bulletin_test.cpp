#include <gtest/gtest.h>

#include <algorithm>

#include "dropfile/door_context.h"
#include "game/game_state.h"
#include "game/win.h"
#include "host/text.h"
#include "support/door_test.h"

using BulletinTest = DoorTest;

namespace {

std::string Blanks(int count) { return std::string(count, ' '); }

}  // namespace

TEST_F(BulletinTest, WritesTheEighteenLines) {
  door.userName = "Jane Roe";
  game.prizeLines = {"A free month of access", "", "Sponsored by the sysop"};
  // Line 2: the credit starts in column 49.
  std::string expected = "@0C@\r\n"
                         "     Prize Picker  v3.1" + Blanks(25) +
                         "a daily door game for your BBS\r\n" +
                         Blanks(75) + "\r\n" +
                         "@0D@\r\n"
                         "     Congratulations to our latest winner: @0F@Jane Roe\r\n" +
                         Blanks(66) + "\r\n" +
                         "@0D@\r\n" +
                         Blanks(32) + "They Won:\r\n" +
                         Blanks(66) + "\r\n" +
                         "@0F@\r\n" +
                         Blanks(14) + "A free month of access\r\n" +
                         "@0F@\r\n" +
                         Blanks(14) + "\r\n" +
                         "@0F@\r\n" +
                         Blanks(14) + "Sponsored by the sysop\r\n" +
                         Blanks(67) + "\r\n" +
                         "@0C@\r\n" +
                         Blanks(18) + "Take YOUR chance at Prize Picker Today!\r\n";
  EXPECT_EQ(bulletinText(), expected);
}

TEST_F(BulletinTest, CutsNothing) {
  std::string longName(90, 'N');
  door.userName = longName;
  game.prizeLines = {std::string(50, 'P'), "\"quoted\"", ""};
  std::vector<std::string> lines;
  std::string content = bulletinText();
  for (size_t start = 0, end; (end = content.find("\r\n", start)) != std::string::npos;
       start = end + 2)
    lines.push_back(content.substr(start, end - start));
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[1].substr(48), "a daily door game for your BBS");
  EXPECT_EQ(lines[4], "     Congratulations to our latest winner: @0F@" + longName);
  EXPECT_EQ(lines[10], Blanks(14) + std::string(50, 'P'));
  EXPECT_EQ(lines[12], Blanks(14) + "\"quoted\"");
}

// A name is the BBS's text: its quotes stay, but no escape sequence or line
// end of it reaches the callers the bulletin is shown to.
TEST_F(BulletinTest, TheWinnersNameReachesItWithoutControlCharacters) {
  door.userName = "Jo \"Ace\"\x1b[2J\r\nX\x7f";
  game.prizeLines = {"A", "B", "C"};
  std::string content = bulletinText();
  EXPECT_NE(content.find("winner: @0F@Jo \"Ace\" [2J  X \r\n"), std::string::npos);
  EXPECT_EQ(content.find('\x1b'), std::string::npos);
  EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 18);
}
