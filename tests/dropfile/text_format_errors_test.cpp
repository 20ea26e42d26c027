// A text drop file that is missing, too short or cannot be written back
// ends the door with the format's location code in WICKET.ERR.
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
      {"gone/DORINFO1.DEF", {"BBS", "SYS", "OP", "COM1", "2400 BAUD"}, "ERROR #  76  in Line 40 "},
      {"gone/CALLINFO.BBS", callinfo, "ERROR #  76  in Line 20 "},
      {"gone/SFDOORS.DAT", {"1"}, "ERROR #  76  in Line 120 "},
      {"gone/USERINFO.DAT", {"JANE ROE"}, "ERROR #  76  in Line 75 "},
      {"gone/TRIBBS.SYS", {"1"}, "ERROR #  76  in Line 73 "},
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
