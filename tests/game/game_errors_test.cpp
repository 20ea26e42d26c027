#include <gtest/gtest.h>

#include <functional>

#include "game/game_run_test.h"

using GameErrorsTest = GameRunTest;

// A missing or short game file ends the run through the error report:
// logged with its code and the file's location, no play record, the drop
// file left as the BBS wrote it.
TEST_F(GameErrorsTest, BrokenGameFilesAreReportedAndEndTheRun) {
  struct Case {
    const char* what;
    std::function<void()> breakIt;
    std::vector<std::string> keys;
    int code;
    const std::string& file;
  } cases[] = {
      {"no ppick.cfg", [] { std::filesystem::remove(kConfigFile); }, {"\r"}, 53, kConfigFile},
      {"ppick.cfg of four lines",
       [&] { WriteFile(kConfigFile, "DOOR.SYS\r\nTest BBS\r\nJane\r\nSysop\r\n"); },
       {"\r"}, 62, kConfigFile},
      {"no prize.dat", [] { std::filesystem::remove(kPrizeFile); }, {"\r"}, 53, kPrizeFile},
      {"empty prize.dat", [&] { WriteFile(kPrizeFile, ""); }, {"\r"}, 62, kPrizeFile},
      {"three numbers", [&] { WriteFile(kNumbersFile, "1,2,3\r\n"); }, {"\r", "g"}, 62,
       kNumbersFile},
      {"last winner without a name", [&] { WriteFile(kLastWinnerFile, "\r\n"); }, {"\r"}, 62,
       kLastWinnerFile},
  };
  for (const Case& c : cases) {
    InstallGame();
    WriteFile("DOOR.CFG", "DOOR.SYS\r\nTest BBS\r\nJane\r\nSysop\r\n");
    c.breakIt();
    const std::string dropFile = ReadFile("DOOR.SYS");
    for (const std::string& keys : c.keys) host.CallerTypes(keys);
    EXPECT_EQ(Run("DOOR.CFG"), 1) << c.what;
    std::string log = ReadFile("WICKET.ERR");
    EXPECT_NE(log.find(" " + std::to_string(c.code) + " "), std::string::npos) << c.what << log;
    EXPECT_NE(log.find(" " + std::to_string(GameFileLocation(c.file)) + " "), std::string::npos)
        << c.what << log;
    EXPECT_FALSE(FileThere(kPlayerFile)) << c.what;
    EXPECT_EQ(ReadFile("DOOR.SYS"), dropFile) << c.what;
  }
}
