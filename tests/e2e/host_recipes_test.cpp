// Each host recipe of the README, run as written and started the way that
// host starts a door: a caller plays to the menu and quits, or hangs up
// there; the host gets its node back and its drop file as the format says.
// The callers are real clients: the Debian telnet client on the sockets,
// picocom on the serial line, a tmux pane as the stdio host's pty. Where
// the door connects back, or the host relays the caller over a socket of
// its own (having done the telnet), the door's peer is the host itself, so
// the test is.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "e2e/bbs_host.h"
#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"
#include "host/files.h"
#include "support/loopback.h"
#include "support/readme_blocks.h"
#include "support/terminal_emulator.h"

namespace fs = std::filesystem;

namespace {

enum class Way { stdio, inheritedSocket, relayedSocket, connectBack, socketAsStdio, serial };

// The descriptor the host's socket has in the door, as DOOR32.SYS names it.
constexpr int kSocketInDoor = 5;

struct Recipe {
  const char* name;  // its README blocks: recipe-NAME-host and recipe-NAME-config
  Way way;
  const char* caller;  // as the drop file names the caller
  Replacements macros;                                 // the host's, for node 1
  std::function<std::string()> dropFile;               // as the host writes it
  std::function<std::string(const RunMinutes&)> back;  // as it must come back; null: untouched
};

// WWIV's DOOR32.SYS: comm type 0 for every call, the caller's socket on
// line 2.
std::string WwivDoor32Sys() {
  return JoinCrLf({"0", std::to_string(kSocketInDoor), "38400", "WWIV 5.8", "7", "Ann Smith",
                   "annie", "10", "60", "1", "1"});
}

// A DOOR.SYS as Synchronet writes it, with LF line ends.
std::string LfDoorSys() { return Replaced(CallersDoorSys(), {{"\r\n", "\n"}}); }

// As one host writes it: the sysop "N/A N/A", the login name as first and
// last name, 256 minutes.
const std::vector<std::string> kDorinfo = {"My Linux BBS",     "N/A", "N/A",   "COM1",
                                           "38400 BAUD,N,8,1", "0",   "annie", "annie",
                                           "Kingston",         "1",   "10",    "256"};

// A node's DOOR.SYS of the host that hands over its socket as standard
// I/O (LF line ends), with a caller's level.
const std::vector<std::string> kMysticDoorSys =
    Changed(Lines(ReadWholeFile(PPICK_FIXTURES_DIR "/dropfiles/dextercf_demoscene/DOOR.SYS")),
            {{15, "10"}});

const Recipe kRecipes[] = {
    {"synchronet-stdio", Way::stdio, "Ann Smith", {{"%#", "1"}}, LfDoorSys, DoorSysWrittenBack},
    {"synchronet-socket",
     Way::relayedSocket,
     "Ann Smith",
     {{"%#", "1"}, {"%h", std::to_string(kSocketInDoor)}},
     LfDoorSys,
     DoorSysWrittenBack},
    {"wwiv-socket",
     Way::inheritedSocket,
     "Ann Smith",
     {{"%N", "1"}, {"%H", std::to_string(kSocketInDoor)}},
     CallersDoorSys,
     DoorSysWrittenBack},
    {"wwiv-stdio", Way::stdio, "Ann Smith", {{"%N", "1"}}, CallersDoorSys, DoorSysWrittenBack},
    {"wwiv-door32",
     Way::inheritedSocket,
     "Ann Smith",
     {{"%N", "1"}, {"%H", std::to_string(kSocketInDoor)}},
     WwivDoor32Sys,
     nullptr},
    {"enigma-socket",
     Way::connectBack,
     "annie annie",
     {{"{node}", "1"}},
     [] { return JoinCrLf(kDorinfo); },
     [](const RunMinutes& at) {
       return JoinCrLf(
           Changed(kDorinfo, {{11, " 10"}, {12, " " + std::to_string(at.MinutesLeft(256))}}));
     }},
    {"enigma-stdio", Way::stdio, "Ann Smith", {{"{node}", "1"}}, CallersDoorSys,
     DoorSysWrittenBack},
    {"stdsocket",
     Way::socketAsStdio,
     "Dexter Cellfish",
     {{"%N", "1"}, {"%0", "1"}},
     [] {
       std::string text;
       for (const std::string& line : kMysticDoorSys) text += line + "\n";
       return text;
     },
     [](const RunMinutes& at) {
       return JoinCrLf(
           Changed(kMysticDoorSys, {{17, "03-19-26"}, {19, std::to_string(at.MinutesLeft(999))}}));
     }},
    {"serial", Way::serial, "Ann Smith", {}, CallersDoorSys, DoorSysWrittenBack},
};

void PrintTo(const Recipe& recipe, std::ostream* out) { *out << recipe.name; }

std::string Block(const std::string& name) {
  ReadmeBlock block = NamedReadmeBlock(name);
  EXPECT_FALSE(block.text.empty()) << "README has no block " << name;
  return block.text;
}

class HostRecipeTest : public ::testing::TestWithParam<Recipe> {
 protected:
  void SetUp() override {
    for (const char* program : {"tmux", "socat", "picocom", "telnet"})
      if (!OnPath(program)) GTEST_SKIP() << program << " is not installed";
    const Recipe& recipe = GetParam();
    std::string script = bbs.Here("/bbs/doors/ppick/start.sh");
    bbs.Write("/bbs/doors/ppick/start.sh", bbs.Here(Block("host-start-script")));
    fs::permissions(script, fs::perms::owner_exec, fs::perm_options::add);
    std::string host = Block(std::string("recipe-") + recipe.name + "-host");
    commandLine = bbs.Here(Replaced(BlockField(host, "command line"), recipe.macros));
    dropFile = Replaced(BlockField(host, "drop file"), recipe.macros);
    ASSERT_FALSE(commandLine.empty()) << host;
    ASSERT_EQ(dropFile.rfind("/bbs/", 0), 0u) << host;
    std::string configuration = Block(std::string("recipe-") + recipe.name + "-config");
    EXPECT_EQ(Lines(configuration).at(0), dropFile) << "the configuration names another drop file";
    bbs.Write("/bbs/doors/ppick/node1.cfg", bbs.Here(configuration));  // as an editor saves it
    bbs.Write(dropFile, recipe.dropFile());
    for (const char* pane : {"door", "caller"})
      fs::create_directories(bbs.Here("/bbs/tmux/") + pane);
  }

