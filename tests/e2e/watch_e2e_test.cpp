// `ppick --watch` in an 80 x 25 tmux pane, watching a headless node whose
// caller is on a socket pair: the pane against the caller's screen (by
// ANSI.SYS and by VT100 rules), the sysop's keys from the pane, and the
// ways a watch ends.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "e2e/bbs_host.h"
#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"
#include "game/door_sys_text.h"
#include "screen/pc_constants.h"
#include "support/another_user.h"
#include "support/readme_blocks.h"
#include "support/screen_difference.h"
#include "support/terminal_emulator.h"

namespace fs = std::filesystem;

namespace {

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// A pane of its own tmux server, running a watcher or the door itself in
// the game folder; a watcher runs alone there, so that the pane's process
// is the watcher.
class GamePane : public TmuxSession {
 public:
  GamePane(const std::string& folder, const std::string& gameFolder)
      : TmuxSession(folder), gameFolder_(gameFolder) {
    fs::create_directories(folder);
  }
  void Run(const std::string& command) { Start("cd '" + gameFolder_ + "' && " + command); }
  void Watch(const std::string& arguments = "1") {
    Run("exec '" PPICK_BINARY "' --watch " + arguments);
  }
  std::string Row(int row) const {
    std::vector<std::string> rows = Lines(Pane());
    return row <= static_cast<int>(rows.size()) ? Trimmed(rows[row - 1]) : "";
  }
  pid_t Process() const {
    return std::stoi(Tmux({"display-message", "-p", "-t", "door", "#{pane_pid}"}));
  }

  // Empty when both panes hold the same cells, colours and cursor.
  std::string Difference(const GamePane& other) const {
    TerminalEmulator mine = Cells();
    return ScreenDifference(mine, other.Cells(), mine.Rows(), {"this", "other"});
  }

  // Empty when rows 1 to 23 and the cursor show what the caller's terminal
  // of `rules` shows after `sent`: every character, and the colours of all
  // but blanks (a NUL the door wrote shows as a blank on the sysop's side,
  // as nothing on the caller's).
  std::string Difference(const std::string& sent, TerminalRules rules) const {
    auto alike = [](const TerminalEmulator::Cell& shown, const TerminalEmulator::Cell& wanted) {
      return shown.character == wanted.character &&
             (shown.character == ' ' || shown.attribute == wanted.attribute);
    };
    std::string difference = ScreenDifference(Cells(), TerminalEmulator::Rendered(rules, sent),
                                              kLastTextRow, {"pane", "caller"}, alike);
    return difference.empty() ? "" : std::string(RulesName(rules)) + ": " + difference;
  }

 private:
  std::string gameFolder_;
};

// A telnet server of the smallest kind, as a sysop's login over telnet
// would be: `ppick --watch ARGUMENTS` runs in `folder` on a pty of 80 x 25,
// and the one client taken is asked for character mode (the server echoes
// and needs no go-ahead) and relayed to it, the client's telnet commands
// (RFC 854) taken out and the watcher's 255s doubled.
class TelnetWatchServer {
 public:
  TelnetWatchServer(const std::string& folder, const std::vector<std::string>& arguments) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    watcher_ = forkpty(&master_, nullptr, nullptr, &size);
    if (watcher_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm", 1);
      std::vector<char*> argv{const_cast<char*>(PPICK_BINARY), const_cast<char*>("--watch")};
      for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(PPICK_BINARY, argv.data());
      _exit(127);
    }
    relay_ = std::thread([this] { Serve(); });
  }
  ~TelnetWatchServer() {
    stopped_ = true;
    relay_.join();
    if (watcher_ > 0) {
      kill(watcher_, SIGKILL);
      waitpid(watcher_, nullptr, 0);
    }
    close(master_);
  }
  int Port() const { return port_.Number(); }

 private:
  static constexpr unsigned char kIac = 255, kWill = 251, kSubnegotiation = 250,
                                 kSubnegotiationEnd = 240, kEcho = 1, kSuppressGoAhead = 3;

