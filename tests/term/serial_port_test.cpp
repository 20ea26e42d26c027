#include "support/door_signals.h"
#include "term/serial_port.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <future>
#include <thread>

#include "dropfile/door_context.h"
#include "host/errors.h"
#include "host/signals.h"
#include "line/line_test_support.h"
#include "machine/system_host.h"
#include "support/door_test.h"
#include "support/fake_host.h"
#include "term/caller_screen.h"

namespace {

int handlerRuns = 0;
void CountCarrierLost() { ++handlerRuns; }

class SerialPortTest : public DoorTest {
 protected:
  void SetUp() override {
    DoorTest::SetUp();
    handlerRuns = 0;
    SerialPort::SetCarrierLostHandler(CountCarrierLost);
    SerialPort::EnableCarrierEvent(true);
  }
  void TearDown() override {
    SerialPort::SetCarrierLostHandler(nullptr);
    SerialPort::EnableCarrierEvent(false);
    ClearHangupSignal();
    DoorTest::TearDown();
  }
  void OpenDirect() {
    int status = 0;
    SerialPort::Open({.port = 1}, status, 0, 0, 0, 3, 0);
  }
};

TEST_F(SerialPortTest, ClosedPortDoesNothingAndReportsNoCarrierLoss) {
  host.line->carrier = false;
  host.line->incoming = "x";
  SerialPort::SendString("hello");
  EXPECT_EQ(SerialPort::CharAvailable(), 0);
  EXPECT_EQ(SerialPort::ReadChar(), 0);
  EXPECT_EQ(SerialPort::CarrierMissing(), 0);
  SerialPort::FlushInput();
  SerialPort::DispatchCarrierEvent();
  EXPECT_EQ(handlerRuns, 0);
  EXPECT_EQ(host.line->opens, 0);
  EXPECT_EQ(host.line->incoming, "x");
  EXPECT_FALSE(SerialPort::IsOpen());
}

TEST_F(SerialPortTest, FossilStatusTellsWhetherTheLineOpened) {
  int status = 7;
  SerialPort::Open({.port = 2}, status, 0, 0, 0, 3, 1);
  EXPECT_EQ(status, 0x1954);
  EXPECT_TRUE(SerialPort::IsOpen());
  EXPECT_EQ(host.lastPort, 2);

  SerialPort::Close();
  host.line->openFails = true;
  SerialPort::Open({.port = 2}, status, 0, 0, 0, 3, 1);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(SerialPort::IsOpen());
}

TEST_F(SerialPortTest, DirectModeLineThatCannotOpenIsError68) {
  host.line->openFails = true;
  try {
    OpenDirect();
    FAIL() << "no error";
  } catch (const DoorError& error) {
    EXPECT_EQ(error.code, 68);
  }
  EXPECT_FALSE(SerialPort::IsOpen());
}

// What is sent is held and written, all of it in one write, when the door
// next waits or pauses, or when the port closes or is suspended.
TEST_F(SerialPortTest, SentTextIsHeldUntilTheDoorWaits) {
  struct Case {
    const char* name;
    void (*then)();
  } cases[] = {
      {"a wait", [] { SerialPort::WaitForInput(10); }},
      {"a pause", SerialPort::BeforeWaiting},
      {"held output written", SerialPort::SendHeld},
      {"the port closed", SerialPort::Close},
      {"the port suspended", SerialPort::Suspend},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SerialPort::Close();
    OpenDirect();
    host.line->sent.clear();
    int writes = host.line->writes;
    SerialPort::SendString("\x1b[2J\x1b[1;1H");
    SerialPort::SendString("Welcome");
    SerialPort::SendString("\r\n");
    EXPECT_EQ(host.line->writes, writes);
    c.then();
    EXPECT_EQ(host.line->sent, "\x1b[2J\x1b[1;1HWelcome\r\n");
    EXPECT_EQ(host.line->writes, writes + 1);
    SerialPort::SendHeld();  // nothing is held twice
    EXPECT_EQ(host.line->writes, writes + 1);
  }
}

// What was held went out before the hang-up signal came, and goes out at
// the end of the run; what is sent after it is not.
TEST_F(SerialPortTest, HeldOutputStillGoesOutAfterAHangUpSignal) {
  DoorSignals signals;
  OpenDirect();
  SerialPort::SendString("last screen");
  std::raise(SIGTERM);
  SerialPort::SendString(" after the signal");
  SerialPort::DispatchCarrierEvent();
  EXPECT_EQ(handlerRuns, 1);
  SerialPort::Close();
  EXPECT_EQ(host.line->sent, "last screen");
}

// A write that had to wait for room may take in the caller's input
// meanwhile: the wait after it is then no wait.
TEST_F(SerialPortTest, InputTakenInWhileWritingEndsTheWaitAtOnce) {
  OpenDirect();
  SerialPort::SendString("spinner");
  host.line->incoming = "1";
  host.line->inputHeld = true;
  int waits = host.waits;
  SerialPort::WaitForInput(60000);
  EXPECT_EQ(host.waits, waits);
  EXPECT_EQ(host.line->sent, "spinner");
  EXPECT_EQ(SerialPort::ReadChar(), '1');
}

TEST_F(SerialPortTest, ReceivedBytesComeOneAtATimeInOrder) {
  OpenDirect();
  std::string incoming;
  for (int i = 0; i < 700; ++i) incoming += static_cast<char>('A' + i % 26);
  incoming += "\xe9";
  host.line->incoming = incoming;
  EXPECT_NE(SerialPort::CharAvailable(), 0);
  std::string read;
  while (int c = SerialPort::ReadChar()) read += static_cast<char>(c);
  EXPECT_EQ(read, incoming);
  EXPECT_EQ(SerialPort::CharAvailable(), 0);
}

// Telnet sends CR NUL for ENTER: the NUL must not stand for "nothing
// waits" while typed-ahead bytes behind it are buffered.
TEST_F(SerialPortTest, NulBytesAreSkippedAndWhatFollowsIsRead) {
  OpenDirect();
  host.line->incoming = std::string("5\r\0" "6\r\0\0", 7);
  std::string read;
  for (int i = 0; i < 4; ++i) read += static_cast<char>(SerialPort::ReadChar());
  EXPECT_EQ(read, "5\r6\r");
  EXPECT_EQ(SerialPort::ReadChar(), 0);
  EXPECT_EQ(host.line->incoming, "");
}

TEST_F(SerialPortTest, FlushInputDiscardsBufferedAndWaitingBytes) {
  OpenDirect();
  host.line->incoming = std::string(600, 'k');
  EXPECT_EQ(SerialPort::ReadChar(), 'k');  // the rest of a chunk is buffered
  SerialPort::FlushInput();
  EXPECT_EQ(SerialPort::ReadChar(), 0);
  EXPECT_EQ(host.line->incoming, "");
  host.line->incoming = "[";  // seen once the door waits
  SerialPort::WaitForInput(1000);
  EXPECT_EQ(SerialPort::ReadChar(), '[');
}

// Bytes that come after a read found the line empty are read once the door
// has waited for them; input the line holds is read at once.
TEST_F(SerialPortTest, LineFoundEmptyIsReadAgainAfterAWait) {
  OpenDirect();
  host.line->incoming = "a";
  EXPECT_EQ(SerialPort::ReadChar(), 'a');
  EXPECT_EQ(SerialPort::ReadChar(), 0);
  int reads = host.line->reads;
  host.line->incoming = "b";
  EXPECT_EQ(SerialPort::ReadChar(), 0);
  EXPECT_EQ(SerialPort::CharAvailable(), 0);
  EXPECT_EQ(host.line->reads, reads);
  SerialPort::WaitForInput(1000);
  EXPECT_EQ(SerialPort::ReadChar(), 'b');

  host.line->incoming = "c";
  host.line->inputHeld = true;
  EXPECT_EQ(SerialPort::ReadChar(), 'c');
}

// Between two waits the carrier is looked at once; a wait that saw the
// line up counts as a look, a pause does not.
TEST_F(SerialPortTest, CarrierIsLookedAtOncePerBurst) {
  OpenDirect();
  const int& checks = host.line->carrierChecks;
  for (int i = 0; i < 3; ++i) SerialPort::SendString("burst");
  EXPECT_EQ(SerialPort::CharAvailable(), 0);
  EXPECT_EQ(checks, 1);
  SerialPort::WaitForInput(10);
  SerialPort::SendString("echo");
  EXPECT_EQ(SerialPort::CarrierMissing(), 0);
  EXPECT_EQ(checks, 1);
  SerialPort::BeforeWaiting();
  SerialPort::SendString("after a pause");
  SerialPort::SendString("and more");
  EXPECT_EQ(checks, 2);
  SerialPort::BeforeWaiting();
  // A write that fails is a carrier found missing at once.
  SerialPort::SendString("lost");
  host.line->carrier = false;
  SerialPort::BeforeWaiting();
  EXPECT_NE(SerialPort::CarrierMissing(), 0);
  SerialPort::DispatchCarrierEvent();
  EXPECT_EQ(handlerRuns, 1);
  EXPECT_EQ(host.line->sent, "burstburstburstechoafter a pauseand more");
}

// After a wait that saw the caller go, or on a line whose carrier no wait
// sees (DCD), the carrier is asked for.
TEST_F(SerialPortTest, WaitIsNoLookWhenItSawAHangUpOrCannotSeeOne) {
  host.line->waitSeesHangUp = false;
  OpenDirect();
  SerialPort::WaitForInput(1000);
  EXPECT_EQ(SerialPort::CarrierMissing(), 0);
  EXPECT_EQ(host.line->carrierChecks, 1);
  SerialPort::Close();
  host.line->waitSeesHangUp = true;
  OpenDirect();
  host.CallerHangsUp();
  SerialPort::WaitForInput(1000);
  EXPECT_NE(SerialPort::CarrierMissing(), 0);
  EXPECT_EQ(host.line->carrierChecks, 2);
}

TEST_F(SerialPortTest, MissingCarrierStopsSendingAndRaisesTheEventOnce) {
  OpenDirect();
  host.line->carrier = false;
  host.line->incoming = "late";
  SerialPort::SendString("lost");
  EXPECT_EQ(host.line->sent, "");
  EXPECT_EQ(SerialPort::CharAvailable(), 0);
  EXPECT_NE(SerialPort::CarrierMissing(), 0);
  SerialPort::DispatchCarrierEvent();
  SerialPort::DispatchCarrierEvent();
  EXPECT_EQ(handlerRuns, 1);
}

TEST_F(SerialPortTest, EventSwitchedOffIsNotRaised) {
  OpenDirect();
  SerialPort::EnableCarrierEvent(false);
  host.line->carrier = false;
  SerialPort::SendString("x");
  EXPECT_EQ(SerialPort::CharAvailable(), 0);
  SerialPort::EnableCarrierEvent(true);
  SerialPort::DispatchCarrierEvent();
  EXPECT_EQ(handlerRuns, 0);
}

TEST_F(SerialPortTest, HangupSignalCountsAsMissingCarrierWhileOpen) {
  DoorSignals signals;
  std::raise(SIGHUP);
  EXPECT_EQ(SerialPort::CarrierMissing(), 0);
  OpenDirect();
  EXPECT_NE(SerialPort::CarrierMissing(), 0);
  SerialPort::SendString("bye");
  EXPECT_EQ(host.line->sent, "");
  SerialPort::DispatchCarrierEvent();
  EXPECT_EQ(handlerRuns, 1);
}

TEST_F(SerialPortTest, OpenWorksAgainAfterClose) {
  OpenDirect();
  SerialPort::SendString("one");
  SerialPort::Close();
  EXPECT_FALSE(SerialPort::IsOpen());
  SerialPort::SendString("lost while closed");
  OpenDirect();
  SerialPort::SendString("two");
  SerialPort::SendHeld();
  EXPECT_EQ(host.line->sent, "onetwo");
  EXPECT_EQ(host.line->opens, 2);
  EXPECT_EQ(host.line->closes, 1);
  EXPECT_TRUE(SerialPort::IsOpen());
}

// The port reset's close: the same line comes back on the next Open of the
// port, with what it had received; Close or another port gives it back.
TEST_F(SerialPortTest, SuspendedLineComesBackWhole) {
  OpenDirect();
  host.line->incoming = "ab";
  EXPECT_EQ(SerialPort::ReadChar(), 'a');  // "b" waits in the port's buffer
  SerialPort::Suspend();
  EXPECT_FALSE(SerialPort::IsOpen());
  EXPECT_EQ(SerialPort::ReadChar(), 0);
  SerialPort::SendString("lost while suspended");
  host.line->openFails = true;  // never asked for again
  OpenDirect();
  EXPECT_EQ(SerialPort::ReadChar(), 'b');
  SerialPort::SendString("back");
  SerialPort::SendHeld();
  EXPECT_EQ(host.line->sent, "back");
  EXPECT_EQ(host.line->opens, 1);
  EXPECT_EQ(host.line->closes, 0);

  host.line->openFails = false;
  SerialPort::Suspend();
  int status = 0;
  SerialPort::Open({.port = 2}, status, 0, 0, 0, 3, 0);
  EXPECT_EQ(host.line->closes, 1);
  EXPECT_EQ(host.line->opens, 2);
  SerialPort::Suspend();
  SerialPort::Close();
  EXPECT_EQ(host.line->closes, 2);
  OpenDirect();
  EXPECT_EQ(host.line->opens, 3);
}

// A line that never runs dry (here /dev/zero on an inherited descriptor)
// must not keep FlushInput draining it for ever.
TEST(SerialPortFlushTest, FlushInputEndsOnALineThatNeverRunsDry) {
  int zero = open("/dev/zero", O_RDWR);
  ASSERT_GE(zero, 0);
  ScopedLineSetting setting(1, "fd:" + std::to_string(zero));
  auto host = MakeSystemHost(std::make_unique<FakeConsole>());
  InstallHost(host.get());
  int status = 0;
  SerialPort::Open(SettingsOf(*host, 1), status, 0, 0, 0, 3, 0);
  ASSERT_TRUE(SerialPort::IsOpen());

  auto flushed = std::make_shared<std::promise<void>>();
  std::future<void> done = flushed->get_future();
  std::thread([flushed] {
    SerialPort::FlushInput();
    flushed->set_value();
  }).detach();  // left running only when the test has already failed
  ASSERT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(SerialPort::CarrierMissing(), 0);
  SerialPort::Close();
  InstallHost(nullptr);
  close(zero);
}

}  // namespace

