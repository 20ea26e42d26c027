#include "screen/terminal_console.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "screen/screen_model.h"
#include "support/terminal_emulator.h"

namespace {

// What leaves the door's screen: attributes off, cursor on, the sysop's
// own screen back.
constexpr char kShellScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

termios ModeOf(int descriptor) {
  termios mode{};
  tcgetattr(descriptor, &mode);
  return mode;
}

// A pseudo-terminal: the console gets the terminal side, the test plays
// the sysop's terminal emulator on the other.
class TerminalConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    before = ModeOf(terminal);
  }
  void TearDown() override {
    if (master >= 0) close(master);
    close(terminal);
  }

  // What the console has written so far.
  std::string Drawn() {
    std::string text;
    pollfd ready{master, POLLIN, 0};
    while (poll(&ready, 1, 30) > 0 && (ready.revents & POLLIN)) {
      char buffer[4096];
      ssize_t count = read(master, buffer, sizeof buffer);
      if (count <= 0) break;
      text.append(buffer, count);
    }
    return text;
  }

  void SysopTypes(const std::string& bytes) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  std::string NextKey(TerminalConsole& console) {
    std::string key;
    for (int tries = 0; tries < 100; ++tries) {
      if (console.ReadKey(key)) return key;
      pollfd ready{terminal, POLLIN, 0};
      poll(&ready, 1, 10);
    }
    return "(none)";
  }

  int master = -1, terminal = -1;
  termios before{};
};

TEST_F(TerminalConsoleTest, RawWhileOpenAndRestoredAfter) {
  {
    TerminalConsole console(terminal, terminal);
    termios raw = ModeOf(terminal);
    EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON));
    EXPECT_FALSE(raw.c_oflag & OPOST);
    EXPECT_TRUE(console.Present());
    EXPECT_EQ(console.WaitDescriptor(), terminal);
  }
  EXPECT_TRUE(SameMode(ModeOf(terminal), before));
  std::string drawn = Drawn();
  EXPECT_TRUE(drawn.starts_with("\x1b[?1049h")) << "not on the alternate screen";
  // Below the last row first, for a terminal without an alternate screen.
  EXPECT_TRUE(drawn.ends_with("\x1b[25;1H\r\n" + std::string(kShellScreen)));
}

TEST_F(TerminalConsoleTest, ShowDrawsTheModelByDifferences) {
  TerminalConsole console(terminal, terminal);
  ScreenModel screen;
  screen.WriteConsole("\x1b[3;5H\x1b[1;31mPRIZE \xc9\xcd\xbb\x1b[0m\x1b[10;20H");
  console.Show(screen);
  std::string drawn = Drawn();
  EXPECT_NE(drawn.find("\x1b[0;1;31;40mPRIZE ╔═╗"), std::string::npos);
  EXPECT_TRUE(drawn.ends_with("\x1b[10;20H\x1b[?25h"));

  console.Show(screen);
  EXPECT_EQ(Drawn(), "");  // nothing changed, nothing sent

  screen.PutCell(3, 5, 'B', 0x1e);
  screen.SetCursorVisible(false);
  console.Show(screen);
  EXPECT_EQ(Drawn(), "\x1b[?25l\x1b[3;5H\x1b[0;1;33;44mB\x1b[10;20H");
}

TEST_F(TerminalConsoleTest, KeysArriveAsThePcKeyboardGivesThem) {
  TerminalConsole console(terminal, terminal);
  SysopTypes("\x1b[Ax\x1bOP\r\x7f\x1bx\xc3\xa9");
  EXPECT_EQ(NextKey(console), std::string("\0\x48", 2));
  EXPECT_EQ(NextKey(console), "x");
  EXPECT_EQ(NextKey(console), std::string("\0\x3b", 2));
  EXPECT_EQ(NextKey(console), "\r");
  EXPECT_EQ(NextKey(console), "\b");
  EXPECT_EQ(NextKey(console), std::string("\0\x2d", 2));
  EXPECT_EQ(NextKey(console), "\x82");
  EXPECT_EQ(console.PartialKeyTimeout(), -1);

  SysopTypes("\x1b");
  std::string key;
  pollfd ready{terminal, POLLIN, 0};
  poll(&ready, 1, 1000);
  EXPECT_FALSE(console.ReadKey(key));
  int timeout = console.PartialKeyTimeout();
  EXPECT_GT(timeout, 0);
  EXPECT_LE(timeout, KeyDecoder::kPartialKeyMilliseconds);
}