  void Serve() {
    int client = -1;
    while (!stopped_ && (client = port_.Accept(100)) < 0) {
    }
    if (client < 0) return;
    const unsigned char characterMode[] = {kIac, kWill, kEcho, kIac, kWill, kSuppressGoAhead};
    send(client, characterMode, sizeof characterMode, MSG_NOSIGNAL);
    Relay(client);
    close(client);
  }

  // Until either side is gone.
  void Relay(int client) {
    pollfd ends[] = {{client, POLLIN, 0}, {master_, POLLIN, 0}};
    unsigned char buffer[4096];
    while (!stopped_ && poll(ends, 2, 100) >= 0) {
      if (ends[0].revents) {
        ssize_t count = recv(client, buffer, sizeof buffer, 0);
        if (count <= 0) return;
        std::string keys = ClientData(buffer, static_cast<size_t>(count));
        if (write(master_, keys.data(), keys.size()) < 0) return;
      }
      if (ends[1].revents) {
        ssize_t count = read(master_, buffer, sizeof buffer);
        if (count <= 0) return;
        std::string shown;
        for (ssize_t i = 0; i < count; ++i)
          shown.append(buffer[i] == kIac ? 2 : 1, static_cast<char>(buffer[i]));
        if (send(client, shown.data(), shown.size(), MSG_NOSIGNAL) < 0) return;
      }
    }
  }

  // The data in what the client sent: IAC and a command, IAC and an
  // option's verb (WILL, WONT, DO, DONT) and the option, IAC SB to IAC SE
  // are telnet's own.
  std::string ClientData(const unsigned char* bytes, size_t count) {
    std::string data;
    for (size_t i = 0; i < count; ++i) {
      const unsigned char c = bytes[i];
      switch (state_) {
        case State::kData:
          if (c == kIac)
            state_ = State::kCommand;
          else
            data += static_cast<char>(c);
          break;
        case State::kCommand:
          if (c == kIac) data += static_cast<char>(c);
          state_ = c == kSubnegotiation        ? State::kSubnegotiation
                   : c >= kWill && c != kIac   ? State::kOption
                                               : State::kData;
          break;
        case State::kOption: state_ = State::kData; break;
        case State::kSubnegotiation:
          if (c == kIac) state_ = State::kSubnegotiationIac;
          break;
        case State::kSubnegotiationIac:
          state_ = c == kSubnegotiationEnd ? State::kData : State::kSubnegotiation;
          break;
      }
    }
    return data;
  }

  enum class State { kData, kCommand, kOption, kSubnegotiation, kSubnegotiationIac };
  State state_ = State::kData;  // the relay's alone
  LoopbackPort port_;
  int master_ = -1;
  pid_t watcher_ = -1;
  std::atomic<bool> stopped_ = false;
  std::thread relay_;
};

class WatchRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
    InstallCaller(folder);
    folder.Write("numbers.dat", "500,500,500,500\r\n");
  }

  // The door runs headless for a caller on a socket pair; once its socket
  // is there, the watcher attaches.
  void StartDoorAndWatcher() {
    door = std::make_unique<DoorProcess>(folder.Name(), std::vector<std::string>{"ppick.cfg"});
    ASSERT_TRUE(Eventually([&] { return fs::exists(folder.Path() / "nodes/1.sock"); }))
        << door->Received();
    watcher.Watch();
    ASSERT_TRUE(watcher.PaneShows("Watching node 1.")) << watcher.Pane();
  }

  void CallerAtTheMenu() {
    ASSERT_TRUE(ToTheMenu(*door));
    ASSERT_TRUE(door->WaitQuiet());
  }

  // What the caller's terminal shows now.
  TerminalEmulator CallerScreen() const {
    return TerminalEmulator::Rendered(TerminalRules::kAnsiSys, door->Received());
  }

  // Once the caller's line is quiet, the pane comes to show what the
  // caller's terminal shows, whichever rules it follows.
  std::string PaneAgainstCaller(const GamePane& pane) {
    if (!door->WaitQuiet()) return "the door kept sending";
    std::string differences;
    for (TerminalRules rules : kBothRules) {
      Eventually([&] { return pane.Difference(door->Received(), rules).empty(); });
      differences += pane.Difference(door->Received(), rules);
    }
    return differences;
  }

  // `ppick --watch` with its output read, as a script would run it.
  std::string ListedNodes() {
    return CommandOutput({"sh", "-c", "cd '" + folder.Name() + "' && '" PPICK_BINARY "' --watch"});
  }

  GameFolder folder;
  std::unique_ptr<DoorProcess> door;
  GamePane watcher{folder.Name() + "/first", folder.Name()};
};