  // Starts the door as the recipe's host does, and takes the caller's seat.
  void Start() {
    switch (GetParam().way) {
      case Way::stdio:
        return StartOnThePanesPty();
      case Way::inheritedSocket:
        return StartWithTheSocketInherited();
      case Way::relayedSocket:
        return StartWithARelayedSocket();
      case Way::connectBack:
        return StartToConnectBack();
      case Way::socketAsStdio:
        return StartWithTheSocketAsStdio();
      case Way::serial:
        return StartOnASerialLine();
    }
  }

  // The host's pty is a tmux pane, which is the caller's terminal too; the
  // host hangs up with SIGHUP to the process it started.
  void StartOnThePanesPty() {
    StartInPane(doorPane, commandLine);
    CallFromPane(doorPane, [this] { kill(panePid, SIGHUP); });
  }

  // The caller's own socket, passed as a descriptor that the command line
  // names.
  void StartWithTheSocketInherited() {
    int hostSide = TelnetCaller();
    ASSERT_GE(hostSide, 0) << "the telnet client did not connect";
    StartDoor({{kSocketInDoor, hostSide}});
    close(hostSide);
  }

  // A loopback connection whose other end is the host, which has handled
  // the caller's telnet: the test is the host, relaying the caller.
  void StartWithARelayedSocket() {
    int relay = LoopbackConnection(port.Number());
    ASSERT_GE(relay, 0) << "no loopback connection";
    int hostSide = port.Accept();
    ASSERT_GE(hostSide, 0) << "no loopback connection";
    StartDoor({{kSocketInDoor, hostSide}});
    close(hostSide);
    CallFromSocket(relay);
  }

