// The built door on the lines hosts hand it, as a caller meets them: an
// inherited TCP socket whose other end does as a caller's stack does
// (no TCP_NODELAY, delayed ACKs) gets the opening prompt at once after
// the ANSI answer, with telnet on and off; a caller on the host's pty as
// standard I/O, with DOOR_COM1 forgotten, is refused before anything of
// the sysop's is drawn there; ppick --check refuses a setting of no line's
// shape as the call does.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>

#include "e2e/bbs_host.h"
#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"
#include "line/line_settings.h"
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

// The README's recipe for a host that runs doors on its own pty, with the
// last word of "DOOR_COM1=stdio" forgotten: the pty would be taken for the
// sysop's terminal, status line, keys and shell and all.
TEST(CallerOnThePtyRunTest, WithoutDoorCom1IsRefusedBeforeTheStatusLine) {
  GameFolder folder;
  InstallCaller(folder);
  Files before = folder.Files();
  {
    DoorProcess caller(folder.Name(), {"ppick.cfg"}, DoorProcess::Seat::sysopTerminal);
    EXPECT_EQ(caller.Finish(), 1);
    EXPECT_EQ(caller.Received().find("Ann Smith"), std::string::npos) << caller.Received();
    EXPECT_NE(caller.Received().find(UnstatedLineReason({.port = 1})), std::string::npos)
        << caller.Received();
  }
  Files after = folder.Files();
  std::regex line("Wicket: ERROR #  68  in Line 0  ON " + TodayText() +
                  " AT \\d\\d:\\d\\d:\\d\\d\r\n");
  EXPECT_TRUE(std::regex_match(after["WICKET.ERR"], line)) << after["WICKET.ERR"];
  after.erase("WICKET.ERR");
  EXPECT_EQ(after, before);  // the drop file as it was
}

// ppick --check judges a setting's shape with the line kinds' own parsing,
// as the call does: the same refusal, in both words for words.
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