TEST_F(WatchRunTest, PaneShowsTheCallersScreenThroughAWholeGame) {
  StartDoorAndWatcher();
  ASSERT_TRUE(door->WaitFor("to Continue"));
  EXPECT_EQ(PaneAgainstCaller(watcher), "") << "opening screen";
  door->Send("\r");
  ASSERT_TRUE(door->WaitFor("I'll try another day!"));
  EXPECT_EQ(PaneAgainstCaller(watcher), "") << "explanation";
  door->Send("g");
  ASSERT_TRUE(door->WaitFor("Tries left"));
  EXPECT_EQ(PaneAgainstCaller(watcher), "") << "play screen";
  for (const char* keys : {"t100100100100", "t600600600600", "t500500500499"}) {
    door->Send(keys);
    ASSERT_TRUE(door->WaitFor("to Continue")) << keys;
    EXPECT_EQ(PaneAgainstCaller(watcher), "") << keys;
    door->Send("\r");
  }
  ASSERT_TRUE(door->WaitFor("Try Again For:"));
  EXPECT_EQ(PaneAgainstCaller(watcher), "") << "the ending";
  // The status line below the caller's rows, as the local console has it.
  EXPECT_NE(watcher.Row(24).find("Ann Smith"), std::string::npos) << watcher.Pane();
  EXPECT_NE(watcher.Row(24).find("Prize Picker v3.1"), std::string::npos);

  door->Send("\r");
  EXPECT_EQ(door->Finish(), 0);
  EXPECT_TRUE(watcher.PaneShows("Node 1 ended: the game ended.")) << watcher.Pane();
  EXPECT_TRUE(watcher.PaneShows("No node is running."));
}

// The door on a terminal of its own, its caller on a TCP line: the
// watcher's pane is the local console's, status line and legend included.
TEST_F(WatchRunTest, PaneShowsWhatTheLocalConsoleShows) {
  CallerPort port;
  GamePane console(folder.Name() + "/console", folder.Name());
  console.Run("DOOR_COM1=" + port.Setting() + " exec '" PPICK_BINARY "' ppick.cfg");
  std::unique_ptr<CallerEnd> caller = port.Accept();
  ASSERT_TRUE(caller) << "the door did not connect";
  ASSERT_TRUE(ToTheMenu(*caller));
  ASSERT_TRUE(caller->WaitQuiet());
  watcher.Watch();
  ASSERT_TRUE(watcher.PaneShows("Watching node 1.")) << watcher.Pane();

  for (const char* legend : {"F10=Chat", "HOME=Help"}) {
    watcher.Press("Home");
    ASSERT_TRUE(console.PaneShows(legend)) << console.Pane();
    // Well within the five seconds of the watcher's notice, which the key ended.
    EXPECT_TRUE(Eventually([&] { return watcher.Difference(console).empty(); }, 3000))
        << watcher.Difference(console);
  }
  caller->Send("q");
  EXPECT_TRUE(watcher.PaneShows("Node 1 ended: the caller quit.")) << watcher.Pane();
}

