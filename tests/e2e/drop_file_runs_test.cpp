// A whole door run of the built program for each kind of drop file: the
// caller passes the opening screen and quits at the menu, and the BBS gets
// its drop file back as the format says. Each drop file cut short, as a
// host still writing it or a full disk leaves it, is refused at start and
// left as it is.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "dropfile/pcboard_fixture.h"
#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"
#include "support/terminal_emulator.h"

namespace {

struct FormatCase {
  const char* name;
  std::function<Files()> files;  // the BBS's files, written before the run
  std::string configuration;     // the door's configuration file
  const char* callerName;        // as the play record must carry it
  std::function<Files(const RunMinutes&)> expected;  // the files as the BBS must find them after
};

std::string Number(int value) { return std::to_string(value); }
std::string Blanked(int value) { return " " + std::to_string(value); }

std::string Fixture(const std::string& sample) {
  return FileContent(std::string(PPICK_FIXTURES_DIR) + "/dropfiles/" + sample);
}

std::string Configuration(const std::string& dropFile, const std::string& more = "") {
  return JoinCrLf({dropFile, "Test BBS", "Jane", "Sysop"}) + more;
}
const std::string kSysopLevel = "100\r\n";

const std::string kDoorSys = CallersDoorSys();

const std::vector<std::string> kDorinfo = Changed(Lines(Fixture("UnaClocker_Jezebel/DORINFO1.DEF")),
                                                  {{4, "COM1"}});

const std::vector<std::string> kCallinfo = {
    "JOHN DOE", "3",     "SPRINGFIELD, IL", "50",     "60",       "COLOR",  "SECRET",
    "17",       "12",    "LINE10",          "14:05",  "1,2,3",    "2",      "500",
    "120",      "4500",  "555-1234",        "12/21/26", "Y",      "Z",      "12-20-26",
    "42",       "24",    "LINE24",          "7",      "9",        "LINE27", "REMOTE",
    "COM1",     "01/02/70", "38400",        "LINE32", "MNP/V42",  "LINE34", "3",
    "LINE36"};
constexpr int kCallinfoLogonMinute = 14 * 60 + 5;

const std::vector<std::string> kSfdoors = {
    "17",  "JOHN DOE", "SECRET", "JOHN", "2400", "1",   "60",  "1024", "LINE9", "TRUE", "50",
    "7",   "9",        "3",      "45000", "3600", "L17", "L18", "L19", "L20",   "FALSE", "L22",
    "L23", "2",        "77",     "2",    "500",  "120", "300", "400", "555-1234", "SPRINGFIELD",
    "L33"};

const std::vector<std::string> kUserinfo = {
    "JANE ROE", "2400", "L3", "L4", "Y",  "09:15 12/21/26", "L7", "45", "L9", "10",
    "11",       "L12",  "13", "L14", "JR", "L16",           "170", "180", "12-01-26"};

// Logged on at this minute: the minutes left count from the logon time.
std::string GtuserLine() {
  return "A JOHN DOE X 19200,2400 ANSI 12-20-26 60 45 Z " + HoursMinutes(MinuteOfDayNow());
}

const std::vector<std::string> kTribbs = {
    "17",       "JOHN DOE", "SECRET", "50",       "Y", "N",    "60", "555-1234", "HERE",
    "01/02/70", "2",        "1",      "2400",     "2400", "L15", "Y", "THE BBS", "ANN SYSOP"};

// The PCBoard files beside the caller: node1/ holds PCBOARD.SYS and
// PCBOARD.DAT, the users file is in the game folder.
Files PcboardFiles() {
  using namespace pcboard_fixture;
  return {{"node1/PCBOARD.SYS", PcboardSys()},
          {"node1/PCBOARD.DAT", PcboardDat("users")},
          {"users", UsersFile()}};
}

// PCBOARD.SYS after the exit: the minutes, and the four characters at 80.
std::string PcboardSysAfter(const RunMinutes& at, bool packsBytes80) {
  using namespace pcboard_fixture;
  std::string record = PcboardSys();
  PutWord(record, 54, at.MinutesUsed(545));
  PutWord(record, 109, at.MinutesLeft(45));
  if (packsBytes80) Put(record, 80, "AB  ");
  return record;
}

const FormatCase kFormats[] = {
    {"DoorSys",
     [] { return Files{{"node1/DOOR.SYS", kDoorSys}}; },
     Configuration("node1/door.sys", kSysopLevel), "Ann Smith",
     [](const RunMinutes& at) { return Files{{"node1/DOOR.SYS", DoorSysWrittenBack(at)}}; }},
    {"Dorinfo",
     [] { return Files{{"node1/DORINFO1.DEF", JoinCrLf(kDorinfo)}}; },
     Configuration("node1/DORINFO1.DEF", kSysopLevel), "Jason Kessler",
     [](const RunMinutes& at) {
       return Files{{"node1/DORINFO1.DEF",
                     JoinCrLf(Changed(kDorinfo, {{11, " 10"}, {12, Blanked(at.MinutesLeft(60))}}))}};
     }},
    {"Callinfo",
     [] { return Files{{"node1/CALLINFO.BBS", JoinCrLf(kCallinfo)}}; },
     Configuration("node1/CALLINFO.BBS", kSysopLevel), "JOHN DOE",
     [](const RunMinutes& at) {
       return Files{{"node1/CALLINFO.BBS",
                     JoinCrLf(Changed(kCallinfo,
                                      {{5, Number(at.MinutesLeft(60))},
                                       {9, Number(at.MinutesUsed(kCallinfoLogonMinute))}}))}};
     }},
    {"Sfdoors",
     [] { return Files{{"node1/SFDOORS.DAT", JoinCrLf(kSfdoors)}}; },
     Configuration("node1/SFDOORS.DAT", kSysopLevel), "JOHN DOE",
     [](const RunMinutes& at) {
       return Files{{"node1/SFDOORS.DAT",
                     JoinCrLf(Changed(kSfdoors, {{7, Number(at.MinutesLeft(60))}}))}};
     }},
    {"UserinfoWithItsDoorSys",
     [] {
       return Files{{"node1/DOOR.SYS", kDoorSys}, {"node1/USERINFO.DAT", JoinCrLf(kUserinfo)}};
     },
     Configuration("node1/USERINFO.DAT", kSysopLevel), "JANE ROE",
     [](const RunMinutes& at) {
       return Files{{"node1/DOOR.SYS", kDoorSys},
                    {"node1/USERINFO.DAT",
                     JoinCrLf(Changed(kUserinfo, {{8, Number(at.MinutesLeft(45))}}))}};
     }},
    // Port and node come from lines 5 and 6 of the door's own file, so
    // the game's ppick.cfg is a file of its own.
    {"GtuserReadOnly",
     [] {
       return Files{{"node1/GTUSER.BBS", GtuserLine() + "\r\n"},
                    {"ppick.cfg", Configuration("unused", kSysopLevel)}};
     },
     Configuration("node1/GTUSER.BBS", "1\r\n1\r\n"), "JOHN DOE", nullptr},
    {"Tribbs",
     [] { return Files{{"node1/TRIBBS.SYS", JoinCrLf(kTribbs)}}; },
     Configuration("node1/TRIBBS.SYS", kSysopLevel), "JOHN DOE",
     [](const RunMinutes& at) {
       // Line 6 carries the terminal detection's answer.
       return Files{{"node1/TRIBBS.SYS",
                     JoinCrLf(Changed(kTribbs, {{6, "Y"}, {7, Number(at.MinutesLeft(60))}}))}};
     }},
    {"PcboardSys", [] { return PcboardFiles(); },
     Configuration("node1/PCBOARD.SYS", kSysopLevel), "JOHN DOE",
     [](const RunMinutes& at) {
       Files after = PcboardFiles();
       after["node1/PCBOARD.SYS"] = PcboardSysAfter(at, true);
       return after;
     }},
    {"UsersSysWithItsPcboardSys",
     [] {
       Files files = PcboardFiles();
       files["node1/USERS.SYS"] = pcboard_fixture::UsersSys(1500);
       return files;
     },
     Configuration("node1/USERS.SYS", kSysopLevel), "JOHN DOE",
     [](const RunMinutes& at) {
       using namespace pcboard_fixture;
       Files after = PcboardFiles();
       after["node1/PCBOARD.SYS"] = PcboardSysAfter(at, false);
       // The caller's record takes USERS.SYS's expert mode and level.
       std::string users = UsersFile();
       users[400 + 98] = 'Y';
       users[400 + 107] = 30;
       after["users"] = users;
       std::string usersSys = UsersSys(1500);
       usersSys[39] = 1;
       Put(usersSys, 134, HoursMinutes(at.exit) + " ");
       PutWord(usersSys, 222, 35429);  // 961231 as a day number
       Put(usersSys, 259, "ZED" + std::string(23, ' '));
       after["node1/USERS.SYS"] = usersSys;
       return after;
     }},
};

// Names the case in test listings.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class DropFileRunTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DropFileRunTest, CallerQuitsAtTheMenuAndTheDropFileComesBack) {
  const FormatCase& format = GetParam();
  GameFolder folder;
  Files before = format.files();
  for (const auto& [name, content] : before) folder.Write(name, content);
  // One file serves door and game unless the case brings its own ppick.cfg.
  const std::string configurationFile = before.count("ppick.cfg") ? "door.cfg" : "ppick.cfg";
  folder.Write(configurationFile, format.configuration);

