// The built door on the lines hosts hand it, as a caller meets them: an
// inherited TCP socket whose other end does as a caller's stack does
// (no TCP_NODELAY, delayed ACKs) gets the opening prompt at once after
// the ANSI answer, with telnet on and off; a caller on the host's pty as
// standard I/O, with DOOR_COM1 forgotten, is refused at start or plays on
// the line the drop file names, and never gets the sysop's screen, keys
// or shell, whatever the drop file says; ppick --check refuses a setting
// of no line's shape as the call does.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/bbs_host.h"
#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"
#include "support/loopback.h"

namespace {

// A loopback TCP session: the door's end and the caller's.
struct TcpSession {
  TcpSession() {
    int port = 0;
    int listener = LoopbackListener(port);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address);
    door = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    close(listener);
  }
  ~TcpSession() {
    close(caller);
    close(door);
  }
  int caller = -1, door = -1;
};

// The caller's terminal: answers the cursor queries as a CP437 terminal
// does and notes when it answered the first (the ANSI test).
class TimedCaller {
 public:
  explicit TimedCaller(int fd) : fd_(fd) {}

  // Reads until `text` came; false after `timeoutMs`.
  bool WaitFor(const std::string& text, int timeoutMs = 10000) {
    long long deadline = Milliseconds() + timeoutMs;
    while (received_.find(text) == std::string::npos) {
      long long left = deadline - Milliseconds();
      pollfd waiting{fd_, POLLIN, 0};
      if (left <= 0 || poll(&waiting, 1, static_cast<int>(left)) <= 0) return false;
      char buffer[4096];
      ssize_t count = read(fd_, buffer, sizeof buffer);
      if (count <= 0) return false;
      received_.append(buffer, static_cast<size_t>(count));
      AnswerQueries();
    }
    return true;
  }
  long long AnsiAnsweredAt() const { return ansiAnsweredAt_; }
  const std::string& Received() const { return received_; }