TEST_F(WatchRunTest, UpThreeTimesGivesTheCallerFifteenMinutes) {
  RunWindow window;
  StartDoorAndWatcher();
  CallerAtTheMenu();
  for (int press = 0; press < 3; ++press) watcher.Press("Up");
  ASSERT_TRUE(watcher.PaneShows("HOME=Help")) << watcher.Pane();
  // 75 minutes left, or fewer when the door started a minute or two ago.
  EXPECT_TRUE(Eventually([&] {
    int left = std::stoi(watcher.Row(25).substr(70, 3));
    return left >= 73 && left <= 75;
  })) << watcher.Pane();

  door->Send("q");
  EXPECT_EQ(door->Finish(), 0);
  window.Close();
  EXPECT_EQ(window.Mismatch(
                [](const RunMinutes& at) {
                  std::vector<std::string> lines = Lines(DoorSysWrittenBack(at));
                  lines = Changed(lines, {{19, std::to_string(at.MinutesLeft(60) + 15)}});
                  return Files{{"node1/DOOR.SYS", JoinCrLf(lines)}};
                },
                folder),
            "");
}

TEST_F(WatchRunTest, ChatFromThePaneThenTheCallerIsBackAtTheMenu) {
  StartDoorAndWatcher();
  CallerAtTheMenu();
  TerminalEmulator menu = CallerScreen();

  watcher.Press("F10");
  ASSERT_TRUE(door->WaitFor("Sysop CHAT active at ")) << door->SinceLastWait();
  door->Send("hello from the caller\r");
  ASSERT_TRUE(watcher.PaneShows("hello from the caller")) << watcher.Pane();
  watcher.Type("and hello from the sysop");
  watcher.Press("Enter");
  ASSERT_TRUE(watcher.PaneShows("and hello from the sysop")) << watcher.Pane();
  EXPECT_EQ(PaneAgainstCaller(watcher), "") << "both lines on both screens";
  EXPECT_NE(CallerScreen().Row(4).find("and hello from the sysop"), std::string::npos);

  watcher.Press("Escape");
  ASSERT_TRUE(door->WaitFor("Sysop CHAT ended at "));
  ASSERT_TRUE(door->WaitFor("Press ("));
  door->Send("\r");
  ASSERT_TRUE(door->WaitQuiet());
  TerminalEmulator after = CallerScreen();
  for (int row = 1; row <= kLastTextRow; ++row) EXPECT_EQ(after.Row(row), menu.Row(row)) << row;
  EXPECT_EQ(PaneAgainstCaller(watcher), "");
  door->Send("q");
  EXPECT_EQ(door->Finish(), 0);
}

TEST_F(WatchRunTest, ShellIsRefusedInAWatch) {
  StartDoorAndWatcher();
  CallerAtTheMenu();
  watcher.Press("F5");
  EXPECT_TRUE(watcher.PaneShows("F5 (shell) is not available in a watch")) << watcher.Pane();
  EXPECT_TRUE(door->WaitQuiet());
  EXPECT_EQ(door->Received().find("Sysop has exited to DOS"), std::string::npos);
  door->Send("q");
  EXPECT_EQ(door->Finish(), 0);
}

TEST_F(WatchRunTest, SecondWatcherIsRefusedAndDetachingFreesTheNode) {
  StartDoorAndWatcher();
  CallerAtTheMenu();
  GamePane second(folder.Name() + "/second", folder.Name());
  second.Watch();
  EXPECT_TRUE(second.PaneShows("Node 1 is being watched.")) << second.Pane();
  EXPECT_TRUE(second.PaneShows("menu, watched")) << second.Pane();

  watcher.Press("C-]");
  EXPECT_TRUE(watcher.PaneShows("Left node 1 running.")) << watcher.Pane();
  second.Type("1");
  second.Press("Enter");
  EXPECT_TRUE(second.PaneShows("Watching node 1.")) << second.Pane();

  // The caller never noticed and plays on.
  door->Send("g");
  ASSERT_TRUE(door->WaitFor("Tries left"));
  EXPECT_EQ(PaneAgainstCaller(second), "");
  door->Send("q");
  EXPECT_EQ(door->Finish(), 0);
}

