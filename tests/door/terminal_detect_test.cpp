#include <vector>

#include "door/prompts.h"
#include "door/remote_caller.h"
#include "door/supervision.h"
#include "door/terminal_detect.h"
#include "dropfile/door_context.h"
#include "game/count_of.h"
#include "line/line_test_support.h"
#include "support/door_test.h"
#include "support/scoped_environment.h"
#include "term/dos_services.h"
#include "term/output_state.h"
#include "term/serial_port.h"

namespace {

// The character-set probe as the caller gets it, and its erasure.
const std::string kProbe = "\x1b[1;1H\xc3\xa9\x1b[6n";
const std::string kErasure = "\x1b[1;1H  \x1b[1;1H";

class TerminalDetectTest : public DoorTest {
 protected:
  static TerminalEmulator Terminal(TerminalRules rules, bool utf8) {
    return TerminalEmulator(rules, 24, 80, utf8 ? TerminalCharset::kUtf8 : TerminalCharset::kCp437);
  }
  // As start-up opens it, with the settings of the moment.
  void OpenLine() {
    int status = 0;
    SerialPort::Open(SettingsOf(host, 1), status, 0, 0, 0, 3, 0);
  }
  // The ANSI test's queries, not the probe's.
  size_t Queries() const {
    return CountOf(host.line->sent, "\x1b[6n") - CountOf(host.line->sent, kProbe);
  }
  // What a box corner sent after the detection reaches the caller as.
  std::string CornerSent() {
    SerialPort::SendHeld();
    size_t before = host.line->sent.size();
    SerialPort::SendString("\xc9");
    SerialPort::SendHeld();
    return host.line->sent.substr(before);
  }
};

TEST_F(TerminalDetectTest, AnsiTerminalAnswersTheFirstQueryAndNoTimeIsLost) {
  OpenLine();
  host.line->incoming = "typed early";
  DetectTerminal();
  EXPECT_EQ(door.ansiDetected, -1);
  EXPECT_EQ(Queries(), 1u);
  EXPECT_EQ(host.line->incoming, "");
  EXPECT_EQ(SerialPort::CharAvailable(), 0);
  EXPECT_EQ(host.clock.Elapsed(), 0);  // the answer was in at once
}

// Each try waits as long as a two-second pause (36 ticks) for an answer
// that never comes.
TEST_F(TerminalDetectTest, SilentTerminalCostsTwoPausesAndKeepsTheDropFilesValue) {
  for (int16_t before : {0, -1}) {
    host.clock.Set(2026, 12, 21, 10, 0, 0);
    host.line->sent.clear();
    door.ansiDetected = before;
    host.line->answersAnsi = false;
    OpenLine();
    DetectTerminal();
    EXPECT_EQ(door.ansiDetected, before);
    EXPECT_EQ(host.line->sent, "\x1b[6n\x1b[6n");  // no answer, no probe
    EXPECT_EQ(host.clock.Elapsed(), 2 * PauseMilliseconds(2));
    EXPECT_EQ(CornerSent(), "\xc9");
    SerialPort::Close();
  }
}

// The wait ends when the answer is complete, not at its first byte: the
// rest of it never reaches the next input, what comes after it does.
TEST_F(TerminalDetectTest, WaitEndsWhenTheAnswerIsIn) {
  struct Arrival {
    double at;  // seconds after the first query
    const char* bytes;
  };
  struct Case {
    const char* name;
    std::vector<Arrival> arrivals;
    size_t queries;
    long long elapsed;
  } cases[] = {
      {"answer in parts", {{0.3, "\x1b["}, {0.5, "24;80"}, {0.7, "R"}}, 1, 700},
      {"a caller's \"[\" at once", {{1, "x[y"}}, 1, 1000},
      {"a report cut short, after the whole wait", {{0.2, "\x1b[24\r"}}, 1, PauseMilliseconds(2)},
      {"a late answer in the second try", {{2.5, "\x1b[24;80R"}}, 2, 2500},
  };
  ScopedEnvironment setting("DOOR_CHARSET", "cp437");
  host.line->answersAnsi = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.clock.Set(2026, 12, 21, 10, 0, 0);
    host.line->sent.clear();
    door.ansiDetected = 0;
    OpenLine();
    for (const Arrival& arrival : c.arrivals)
      host.After(arrival.at, [this, bytes = arrival.bytes] { host.line->incoming += bytes; });
    host.After(3, [this] { host.line->incoming += "g"; });
    DetectTerminal();
    EXPECT_EQ(door.ansiDetected, -1);
    EXPECT_EQ(Queries(), c.queries);
    EXPECT_EQ(host.clock.Elapsed(), c.elapsed);
    SerialPort::WaitForInput(5000);
    EXPECT_EQ(SerialPort::ReadChar(), 'g');
    EXPECT_EQ(SerialPort::ReadChar(), 0);
    SerialPort::Close();
  }
}

TEST_F(TerminalDetectTest, CallerWhoHangsUpEndsTheWaitAsCarrierLoss) {
  door.dropFileType = 5;  // nothing to write back
  door.screenDisplay = -1;
  host.line->answersAnsi = false;
  OpenLine();
  SerialPort::SetCarrierLostHandler(&CarrierLost);
  SerialPort::EnableCarrierEvent(true);
  host.After(0.5, [this] { host.line->carrier = false; });
  EXPECT_EQ(RunUntilEnd([] { DetectTerminal(); }), 0);
  EXPECT_NE(ScreenRow(10).find("Carrier lost"), std::string::npos);
  EXPECT_EQ(Queries(), 1u);
  EXPECT_EQ(host.clock.Elapsed(), 500);
}

