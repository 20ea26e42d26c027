// A whole door run on the fake clock whose caller's line is a real pty,
// handed over as a host hands over standard I/O (two descriptors of one
// pty, in the kernel's default modes). The caller idles at the menu
// through the port reset of the 50-55 s window, presses Ctrl-C, and is
// then ended by SIGINT from outside.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "dropfile/door_context.h"
#include "game/game_run_test.h"
#include "line/line_kinds.h"
#include "support/door_signals.h"

namespace {

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag;
}

// The fake host with a pty as the caller's line. The test plays the
// caller's terminal on the master: it reads what the door sends whenever
// the door waits or pauses, and answers the cursor query.
class PtyLineHost : public FakeHost {
 public:
  PtyLineHost() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    in_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    out_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    clock.onAdvance = [this, fire = clock.onAdvance](long long elapsed) {
      TakeOutput();
      fire(elapsed);
    };
  }
  ~PtyLineHost() override {
    for (int fd : {in_, out_, master_})
      if (fd >= 0) close(fd);
  }
  bool Ready() const { return in_ >= 0 && out_ >= 0; }

  std::unique_ptr<CharacterSetLine> OpenLine(const LineSettings& settings,
                                             std::string& why) override {
    ++opens;
    return StackLayers({TakeDescriptors(in_, out_, why)}, settings);
  }

  // The pty's carrier is for the door to find out.
  bool WaitForInput(CallerLine* line, int milliseconds) override {
    TakeOutput();
    if (!SlaveReadable(0)) FakeHost::WaitForInput(line, milliseconds);
    return false;
  }

  // The caller types: the bytes reach the door's side before it looks.
  void Send(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    SlaveReadable(1000);
  }

  termios Modes() const {
    termios modes{};
    tcgetattr(master_, &modes);  // a pty master reads its slave's settings
    return modes;
  }

  std::string received;
  int opens = 0;

 private:
  bool SlaveReadable(int milliseconds) const {
    pollfd poller{in_, POLLIN, 0};
    return poll(&poller, 1, milliseconds) > 0 && (poller.revents & POLLIN);
  }

  void TakeOutput() {
    char buffer[4096];
    for (ssize_t count; (count = read(master_, buffer, sizeof buffer)) > 0;) {
      received.append(buffer, static_cast<size_t>(count));
      for (size_t at; (at = received.find("\x1b[6n", answered_)) != std::string::npos;) {
        answered_ = at + 4;
        Send("\x1b[1;1R");
      }
    }
  }

  int master_ = -1, in_ = -1, out_ = -1;
  size_t answered_ = 0;
};

class IdlePtyRunTest : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    ASSERT_TRUE(pty.Ready());
    pty.clock.Set(2026, 12, 23, 10, 0, 0);
    InstallHost(&pty);
  }

  PtyLineHost pty;
  DoorSignals signals;
};

TEST_F(IdlePtyRunTest, PortResetLeavesTheModesAndCtrlCIsJustAByte) {
  const termios kernelDefaults = pty.Modes();
  ASSERT_TRUE(kernelDefaults.c_lflag & ISIG);
  termios doorModes{};
  bool atTheMenu = false, ctrlCSent = false, interrupted = false;
  int modeChanges = 0;
  // Every time the clock moves, from the menu on, the modes are the door's.
  pty.clock.onAdvance = [&, pass = pty.clock.onAdvance](long long elapsed) {
    pass(elapsed);
    if (atTheMenu && !interrupted && !SameModes(pty.Modes(), doorModes)) ++modeChanges;
  };

  pty.Then([&] { pty.Send("\r"); });  // the opening screen
  pty.Then([&] {
    ASSERT_NE(pty.received.find("I'll try another day!"), std::string::npos);
    doorModes = pty.Modes();
    EXPECT_FALSE(doorModes.c_lflag & (ISIG | ICANON | ECHO));
    atTheMenu = true;
    // 52 idle seconds: the middle of the first reset window.
    pty.After(52, [&] {
      pty.Send("\x03");
      ctrlCSent = true;
    });
    pty.After(60, [&] {
      interrupted = true;
      std::raise(SIGINT);
    });
  });
  EXPECT_EQ(Run(), 0);

  EXPECT_TRUE(ctrlCSent);
  EXPECT_TRUE(interrupted) << "the door ended before SIGINT came";
  EXPECT_EQ(modeChanges, 0);
  EXPECT_EQ(pty.opens, 1);
  EXPECT_NEAR(pty.clock.Elapsed() / 1000.0, 60, 5);
  EXPECT_TRUE(SameModes(pty.Modes(), kernelDefaults)) << "given back at the exit";
  EXPECT_EQ(ReadFile(kPlayerFile), "\"12-23-2026\"\r\n\"Ann Smith\"\r\n");
  EXPECT_NE(ReadFile("DOOR.SYS").find("\r\n12-01-26\r\n"), std::string::npos);  // written back
  EXPECT_EQ(pty.received.find("Thank you for using"), std::string::npos);
}

}  // namespace