  RunWindow window;
  {
    DoorProcess door(folder.Name(), {configurationFile});
    ASSERT_TRUE(door.WaitFor("Running on: ")) << door.Received() << folder.Read("door.log");
    ASSERT_TRUE(door.WaitFor("Test BBS"));
    ASSERT_TRUE(door.WaitFor("to Continue"));
    door.Send("\r");
    ASSERT_TRUE(door.WaitFor("I'll try another day!")) << door.SinceLastWait();
    door.Send("q");
    EXPECT_EQ(door.Finish(), 0) << folder.Read("door.log");
    EXPECT_NE(door.Received().find("reloads."), std::string::npos);  // the farewell
  }
  window.Close();

  EXPECT_NE(folder.Read("player.dat").find("\"" + std::string(format.callerName)),
            std::string::npos)
      << folder.Read("player.dat");
  EXPECT_FALSE(folder.There("WICKET.ERR")) << folder.Read("WICKET.ERR");
  if (!format.expected) {
    for (const auto& [name, content] : before) EXPECT_EQ(folder.Read(name), content) << name;
    return;
  }
  EXPECT_EQ(window.Mismatch(format.expected, folder), "");
}

INSTANTIATE_TEST_SUITE_P(EachFormat, DropFileRunTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// The first `count` lines of `lines`.
std::vector<std::string> FirstLines(const std::vector<std::string>& lines, size_t count) {
  return {lines.begin(), lines.begin() + static_cast<long>(count)};
}

struct CutDropFile {
  const char* name;
  std::function<Files()> files;  // the BBS's files, one of them cut
  std::string configuration;
  const char* told;    // on the sysop's log
  const char* logged;  // the WICKET.ERR line's start; nullptr: a refusal, nothing logged
};

const CutDropFile kCutDropFiles[] = {
    {"DoorSysAfterLine10",
     [] { return Files{{"node1/DOOR.SYS", JoinCrLf(FirstLines(Lines(kDoorSys), 10))}}; },
     Configuration("node1/DOOR.SYS", kSysopLevel),
     "node1/DOOR.SYS ends after line 10, before line 19", nullptr},
    {"DoorSysAfterLine15",
     [] { return Files{{"node1/DOOR.SYS", JoinCrLf(FirstLines(Lines(kDoorSys), 15))}}; },
     Configuration("node1/DOOR.SYS", kSysopLevel),
     "node1/DOOR.SYS ends after line 15, before line 19", nullptr},
    {"DorinfoAfterLine11",
     [] { return Files{{"node1/DORINFO1.DEF", JoinCrLf(FirstLines(kDorinfo, 11))}}; },
     Configuration("node1/DORINFO1.DEF", kSysopLevel), "DORINFO1.DEF ends after line 11", nullptr},
    {"CallinfoBeforeItsPort",
     [] { return Files{{"node1/CALLINFO.BBS", JoinCrLf(FirstLines(kCallinfo, 28))}}; },
     Configuration("node1/CALLINFO.BBS", kSysopLevel), "Illegal Function Call",
     "Wicket: ERROR #  5  in Line 20  ON "},
    {"SfdoorsAfterLine10",
     [] { return Files{{"node1/SFDOORS.DAT", JoinCrLf(FirstLines(kSfdoors, 10))}}; },
     Configuration("node1/SFDOORS.DAT", kSysopLevel), "SFDOORS.DAT ends after line 10", nullptr},
    {"UserinfoAfterLine7",
     [] {
       return Files{{"node1/DOOR.SYS", kDoorSys},
                    {"node1/USERINFO.DAT", JoinCrLf(FirstLines(kUserinfo, 7))}};
     },
     Configuration("node1/USERINFO.DAT", kSysopLevel), "USERINFO.DAT ends after line 7", nullptr},
    {"TribbsAfterLine6",
     [] { return Files{{"node1/TRIBBS.SYS", JoinCrLf(FirstLines(kTribbs, 6))}}; },
     Configuration("node1/TRIBBS.SYS", kSysopLevel), "TRIBBS.SYS ends after line 6", nullptr},
    {"PcboardSysAt100Bytes",
     [] {
       Files files = PcboardFiles();
       files["node1/PCBOARD.SYS"].resize(100);
       return files;
     },
     Configuration("node1/PCBOARD.SYS", kSysopLevel), "Input Past End",
     "Wicket: ERROR #  62  in Line "},
    {"UsersSysAt200Bytes",
     [] {
       Files files = PcboardFiles();
       files["node1/USERS.SYS"] = pcboard_fixture::UsersSys(1500).substr(0, 200);
       return files;
     },
     Configuration("node1/USERS.SYS", kSysopLevel), "Input Past End",
     "Wicket: ERROR #  62  in Line "},
};

void PrintTo(const CutDropFile& c, std::ostream* out) { *out << c.name; }

class CutDropFileRunTest : public ::testing::TestWithParam<CutDropFile> {};

TEST_P(CutDropFileRunTest, IsRefusedAtStartAndLeftAsItIs) {
  const CutDropFile& cut = GetParam();
  GameFolder folder;
  for (const auto& [name, content] : cut.files()) folder.Write(name, content);
  folder.Write("ppick.cfg", cut.configuration);
  Files before = folder.Files();
  {
    DoorProcess door(folder.Name(), {"ppick.cfg"});
    EXPECT_EQ(door.Finish(), 1) << folder.Read("door.log");
    EXPECT_EQ(door.Received().find("Running on"), std::string::npos);
  }
  EXPECT_NE(folder.Read("door.log").find(cut.told), std::string::npos) << folder.Read("door.log");
  Files after = folder.Files();
  if (cut.logged) {
    EXPECT_EQ(folder.Read("WICKET.ERR").rfind(cut.logged, 0), 0u) << folder.Read("WICKET.ERR");
    after.erase("WICKET.ERR");
  }
  EXPECT_EQ(after, before);  // nothing written back, nothing played
}

INSTANTIATE_TEST_SUITE_P(Each, CutDropFileRunTest, ::testing::ValuesIn(kCutDropFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A TRIBBS.SYS whose sysop name would set the caller's window title, and a
// BBS name that would clear the screen: the caller gets the names, blanked
// where the control characters were, and the terminal keeps its title.
TEST(CraftedNamesTest, ReachTheCallerWithoutTheirEscapes) {
  GameFolder folder;
  folder.Write("node1/TRIBBS.SYS",
               JoinCrLf(Changed(kTribbs, {{6, "Y"}, {18, "ANN\x1b]0;x\x07SYSOP"}})));
  folder.Write("ppick.cfg", JoinCrLf({"node1/TRIBBS.SYS", "Test\x1b[2J\x1b[HBBS", "Jane", "Sysop",
                                      "100"}));
  DoorProcess door(folder.Name(), {"ppick.cfg"});
  ASSERT_TRUE(ToTheMenu(door)) << folder.Read("door.log");
  door.Send("q");
  EXPECT_EQ(door.Finish(), 0);
  const std::string& bytes = door.Received();
  EXPECT_EQ(bytes.find("\x1b]"), std::string::npos);
  EXPECT_EQ(bytes.find('\x07'), std::string::npos);
  // The opening screen as the caller's terminal shows it, by either rules.
  std::string opening = bytes.substr(0, bytes.find("to Continue"));
  for (TerminalRules rules : kBothRules) {
    TerminalEmulator screen = TerminalEmulator::Rendered(rules, opening);
    EXPECT_EQ(screen.Text(18, 28, 26), "Running on: Test [2J [HBBS") << RulesName(rules);
    EXPECT_EQ(screen.Text(19, 28, 26), "Your Sysop: ANN ]0;x SYSOP") << RulesName(rules);
  }

  // The same bytes on a real terminal.
  if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
  folder.Write("caller.bytes", bytes.substr(0, bytes.find("I'll try another day!")));
  TmuxSession tmux(folder.Name());
  tmux.Start("stty raw -echo; cat caller.bytes; echo; echo SHOWN; sleep 60");
  ASSERT_TRUE(tmux.PaneShows("SHOWN")) << tmux.Pane();
  EXPECT_NE(tmux.Tmux({"display-message", "-p", "-t", "door", "#{pane_title}"}), "x\n");
}

}  // namespace