  // On a pty nobody reads, with the host's own environment only; the door
  // connects to the port the host names, and the host's end is the caller's.
  void StartToConnectBack() {
    commandLine = Replaced(commandLine, {{"{srvPort}", std::to_string(port.Number())}});
    StartDoor({}, true, std::vector<std::string>{});
    int hostSide = port.Accept();
    ASSERT_GE(hostSide, 0) << "the door did not connect back";
    CallFromSocket(hostSide);
  }

  // The caller's socket itself as the door's descriptors 0 and 1.
  void StartWithTheSocketAsStdio() {
    int hostSide = TelnetCaller();
    ASSERT_GE(hostSide, 0) << "the telnet client did not connect";
    StartDoor({{0, hostSide}, {1, hostSide}});
    close(hostSide);
  }

  // The Debian telnet client in a pane calls the host's port; the host's
  // side of the connection, -1 when none came. The caller hangs up by
  // closing the client.
  int TelnetCaller() {
    callerPane = std::make_unique<TmuxSession>(bbs.Here("/bbs/tmux/caller"));
    callerPane->Start("telnet 127.0.0.1 " + std::to_string(port.Number()));
    CallFromPane(*callerPane, [this] { callerPane->Tmux({"kill-server"}); });
    return port.Accept();
  }

  // The README's way to try it: a socat pty pair, picocom on one end, the
  // door on the other in a terminal (the sysop's); the line drops with socat.
  void StartOnASerialLine() {
    std::string pair = bbs.Here(Block("recipe-serial-pair"));
    std::string doorLine = bbs.Here(Lines(Block("recipe-serial-door")).at(0));
    EXPECT_EQ(doorLine, Replaced(commandLine, {{"/dev/ttyS0", bbs.Here("/bbs/node1/com1")}}));
    socat = std::make_unique<StartedDoor>(DoorLaunch{
        .command = Words(pair), .directory = bbs.Here("/bbs/"), .log = bbs.Here("/bbs/socat.log")});
    Eventually([&] { return fs::exists(bbs.Here("/bbs/node1/modem")); });
    callerPane = std::make_unique<TmuxSession>(bbs.Here("/bbs/tmux/caller"));
    callerPane->Start(bbs.Here(Lines(Block("recipe-serial-caller")).at(0)));
    ASSERT_TRUE(callerPane->PaneShows("Terminal ready")) << callerPane->Pane();
    StartInPane(doorPane, doorLine);
    CallFromPane(*callerPane, [this] { socat->Signal(SIGTERM); });
  }

  void StartDoor(std::vector<std::pair<int, int>> descriptors, bool onPty = false,
                 std::optional<std::vector<std::string>> environment = {}) {
    std::vector<std::string> words = Words(commandLine);
    door = std::make_unique<StartedDoor>(DoorLaunch{.command = words,
                                                    .directory = bbs.Here("/bbs/"),
                                                    .descriptors = descriptors,
                                                    .onPty = onPty,
                                                    .environment = environment,
                                                    .log = bbs.Here("/bbs/door.log")});
    exitCode = [this](int timeout) { return door->Finish(timeout); };
  }

  // The pane runs the door itself, so its process is the door's, whatever
  // shell the user's tmux runs commands with (dash does not exec a lone one).
  void StartInPane(TmuxSession& pane, const std::string& command) {
    pane.Start("exec " + command);
    pane.Tmux({"set-option", "-t", "door", "remain-on-exit", "on"});
    panePid = std::stoi(pane.Tmux({"display", "-p", "-t", "door", "#{pane_pid}"}));
    exitCode = [this, &pane](int timeout) { return PaneExitCode(pane, panePid, timeout); };
  }