TEST_F(TerminalDetectTest, LocalRunIsAlwaysAnsi) {
  door.localMode = 1;
  DetectTerminal();
  EXPECT_EQ(door.ansiDetected, -1);
  EXPECT_EQ(host.line->opens, 0);
  EXPECT_EQ(host.clock.Elapsed(), 0);
}

TEST_F(TerminalDetectTest, CharacterSetFollowsTheSettingOrTheProbe) {
  struct Case {
    const char* setting;  // DOOR_CHARSET
    bool utf8Terminal;
    bool probed;
    std::string corner;
  } cases[] = {
      {nullptr, false, true, "\xc9"},
      {nullptr, true, true, "\xe2\x95\x94"},
      {"auto", true, true, "\xe2\x95\x94"},
      {"cp437", true, false, "\xc9"},
      {"utf8", false, false, "\xe2\x95\x94"},
  };
  for (const Case& c : cases) {
    for (TerminalRules rules : kBothRules) {
      SCOPED_TRACE(std::string(c.setting ? c.setting : "unset") +
                   (c.utf8Terminal ? ", UTF-8, " : ", ") + RulesName(rules));
      ScopedEnvironment setting("DOOR_CHARSET", c.setting);
      host.line->sent.clear();
      host.line->terminal = Terminal(rules, c.utf8Terminal);
      host.clock.Set(2026, 12, 21, 10, 0, 0);
      OpenLine();
      DetectTerminal();
      EXPECT_EQ(door.ansiDetected, -1);
      SerialPort::SendHeld();  // as the door's next wait does
      const std::string& sent = host.line->sent;
      EXPECT_EQ(sent, c.probed ? "\x1b[6n" + kProbe + kErasure : "\x1b[6n");
      if (c.probed) {
        // The probe left nothing on the caller's screen and the cursor where it was.
        EXPECT_EQ(host.line->terminal.At(1, 1).character, ' ');
        EXPECT_EQ(host.line->terminal.At(1, 2).character, ' ');
        EXPECT_EQ(host.line->terminal.CursorColumn(), 1);
      }
      EXPECT_EQ(host.clock.Elapsed(), 0);  // both answers came at once
      EXPECT_EQ(CornerSent(), c.corner);
      SerialPort::Close();
    }
  }
}

TEST_F(TerminalDetectTest, ProbeWithoutAnAnswerWithinASecondMeansSingleByte) {
  host.line->answersAnsi = false;
  OpenLine();
  host.After(1, [this] { host.line->incoming += "\x1b[1;1R"; });
  host.After(3.5, [this] { host.line->incoming += "\x1b[1;2R"; });  // too late
  DetectTerminal();
  EXPECT_EQ(door.ansiDetected, -1);
  EXPECT_EQ(CountOf(host.line->sent, kProbe), 1u);
  EXPECT_EQ(host.clock.Elapsed(), 2000);  // the answer at 1 s, then a second for the probe's
  EXPECT_EQ(CornerSent(), "\xc9");
}

// Keys that come with either answer are thrown away: ENTERs typed while
// the call connected do not pass the opening prompt.
TEST_F(TerminalDetectTest, WhatComesWithEitherAnswerDoesNotPassThePrompt) {
  for (bool withProbeAnswer : {false, true}) {
    SCOPED_TRACE(withProbeAnswer ? "with the probe's answer" : "with the ANSI answer");
    host.clock.Set(2026, 12, 21, 10, 0, 0);
    SetUpRemoteCall();
    ShowStatusLine();
    host.line->sent.clear();
    host.line->answersAnsi = false;
    OpenLine();
    std::string enters = "\r\r\r";
    host.After(0.1, [&] { host.line->incoming += "\x1b[24;1R" + (withProbeAnswer ? "" : enters); });
    host.After(0.2, [&] { host.line->incoming += "\x1b[24;3R" + (withProbeAnswer ? enters : ""); });
    host.After(5, [this] { host.line->incoming += "\r"; });
    DetectTerminal();
    EXPECT_EQ(CountOf(host.line->sent, "\x1b[6n"), 2u);  // the ANSI query and the probe
    EXPECT_EQ(SerialPort::CharAvailable(), 0);
    EXPECT_EQ(RunUntilEnd(PressEnter), -1);
    EXPECT_EQ(host.clock.Elapsed(), 5000);  // only the ENTER typed at the prompt passed it
    SerialPort::Close();
  }
}

TEST_F(TerminalDetectTest, ProbeIsAskedWhereTheNextTextGoes) {
  output.cursorRow = 5;
  output.cursorColumn = 10;
  host.line->terminal = Terminal(TerminalRules::kVt100, true);
  OpenLine();
  DetectTerminal();
  SerialPort::SendHeld();
  EXPECT_NE(host.line->sent.find("\x1b[5;10H\xc3\xa9\x1b[6n"), std::string::npos);
  EXPECT_NE(host.line->sent.find("\x1b[5;10H  \x1b[5;10H"), std::string::npos);
  EXPECT_EQ(CornerSent(), "\xe2\x95\x94");
}

}  // namespace
