// DOOR.SYS read through the dispatch start-up uses, and written back.
#include <vector>

#include "door/caller_drop_file.h"
#include "dropfile/door_context.h"
#include "dropfile/drop_files.h"
#include "host/files.h"
#include "host/text.h"
#include "support/door_test.h"

namespace {

// A full 52-line file as a BBS writes it; line n is lines[n - 1].
std::vector<std::string> FullDoorSys() {
  return {"COM2:", "19200", "8", "3", "38400", "Y", "N", "Y", "N", "Ann Caller",
          "Springfield", "555-1234", "555-9876", "sEcReT", "100", "42", "12/21/26",
          "5400", "90", "gr", "24", "N", "1,2,3", "2", "12/31/99", "17", "Z", "11", "22",
          "300", "2000", "01/02/70", "C:\\BBS\\", "C:\\BBS\\FILES\\", "Sam Sysop", "annie",
          "02:30", "Y", "N", "Y", "7", "15", "12/20/26", "09:05", "18:20", "40", "3", "123",
          "456", "a comment", "8", "99"};
}

std::string CrLfFile(const std::vector<std::string>& lines) { return JoinCrLfLines(lines); }

class DoorSysTest : public DoorTest {
 protected:
  void ReadFrom(const std::string& content, const std::string& name = "DOOR.SYS") {
    WriteFile(name, content);
    door.dropFilePath = UpperCase(name);
    ASSERT_TRUE(ReadDropFile());
  }
  std::vector<std::string> WrittenLines() { return SplitTextLines(ReadFile("DOOR.SYS")); }
};

TEST_F(DoorSysTest, ReadsEveryLineIntoItsField) {
  ReadFrom(CrLfFile(FullDoorSys()));
  EXPECT_EQ(door.dropFileType, 3);
  EXPECT_EQ(door.comPortText, "COM2:");
  EXPECT_EQ(door.comPort, 2);
  EXPECT_EQ(door.baudRate, "19200");
  EXPECT_EQ(door.nodeNumber, 3);
  EXPECT_EQ(door.lockedBaudRate, "38400");
  EXPECT_EQ(door.screenDisplay, -1);
  EXPECT_EQ(door.printerOn, 0);
  EXPECT_EQ(door.pageBell, -1);
  EXPECT_EQ(door.userName, "Ann Caller");
  EXPECT_EQ(door.userPassword, "sEcReT");
  EXPECT_EQ(door.securityLevel, 100);
  EXPECT_EQ(door.timesOn, 42);
  EXPECT_EQ(door.lastCallDate, "12-21-26");
  EXPECT_EQ(door.doorSysSecondsLeft, "5400");
  EXPECT_EQ(door.entryMinutesLeft, 90);
  EXPECT_EQ(door.graphicsText, "GR");
  EXPECT_EQ(door.ansiEnabled, -1);
  EXPECT_EQ(door.birthDate, "01/02/70");
  EXPECT_EQ(door.doorSysSysopName, "Sam Sysop");
  EXPECT_EQ(door.userAlias, "annie");
  EXPECT_EQ(door.errorCorrecting, -1);
  EXPECT_EQ(door.doorSysTimeCredits, 15);
  EXPECT_EQ(door.logonTime, "09:05");
  EXPECT_EQ(door.logonMinute, 545);
  EXPECT_EQ(door.doorSysMaxDailyFiles, 40);
  EXPECT_EQ(door.messagesLeft, 99);
  EXPECT_EQ(door.doorSysLineCount, 52);
}

TEST_F(DoorSysTest, WritesTheFullFileBackWithTheNewTimeAndLevel) {
  ReadFrom(CrLfFile(FullDoorSys()));
  door.minutesLeft = 61;
  door.securityLevel -= 2;
  door.printerOn = -1;
  WriteDropFile();

  std::vector<std::string> expected = FullDoorSys();
  expected[6] = "Y";     // printer toggled
  expected[14] = "98";   // level lowered by 2
  expected[16] = "12-21-26";
  expected[18] = "61";   // minutes left now; line 18 stays as read
  expected[19] = "GR";
  EXPECT_EQ(ReadFile("DOOR.SYS"), CrLfFile(expected));
}

// A full file whose line 33 is empty still comes back whole: BBSes read
// some of the later lines (time credits on line 42) back.
TEST_F(DoorSysTest, FullFileWithEmptyMainDirectoryKeepsItsLaterLines) {
  std::vector<std::string> lines = FullDoorSys();
  lines[32] = "";
  ReadFrom(CrLfFile(lines));
  door.minutesLeft = 90;
  WriteDropFile();
  std::vector<std::string> written = WrittenLines();
  ASSERT_EQ(written.size(), 52u);
  EXPECT_EQ(written[32], "");
  EXPECT_EQ(written[41], "15");
  EXPECT_EQ(written[49], "a comment");
}

TEST_F(DoorSysTest, ShortFileComesBackWithThirtyTwoLines) {
  std::vector<std::string> lines = FullDoorSys();
  lines.resize(31);
  ReadFrom(CrLfFile(lines));
  EXPECT_EQ(door.birthDate, "");
  EXPECT_EQ(door.messagesLeft, 0);
  door.minutesLeft = 90;
  WriteDropFile();
  std::vector<std::string> written = WrittenLines();
  ASSERT_EQ(written.size(), 32u);
  EXPECT_EQ(written[30], "2000");
  EXPECT_EQ(written[31], "");
}

// A local call only where no port and the rate both say that no caller is
// connected; no port beside a caller's rate is a caller's call.
TEST_F(DoorSysTest, PortAndRateLinesDecideLocalCalls) {
  struct Case {
    const char* line1;
    const char* line2;
    const char* writtenBack;
    int comPort;
    bool local;
  } cases[] = {
      {"COM1:", "19200", "COM1:", 1, false}, {"COM1", "19200", "COM1", 1, false},
      {"COM15:", "19200", "COM15:", 15, false}, {"COM1:", "0", "COM1:", 1, false},
      {"COM0:", "0", "COM0:", 0, true},      {"COM0:", "", "COM0:", 0, true},
      {"COM0:", "Local", "COM0:", 0, true},  {"LOCAL", "0", "COM0:", 0, true},
      {"local", "00", "COM0:", 0, true},     {"COM16:", "0", "COM16:", 0, true},
      {"COMX:", "0", "COMX:", 0, true},      {"COM:", "0", "COM:", 0, true},
      {"COM0:", "19200", "COM0:", 0, false}, {"LOCAL", "38400", "COM0:", 0, false},
      {"COM16:", "19200", "COM16:", 0, false}, {"COMX:", "2400", "COMX:", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line1) + " " + c.line2);
    door = DoorContext{};
    std::vector<std::string> lines = FullDoorSys();
    lines[0] = c.line1;
    lines[1] = c.line2;
    ReadFrom(CrLfFile(lines));
    EXPECT_EQ(door.comPort, c.comPort);
    EXPECT_EQ(DropFileSaysLocalCall(), c.local);
    EXPECT_EQ(door.baudRate, c.local ? "LOCAL" : c.line2);
    EXPECT_EQ(door.doorSysBaudText, c.line2);
    WriteDropFile();
    std::vector<std::string> written = WrittenLines();
    EXPECT_EQ(written[0], c.writtenBack);
    EXPECT_EQ(written[1], c.line2);
  }
}

