// Door runs of the built program that do not end at the menu: start-up
// refusals and errors, a line that cannot be opened, a caller who goes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <regex>

#include "dropfile/pcboard_fixture.h"
#include "e2e/e2e_support.h"

namespace {

const std::string kConfiguration = ConfigurationFor("node1/DOOR.SYS");

// Made in the game folder before the run, beside the row's files.
enum class Made { nothing, configurationFolder, doorSysFolder, doorSysFifo, doorSysToDevZero };

struct RefusedStart {
  const char* name;
  Files files;               // the game folder's own files stay as dist/ has them
  int exitCode = 1;
  const char* logLine = nullptr;  // the WICKET.ERR line as a pattern; nullptr: no log
  // What the line on standard error holds, part after part.
  std::vector<std::string> told = {};
  std::vector<std::string> arguments = {"ppick.cfg"};
  std::vector<std::string> environment = {};
  Made made = Made::nothing;
  // Run as a user who owns the folder (nobody, when the tests run as root,
  // who could read and write anything), with these modes on it and ppick.cfg.
  bool ownUser = false;
  int folderMode = 0755;
  int configurationMode = 0644;
};

// A PCBOARD.SYS whose connect rate is blank.
std::string PcboardSysWithoutRate() {
  std::string record = pcboard_fixture::PcboardSys();
  pcboard_fixture::PutPadded(record, 18, 5, "");
  return record;
}

// A DOOR.SYS of the caller that goes on past a megabyte.
std::string OversizedDoorSys() { return CallersDoorSys() + std::string(1100 * 1024, ' ') + "\r\n"; }

Files kDoorSysOnCom(const std::string& port) {
  return {{"ppick.cfg", kConfiguration},
          {"node1/DOOR.SYS",
           port + "\r\n" + CallersDoorSys().substr(CallersDoorSys().find('\n') + 1)}};
}

const Files kCallersFiles = {{"ppick.cfg", kConfiguration}, {"node1/DOOR.SYS", CallersDoorSys()}};
const Files kConfigurationOnly = {{"ppick.cfg", kConfiguration}};
const char* const kLine68 = "Wicket: ERROR #  68  in Line 0  ON ";
const char* const kDoorSys53 = "Wicket: ERROR #  53  in Line 30  ON ";

// Every start-up failure a sysop can cause: the exit code, the WICKET.ERR
// line as it always was, and the reason on standard error.
const RefusedStart kRefusedStarts[] = {
    {.name = "MissingConfiguration",
     .files = {{"node1/DOOR.SYS", CallersDoorSys()}},
     .logLine = "Wicket: ERROR #  53  in Line 0  ON ",
     .told = {"File not found (ERROR # 53 in Line 0): ppick.cfg: No such file or directory"}},
    {.name = "ConfigurationIsAFolder",
     .files = {{"node1/DOOR.SYS", CallersDoorSys()}},
     .logLine = "Wicket: ERROR #  53  in Line 0  ON ",
     .told = {"File not found (ERROR # 53 in Line 0): ppick.cfg: not a regular file but a folder"},
     .made = Made::configurationFolder},
    {.name = "ConfigurationUnreadable",
     .files = kCallersFiles,
     .logLine = "Wicket: ERROR #  70  in Line 0  ON ",
     .told = {"Permission denied (ERROR # 70 in Line 0): ppick.cfg: Permission denied"},
     .ownUser = true,
     .configurationMode = 0},
    {.name = "ConfigurationTooShort",
     .files = {{"ppick.cfg", JoinCrLf({"node1/DOOR.SYS", "Test BBS", "Jane"})}},
     .logLine = "Wicket: ERROR #  62  in Line 0  ON ",
     .told = {"Input Past End (ERROR # 62 in Line 0): ppick.cfg: 3 lines, 4 needed"}},
    {.name = "NoConfigurationNamed",
     .files = kCallersFiles,
     .told = {"No Configuration file has been specified!"},
     .arguments = {}},
    {.name = "MissingDoorSys",
     .files = kConfigurationOnly,
     .logLine = kDoorSys53,
     .told = {"File not found (ERROR # 53 in Line 30): node1/DOOR.SYS"}},
    // A path is named as the sysop wrote it, in lower case too.
    {.name = "MissingLowerCaseDropFile",
     .files = {{"ppick.cfg", ConfigurationFor("node1/door.sys")}},
     .logLine = kDoorSys53,
     .told = {"File not found (ERROR # 53 in Line 30): node1/door.sys: No such file or directory"}},
    // PCBOARD.DAT beside a pcboard.sys is named in the drop file's case.
    {.name = "MissingLowerCasePcboardDat",
     .files = {{"ppick.cfg", ConfigurationFor("node1/pcboard.sys")},
               {"node1/pcboard.sys", pcboard_fixture::PcboardSys()},
               {"users", pcboard_fixture::UsersFile()}},
     .logLine = "Wicket: ERROR #  53  in Line 0  ON ",
     .told = {"File not found (ERROR # 53 in Line 0): node1/pcboard.dat: No such file or "
              "directory"}},
    {.name = "MissingLowerCaseConfiguration",
     .files = kCallersFiles,
     .logLine = "Wicket: ERROR #  53  in Line 0  ON ",
     .told = {"File not found (ERROR # 53 in Line 0): node7.cfg: No such file or directory"},
     .arguments = {"node7.cfg"}},
    {.name = "DoorSysIsAFolder",
     .files = kConfigurationOnly,
     .logLine = kDoorSys53,
     .told = {"File not found (ERROR # 53 in Line 30): node1/DOOR.SYS: not a regular file but a folder"},
     .made = Made::doorSysFolder},
    {.name = "DoorSysIsAFifo",
     .files = kConfigurationOnly,
     .logLine = kDoorSys53,
     .told = {"File not found (ERROR # 53 in Line 30): node1/DOOR.SYS: not a regular file but a FIFO"},
     .made = Made::doorSysFifo},
    {.name = "DoorSysLinksToDevZero",
     .files = kConfigurationOnly,
     .logLine = kDoorSys53,
     .told = {"File not found (ERROR # 53 in Line 30): node1/DOOR.SYS: not a regular file but a device"},
     .made = Made::doorSysToDevZero},
    {.name = "DoorSysOverAMegabyte",
     .files = {{"ppick.cfg", kConfiguration}, {"node1/DOOR.SYS", OversizedDoorSys()}},
     .logLine = kDoorSys53,
     .told = {"File not found (ERROR # 53 in Line 30): node1/DOOR.SYS: larger than 1 MB"}},
    {.name = "DoorSysLineOneTooShort",
     .files = {{"ppick.cfg", kConfiguration},
               {"node1/DOOR.SYS", "C1\r\n" + CallersDoorSys().substr(7)}},
     .logLine = "Wicket: ERROR #  5  in Line 30  ON ",
     .told = {"Illegal Function Call (ERROR # 5 in Line 30): node1/DOOR.SYS"}},
    {.name = "UnknownDropFileName",
     .files = {{"ppick.cfg", ConfigurationFor("node1/DOOR.TXT")},
               {"node1/DOOR.TXT", CallersDoorSys()}},
     .told = {"Configuration error! line 1 of ppick.cfg names node1/DOOR.TXT"}},
    {.name = "PcboardSysWithoutConnectRate",
     .files = {{"ppick.cfg", ConfigurationFor("node1/PCBOARD.SYS")},
               {"node1/PCBOARD.SYS", PcboardSysWithoutRate()},
               {"node1/PCBOARD.DAT", pcboard_fixture::PcboardDat("users")},
               {"users", pcboard_fixture::UsersFile()}},
     .told = {"PCBOARD.SYS gives no connect rate: node1/PCBOARD.SYS"}},
    {.name = "UsersSysWithoutItsPcboardSys",
     .files = {{"ppick.cfg", ConfigurationFor("node1/USERS.SYS")},
               {"node1/USERS.SYS", pcboard_fixture::UsersSys(1500)},
               {"node1/PCBOARD.DAT", pcboard_fixture::PcboardDat("users")},
               {"users", pcboard_fixture::UsersFile()}},
     .told = {"Error reading PCBOARD.SYS: node1/PCBOARD.SYS"}},
    {.name = "LineDescriptorNotOpen",
     .files = kCallersFiles,
     .logLine = kLine68,
     .told = {"Device unavailable (ERROR # 68 in Line 0): DOOR_COM1=fd:987: "
              "descriptor 987 is not open"},
     .environment = {"DOOR_COM1=fd:987"}},
    {.name = "LineDescriptorNotANumber",
     .files = kCallersFiles,
     .logLine = kLine68,
     .told = {"(ERROR # 68 in Line 0): DOOR_COM1=fd:x: 'x' is not a descriptor number"},
     .environment = {"DOOR_COM1=fd:x"}},
    {.name = "LineDeviceMissing",
     .files = kCallersFiles,
     .logLine = kLine68,
     .told = {"(ERROR # 68 in Line 0): DOOR_COM1=/dev/no-such-line: No such file or directory"},
     .environment = {"DOOR_COM1=/dev/no-such-line"}},
    {.name = "LineDeviceNotATerminal",
     .files = kCallersFiles,
     .logLine = kLine68,
     .told = {"(ERROR # 68 in Line 0): DOOR_COM1=/dev/null: not a terminal device"},
     .environment = {"DOOR_COM1=/dev/null"}},
    {.name = "LineNotASetting",
     .files = kCallersFiles,
     .logLine = kLine68,
     .told = {"(ERROR # 68 in Line 0): DOOR_COM1=COM1: not a line"},
     .environment = {"DOOR_COM1=COM1"}},
    {.name = "LineStdioWithMore",
     .files = kCallersFiles,
     .logLine = kLine68,
     .told = {"(ERROR # 68 in Line 0): DOOR_COM1=stdio:1: nothing may follow stdio"},
     .environment = {"DOOR_COM1=stdio:1"}},
    {.name = "LineTcpWithoutPort",
     .files = kCallersFiles,
     .logLine = kLine68,
     .told = {"(ERROR # 68 in Line 0): DOOR_COM1=tcp:127.0.0.1: expected tcp:HOST:PORT"},
     .environment = {"DOOR_COM1=tcp:127.0.0.1"}},
    {.name = "LineTcpNobodyListening",
     .files = kCallersFiles,
     .logLine = kLine68,
     .told = {"(ERROR # 68 in Line 0): DOOR_COM1=tcp:127.0.0.1:1: Connection refused"},
     .environment = {"DOOR_COM1=tcp:127.0.0.1:1"}},
    {.name = "CharacterSetUnknown",
     .files = kCallersFiles,
     .logLine = kLine68,
     .told = {"(ERROR # 68 in Line 0): DOOR_CHARSET=latin1: use cp437, utf8 or auto"},
     .environment = {"DOOR_CHARSET=latin1"}},
    {.name = "TelnetSettingUnknown",
     .files = kCallersFiles,
     .logLine = kLine68,
     .told = {"(ERROR # 68 in Line 0): DOOR_TELNET=yes: use on or off"},
     .environment = {"DOOR_TELNET=yes"}},
    {.name = "LineNotNamed",
     .files = kDoorSysOnCom("COM15:"),
     .logLine = kLine68,
     .told = {"(ERROR # 68 in Line 0): node1/DOOR.SYS says COM15: and a caller at 38400; "
              "nothing names the line of COM15: set DOOR_COM15 "}},
    {.name = "SysopLevelIsAText",
     .files = {{"ppick.cfg", JoinCrLf({"node1/DOOR.SYS", "Bits, Bytes and Beer", "Jane", "Sysop",
                                       "100"})},
               {"node1/DOOR.SYS", CallersDoorSys()}},
     .logLine = "Wicket: ERROR #  13  in Line 201  ON ",
     .told = {"Type Mismatch (ERROR # 13 in Line 201): ppick.cfg: the sysop level (item 5) is "
              "\"Sysop\", not a number"}},
    {.name = "GameFolderNotWritable",
     .files = kCallersFiles,
     .told = {"Permission denied (ERROR # 70 in Line 200): the game folder ", ": Permission denied",
              "; not logged: WICKET.ERR: Permission denied"},
     .ownUser = true,
     .folderMode = 0555},
};

// Names the case in test listings.
void PrintTo(const RefusedStart& c, std::ostream* out) { *out << c.name; }

void Make(Made made, const std::filesystem::path& folder) {
  switch (made) {
    case Made::nothing: break;
    case Made::configurationFolder: std::filesystem::create_directory(folder / "ppick.cfg"); break;
    case Made::doorSysFolder: std::filesystem::create_directories(folder / "node1/DOOR.SYS"); break;
    case Made::doorSysFifo:
      std::filesystem::create_directories(folder / "node1");
      ASSERT_EQ(mkfifo((folder / "node1/DOOR.SYS").c_str(), 0644), 0);
      break;
    case Made::doorSysToDevZero:
      std::filesystem::create_directories(folder / "node1");
      std::filesystem::create_symlink("/dev/zero", folder / "node1/DOOR.SYS");
      break;
  }
}

// The door's own user: nobody when the tests run as root, who could read
// and write anything.
constexpr uid_t kNobody = 65534;

void GiveToOwnUser(const std::filesystem::path& folder) {
  if (getuid() != 0) return;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    lchown(entry.path().c_str(), kNobody, kNobody);
  lchown(folder.c_str(), kNobody, kNobody);
}

class RefusedStartTest : public ::testing::TestWithParam<RefusedStart> {};

TEST_P(RefusedStartTest, EndsWithItsCodeAndReasonAndLeavesTheBbsFilesAlone) {
  const RefusedStart& start = GetParam();
  GameFolder folder;
  std::filesystem::remove(folder.Path() / "ppick.cfg");
  for (const auto& [name, content] : start.files) folder.Write(name, content);
  Make(start.made, folder.Path());
  if (start.ownUser) {
    GiveToOwnUser(folder.Path());
    chmod((folder.Path() / "ppick.cfg").c_str(), start.configurationMode);
  }
  Files before = folder.Files();
  bool asNobody = start.ownUser && getuid() == 0;
  auto limits = [asNobody] {
    rlimit memory{64 << 20, 64 << 20};
    setrlimit(RLIMIT_AS, &memory);
    if (asNobody && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(125);
  };
  chmod(folder.Name().c_str(), start.folderMode);
  auto started = std::chrono::steady_clock::now();
  {
    DoorProcess door(folder.Name(), start.arguments, DoorProcess::Seat::caller,
                     start.environment, limits);
    EXPECT_EQ(door.Finish(15000), start.exitCode) << folder.Read("door.log");
    EXPECT_EQ(door.Received().find("Running on"), std::string::npos);
  }
  // The pauses of the missing-file path and the report take 6 seconds;
  // nothing may block on a file that is not one.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
  chmod(folder.Name().c_str(), 0755);

  std::string told = folder.Read("door.log");
  EXPECT_NE(told.find("ppick: "), std::string::npos) << told;
  size_t at = 0;
  for (const std::string& part : start.told) {
    at = told.find(part, at);
    EXPECT_NE(at, std::string::npos) << part << "\nin: " << told;
  }
  EXPECT_EQ(told.find('\x1b'), std::string::npos) << "nothing drawn on standard error";
  // The door's log says the same in its end line, after the line opened if
  // it got so far; in a folder the door cannot write, standard error says
  // that it has none.
  if (start.folderMode & 0200) {
    std::string logged = folder.Read("ppick.log");
    std::smatch line;
    const std::string stamp = "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d node [-\\d]+: ";
    ASSERT_TRUE(std::regex_match(logged, line,
                                 std::regex("(?:" + stamp + "COM1 opened: .*\n)?" + stamp +
                                            "end: refused at start, (.*)\n")))
        << logged;
    EXPECT_NE(line[1].str().find(start.told.front()), std::string::npos) << logged;
  } else {
    EXPECT_FALSE(folder.There("ppick.log"));
    EXPECT_NE(told.find("ppick.log: Permission denied; the door's log misses this run"),
              std::string::npos)
        << told;
  }
  Files after = folder.Files();
  if (start.logLine) {
    std::regex line(std::string(start.logLine) + TodayText() + " AT \\d\\d:\\d\\d:\\d\\d\r\n");
    EXPECT_TRUE(std::regex_match(folder.Read("WICKET.ERR"), line)) << folder.Read("WICKET.ERR");
    after.erase("WICKET.ERR");
  } else {
    EXPECT_FALSE(folder.There("WICKET.ERR"));
  }
  EXPECT_EQ(after, before);  // nothing else written, the drop file as it was
}

INSTANTIATE_TEST_SUITE_P(Each, RefusedStartTest, ::testing::ValuesIn(kRefusedStarts),
                         [](const auto& info) { return std::string(info.param.name); });

// The door in a terminal as the sysop console; the line a missing device.
TEST(FossilRunTest, LineThatCannotBeOpenedEndsThroughTheExit) {
  GameFolder folder;
  InstallCaller(folder);
  RunWindow window;
  {
    DoorProcess door(folder.Name(), {"ppick.cfg /fd"}, DoorProcess::Seat::sysopTerminal,
                     {"DOOR_COM1=" + folder.Name() + "/no-such-line"});
    EXPECT_TRUE(door.WaitFor("Fossil driver not initialized!")) << door.Received();
    EXPECT_EQ(door.Finish(), 0);
  }
  window.Close();
  EXPECT_EQ(window.Mismatch([](const RunMinutes& at) {
              return Files{{"node1/DOOR.SYS", DoorSysWrittenBack(at)}};
            }, folder), "");
  EXPECT_FALSE(folder.There("WICKET.ERR"));
}

// A caller who goes while the door waits at the menu.
class CallerGoneTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallCaller(folder); }