TEST_F(WatchRunTest, CallerHangingUpEndsTheWatchWithItsReason) {
  StartDoorAndWatcher();
  CallerAtTheMenu();
  door->HangUp();
  EXPECT_EQ(door->Finish(), 0);
  EXPECT_TRUE(watcher.PaneShows("Node 1 ended: the caller hung up.")) << watcher.Pane();
  EXPECT_FALSE(fs::exists(folder.Path() / "nodes/1.sock"));
}

TEST_F(WatchRunTest, KilledWatcherLeavesTheGameUnharmed) {
  RunWindow window;
  StartDoorAndWatcher();
  CallerAtTheMenu();
  ASSERT_EQ(kill(watcher.Process(), SIGKILL), 0);
  EXPECT_TRUE(Eventually([&] { return ListedNodes().find("menu, watched") == std::string::npos; }));

  door->Send("g");
  ASSERT_TRUE(door->WaitFor("Tries left"));
  for (const char* keys : {"t100100100100", "t600600600600", "t500500500499"}) {
    door->Send(keys);
    ASSERT_TRUE(door->WaitFor("to Continue")) << keys;
    door->Send("\r");
  }
  ASSERT_TRUE(door->WaitFor("Try Again For:"));
  ASSERT_TRUE(door->WaitFor("to Continue"));
  door->Send("\r");
  EXPECT_EQ(door->Finish(), 0);
  window.Close();
  EXPECT_EQ(window.Mismatch(
                [](const RunMinutes& at) {
                  return Files{{"node1/DOOR.SYS", DoorSysWrittenBack(at)}};
                },
                folder),
            "");
  EXPECT_NE(folder.Read("player.dat").find("Ann Smith"), std::string::npos);
}

struct Ran {
  int exitCode;
  std::string output, errors;
};

// `ppick --watch ARGUMENTS` in `folder`, its output to files of `outputs`;
// `beforeExec` runs in the child last (another user, who is given a
// program it can reach).
Ran RunWatch(const std::string& folder, const std::vector<std::string>& arguments,
             const GameFolder& outputs, const std::function<void()>& beforeExec = {}) {
  const fs::path out = outputs.Path() / "watch.out", err = outputs.Path() / "watch.err";
  const std::string program = beforeExec ? ProgramForAnotherUser() : PPICK_BINARY;
  pid_t child = fork();
  if (child == 0) {
    if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(101);
    if (beforeExec) beforeExec();
    if (chdir(folder.c_str()) != 0) _exit(102);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--watch")};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileContent(out), FileContent(err)};
}

// Run from another folder, the watcher says that it is not a game folder,
// and lists or watches the game folder named with --folder, as given.
TEST_F(WatchRunTest, OutsideTheGameFolderItSaysSoAndTakesTheFolder) {
  door = std::make_unique<DoorProcess>(folder.Name(), std::vector<std::string>{"ppick.cfg"});
  CallerAtTheMenu();
  GameFolder elsewhere;
  fs::remove(elsewhere.Path() / "ppick.cfg");
  const std::string notAGameFolder = "ppick --watch: " + elsewhere.Name() +
                                     " is not a game folder (it has no ppick.cfg); run it in "
                                     "the game folder, or name that with --folder\n";
  const std::string usage = "usage: ppick --watch [--folder FOLDER] [NODE]\n";
  const std::string relative = fs::relative(folder.Path(), elsewhere.Path()).string();
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string listed;  // a text of standard output
    std::string errors;  // standard error
  } cases[] = {
      {{}, 1, "", notAGameFolder},
      {{"1"}, 1, "", notAGameFolder},
      {{"--folder", folder.Name()}, 0, "Ann Smith", ""},
      {{"--folder", relative}, 0, "Ann Smith", ""},
      {{"1", "--folder", folder.Name()}, 0, "Ann Smith", ""},
      {{"--folder", "no-such-folder"}, 1, "", "ppick --watch: no-such-folder: No such file or directory\n"},
      {{"--folder", folder.Name() + "/ppick.cfg"}, 1, "",
       "ppick --watch: " + folder.Name() + "/ppick.cfg: Not a directory\n"},
      {{"--folder"}, 2, "", usage},
      {{"--folder", folder.Name(), "--folder", folder.Name()}, 2, "", usage},
      {{"1", "2"}, 2, "", usage},
  };
  for (const Case& c : cases) {
    std::string named;
    for (const std::string& argument : c.arguments) named += " " + argument;
    SCOPED_TRACE("ppick --watch" + named);
    Ran watch = RunWatch(elsewhere.Name(), c.arguments, elsewhere);
    EXPECT_EQ(watch.exitCode, c.exitCode);
    EXPECT_EQ(watch.errors, c.errors);
    if (c.listed.empty())
      EXPECT_EQ(watch.output, "");
    else
      EXPECT_NE(watch.output.find(c.listed), std::string::npos) << watch.output;
  }
  door->Send("q");
  EXPECT_EQ(door->Finish(), 0);
}