TEST_F(DoorSysTest, GraphicsModes) {
  struct Case {
    const char* line20;
    const char* graphicsText;
    int16_t ansiEnabled;
  } cases[] = {{"gr", "GR", -1}, {"RIP", "RIP", -1}, {"rip", "RIP", -1},
               {"NG", "NG", 0},  {"7E", "7E", 0},    {"", "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line20);
    door = DoorContext{};
    std::vector<std::string> lines = FullDoorSys();
    lines[19] = c.line20;
    ReadFrom(CrLfFile(lines));
    EXPECT_EQ(door.graphicsText, c.graphicsText);
    EXPECT_EQ(door.ansiEnabled, c.ansiEnabled);
    WriteDropFile();
    EXPECT_EQ(WrittenLines()[19], c.graphicsText);
  }
}

TEST_F(DoorSysTest, PreviousCallDateForms) {
  struct Case {
    const char* line17;
    const char* lastCallDate;
  } cases[] = {{"12/21/26", "12-21-26"}, {"12-21-2026", "12-21-26"}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line17);
    std::vector<std::string> lines = FullDoorSys();
    lines[16] = c.line17;
    ReadFrom(CrLfFile(lines));
    EXPECT_EQ(door.lastCallDate, c.lastCallDate);
  }
}

TEST_F(DoorSysTest, MissingLogonTimeBecomesTheDoorsStart) {
  host.clock.Set(2026, 12, 21, 16, 45, 12);
  std::vector<std::string> lines = FullDoorSys();
  lines[43] = "   ";
  ReadFrom(CrLfFile(lines));
  EXPECT_EQ(door.logonTime, "16:45");
  EXPECT_EQ(door.logonMinute, 16 * 60 + 45);
  WriteDropFile();
  EXPECT_EQ(WrittenLines()[43], "16:45");
}