TEST_F(TerminalConsoleTest, APasteIsTakenAsFastAsItsKeysAreUsed) {
  TerminalConsole console(terminal, terminal);
  std::string paste;
  for (int i = 0; i < 2000; ++i) paste += static_cast<char>('a' + i % 26);
  SysopTypes(paste);
  std::string keys;
  for (int i = 0; i < 100; ++i) keys += NextKey(console);
  EXPECT_EQ(keys, paste.substr(0, 100));
  int unread = 0;
  ASSERT_EQ(ioctl(terminal, FIONREAD, &unread), 0);
  EXPECT_GE(unread, 1000) << "the paste piled up in the door";
  while (keys.size() < paste.size()) keys += NextKey(console);
  EXPECT_EQ(keys, paste);
}

TEST_F(TerminalConsoleTest, ReleaseHandsTheTerminalOverAndReclaimRepaints) {
  TerminalConsole console(terminal, terminal);
  ScreenModel screen;
  screen.WriteConsole("door screen");
  console.Show(screen);
  Drawn();

  console.Release();
  EXPECT_TRUE(SameMode(ModeOf(terminal), before));
  EXPECT_EQ(console.WaitDescriptor(), -1);
  EXPECT_EQ(Drawn(), "\x1b[2J\x1b[H" + std::string(kShellScreen));
  screen.WriteConsole(" more");
  console.Show(screen);
  EXPECT_EQ(Drawn(), "");  // the shell has the terminal

  console.Reclaim();
  EXPECT_FALSE(ModeOf(terminal).c_lflag & ICANON);
  console.Show(screen);
  std::string drawn = Drawn();
  EXPECT_TRUE(drawn.starts_with("\x1b[?1049h"));
  EXPECT_NE(drawn.find("door screen more"), std::string::npos);
  console.Show(screen);
  EXPECT_EQ(Drawn(), "");
}

// The size is read again after SIGWINCH; the status rows move to the new
// last rows.
TEST_F(TerminalConsoleTest, AResizedTerminalIsRepaintedWhole) {
  TerminalConsole console(terminal, terminal);
  ScreenModel screen;
  screen.WriteConsole("\x1b[12;30Hstill here\x1b[24;1Hstatus row\x1b[25;1Hbottom row");
  console.Show(screen);
  Drawn();
  winsize smaller{};
  smaller.ws_row = 24;
  smaller.ws_col = 80;
  ASSERT_EQ(ioctl(master, TIOCSWINSZ, &smaller), 0);
  raise(SIGWINCH);
  console.Show(screen);
  TerminalEmulator shown(TerminalRules::kVt100, 24, 80, TerminalCharset::kUtf8);
  shown.Feed(Drawn());
  EXPECT_EQ(shown.Text(12, 30, 10), "still here");
  EXPECT_EQ(shown.Text(23, 1, 10), "status row");
  EXPECT_EQ(shown.Text(24, 1, 10), "bottom row");
}

TEST_F(TerminalConsoleTest, AHangupStopsTheWaitOnTheTerminal) {
  TerminalConsole console(terminal, terminal);
  close(master);
  master = -1;
  std::string key;
  EXPECT_FALSE(console.ReadKey(key));
  EXPECT_EQ(console.WaitDescriptor(), -1);
  ScreenModel screen;
  screen.WriteConsole("nobody sees this");
  console.Show(screen);  // no hang, no crash
}

TEST_F(TerminalConsoleTest, AFatalSignalRestoresTheTerminal) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    TerminalConsole console(terminal, terminal);
    std::abort();
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  EXPECT_TRUE(SameMode(ModeOf(terminal), before));
  EXPECT_TRUE(Drawn().ends_with(kShellScreen));
}

TEST(HeadlessConsole, ShowsNothingAndGivesNoKeys) {
  auto console = MakeHeadlessConsole();
  ScreenModel screen;
  screen.WriteConsole("text");
  console->Show(screen);
  std::string key;
  EXPECT_FALSE(console->Present());
  EXPECT_FALSE(console->ReadKey(key));
  EXPECT_EQ(console->WaitDescriptor(), -1);
  EXPECT_EQ(console->PartialKeyTimeout(), -1);
}

}  // namespace
