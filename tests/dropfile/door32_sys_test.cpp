#include <climits>
#include <filesystem>

#include "door/caller_drop_file.h"
#include "door/door_state.h"
#include "door/start_up.h"
#include "dropfile/drop_files.h"
#include "dropfile/text_format_test.h"
#include "game/program_state.h"
#include "line/line_test_support.h"
#include "term/serial_port.h"

namespace {

// A caller on a telnet socket, descriptor 7, node 3.
const std::vector<std::string> kTelnet = {
    "2", "7", "38400", "Some BBS v1.2", "42", "Ann Smith", "annie", "50", "45", "1", "3"};

std::string LinesEndedBy(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::string CrLf(const std::vector<std::string>& lines) { return LinesEndedBy(lines, "\r\n"); }

std::vector<std::string> With(std::vector<std::string> lines,
                              const std::vector<std::pair<int, std::string>>& changes) {
  for (const auto& [number, text] : changes) lines.at(number - 1) = text;
  return lines;
}

struct Door32Case {
  const char* name;
  std::string content;
  // What the record and the line must say after reading.
  int16_t comPort;
  int socket;  // the descriptor DOOR32.SYS hands over, -1 for none
  std::string baudRate;
  std::string userName;
  int32_t securityLevel;
  int16_t minutesLeft;
  int16_t ansiEnabled;
  int16_t nodeNumber;
};

const std::string kLongName(3000, 'A');

const Door32Case kCases[] = {
    {"TelnetAnsi", CrLf(kTelnet), 1, 7, "38400", "Ann Smith", 50, 45, -1, 3},
    {"SerialAsciiNamedByAlias",
     CrLf({"1", "2", "19200", "BBS", "9", "", "bob", "10", "60", "0", "2"}), 2, -1, "19200", "bob",
     10, 60, 0, 2},
    // Comm type 0 beside a caller's rate: a caller's call, on COM1.
    {"LocalTypeRip", CrLf(With(kTelnet, {{1, "0"}, {2, "0"}, {10, "3"}})), 1, -1, "38400",
     "Ann Smith", 50, 45, -1, 3},
    {"Avatar", CrLf(With(kTelnet, {{10, "2"}})), 1, 7, "38400", "Ann Smith", 50, 45, -1, 3},
    {"MaxGraphics", CrLf(With(kTelnet, {{10, "4"}})), 1, 7, "38400", "Ann Smith", 50, 45, -1,
     3},
    {"UnknownEmulationIsPlain", CrLf(With(kTelnet, {{10, "5"}})), 1, 7, "38400", "Ann Smith",
     50, 45, 0, 3},
    {"OnlyTheLine", CrLf({"2", "5"}), 1, 5, "", "", 0, 0, 0, 1},
    {"LfOnly", LinesEndedBy(kTelnet, "\n"), 1, 7, "38400", "Ann Smith", 50, 45, -1, 3},
    {"CrOnly", LinesEndedBy(kTelnet, "\r"), 1, 7, "38400", "Ann Smith", 50, 45, -1, 3},
    {"LastLineWithoutEnd", CrLf(kTelnet).substr(0, CrLf(kTelnet).size() - 2), 1, 7, "38400",
     "Ann Smith", 50, 45, -1, 3},
    {"BlanksExtraLinesAndCtrlZ",
     CrLf({"  2 ", " 7", "38400 ", "", "", "  Ann Smith  ", "", " 50", "45 ", " 1", " 3 ", "more",
           "lines"}) +
         "\x1a",
     1, 7, "38400", "Ann Smith", 50, 45, -1, 3},
    {"OverlongLines",
     CrLf({"2", "99999999999999999999", "38400", std::string(5000, 'x'), "1", kLongName, "",
           "9999999999", "123456789012", "1", "99999"}),
     1, INT_MAX, "38400", kLongName, INT32_MAX, INT16_MAX, -1, INT16_MAX},
};

void PrintTo(const Door32Case& c, std::ostream* out) { *out << c.name; }

class Door32SysReadTest : public TextFormatTest,
                          public ::testing::WithParamInterface<Door32Case> {};

TEST_P(Door32SysReadTest, FillsTheRecordAndLeavesTheFileAsItWas) {
  const Door32Case& c = GetParam();
  WriteFile("DOOR32.SYS", c.content);
  door.dropFilePath = "DOOR32.SYS";
  ASSERT_TRUE(ReadDropFile());

  EXPECT_EQ(door.dropFileType, 11);
  EXPECT_EQ(door.comPort, c.comPort);
  int socket = -1;
  EXPECT_EQ(Door32SysNamesSocket(socket), c.socket >= 0);
  EXPECT_EQ(socket, c.socket);
  EXPECT_EQ(door.baudRate, c.baudRate);
  EXPECT_EQ(door.lockedBaudRate, c.baudRate);
  EXPECT_EQ(door.userName, c.userName);
  EXPECT_EQ(door.securityLevel, c.securityLevel);
  EXPECT_EQ(door.entryMinutesLeft, c.minutesLeft);
  EXPECT_EQ(door.ansiEnabled, c.ansiEnabled);
  EXPECT_EQ(door.nodeNumber, c.nodeNumber);
  // What the format does not carry, as for the other formats without it.
  EXPECT_EQ(door.screenDisplay, -1);
  EXPECT_EQ(door.timesOn, 1);
  EXPECT_EQ(door.lastCallDate, "01-01-80");
  EXPECT_EQ(door.logonTime, "14:30");

  DoorRanWith(10);
  door.securityLevel += 5;
  EXPECT_TRUE(WriteDropFile());
  EXPECT_EQ(ReadFile("DOOR32.SYS"), c.content);
}

INSTANTIATE_TEST_SUITE_P(EachFile, Door32SysReadTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using Door32SysTest = TextFormatTest;

TEST_F(Door32SysTest, TheOtherFieldsAndALowerCaseName) {
  WriteFile("door32.sys", CrLf(kTelnet));
  door.dropFilePath = "DOOR32.SYS";
  ASSERT_TRUE(ReadDropFile());
  EXPECT_EQ(door.userRecord, 42);
  EXPECT_EQ(door.userAlias, "annie");
  EXPECT_EQ(door.door32CommType, 2);
  EXPECT_EQ(door.door32Handle, 7);
  EXPECT_EQ(door.door32Emulation, 1);
  EXPECT_TRUE(WriteDropFile());
  EXPECT_FALSE(FileThere("DOOR32.SYS"));
}

// Line 1 must say how the caller is connected.
TEST_F(Door32SysTest, AGarbledCommTypeIsAnIllegalFunctionCall) {
  const std::string kType = "DOOR32.SYS line 1 is not 0 (local), 1 (serial) or 2 (telnet)";
  for (const std::string& content :
       {std::string(), CrLf({"3", "7"}), CrLf({"telnet", "7"}), CrLf({"-1", "7"})}) {
    SCOPED_TRACE(content);
    ResetProgramState();
    std::filesystem::remove("WICKET.ERR");
    WriteFile("DOOR32.SYS", content);
    door.dropFilePath = "DOOR32.SYS";
    EXPECT_EQ(RunUntilEnd(ReadCallerDropFile), 1);
    EXPECT_NE(ReadFile("WICKET.ERR").find("ERROR #  5  in Line 32 "), std::string::npos)
        << ReadFile("WICKET.ERR");
    EXPECT_NE(ScreenRow(20).find("Illegal Function Call"), std::string::npos);
    EXPECT_NE(ScreenRow(22).find(kType), std::string::npos) << ScreenRow(22);
    EXPECT_EQ(ReadFile("DOOR32.SYS"), content);
  }
}

// A handle that is not a plain number is none: nothing garbled may become
// descriptor 0, and a serial call without a port number is on COM1.
TEST_F(Door32SysTest, AHandleThatIsNoNumberIsNone) {
  const struct {
    std::string content;
    int16_t comPort;
    int socket;
  } cases[] = {
      {CrLf({"2"}), 1, -1},           {CrLf({"2", ""}), 1, -1},
      {CrLf({"2", "socket"}), 1, -1}, {CrLf({"2", "-1"}), 1, -1},
      {CrLf({"2", " 0"}), 1, 0},      {CrLf({"1", "COM2"}), 1, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    ResetProgramState();
    WriteFile("DOOR32.SYS", c.content);
    door.dropFilePath = "DOOR32.SYS";
    ASSERT_TRUE(ReadDropFile());
    EXPECT_EQ(door.comPort, c.comPort);
    int socket = -2;
    EXPECT_EQ(Door32SysNamesSocket(socket), c.socket != -2);
    EXPECT_EQ(socket, c.socket);
  }
}

TEST_F(Door32SysTest, AMissingFileTakesTheMissingFilePath) {
  door.dropFilePath = "NODE1\\DOOR32.SYS";
  EXPECT_EQ(RunUntilEnd(ReadCallerDropFile), 1);
  EXPECT_NE(ReadFile("WICKET.ERR").find("ERROR #  53  in Line 32 "), std::string::npos)
      << ReadFile("WICKET.ERR");
  EXPECT_NE(ScreenRow(20).find("File not found"), std::string::npos);
}

// Start-up reads the line's settings with the socket DOOR32.SYS hands
// over, and opens the port the file names.
class Door32StartTest : public TextFormatTest {
 protected:
  void SetUp() override {
    TextFormatTest::SetUp();
    door.doorName = "Prize Picker";
    door.doorVersion = " v3.1";
    door.keyboardTimeout = 240;
    WriteFile("ppick.cfg", "door32.sys\r\nThe Board\r\nSam\r\nSysop\r\n");
    SetCommandLine("ppick.cfg");
  }
  ScopedLineSetting unsetCom1_{1, nullptr};
};

TEST_F(Door32StartTest, TheSocketIsComOnesLine) {
  host.lineNamed = false;
  WriteFile("door32.sys", CrLf(kTelnet));
  EXPECT_EQ(RunUntilEnd([] { StartDoor(); }), -1);
  EXPECT_EQ(door.localMode, 0);
  EXPECT_EQ(door.userFirstName, "Ann");
  EXPECT_TRUE(SerialPort::IsOpen());
  EXPECT_EQ(host.lastPort, 1);
  EXPECT_EQ(host.lastSettings.source, LineSource::kDropFile);
  EXPECT_EQ(LineOrigin(host.lastSettings), "fd:7 (from DOOR32.SYS; DOOR_COM1 is not set)");
  EXPECT_EQ(ScreenRow(24).substr(0, 22), "3 (38400) Ann Smith   ");
}

TEST_F(Door32StartTest, ASerialCallOpensThePortOfLineTwo) {
  WriteFile("door32.sys", CrLf(With(kTelnet, {{1, "1"}, {2, "4"}})));
  EXPECT_EQ(RunUntilEnd([] { StartDoor(); }), -1);
  EXPECT_EQ(door.localMode, 0);
  EXPECT_EQ(host.lastPort, 4);
  EXPECT_EQ(host.lastSettings.source, LineSource::kDoorCom);
}

// Comm type 0 is a local call only with a rate that says no caller.
TEST_F(Door32StartTest, ALocalCallOpensNoLine) {
  host.lineNamed = false;
  for (const char* rate : {"0", ""}) {
    SCOPED_TRACE(rate);
    ResetProgramState();
    SetCommandLine("ppick.cfg");
    WriteFile("door32.sys", CrLf(With(kTelnet, {{1, "0"}, {3, rate}})));
    EXPECT_EQ(RunUntilEnd([] { StartDoor(); }), -1);
    EXPECT_EQ(door.localMode, 1);
    EXPECT_EQ(door.comPort, 0);
    EXPECT_EQ(door.baudRate, "LOCAL");
    EXPECT_FALSE(SerialPort::IsOpen());
    EXPECT_EQ(host.line->opens, 0);
    EXPECT_EQ(ScreenRow(24).substr(0, 22), "3 (LOCAL) Ann Smith   ");
  }
}

// A host that writes comm type 0 for every call, or hands over no socket
// with comm type 2, names the line by DOOR_COM1 (here the fake line).
TEST_F(Door32StartTest, ASetDoorCom1WinsOverAnyCommType) {
  for (const auto& lines : {With(kTelnet, {{1, "0"}}), With(kTelnet, {{1, "0"}, {3, "0"}}),
                            With(kTelnet, {{2, "-1"}}), With(kTelnet, {{2, "garbled"}}), kTelnet}) {
    SCOPED_TRACE(lines[0] + " " + lines[1] + " " + lines[2]);
    ResetProgramState();
    SetCommandLine("ppick.cfg");
    WriteFile("door32.sys", CrLf(lines));
    EXPECT_EQ(RunUntilEnd([] { StartDoor(); }), -1);
    EXPECT_EQ(door.localMode, 0);
    EXPECT_TRUE(SerialPort::IsOpen());
    EXPECT_EQ(host.lastPort, 1);
    EXPECT_EQ(host.lastSettings.source, LineSource::kDoorCom);
    const std::string shown = "3 (" + lines[2] + ") Ann Smith   ";
    EXPECT_EQ(ScreenRow(24).substr(0, shown.size()), shown);
  }
}

// Refused before the status line is drawn, with what the file said and
// what to set: no usable socket, or comm type 0 beside a caller's rate
// (a host that writes every call as local).
TEST_F(Door32StartTest, NoUsableSocketAndNoDoorCom1IsRefused) {
  host.lineNamed = false;
  const struct {
    std::vector<std::string> lines;
    std::string reason;
  } cases[] = {
      {With(kTelnet, {{2, "-1"}}),
       "door32.sys says comm type 2 and a caller at 38400; DOOR32.SYS hands over no socket and "
       "DOOR_COM1 is not set: set DOOR_COM1 to the caller's line"},
      {With(kTelnet, {{1, "0"}}),
       "door32.sys says comm type 0 but a caller at 38400, not a local call; nothing names the "
       "line of COM1: set DOOR_COM1 to the caller's line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    ResetProgramState();
    SetCommandLine("ppick.cfg");
    std::filesystem::remove("WICKET.ERR");
    host.notices.clear();
    WriteFile("door32.sys", CrLf(c.lines));
    EXPECT_EQ(RunUntilEnd([] { StartDoor(); }), 1);
    EXPECT_FALSE(SerialPort::IsOpen());
    EXPECT_NE(ReadFile("WICKET.ERR").find("ERROR #  68  in Line 0 "), std::string::npos);
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_NE(host.notices[0].find(c.reason), std::string::npos) << host.notices[0];
    EXPECT_EQ(ScreenRow(24), std::string(80, ' '));
  }
}

TEST_F(Door32StartTest, ALocalCallWithoutTheSysopsTerminalIsRefused) {
  host.lineNamed = false;
  host.console.present = false;
  WriteFile("door32.sys", CrLf(With(kTelnet, {{1, "0"}, {3, "0"}})));
  EXPECT_EQ(RunUntilEnd([] { StartDoor(); }), 1);
  ASSERT_EQ(host.notices.size(), 1u);
  EXPECT_NE(host.notices[0].find("DOOR32.SYS says a local call and DOOR_COM1 is not set, and the "
                                 "door has no terminal for the sysop: nobody could answer it"),
            std::string::npos)
      << host.notices[0];
}

}  // namespace