TEST_F(DoorSysTest, LinesAreStrippedAndLineEndsOfAnyKindAccepted) {
  ReadFrom("  COM3:  \n 2400\r\n8\r4\n\n\n\n\n\n  Bob Smith  \r\r\n\n\r\n\n 25\r\n\n\n\n"
           " 45 \x1a");
  EXPECT_EQ(door.comPort, 3);
  EXPECT_EQ(door.baudRate, "2400");
  EXPECT_EQ(door.nodeNumber, 4);
  EXPECT_EQ(door.userName, "Bob Smith");
  EXPECT_EQ(door.securityLevel, 25);
  EXPECT_EQ(door.entryMinutesLeft, 45);
  EXPECT_EQ(door.doorSysLineCount, 19);
}

TEST_F(DoorSysTest, LowerCaseFileIsFoundAndWrittenBackUnderItsName) {
  WriteFile("door.sys", CrLfFile(FullDoorSys()));
  door.dropFilePath = "DOOR.SYS";
  ASSERT_TRUE(ReadDropFile());
  EXPECT_EQ(door.userName, "Ann Caller");
  door.minutesLeft = 5;
  WriteDropFile();
  EXPECT_FALSE(FileThere("DOOR.SYS"));
  EXPECT_EQ(SplitTextLines(ReadFile("door.sys"))[18], "5");
}

TEST_F(DoorSysTest, MissingFileIsReportedAndEnds) {
  door.dropFilePath = "DOOR.SYS";
  EXPECT_EQ(RunUntilEnd(ReadCallerDropFile), 1);
  EXPECT_EQ(ReadFile("WICKET.ERR").substr(0, 36), "Wicket: ERROR #  53  in Line 30  ON ");
  EXPECT_FALSE(FileThere("DOOR.SYS"));
}

TEST_F(DoorSysTest, ShortFirstLineIsAnIllegalFunctionCall) {
  for (const char* content : {"CO\r\n2400\r\n", ""}) {
    DeleteFile("WICKET.ERR");
    WriteFile("DOOR.SYS", content);
    door.dropFilePath = "DOOR.SYS";
    EXPECT_EQ(RunUntilEnd(ReadCallerDropFile), 1);
    EXPECT_EQ(ReadFile("WICKET.ERR").substr(0, 20), "Wicket: ERROR #  5  ");
  }
}

// Files from real boards, with their odd lines, read and written back.
TEST_F(DoorSysTest, RealBoardFilesRoundTrip) {
  struct Case {
    const char* folder;
    const char* userName;
    size_t writtenLines;
  } cases[] = {
      {"ademko_EDandD", "John Stephenson", 52},
      {"castellotti_cycon-odyssey", "CORPORAL CLEGG", 52},
      {"dextercf_demoscene", "Dexter Cellfish", 52},
      {"dextercf_demoscene/d71211b5", "Dexter Cellfish", 52},
      {"stevet11_space-ace", "BEAN ZILLA", 52},
      {"verta1878_OpenOLMS", "Pete Rocca", 52},
      {"greenm01_esterian_conquest", "Y", 52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    door = DoorContext{};
    std::string source = std::string(PPICK_FIXTURES_DIR) + "/dropfiles/" + c.folder + "/DOOR.SYS";
    std::string original = ReadWholeFile(source);
    ReadFrom(original);
    EXPECT_EQ(door.userName, c.userName);
    door.minutesLeft = door.entryMinutesLeft;
    WriteDropFile();
    std::vector<std::string> before = SplitTextLines(original, 52);
    std::vector<std::string> after = WrittenLines();
    ASSERT_EQ(after.size(), c.writtenLines);
    // The texts the door does not interpret come back as they were.
    for (int line : {10, 11, 14, 18, 23, 32, 35, 36, 50}) {
      std::string expected = before.size() >= static_cast<size_t>(line) ? before[line - 1] : "";
      EXPECT_EQ(after[line - 1], StripBlanks(expected)) << "line " << line;
    }
  }
}

TEST_F(DoorSysTest, TwelveHourLogonTimeIsKeptAsWritten) {
  std::string source =
      std::string(PPICK_FIXTURES_DIR) + "/dropfiles/castellotti_cycon-odyssey/DOOR.SYS";
  ReadFrom(ReadWholeFile(source));
  EXPECT_EQ(door.logonTime, "4:59 pm");
  EXPECT_EQ(door.baudRate, "LOCAL");  // its line 1 is COM0:
  WriteDropFile();
  EXPECT_EQ(WrittenLines()[43], "4:59 pm");
}

}  // namespace
