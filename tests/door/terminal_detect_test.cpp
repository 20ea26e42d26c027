#include "door/terminal_detect.h"
#include "dropfile/door_context.h"
#include "support/door_test.h"
#include "term/serial_port.h"

namespace {

class TerminalDetectTest : public DoorTest {
 protected:
  void OpenLine() {
    int status = 0;
    SerialPort::Open(1, status, 0, 0, 0, 3, 0);
  }
  size_t Queries() const {
    size_t count = 0;
    for (size_t at = host.line->sent.find("\x1b[6n"); at != std::string::npos;
         at = host.line->sent.find("\x1b[6n", at + 1))
      ++count;
    return count;
  }
};

TEST_F(TerminalDetectTest, AnsiTerminalAnswersTheFirstQuery) {
  OpenLine();
  host.line->incoming = "typed early";
  DetectTerminal();
  EXPECT_EQ(door.ansiDetected, -1);
  EXPECT_EQ(Queries(), 1u);
  EXPECT_EQ(host.line->incoming, "");  // the rest of the answer is thrown away
  EXPECT_EQ(SerialPort::CharAvailable(), 0);
  EXPECT_NEAR(host.clock.Elapsed(), 2000, 50);
}

TEST_F(TerminalDetectTest, SilentTerminalCostsFourSecondsAndKeepsTheDropFilesValue) {
  for (int16_t before : {0, -1}) {
    host.clock.Set(2026, 12, 21, 10, 0, 0);
    host.line->sent.clear();
    door.ansiDetected = before;
    host.line->answersAnsi = false;
    OpenLine();
    DetectTerminal();
    EXPECT_EQ(door.ansiDetected, before);
    EXPECT_EQ(Queries(), 2u);
    EXPECT_NEAR(host.clock.Elapsed(), 4000, 100);
    SerialPort::Close();
  }
}

TEST_F(TerminalDetectTest, LateAnswerIsCaughtByTheSecondTry) {
  host.line->answersAnsi = false;
  OpenLine();
  host.After(2.5, [this] { host.line->incoming += "\x1b[24;80R"; });
  DetectTerminal();
  EXPECT_EQ(door.ansiDetected, -1);
  EXPECT_EQ(Queries(), 2u);
}

TEST_F(TerminalDetectTest, CallerTypingABracketCountsAsAnsi) {
  host.line->answersAnsi = false;
  OpenLine();
  host.After(1, [this] { host.line->incoming += "x[y"; });
  DetectTerminal();
  EXPECT_EQ(door.ansiDetected, -1);
  EXPECT_EQ(Queries(), 1u);
}

TEST_F(TerminalDetectTest, LocalRunIsAlwaysAnsi) {
  door.localMode = 1;
  DetectTerminal();
  EXPECT_EQ(door.ansiDetected, -1);
  EXPECT_EQ(host.line->opens, 0);
  EXPECT_EQ(host.clock.Elapsed(), 0);
}

}  // namespace
