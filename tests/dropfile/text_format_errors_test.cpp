// A text drop file that is missing, too short or cannot be written back
// ends the door with the format's location code in WICKET.ERR; one cut
// before the lines its write-back takes is refused as broken.
#include <filesystem>

#include "door/caller_drop_file.h"
#include "game/program_state.h"
#include "dropfile/drop_files.h"
#include "dropfile/text_format_test.h"

using TextFormatErrorsTest = TextFormatTest;

TEST_F(TextFormatErrorsTest, AMissingDropFileIsLoggedWithItsFormatsLocation) {
  struct Case {
    const char* path;
    const char* logged;
  } cases[] = {
      {"DORINFO1.DEF", "ERROR #  53  in Line 40 "},
      {"CALLINFO.BBS", "ERROR #  53  in Line 20 "},
      {"SFDOORS.DAT", "ERROR #  53  in Line 120 "},
      {"node1/USERINFO.DAT", "ERROR #  53  in Line 30 "},  // its DOOR.SYS is missing
      {"node2/USERINFO.DAT", "ERROR #  53  in Line 75 "},
      {"GTUSER.BBS", "ERROR #  53  in Line 45 "},
      {"TRIBBS.SYS", "ERROR #  53  in Line 73 "},
  };
  std::filesystem::create_directories("node1");
  std::filesystem::create_directories("node2");
  WriteFile("node2/DOOR.SYS", JoinCrLfLines({"COM1:", "2400"}));
  for (const Case& c : cases) {
    ResetProgramState();
    std::filesystem::remove("WICKET.ERR");
    door.dropFilePath = c.path;
    EXPECT_EQ(RunUntilEnd(ReadCallerDropFile), 1) << c.path;
    EXPECT_NE(ReadFile("WICKET.ERR").find(c.logged), std::string::npos)
        << c.path << ": " << ReadFile("WICKET.ERR");
    EXPECT_NE(ScreenRow(20).find("File not found"), std::string::npos) << c.path;
    EXPECT_FALSE(FileThere(c.path));
  }
}

TEST_F(TextFormatErrorsTest, ADropFileWithoutItsPortOrLevelIsAnIllegalFunctionCall) {
  std::vector<std::string> callinfo(28, "X");  // line 29 names the port
  struct Case {
    const char* path;
    std::vector<std::string> lines;
    const char* logged;
  } cases[] = {
      {"DORINFO1.DEF", {"BBS", "SYS", "OP"}, "ERROR #  5  in Line 40 "},
      {"DORINFO1.DEF", {"BBS", "SYS", "OP", "CO", "2400 BAUD"}, "ERROR #  5  in Line 40 "},
      {"CALLINFO.BBS", callinfo, "ERROR #  5  in Line 20 "},
      {"GTUSER.BBS", {"", "A JOHN DOE"}, "ERROR #  5  in Line 45 "},
      {"GTUSER.BBS", {}, "ERROR #  5  in Line 45 "},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    std::filesystem::remove("WICKET.ERR");
    GivenDropFile(c.path, c.lines);
    EXPECT_EQ(RunUntilEnd(ReadCallerDropFile), 1) << c.path;
    EXPECT_NE(ReadFile("WICKET.ERR").find(c.logged), std::string::npos)
        << c.path << ": " << ReadFile("WICKET.ERR");
    EXPECT_NE(ScreenRow(20).find("Illegal Function Call"), std::string::npos) << c.path;
    EXPECT_EQ(ReadFile(c.path), JoinCrLfLines(c.lines));
  }
}