TEST(WatchUsageTest, NamesTheFolderOptionAndBothDetachKeys) {
  const std::string usage = CommandOutput({PPICK_BINARY, "--help"});
  EXPECT_NE(usage.find("       ppick --watch [--folder FOLDER] [NODE]\n"), std::string::npos);
  EXPECT_NE(usage.find("  --watch [--folder FOLDER] [NODE]\n"
                       "                    list the running nodes of the game folder (FOLDER"),
            std::string::npos)
      << usage;
  EXPECT_NE(usage.find("Ctrl-] or\n                    Ctrl-X leaves it running\n"),
            std::string::npos);
}

// A sysop watching over telnet: the client keeps Ctrl-] for its own
// prompt; Ctrl-X, the watch's other detach key, reaches the watcher, which
// leaves the node running and goes back to the list.
TEST_F(WatchRunTest, OverTelnetCtrlXLeavesTheNodeRunning) {
  if (!OnPath("telnet")) GTEST_SKIP() << "telnet is not installed";
  door = std::make_unique<DoorProcess>(folder.Name(), std::vector<std::string>{"ppick.cfg"});
  CallerAtTheMenu();
  TelnetWatchServer login(folder.Name() + "/first", {"--folder", folder.Name(), "1"});
  watcher.Run("telnet 127.0.0.1 " + std::to_string(login.Port()) + "; exec cat");
  ASSERT_TRUE(watcher.PaneShows("Watching node 1.  Ctrl-] or Ctrl-X leaves it running."))
      << watcher.Pane();
  EXPECT_NE(ListedNodes().find("menu, watched"), std::string::npos);

  watcher.Press("C-]");
  ASSERT_TRUE(watcher.PaneShows("telnet>")) << watcher.Pane();
  watcher.Press("Enter");  // back in the session
  EXPECT_NE(ListedNodes().find("menu, watched"), std::string::npos);

  watcher.Press("C-x");
  EXPECT_TRUE(watcher.PaneShows("Left node 1 running.")) << watcher.Pane();
  EXPECT_TRUE(Eventually([&] {
    std::string listed = ListedNodes();
    return listed.find("Ann Smith") != std::string::npos &&
           listed.find("watched") == std::string::npos;
  }));
  watcher.Type("q");
  EXPECT_TRUE(watcher.PaneShows("Connection closed by foreign host.")) << watcher.Pane();

  // The caller never noticed and plays on.
  door->Send("g");
  EXPECT_TRUE(door->WaitFor("Tries left"));
  door->Send("q");
  EXPECT_EQ(door->Finish(), 0);
}

