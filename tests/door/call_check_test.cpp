// ppick --check in-process: what it finds of the game's files and the
// caller, and that it tells nobody and writes nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "door/call_check.h"
#include "game/check_command.h"
#include "game/game_run_test.h"

namespace {

class CallCheckTest : public GameRunTest {
 protected:
  CallCheck Check(const std::string& commandTail = "ppick.cfg") {
    ResetProgramState();
    CallCheck check;
    CheckCall(commandTail, check);
    EXPECT_TRUE(host.notices.empty()) << host.notices.front();
    EXPECT_FALSE(FileThere("WICKET.ERR"));
    EXPECT_FALSE(FileThere("ppick.log"));
    return check;
  }
  // The text of every finding `what`, in order.
  static std::vector<std::string> Found(const CallCheck& check, const std::string& what) {
    std::vector<std::string> texts;
    for (const CallCheck::Finding& finding : check.findings)
      if (finding.what == what) texts.push_back(finding.text);
    return texts;
  }
};

TEST_F(CallCheckTest, ACallerWhoWouldPlay) {
  WriteFile(kLastWinnerFile, "\"Bob\"\r\n");
  CallCheck check = Check();
  EXPECT_EQ(check.problems, 0);
  EXPECT_EQ(Found(check, "caller"),
            std::vector<std::string>{"Ann Smith, security level 10, 60 minutes left, node 1"});
  EXPECT_EQ(Found(check, "sysop level"),
            std::vector<std::string>{
                "100 (item 5 of ppick.cfg): Ann Smith plays as a caller, once a day"});
  EXPECT_EQ(Found(check, "prize"),
            std::vector<std::string>{"\"A free month\" / \"of extra time\" / \"on the BBS\""});
  EXPECT_EQ(Found(check, "numbers"), std::vector<std::string>{"numbers.dat holds four numbers"});
  EXPECT_EQ(Found(check, "last winner"), std::vector<std::string>{"Bob"});
  EXPECT_EQ(Found(check, "today"), std::vector<std::string>{"Ann Smith has not played today"});
  EXPECT_EQ(host.line->opens, 1);  // the fake line: a path, opened and given back
  EXPECT_NE(CheckReport("ppick.cfg", check).find("\nA call would start.\n"), std::string::npos);

  Types({"\r", "q"});
  EXPECT_EQ(Run(), 0);
  host.notices.clear();
  EXPECT_EQ(Found(Check(), "today"),
            std::vector<std::string>{"Ann Smith has played today: the call is refused"});
}

TEST_F(CallCheckTest, ASysopWithoutAPrizeIsAskedForOne) {
  Caller("Jane Sysop", 100);
  std::filesystem::remove(kPrizeFile);
  std::filesystem::remove("winner.ans");
  CallCheck check = Check();
  EXPECT_EQ(check.problems, 0);
  EXPECT_EQ(Found(check, "sysop level"),
            std::vector<std::string>{"100 (item 5 of ppick.cfg): Jane Sysop takes the sysop path"});
  EXPECT_EQ(Found(check, "prize"),
            std::vector<std::string>{"none set: the sysop is asked for it in this call"});
  EXPECT_EQ(Found(check, "screens"),
            std::vector<std::string>{
                "open.ans, main.ans found; missing, shown as \"File not found!\": winner.ans"});
  EXPECT_TRUE(Found(check, "today").empty());
}

// Each problem told as the door would tell it; the rest is still judged.
TEST_F(CallCheckTest, ProblemsOfTheGameFiles) {
  struct Case {
    const char* what;
    const char* file;
    const char* content;  // nullptr: removed
    std::string problem;
  } cases[] = {
      {"no prize", "prize.dat", nullptr,
       "File not found (ERROR # 53 in Line 203): prize.dat: No such file or directory"},
      {"cut numbers", "numbers.dat", "407,12\r\n",
       "Input Past End (ERROR # 62 in Line 202)"},
      {"a level that is a name", "ppick.cfg", "DOOR.SYS\r\nBits, Bytes\r\nJane\r\nSysop\r\n100\r\n",
       "Type Mismatch (ERROR # 13 in Line 201): ppick.cfg: the sysop level (item 5) is "
       "\"Sysop\", not a number"},
      {"no ppick.cfg level", "ppick.cfg", "DOOR.SYS\r\nTest BBS\r\nJane\r\nSysop\r\n",
       "Input Past End (ERROR # 62 in Line 201)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallGame();
    if (c.content)
      WriteFile(c.file, c.content);
    else
      std::filesystem::remove(c.file);
    CallCheck check = Check();
    EXPECT_EQ(check.problems, 1);
    std::vector<std::string> problems = Found(check, "problem");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
    EXPECT_EQ(Found(check, "caller").size(), 1u);
    EXPECT_EQ(Found(check, "screens").size(), 1u);
    EXPECT_NE(CheckReport("ppick.cfg", check).find("\nA call would not start: 1 problem.\n"),
              std::string::npos);
  }
}

TEST_F(CallCheckTest, ProblemsOfTheStart) {
  struct Case {
    const char* what;
    std::string commandTail;
    std::string problem;
  } cases[] = {
      {"no configuration named", "", "No Configuration file has been specified!"},
      {"a configuration that is not there", "node9.cfg",
       "File not found (ERROR # 53 in Line 0): node9.cfg: No such file or directory"},
      {"an unknown drop file", "other.cfg",
       "Configuration error! line 1 of other.cfg names door.txt, not a drop file the door reads"},
  };
  WriteFile("other.cfg", "door.txt\r\nB\r\nS\r\nL\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallCheck check = Check(c.commandTail);
    std::vector<std::string> problems = Found(check, "problem");
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front().rfind(c.problem, 0), 0u) << problems.front();
    EXPECT_TRUE(Found(check, "caller").empty());
  }
  host.line->openFails = true;
  CallCheck check = Check();
  EXPECT_EQ(check.problems, 1);
  std::vector<std::string> problems = Found(check, "problem");
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems.front().rfind("Device unavailable (ERROR # 68 in Line 0)", 0), 0u)
      << problems.front();
}

TEST_F(CallCheckTest, ALocalRun) {
  CallCheck check = Check("LOCAL");
  EXPECT_EQ(check.problems, 0);
  EXPECT_EQ(Found(check, "caller"),
            std::vector<std::string>{"SysOp, security level 0, 999 minutes left, node 1"});
  EXPECT_EQ(Found(check, "line"), std::vector<std::string>{"none: a local call"});
  EXPECT_EQ(host.line->opens, 0);
}

}  // namespace