TEST_F(TextFormatErrorsTest, AWriterThatCannotReplaceTheFileReportsWithItsLocation) {
  std::vector<std::string> callinfo(29, "X");
  callinfo[28] = "COM1";
  struct Case {
    const char* path;
    std::vector<std::string> lines;
    const char* logged;
  } cases[] = {
      {"gone/DORINFO1.DEF",
       {"BBS", "SYS", "OP", "COM1", "2400 BAUD", "", "", "", "", "", "10", "60"},
       "ERROR #  76  in Line 40 "},
      {"gone/CALLINFO.BBS", callinfo, "ERROR #  76  in Line 20 "},
      {"gone/SFDOORS.DAT", std::vector<std::string>(11, "1"), "ERROR #  76  in Line 120 "},
      {"gone/USERINFO.DAT", std::vector<std::string>(8, "JANE ROE"), "ERROR #  76  in Line 75 "},
      {"gone/TRIBBS.SYS", std::vector<std::string>(7, "1"), "ERROR #  76  in Line 73 "},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    std::filesystem::remove("WICKET.ERR");
    std::filesystem::create_directories("gone");
    WriteFile("gone/DOOR.SYS", JoinCrLfLines({"COM1:", "2400"}));
    GivenDropFile(c.path, c.lines);
    ASSERT_TRUE(ReadDropFile()) << c.path;
    std::filesystem::remove_all("gone");  // the BBS's node folder went away

    EXPECT_EQ(RunUntilEnd(WriteCallerDropFile), 1) << c.path;
    EXPECT_NE(ReadFile("WICKET.ERR").find(c.logged), std::string::npos)
        << c.path << ": " << ReadFile("WICKET.ERR");
    EXPECT_FALSE(FileThere("gone"));
  }
}

// Each text format cut one line before the last line its write-back takes
// (the level, the minutes left): refused at start as broken, told to the
// sysop, nothing logged as an error and the file left as it was. With that
// line there, the file is read. The DOOR.SYS beside USERINFO.DAT is never
// written back, so its length is no matter. (CALLINFO.BBS names its port
// on line 29, after its level and minutes: cut before, it is an Illegal
// Function Call, above.)
TEST_F(TextFormatErrorsTest, ADropFileCutBeforeItsWrittenBackLinesIsRefused) {
  struct Case {
    const char* path;
    size_t needed;  // the lines the write-back takes from
    int portLine;   // 0: none among them
    const char* port;
  } cases[] = {
      {"DOOR.SYS", 19, 1, "COM1:"},  {"DORINFO1.DEF", 12, 4, "COM1"}, {"SFDOORS.DAT", 11, 0, ""},
      {"USERINFO.DAT", 8, 0, ""},    {"TRIBBS.SYS", 7, 0, ""},
  };
  for (const Case& c : cases) {
    for (size_t lines : {c.needed - 1, c.needed}) {
      SCOPED_TRACE(std::string(c.path) + ", " + std::to_string(lines) + " lines");
      ResetProgramState();
      host.notices.clear();
      std::filesystem::remove("WICKET.ERR");
      WriteFile("DOOR.SYS", JoinCrLfLines({"COM1:", "2400"}));  // USERINFO.DAT's, cut
      std::vector<std::string> content(lines, "10");
      if (c.portLine > 0) content[c.portLine - 1] = c.port;
      GivenDropFile(c.path, content);
      if (lines < c.needed) {
        EXPECT_EQ(RunUntilEnd(ReadCallerDropFile), 1);
        ASSERT_FALSE(host.notices.empty());
        EXPECT_NE(host.notices.back().find(std::string(c.path) + " ends after line " +
                                           std::to_string(lines)),
                  std::string::npos)
            << host.notices.back();
        EXPECT_TRUE(OnScreen("Error reading System File!!"));
        EXPECT_FALSE(FileThere("WICKET.ERR")) << ReadFile("WICKET.ERR");
        EXPECT_EQ(ReadFile(c.path), JoinCrLfLines(content));
      } else {
        EXPECT_EQ(RunUntilEnd([] { EXPECT_TRUE(ReadCallerDropFile()); }), -1);
        EXPECT_EQ(door.securityLevel, std::string(c.path) == "USERINFO.DAT" ? 0 : 10);
      }
    }
  }
}