TEST_F(WatchRunTest, AnotherUsersWatcherIsRefused) {
  AnotherUser other;
  if (!other.Missing().empty()) GTEST_SKIP() << other.Missing();
  door = std::make_unique<DoorProcess>(folder.Name(), std::vector<std::string>{"ppick.cfg"});
  CallerAtTheMenu();
  // The game folder is open to all, as a BBS's often is; the node's is not.
  chmod(folder.Name().c_str(), 0777);
  EXPECT_EQ(fs::status(folder.Path() / "nodes").permissions(), fs::perms::owner_all);

  auto asOther = [&other] {
    if (!other.Become()) _exit(100);
  };
  Ran watch = RunWatch(folder.Name(), {"1"}, folder, asOther);
  EXPECT_EQ(watch.exitCode, 1);
  EXPECT_EQ(watch.output, "");
  EXPECT_NE(watch.errors.find("nodes: Permission denied"), std::string::npos) << watch.errors;
  Ran list = RunWatch(folder.Name(), {}, folder, asOther);
  EXPECT_EQ(list.exitCode, 1);
  EXPECT_EQ(list.output.find("Ann Smith"), std::string::npos);

  EXPECT_NE(ListedNodes().find("Ann Smith"), std::string::npos);
  door->Send("q");
  EXPECT_EQ(door->Finish(), 0);
}

// The README's commands as written, in a game folder where node 1 is
// watched at the menu and node 2 plays.
TEST_F(WatchRunTest, ReadmeCommandsShowWhatTheReadmeSays) {
  fs::copy_file(PPICK_BINARY, folder.Path() / "ppick");
  std::vector<std::string> bob = Lines(DoorSysFor("Bob Jones", 10));
  folder.Write("node2.cfg", ConfigurationFor("node2/DOOR.SYS"));
  folder.Write("node2/DOOR.SYS", JoinCrLf(Changed(bob, {{4, "2"}, {18, "720"}, {19, "12"}})));

  door = std::make_unique<DoorProcess>(folder.Name(), std::vector<std::string>{"ppick.cfg"});
  CallerAtTheMenu();
  DoorProcess second(folder.Name(), {"node2.cfg"});
  ASSERT_TRUE(ToTheMenu(second));
  second.Send("g");
  ASSERT_TRUE(second.WaitFor("Tries left"));

  std::string watchNode = NamedReadmeBlock("watch-node").text;
  ASSERT_EQ(watchNode, "./ppick --watch 1\n");
  watcher.Start("cd '" + folder.Name() + "' && " + watchNode);
  ASSERT_TRUE(watcher.PaneShows("Watching node 1.")) << watcher.Pane();

  std::string list = NamedReadmeBlock("watch-list").text;
  ASSERT_EQ(list, "./ppick --watch\n");
  std::vector<std::string> shown =
      Lines(CommandOutput({"sh", "-c", "cd '" + folder.Name() + "' && " + list}));
  std::vector<std::string> documented = Lines(NamedReadmeBlock("watch-list-output").text);
  ASSERT_EQ(shown.size(), documented.size())
      << CommandOutput({"sh", "-c", "cd '" + folder.Name() + "' && " + list});
  // The minutes left as documented, or a minute or two fewer when the
  // clock's minute turned during the run.
  constexpr size_t kLeft = 33, kLeftWidth = 4;
  EXPECT_EQ(shown[0], documented[0]);
  for (size_t line = 1; line < shown.size(); ++line) {
    EXPECT_EQ(shown[line].substr(0, kLeft), documented[line].substr(0, kLeft));
    EXPECT_EQ(shown[line].substr(kLeft + kLeftWidth), documented[line].substr(kLeft + kLeftWidth));
    int left = std::stoi(shown[line].substr(kLeft, kLeftWidth));
    int expected = std::stoi(documented[line].substr(kLeft, kLeftWidth));
    EXPECT_TRUE(left <= expected && left >= expected - 2) << shown[line];
  }

  second.Send("q");
  door->Send("q");
  EXPECT_EQ(second.Finish(), 0);
  EXPECT_EQ(door->Finish(), 0);
}

}  // namespace