  // Ends at once, with the drop file written back and the play record.
  void ExpectCarrierLostEnd(DoorProcess& door) {
    auto gone = std::chrono::steady_clock::now();
    EXPECT_EQ(door.Finish(5000), 0) << folder.Read("door.log");
    EXPECT_LT(std::chrono::steady_clock::now() - gone, std::chrono::milliseconds(2500));
    window.Close();
    EXPECT_EQ(window.Mismatch([](const RunMinutes& at) {
                return Files{{"node1/DOOR.SYS", DoorSysWrittenBack(at)}};
              }, folder), "");
    EXPECT_EQ(folder.Read("player.dat"), "\"" + TodayText() + "\"\r\n\"Ann Smith\"\r\n");
    EXPECT_FALSE(folder.There("WICKET.ERR"));
  }

  GameFolder folder;
  RunWindow window;
};

TEST_F(CallerGoneTest, HangingUpAtTheMenu) {
  DoorProcess door(folder.Name(), {"ppick.cfg"});
  ASSERT_TRUE(ToTheMenu(door)) << folder.Read("door.log");
  door.HangUp();
  ExpectCarrierLostEnd(door);
}

TEST_F(CallerGoneTest, TerminateSignalCountsAsCarrierLoss) {
  DoorProcess door(folder.Name(), {"ppick.cfg"});
  ASSERT_TRUE(ToTheMenu(door)) << folder.Read("door.log");
  door.Signal(SIGTERM);
  ExpectCarrierLostEnd(door);
  EXPECT_EQ(door.SinceLastWait().find("reloads."), std::string::npos);  // no farewell
}

}  // namespace