 private:
  void AnswerQueries() {
    for (size_t at; (at = received_.find("\x1b[6n", answeredUpTo_)) != std::string::npos;) {
      answeredUpTo_ = at + 4;
      bool ansiTest = ansiAnsweredAt_ < 0;
      std::string answer = ansiTest ? "\x1b[1;1R" : "\x1b[1;3R";  // the probe moved two columns
      EXPECT_EQ(write(fd_, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
      if (ansiTest) ansiAnsweredAt_ = Milliseconds();
    }
  }

  int fd_;
  std::string received_;
  size_t answeredUpTo_ = 0;
  long long ansiAnsweredAt_ = -1;
};

TEST(InheritedTcpSocketRunTest, OpeningPromptComesAtOnceAfterTheAnsiAnswer) {
  for (const char* telnet : {"on", "off"}) {
    SCOPED_TRACE(std::string("DOOR_TELNET=") + telnet);
    GameFolder folder;
    InstallCaller(folder);
    TcpSession session;
    StartedDoor door({.command = {PPICK_BINARY, "ppick.cfg"},
                      .directory = folder.Name(),
                      .descriptors = {{3, session.door}},
                      .settings = {"DOOR_COM1=fd:3", std::string("DOOR_TELNET=") + telnet},
                      .log = folder.Name() + "/door.log"});
    TimedCaller caller(session.caller);
    ASSERT_TRUE(caller.WaitFor("to Continue")) << caller.Received() << folder.Read("door.log");
    long long prompt = Milliseconds() - caller.AnsiAnsweredAt();
    // A write held back for the caller's delayed ACK alone takes 40 ms.
    EXPECT_LT(prompt, 30);
    door.Signal(SIGTERM);
    EXPECT_EQ(door.Finish(10000), 0);
  }
}

// A host that runs its doors on a pty of its own, with the caller's
// terminal on the other side: a tmux pane (it answers the door's queries
// itself), the door started there as the host starts it, in an environment
// of nothing but the row's settings (DOOR_COM1 forgotten), and every byte
// the pane gets kept. The sysop's shell is a program that leaves a mark.
class HostPtyRun {
 public:
  HostPtyRun(const std::string& dropFile, const std::string& content,
             const std::vector<std::string>& settings)
      : dropFile_(dropFile), content_(content) {
    folder.Write("ppick.cfg", ConfigurationFor(dropFile));
    folder.Write(dropFile, content);
    folder.Write("numbers.dat", "500,500,500,500\r\n");
    folder.Write("shell.sh", "#!/bin/sh\ntouch '" + folder.Name() + "/shell-ran'\n");
    chmod((folder.Path() / "shell.sh").c_str(), 0755);
    std::string environment =
        "TERM=\"$TERM\" PATH=\"$PATH\" COMSPEC='" + folder.Name() + "/shell.sh'";
    for (const std::string& setting : settings) environment += " " + setting;
    // The door waits until the pane's bytes are kept.
    tmux.Start("while [ ! -e go ]; do sleep 0.02; done; env -i " + environment + " '" +
               PPICK_BINARY "' ppick.cfg; echo door-ended-with-$?; exec cat");
    tmux.Tmux({"pipe-pane", "-t", "door", "cat > '" + folder.Name() + "/pane.bytes'"});
    folder.Write("go", "");
  }

  // The door's exit code once the pane's shell has shown it; -1 when it
  // did not in time.
  int Finish() {
    const std::string said = "door-ended-with-";
    if (!Eventually([&] { return Bytes().find(said) != std::string::npos; }, 20000)) return -1;
    return std::stoi(Bytes().substr(Bytes().find(said) + said.size()));
  }
  std::string Bytes() const { return folder.Read("pane.bytes"); }
  bool ShellRan() const { return folder.There("shell-ran"); }
  // Empty when the pane got nothing of the sysop's screen: not the
  // console's alternate screen, not the status rows, not the error banner.
  std::string SysopsScreenSeen() const {
    std::string bytes = Bytes();
    for (const char* sign : {"\x1b[?1049h", "HOME=Help", "Aborting"})
      if (bytes.find(sign) != std::string::npos) return std::string("the pane got ") + sign;
    return "";
  }
  bool DropFileAsItWas() const { return folder.Read(dropFile_) == content_; }

  GameFolder folder;
  TmuxSession tmux{folder.Name()};

 private:
  std::string dropFile_, content_;
};

std::string Door32Sys(const std::string& commType, const std::string& handle,
                      const std::string& rate) {
  return JoinCrLf({commType, handle, rate, "Test Host 1.0", "7", "Ann Smith", "annie", "10", "60",
                   "1", "1"});
}

struct HostPtyRow {
  std::string name;
  std::string dropFile;
  std::string content;
  std::vector<std::string> settings;
  std::string refusal;  // what standard error says; empty: the caller plays
};

std::ostream& operator<<(std::ostream& out, const HostPtyRow& row) { return out << row.name; }

const std::string kSetDoorCom1 =
    "nothing names the line of COM1: set DOOR_COM1 to the caller's line";

const HostPtyRow kHostPtyRows[] = {
    {"DoorSysCom1", "node1/DOOR.SYS", CallersDoorSys(), {},
     "node1/DOOR.SYS says COM1: and a caller at 38400; " + kSetDoorCom1},
    {"DoorSysCom0WithARate", "node1/DOOR.SYS",
     JoinCrLf(Changed(Lines(CallersDoorSys()), {{1, "COM0:"}})), {},
     "node1/DOOR.SYS says COM0: but a caller at 38400, not a local call; " + kSetDoorCom1},
    {"Door32CommType0WithACaller", "node1/DOOR32.SYS", Door32Sys("0", "0", "38400"), {},
     "node1/DOOR32.SYS says comm type 0 but a caller at 38400, not a local call; " +
         kSetDoorCom1},
    {"Door32Handle0", "node1/DOOR32.SYS", Door32Sys("2", "0", "38400"), {}, ""},
    {"Door32Handle1", "node1/DOOR32.SYS", Door32Sys("2", "1", "38400"), {}, ""},
    {"DoorCom16Stdio", "node1/DOOR32.SYS", Door32Sys("1", "16", "38400"), {"DOOR_COM16=stdio"},
     "node1/DOOR32.SYS says comm type 1 on COM16 but a caller at 38400, not a local call; " +
         kSetDoorCom1},
    {"DoorCom1TheControllingTerminal", "node1/DOOR.SYS", CallersDoorSys(),
     {"DOOR_COM1=/dev/tty"}, ""},
};

class HostPtyRunTest : public ::testing::TestWithParam<HostPtyRow> {
 protected:
  void SetUp() override {
    if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
  }
};

// Each row is refused at start, the reason naming DOOR_COM1 and what the
// drop file said, or played with the caller on the line; in neither is
// anything of the sysop's on the caller's terminal, and the caller's F5
// is no key of the sysop's.
TEST_P(HostPtyRunTest, RefusedOrPlayedButNeverTheSysopsScreen) {
  const HostPtyRow& row = GetParam();
  HostPtyRun run(row.dropFile, row.content, row.settings);
  if (row.refusal.empty()) {
    ASSERT_TRUE(run.tmux.PaneShows("Running on: ", 10000)) << run.tmux.Pane();
    run.tmux.Press("Enter");
    ASSERT_TRUE(run.tmux.PaneShows("I'll try another day!")) << run.tmux.Pane();
    run.tmux.Press("F5");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run.tmux.Type("q");
    EXPECT_EQ(run.Finish(), 0) << run.tmux.Pane();
    EXPECT_NE(run.folder.Read("player.dat").find("\"Ann Smith\""), std::string::npos);
    EXPECT_FALSE(run.folder.There("WICKET.ERR")) << run.folder.Read("WICKET.ERR");
  } else {
    EXPECT_EQ(run.Finish(), 1) << run.tmux.Pane();
    EXPECT_NE(run.Bytes().find(row.refusal), std::string::npos) << run.Bytes();
    std::regex line("Wicket: ERROR #  68  in Line 0  ON " + TodayText() +
                    " AT \\d\\d:\\d\\d:\\d\\d\r\n");
    EXPECT_TRUE(std::regex_match(run.folder.Read("WICKET.ERR"), line))
        << run.folder.Read("WICKET.ERR");
    EXPECT_FALSE(run.folder.There("player.dat"));
    EXPECT_TRUE(run.DropFileAsItWas());
  }
  EXPECT_EQ(run.SysopsScreenSeen(), "") << run.tmux.Pane();
  EXPECT_FALSE(run.ShellRan());
}

INSTANTIATE_TEST_SUITE_P(Rows, HostPtyRunTest, ::testing::ValuesIn(kHostPtyRows),
                         [](const auto& info) { return info.param.name; });

// A drop file that says no caller is connected is a local run as before:
// at the sysop's own terminal (a pane here) the status rows, the sysop's
// keys and the shell are the sysop's.
TEST(TrulyLocalRunTest, IsTheSysopsAtTheSysopsTerminal) {
  if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
  HostPtyRun run("node1/DOOR.SYS",
                 JoinCrLf(Changed(Lines(CallersDoorSys()), {{1, "COM0:"}, {2, "0"}})), {});
  ASSERT_TRUE(run.tmux.PaneShows("HOME=Help", 10000)) << run.tmux.Pane();
  run.tmux.Press("Enter");
  ASSERT_TRUE(run.tmux.PaneShows("I'll try another day!")) << run.tmux.Pane();
  run.tmux.Press("F5");
  EXPECT_TRUE(Eventually([&] { return run.ShellRan(); }));
  ASSERT_TRUE(run.tmux.PaneShows("I'm back. Thanks for waiting!")) << run.tmux.Pane();
  run.tmux.Press("Enter");
  ASSERT_TRUE(run.tmux.PaneShows("I'll try another day!")) << run.tmux.Pane();
  run.tmux.Type("q");
  EXPECT_EQ(run.Finish(), 0) << run.tmux.Pane();
  EXPECT_NE(run.Bytes().find("\x1b[?1049h"), std::string::npos);
}

// ppick --check judges a setting's shape with the line kinds' own parsing,
// as the call does: the same refusal in both, word for word.
TEST(CheckedLineSettingTest, ASettingOfNoLinesShapeIsTheProblemTheCallIsRefusedFor) {
  const struct {
    std::string setting;
    std::string reason;
  } cases[] = {
      {"stdiox", "DOOR_COM1=stdiox: nothing may follow stdio"},
      {"fd:abc", "DOOR_COM1=fd:abc: 'abc' is not a descriptor number"},
      {"tcp:nohost", "DOOR_COM1=tcp:nohost: expected tcp:HOST:PORT"},
      {"tcp:nohost:23", "DOOR_COM1=tcp:nohost:23: 'nohost' is not an IP address or localhost"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    GameFolder folder;
    InstallCaller(folder);
    const std::string problem = "Device unavailable (ERROR # 68 in Line 0): " + c.reason;
    std::string run = "cd '" + folder.Name() + "' && env -i 'DOOR_COM1=" + c.setting + "' '" +
                      PPICK_BINARY "' --check ppick.cfg";
    std::string shown = CommandOutput({"sh", "-c", run + " 2>&1; echo exit=$?"});
    EXPECT_NE(shown.find("  problem        " + problem + "\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("A call would not start: 1 problem.\nexit=1\n"), std::string::npos)
        << shown;

    StartedDoor door({.command = {PPICK_BINARY, "ppick.cfg"},
                      .directory = folder.Name(),
                      .settings = {"DOOR_COM1=" + c.setting},
                      .log = folder.Name() + "/door.log"});
    EXPECT_EQ(door.Finish(20000), 1);
    EXPECT_NE(folder.Read("door.log").find("ppick: " + problem + "\n"), std::string::npos)
        << folder.Read("door.log");
  }
}

}  // namespace