  // How the pane's program ended: read from the kernel while it waits to be
  // reaped (tmux may take seconds for that on a busy machine), else from
  // tmux. -1 when a signal ended it, or on time-out.
  static int PaneExitCode(const TmuxSession& pane, int pid, int timeout) {
    for (long long deadline = Milliseconds() + timeout; Milliseconds() < deadline;) {
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
      std::istringstream fields(text.substr(text.rfind(')') + 1));
      std::vector<std::string> field(std::istream_iterator<std::string>(fields), {});
      if (field.size() > 49 && field[0] == "Z") {  // fields 3 and 52: state and exit code
        int status = std::stoi(field[49]);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      if (text.empty()) {
        std::string dead =
            pane.Tmux({"display", "-p", "-t", "door", "#{pane_dead}:#{pane_dead_status}"});
        if (dead.starts_with("1:")) return dead.size() > 3 ? std::stoi(dead.substr(2)) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  void CallFromPane(TmuxSession& pane, std::function<void()> hangUp) {
    sees = [&pane](const std::string& text) { return pane.PaneShows(text, 10000); };
    enters = [&pane](const std::string& keys) {
      if (keys == "\r")
        pane.Press("Enter");
      else
        pane.Type(keys);
    };
    hangsUp = std::move(hangUp);
    callerScreen = [&pane] { return pane.Pane(); };
  }

  void CallFromSocket(int fd) {
    callerEnd = std::make_unique<CallerEnd>(fd, true);
    sees = [this](const std::string& text) { return callerEnd->WaitFor(text); };
    enters = [this](const std::string& keys) { callerEnd->Send(keys); };
    hangsUp = [this] { callerEnd->HangUp(); };
    callerScreen = [this] { return callerEnd->Received(); };
  }

  // A pane shows the menu as its terminal draws it; what the host relays
  // must draw it under either rules a caller's terminal may follow.
  void PlayToTheMenu() {
    ASSERT_TRUE(sees("to Continue")) << callerScreen() << bbs.Read("/bbs/doors/ppick/ppick.log");
    enters("\r");
    ASSERT_TRUE(sees("I'll try another day!")) << callerScreen();
    if (!callerEnd) return;
    ASSERT_TRUE(callerEnd->WaitQuiet());
    for (TerminalRules rules : kBothRules) {
      TerminalEmulator terminal = TerminalEmulator::Rendered(rules, callerEnd->Received());
      std::string screen;
      for (int row = 1; row <= terminal.Rows(); ++row) screen += terminal.Row(row) + "\n";
      EXPECT_NE(screen.find("I'll try another day!"), std::string::npos)
          << RulesName(rules) << ":\n" << screen;
    }
  }

  void ExpectTheDropFileBack(const RunWindow& window) {
    const Recipe& recipe = GetParam();
    if (!recipe.back) {
      EXPECT_EQ(bbs.Read(dropFile), recipe.dropFile());
      return;
    }
    std::string name = dropFile.substr(1);
    EXPECT_EQ(window.Mismatch(
                  [&](const RunMinutes& at) {
                    return Files{{name, recipe.back(at)}};
                  },
                  bbs.Root()),
              "");
  }

  BbsRoot bbs;
  std::string commandLine, dropFile;
  LoopbackPort port;
  TmuxSession doorPane{bbs.Here("/bbs/tmux/door")};
  std::unique_ptr<TmuxSession> callerPane;
  std::unique_ptr<StartedDoor> door, socat;
  std::unique_ptr<CallerEnd> callerEnd;
  std::function<bool(const std::string&)> sees;
  std::function<void(const std::string&)> enters;
  std::function<void()> hangsUp;
  std::function<std::string()> callerScreen;
  std::function<int(int)> exitCode;
  int panePid = -1;
};

TEST_P(HostRecipeTest, CallerPlaysToTheMenuAndQuits) {
  RunWindow window;
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(PlayToTheMenu());
  // The sysop's screen: the terminal the door runs in, where there is one;
  // under every host, the node's watch.
  if (GetParam().way == Way::serial) {
    EXPECT_TRUE(doorPane.PaneShows("Prize Picker v3.1")) << "no status line on the sysop's screen";
  }
  if (GetParam().way == Way::inheritedSocket || GetParam().way == Way::relayedSocket) {
    std::string told = "COM1 opened: DOOR_COM1=fd:" + std::to_string(kSocketInDoor);
    EXPECT_NE(bbs.Read("/bbs/doors/ppick/ppick.log").find(told), std::string::npos)
        << bbs.Read("/bbs/doors/ppick/ppick.log");
  }
  // Where the host speaks telnet for the caller, the door does not.
  if (GetParam().way == Way::relayedSocket) {
    EXPECT_EQ(callerEnd->Received().find('\xff'), std::string::npos) << "a telnet command";
  }
  std::string nodes = CommandOutput(
      {"sh", "-c", "cd " + bbs.Here("/bbs/doors/ppick") + " && " + Block("watch-list")});
  EXPECT_NE(nodes.find(std::string("   1  ") + GetParam().caller), std::string::npos) << nodes;
  enters("q");
  EXPECT_EQ(exitCode(20000), 0) << callerScreen() << bbs.Read("/bbs/doors/ppick/ppick.log");
  window.Close();
  ExpectTheDropFileBack(window);
  EXPECT_FALSE(fs::exists(bbs.Here("/bbs/doors/ppick/WICKET.ERR")))
      << bbs.Read("/bbs/doors/ppick/WICKET.ERR");
}

TEST_P(HostRecipeTest, AHangUpEndsTheDoorWithinASecond) {
  RunWindow window;
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(PlayToTheMenu());
  long long hungUp = Milliseconds();
  hangsUp();
  EXPECT_EQ(exitCode(5000), 0) << bbs.Read("/bbs/doors/ppick/ppick.log");
  EXPECT_LT(Milliseconds() - hungUp, 1000);
  window.Close();
  ExpectTheDropFileBack(window);
}

INSTANTIATE_TEST_SUITE_P(EachHost, HostRecipeTest, ::testing::ValuesIn(kRecipes),
                         [](const auto& info) {
                           return Replaced(info.param.name, {{"-", "_"}});
                         });

// The ENiGMA½ menu entry the README gives starts the door as the recipe's
// command line does, with the recipe's drop file and I/O, and its submit
// line opens that entry.
TEST(HostRecipeBlocksTest, TheEnigmaMenuEntryIsTheRecipe) {
  std::string menu = Block("recipe-enigma-socket-menu");
  std::string host = Block("recipe-enigma-socket-host");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(menu, found, std::regex(R"(\n\s*cmd: (\S+)\n)"))) << menu;
  std::string command = found[1];
  ASSERT_TRUE(std::regex_search(menu, found, std::regex(R"(\n\s*args: \[ (.*) \]\n)"))) << menu;
  command += " " + Replaced(found[1], {{"\", \"", " "}, {"\"", ""}});
  EXPECT_EQ(command, BlockField(host, "command line"));
  EXPECT_TRUE(std::regex_search(menu, std::regex(R"(\n\s*io: socket\n)"))) << menu;
  EXPECT_TRUE(std::regex_search(menu, std::regex(R"(\n\s*dropFileType: DORINFO\n)"))) << menu;
  EXPECT_TRUE(BlockField(host, "drop file").ends_with("/DORINFO1.DEF"));
  EXPECT_TRUE(std::regex_search(menu, std::regex(R"(\n\s*cwd: /bbs/doors/ppick\n)"))) << menu;
  ASSERT_TRUE(std::regex_search(menu, found, std::regex(R"(^(\w+): \{)"))) << menu;
  EXPECT_NE(menu.find("action: @menu:" + std::string(found[1]) + " }"), std::string::npos) << menu;
}

}  // namespace