namespace {

// The caller's character set changes the line only: what the door reads
// and what the caller-screen copy keeps are CP437.
TEST_F(SerialPortTest, Utf8LineCarriesCp437AsUnicode) {
  door.screenDisplay = 0;  // the caller-screen copy is kept
  OpenDirect();
  SerialPort::UseUtf8(true);
  SerialPort::SendString("\x1b[1;1H\xc9\xcd");
  EXPECT_EQ(CallerScreen().At(1, 1).character, 0xc9);  // the copy follows at once
  SerialPort::SendHeld();
  EXPECT_EQ(host.line->sent, "\x1b[1;1H\xe2\x95\x94\xe2\x95\x90");
  EXPECT_EQ(host.line->writes, 1);
  EXPECT_EQ(CallerScreen().At(1, 1).character, 0xc9);
  EXPECT_EQ(CallerScreen().At(1, 2).character, 0xcd);
  host.line->incoming = "\xc3\xa9!";
  EXPECT_EQ(SerialPort::PeekChar(), 0x82);
  EXPECT_EQ(SerialPort::ReadChar(), 0x82);
  EXPECT_EQ(SerialPort::ReadChar(), '!');

  // A fresh line is CP437 again.
  SerialPort::Close();
  OpenDirect();
  host.line->sent.clear();
  SerialPort::SendString("\xc9");
  SerialPort::SendHeld();
  EXPECT_EQ(host.line->sent, "\xc9");
}

}  // namespace
