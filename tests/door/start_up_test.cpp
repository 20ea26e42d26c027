#include <cstdlib>
#include <filesystem>

#include "door/door_state.h"
#include "game/game_run_test.h"
#include "game/game_state.h"
#include "game/program_state.h"
#include "door/input_state.h"
#include "door/start_up.h"
#include "dropfile/door_context.h"
#include "host/clock.h"
#include "host/files.h"
#include "host/text.h"
#include "support/door_test.h"
#include "term/serial_port.h"

namespace {

const std::string kDoorSys =
    "COM1:\r\n19200\r\n8\r\n2\r\n38400\r\nY\r\nN\r\nN\r\nN\r\nAnn Caller\r\nSpringfield\r\n"
    "\r\n\r\n\r\n50\r\n12\r\n12/20/26\r\n3600\r\n60\r\nGR\r\n24\r\nN\r\n\r\n\r\n\r\n5\r\n"
    "Z\r\n1\r\n2\r\n0\r\n0\r\n\r\n";

class StartUpTest : public DoorTest {
 protected:
  void SetUp() override {
    DoorTest::SetUp();
    door.doorName = "Prize Picker";
    door.doorVersion = " v3.1";
    door.keyboardTimeout = 240;
  }
  void Configure(const std::string& dropFile, const std::string& more = "") {
    WriteFile("ppick.cfg", dropFile + "\r\n  The Board  \r\nSam\r\nSysop\r\n" + more);
  }
  int Start(const std::string& commandLine) {
    SetCommandLine(commandLine);
    return RunUntilEnd([] { StartDoor(); });
  }
  // The log line of a report made now, for non-negative numbers.
  std::string LogLine(int code, int location) {
    return "Wicket: ERROR #  " + std::to_string(code) + "  in Line " +
           std::to_string(location) + "  ON 12-21-2026 AT " + ClockTimeText(host.clock.Now()) +
           "\r\n";
  }
  bool ScreenShows(const std::string& text) const {
    for (int row = 1; row <= 25; ++row)
      if (ScreenRow(row).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(StartUpTest, RemoteCallFromDoorSys) {
  Configure("door.sys");
  WriteFile("door.sys", kDoorSys);
  host.clock.Set(2026, 12, 21, 10, 20, 30);
  EXPECT_EQ(Start("ppick.cfg /4"), -1);

  EXPECT_EQ(door.dropFilePath, "door.sys");  // as written; the name test is in upper case
  EXPECT_EQ(door.dropFileType, 3);
  EXPECT_EQ(door.bbsName, "The Board");
  EXPECT_EQ(door.sysopName, "Sam Sysop");
  EXPECT_EQ(door.userFirstName, "Ann");
  EXPECT_EQ(door.localMode, 0);
  EXPECT_EQ(door.doorStartMinute, 620);
  EXPECT_EQ(input.lastKeySecond, 620 * 60 + 30);
  EXPECT_EQ(door.minutesLeft, 60);
  EXPECT_EQ(doorCore.uartIrq, 4);
  EXPECT_EQ(doorCore.useFossil, 0);
  EXPECT_TRUE(SerialPort::IsOpen());
  EXPECT_EQ(host.lastPort, 1);
  EXPECT_EQ(ScreenRow(24).substr(0, 22), "2 (19200) Ann Caller  ");

  // The carrier-lost handler is installed: a hang-up ends the run with the
  // drop file written back.
  host.line->carrier = false;
  EXPECT_EQ(RunUntilEnd([] {
              SerialPort::CharAvailable();
              SerialPort::DispatchCarrierEvent();
            }),
            0);
  EXPECT_EQ(SplitTextLines(ReadFile("door.sys"))[18], "60");
  EXPECT_FALSE(FileThere("DOOR.SYS"));
}

TEST_F(StartUpTest, LocalRunNeedsNoFiles) {
  EXPECT_EQ(Start("LOCAL"), -1);
  EXPECT_EQ(door.userName, "SysOp");
  EXPECT_EQ(door.userFirstName, "SysOp");
  EXPECT_EQ(door.entryMinutesLeft, 999);
  EXPECT_EQ(door.minutesLeft, 999);
  EXPECT_EQ(door.bbsName, "Local");
  EXPECT_EQ(door.localMode, 1);
  EXPECT_EQ(door.dropFileType, 0);
  EXPECT_EQ(door.lastCallDate, "122126");
  EXPECT_EQ(door.logonTime, "10:00");
  EXPECT_EQ(door.ansiDetected, -1);
  EXPECT_FALSE(SerialPort::IsOpen());
  EXPECT_EQ(host.line->opens, 0);
  EXPECT_EQ(ScreenRow(24).substr(0, 17), "1 (LOCAL) SysOp  ");
}

// The letters count anywhere in the line, also after the configuration
// path, so that start-up and exit agree on a local run.
TEST_F(StartUpTest, LocalAfterTheConfigurationPath) {
  Configure("DOOR.SYS");
  WriteFile("DOOR.SYS", kDoorSys);
  EXPECT_EQ(Start("ppick.cfg LOCAL"), -1);
  EXPECT_EQ(door.userName, "SysOp");
  EXPECT_EQ(door.dropFileType, 0);
  EXPECT_EQ(ReadFile("DOOR.SYS"), kDoorSys);
}

// On Linux a path holds the letters often (/usr/local/...): only the word
// LOCAL makes a local run, so the caller is served and the drop file goes back.
TEST_F(StartUpTest, LocalInsideAPathIsNoLocalRun) {
  std::filesystem::create_directories("usr/local/bbs");
  WriteFile("usr/local/bbs/ppick.cfg", "DOOR.SYS\r\nBBS\r\nJane\r\nSysop\r\n");
  WriteFile("DOOR.SYS", kDoorSys);
  SetCommandLine(directory + "/usr/local/bbs/ppick.cfg");
  EXPECT_FALSE(LocalRunRequested());
  SetCommandLine("usr/local/bbs/ppick.cfg");
  EXPECT_EQ(RunUntilEnd([] { StartDoor(); }), -1);
  EXPECT_EQ(door.dropFileType, 3);
  EXPECT_EQ(door.localMode, 0);
  EXPECT_TRUE(SerialPort::IsOpen());
  for (const char* local : {"LOCAL", "ppick.cfg LOCAL", "LOCAL ppick.cfg", "x.cfg /FD LOCAL"}) {
    SetCommandLine(local);
    EXPECT_TRUE(LocalRunRequested()) << local;
  }
}

TEST_F(StartUpTest, DropFileWithLocalRateOpensNoLine) {
  Configure("DOOR.SYS");
  WriteFile("DOOR.SYS", "COM0:\r\n0\r\n" + kDoorSys.substr(kDoorSys.find("8\r\n")));
  EXPECT_EQ(Start("ppick.cfg"), -1);
  EXPECT_EQ(door.localMode, 1);
  EXPECT_EQ(host.line->opens, 0);
}

// No port beside a caller's rate is no local call: the caller's line is
// COM1's, which DOOR_COM1 names (here the fake line), and unnamed the call
// is refused before the status line, saying what the drop file said.
TEST_F(StartUpTest, DropFileWithNoPortButACallersRateIsACallOnCom1) {
  Configure("DOOR.SYS");
  WriteFile("DOOR.SYS", "COM0:\r\n" + kDoorSys.substr(kDoorSys.find("19200")));
  host.lineNamed = false;
  EXPECT_EQ(Start("ppick.cfg"), 1);
  ASSERT_EQ(host.notices.size(), 1u);
  EXPECT_NE(host.notices[0].find("DOOR.SYS says COM0: but a caller at 19200, not a local call; "
                                 "nothing names the line of COM1: set DOOR_COM1 to the "
                                 "caller's line"),
            std::string::npos)
      << host.notices[0];
  EXPECT_EQ(ScreenRow(24), std::string(80, ' '));

  ResetProgramState();
  host.notices.clear();
  host.lineNamed = true;
  EXPECT_EQ(Start("ppick.cfg"), -1);
  EXPECT_EQ(door.localMode, 0);
  EXPECT_EQ(door.comPort, 0);
  EXPECT_EQ(host.lastPort, 1);
  EXPECT_TRUE(SerialPort::IsOpen());
  EXPECT_EQ(host.notices.front(), "COM1 opened: DOOR_COM1=the fake line");
}

TEST_F(StartUpTest, CommandLineElements) {
  struct Case {
    const char* commandLine;
    const char* irqVariable;
    const char* path;
    int uartIrq, useFossil;
  } cases[] = {
      {"c:\\door\\ppick.cfg /3", nullptr, "c:\\door\\ppick.cfg", 3, 0},
      {"ppick.cfg /%IRQ%", "5", "ppick.cfg", 5, 0},
      {"ppick.cfg /fd", nullptr, "ppick.cfg", 0, 1},
      {"ppick.cfg /FD /4", nullptr, "ppick.cfg", 0, 1},
      {"ppick.cfg %irq%", "5", "ppick.cfg", 0, 0},
      {"  Node1.Cfg *", nullptr, "Node1.Cfg", 0, 0},
      {"   ", nullptr, "", 0, 0},
      {"/bbs/fdoors/ppick.cfg", nullptr, "/bbs/fdoors/ppick.cfg", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    doorCore = DoorCoreState{};
    if (c.irqVariable) setenv("IRQ", c.irqVariable, 1);
    SetCommandLine(c.commandLine);
    EXPECT_EQ(ReadCommandLine(), c.path);
    EXPECT_EQ(doorCore.uartIrq, c.uartIrq);
    EXPECT_EQ(doorCore.useFossil, c.useFossil);
    unsetenv("IRQ");
  }
}

TEST_F(StartUpTest, PlaceholdersFirstOccurrenceOnly) {
  setenv("PCBNODE", "3", 1);
  setenv("PCBDRIVE", "d:", 1);
  unsetenv("PCBDIR");
  WriteFile("ppick.cfg", "%pcbdrive%\\pcb\\%PCBDIR%%pcbnode%\\%pcbnode%pcboard.sys\r\nB\r\nS\r\nL\r\n");
  ReadConfigurationFile("ppick.cfg");
  EXPECT_EQ(door.dropFilePath, "d:\\pcb\\3\\%pcbnode%pcboard.sys");
  unsetenv("PCBNODE");
  unsetenv("PCBDRIVE");
}

TEST_F(StartUpTest, GtuserPortAndNodeFromTheConfiguration) {
  struct Case {
    const char* more;
    int comPort, nodeNumber;
  } cases[] = {{"", 1, 1}, {"3\r\n0\r\n", 3, 1}, {"2\r\n", 2, 1}, {"-4\r\n12\r\n", 1, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.more);
    door = DoorContext{};
    Configure("C:\\BBS\\GTUSER.BBS", c.more);
    ReadConfigurationFile("PPICK.CFG");
    EXPECT_EQ(door.comPort, c.comPort);
    EXPECT_EQ(door.nodeNumber, c.nodeNumber);
  }
  door = DoorContext{};
  Configure("DOOR.SYS", "3\r\n4\r\n");
  ReadConfigurationFile("ppick.cfg");
  EXPECT_EQ(door.comPort, 0);
  EXPECT_EQ(door.nodeNumber, 0);
}

TEST_F(StartUpTest, UnknownDropFileName) {
  Configure("c:\\bbs\\door.txt");
  WriteFile("door.txt", kDoorSys);
  EXPECT_EQ(Start("ppick.cfg"), 1);
  EXPECT_TRUE(ScreenShows(
      "Configuration error!  You must specify the path to one of the following:"));
  EXPECT_TRUE(ScreenShows("USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,"));
  EXPECT_TRUE(ScreenShows("DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, TRIBBS.SYS or DOOR32.SYS"));
  EXPECT_TRUE(ScreenShows("line 1 of ppick.cfg names c:\\bbs\\door.txt"));
  EXPECT_EQ(host.notices, std::vector<std::string>{
                              "Configuration error! line 1 of ppick.cfg names c:\\bbs\\door.txt, "
                              "not a drop file the door reads"});
  EXPECT_EQ(host.screen.BellCount(), 1);
  EXPECT_EQ(ReadFile("door.txt"), kDoorSys);
  EXPECT_FALSE(FileThere("WICKET.ERR"));
}

// Each failure keeps its WICKET.ERR line and tells the sysop's log why,
// naming the file.
TEST_F(StartUpTest, FailuresReportedWithTheirCodesAndReasons) {
  struct Case {
    const char* what;
    const char* configuration;  // null: no configuration file; "": a folder
    const char* doorSys;        // null: no DOOR.SYS; "": a folder
    int code, location;
    const char* text;
    const char* told;  // how the sysop's log line starts
  } cases[] = {
      {"no configuration file", nullptr, nullptr, 53, 0, "File not found",
       "File not found (ERROR # 53 in Line 0): ppick.cfg: No such file or directory"},
      {"configuration a folder", "", nullptr, 53, 0, "File not found",
       "File not found (ERROR # 53 in Line 0): ppick.cfg: not a regular file but a folder"},
      {"three lines", "DOOR.SYS\r\nB\r\nS\r\n", nullptr, 62, 0, "Input Past End",
       "Input Past End (ERROR # 62 in Line 0): ppick.cfg: 3 lines, 4 needed"},
      {"no DOOR.SYS", "DOOR.SYS\r\nB\r\nS\r\nL\r\n", nullptr, 53, 30, "File not found",
       "File not found (ERROR # 53 in Line 30): DOOR.SYS"},
      {"DOOR.SYS a folder", "DOOR.SYS\r\nB\r\nS\r\nL\r\n", "", 53, 30, "File not found",
       "File not found (ERROR # 53 in Line 30): DOOR.SYS: not a regular file but a folder"},
      {"line 1 too short", "DOOR.SYS\r\nB\r\nS\r\nL\r\n", "C1\r\n2400\r\n", 5, 30,
       "Illegal Function Call", "Illegal Function Call (ERROR # 5 in Line 30): DOOR.SYS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetProgramState();
    host.notices.clear();
    DeleteFile("WICKET.ERR");
    std::filesystem::remove_all("ppick.cfg");
    std::filesystem::remove_all("DOOR.SYS");
    for (auto [name, content] :
         {std::pair{"ppick.cfg", c.configuration}, {"DOOR.SYS", c.doorSys}}) {
      if (content && *content)
        WriteFile(name, content);
      else if (content)
        std::filesystem::create_directory(name);
    }
    EXPECT_EQ(Start("ppick.cfg"), 1);
    EXPECT_EQ(ReadFile("WICKET.ERR"), LogLine(c.code, c.location));
    EXPECT_EQ(ScreenRow(20).substr(19, std::string(c.text).size() + 17),
              std::string(c.text) + "  Aborting.......");
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].rfind(c.told, 0), 0u) << host.notices[0];
    if (c.doorSys && *c.doorSys) {
      EXPECT_EQ(ReadFile("DOOR.SYS"), c.doorSys);
    }
    EXPECT_EQ(host.line->sent, "");
  }
}

TEST_F(StartUpTest, NoConfigurationNamed) {
  EXPECT_EQ(Start(""), 1);
  EXPECT_EQ(ScreenRow(20).substr(19, 41), "No Configuration file has been specified!");
  EXPECT_EQ(ScreenRow(8).substr(19, 48).find_first_not_of("# "), std::string::npos);
  EXPECT_NE(ScreenRow(8).substr(19, 48).find('#'), std::string::npos);
  EXPECT_EQ(ScreenAttribute(20, 20) & 0x0F, 0x0F);
  EXPECT_NE(ScreenRow(22).find("the command line names none (ppick --help shows how)"),
            std::string::npos);
  EXPECT_EQ(host.notices, std::vector<std::string>{
                              "No Configuration file has been specified! the command line "
                              "names none (ppick --help shows how)"});
  EXPECT_FALSE(FileThere("WICKET.ERR"));
}

TEST_F(StartUpTest, FossilThatDoesNotAnswerEndsThroughTheExit) {
  Configure("DOOR.SYS");
  WriteFile("DOOR.SYS", kDoorSys);
  host.line->openFails = true;
  EXPECT_EQ(Start("ppick.cfg /FD"), 0);
  EXPECT_EQ(doorCore.fossilStatus, 0);
  EXPECT_EQ(ScreenRow(10), std::string(24, ' ') + "Fossil driver not initialized!" +
                               std::string(26, ' '));
  EXPECT_TRUE(ScreenShows("Thank you for using Prize Picker"));
  std::vector<std::string> written = SplitTextLines(ReadFile("DOOR.SYS"));
  ASSERT_EQ(written.size(), 32u);
  EXPECT_EQ(written[18], "60");
}

TEST_F(StartUpTest, FossilThatAnswers) {
  Configure("DOOR.SYS");
  WriteFile("DOOR.SYS", kDoorSys);
  EXPECT_EQ(Start("ppick.cfg /FD"), -1);
  EXPECT_EQ(doorCore.fossilStatus, 0x1954);
  EXPECT_TRUE(SerialPort::IsOpen());
}

TEST_F(StartUpTest, LineThatCannotBeOpenedDirectly) {
  Configure("DOOR.SYS");
  WriteFile("DOOR.SYS", kDoorSys);
  host.line->openFails = true;
  EXPECT_EQ(Start("ppick.cfg /3"), 1);
  EXPECT_EQ(ReadFile("WICKET.ERR"), LogLine(68, 0));
  EXPECT_EQ(ReadFile("DOOR.SYS"), kDoorSys);
}

TEST_F(StartUpTest, OldDosEndsWithoutDropFile) {
  host.dosMajor = 2;
  Configure("DOOR.SYS");
  WriteFile("DOOR.SYS", kDoorSys);
  EXPECT_EQ(Start("ppick.cfg"), 0);
  EXPECT_EQ(host.screen.BellCount(), 3);  // the refusal's two, the exit's banner
  EXPECT_TRUE(ScreenShows("Error writing System File!!"));
  EXPECT_EQ(ReadFile("DOOR.SYS"), kDoorSys);
}

TEST_F(StartUpTest, ConfiguredNamesComeWithoutControlCharacters) {
  WriteFile("ppick.cfg", "DOOR.SYS\r\nThe\x1b[2JBoard\r\n\x1b]0;x\x07Sam\r\nSys\top\x7f\r\n");
  ReadConfigurationFile("ppick.cfg");
  EXPECT_EQ(door.bbsName, "The [2JBoard");
  EXPECT_EQ(door.sysopFirstName, " ]0;x Sam");
  EXPECT_EQ(door.sysopLastName, "Sys op ");
  EXPECT_EQ(door.sysopName, " ]0;x Sam Sys op ");
}

// A LOCAL run keeps "Local" and no sysop in the record; the opening screen
// shows what the game folder's configuration names.
TEST_F(StartUpTest, OpeningScreenNames) {
  WriteFile("ppick.cfg", "/bbs/DOOR.SYS\r\n  Bits, Bytes and Beer \r\nJane\x1b\r\nRoe\r\n100\r\n");
  std::string bbsName, sysopName;
  EXPECT_EQ(Start("LOCAL"), -1);
  OpeningScreenNames("ppick.cfg", bbsName, sysopName);
  EXPECT_EQ(bbsName, "Bits, Bytes and Beer");
  EXPECT_EQ(sysopName, "Jane  Roe");
  EXPECT_EQ(door.bbsName, "Local");
  EXPECT_EQ(door.sysopName, "");

  WriteFile("ppick.cfg", "/bbs/DOOR.SYS\r\nShort\r\n");  // the game reports it later
  OpeningScreenNames("ppick.cfg", bbsName, sysopName);
  EXPECT_EQ(bbsName, "Local");
  EXPECT_EQ(sysopName, "");

  Configure("DOOR.SYS");
  WriteFile("DOOR.SYS", kDoorSys);
  WriteFile("other.cfg", "X\r\nOther BBS\r\nO\r\nP\r\n");
  EXPECT_EQ(Start("ppick.cfg"), -1);
  OpeningScreenNames("other.cfg", bbsName, sysopName);
  EXPECT_EQ(bbsName, "The Board");
  EXPECT_EQ(sysopName, "Sam Sysop");
}

TEST_F(StartUpTest, UserinfoAfterItsDoorSys) {
  WriteFile("ppick.cfg", "userinfo.dat\r\nB\r\nS\r\nL\r\n");
  WriteFile("DOOR.SYS", kDoorSys);
  WriteFile("USERINFO.DAT", "Bea Other\r\n2400\r\n\r\n\r\n\r\n\r\n\r\n30\r\n");
  EXPECT_EQ(Start("ppick.cfg"), -1);
  EXPECT_EQ(door.dropFileType, 8);
  EXPECT_EQ(door.dropFilePath, "userinfo.dat");
  EXPECT_EQ(door.userName, "Bea Other");
  EXPECT_EQ(door.securityLevel, 50);
  EXPECT_EQ(door.userFirstName, "Bea");
}

TEST_F(StartUpTest, ALineInDoubleQuotesIsTakenWithoutThem) {
  WriteFile("ppick.cfg",
            "\"DOOR.SYS\"\r\n \"Bits, Bytes and Beer\" \r\n\"Jane\"\r\n\"A \"B\" C\"\r\n");
  ReadConfigurationFile("ppick.cfg");
  EXPECT_EQ(door.dropFilePath, "DOOR.SYS");
  EXPECT_EQ(door.bbsName, "Bits, Bytes and Beer");
  EXPECT_EQ(door.sysopName, "Jane \"A \"B\" C\"");  // not one item: as written
}

class ConfigurationRunTest : public GameRunTest {};

// ppick.cfg as both configurations: a BBS name with a comma, written in
// double quotes, keeps the sysop level where the game reads it; without
// them the level item is a name, and the run is refused before the caller
// sees anything.
TEST_F(ConfigurationRunTest, ABbsNameWithACommaKeepsTheLevelInDoubleQuotes) {
  WriteFile(kConfigFile, "DOOR.SYS\r\n\"Bits, Bytes and Beer\"\r\nJane\r\nSysop\r\n100\r\n");
  Types({"\r", "q"});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(game.sysopLevel, 100);
  EXPECT_FALSE(game.sysopCaller);
  EXPECT_NE(host.line->sent.find("Bits, Bytes and Beer"), std::string::npos);
  EXPECT_EQ(host.line->sent.find("\"Bits"), std::string::npos);

  WriteFile(kConfigFile, "DOOR.SYS\r\nBits, Bytes and Beer\r\nJane\r\nSysop\r\n100\r\n");
  host.notices.clear();
  EXPECT_EQ(Run(), 1);
  EXPECT_FALSE(game.sysopCaller);
  EXPECT_EQ(host.line->sent, "");
  EXPECT_EQ(ReadFile("WICKET.ERR").substr(0, 36), "Wicket: ERROR #  13  in Line 201  ON");
  ASSERT_FALSE(host.notices.empty());
  EXPECT_EQ(host.notices.back(),
            "Type Mismatch (ERROR # 13 in Line 201): ppick.cfg: the sysop level (item 5) is "
            "\"Sysop\", not a number; a line with a comma goes in double quotes");
}

}  // namespace
