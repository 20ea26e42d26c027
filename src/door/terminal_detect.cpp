// Finds out what the caller's terminal is: ANSI by its answer to a cursor
// position query, then its character set, by how far one two-byte UTF-8
// character moves the cursor.
#include "door/terminal_detect.h"

#include <cstdio>
#include <string>

#include "dropfile/door_context.h"
#include "machine/host.h"
#include "term/dos_services.h"
#include "term/output_state.h"
#include "term/serial_port.h"

namespace {

constexpr int kReportWaitMs = 1000;
// e acute: one column on a UTF-8 terminal, two on a single-byte one.
const std::string kTwoByteCharacter = "\xc3\xa9";

// Hands each character that arrives to `enough` until it says so, for at
// most `milliseconds` by the steady clock; false when that time passed or
// the line went.
template <typename Enough>
bool ReadWithin(int milliseconds, Enough enough) {
  long long start = CurrentHost().Time().SteadyNow();
  for (;;) {
    while (SerialPort::CharAvailable())
      if (enough(SerialPort::ReadChar())) return true;
    int waited = static_cast<int>(CurrentHost().Time().SteadyNow() - start);
    if (waited >= milliseconds || SerialPort::CarrierMissing()) return false;
    SerialPort::WaitForInput(milliseconds - waited);
  }
}

// The answer to the ANSI query as it comes: a "[" makes the terminal an
// ANSI one; the wait is over once the report it began is complete (its
// final byte), or at once for a "[" the caller typed.
struct AnsiAnswer {
  bool bracket = false;
  bool escape = false;  // the last character was ESC
  bool report = false;  // inside ESC [ ..., before its final byte

  bool Complete(int c) {
    bool afterEscape = escape;
    escape = c == ESC[0];
    if (report && c >= 0x40 && c <= 0x7e) return true;
    if (report && c >= 0x20 && c < 0x40) return false;  // parameters
    report = false;
    if (c != '[') return false;
    bracket = true;
    report = afterEscape;
    return !afterEscape;
  }
};

// Each try waits as long as a two-second pause, or until the answer is in;
// a "[" that came is the terminal's answer, and the rest is thrown away.
bool AnsiAnswered() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    SerialPort::FlushInput();
    SerialPort::SendString(ESC + "[6n");
    AnsiAnswer answer;
    ReadWithin(PauseMilliseconds(2), [&answer](int c) { return answer.Complete(c); });
    if (answer.bracket) {
      door.ansiDetected = -1;  // before a hang-up can end the run: it got past the test
      SerialPort::FlushInput();
    }
    SerialPort::DispatchCarrierEvent();
    if (answer.bracket) return true;
  }
  return false;
}

// The column of a cursor report (ESC [ row ; column R) that comes within a
// second; 0 when none does.
int ReportedColumn() {
  std::string report;
  int reported = 0;
  ReadWithin(kReportWaitMs, [&](int c) {
    if (c == ESC[0]) report.clear();
    if (report.size() < 16) report += static_cast<char>(c);
    int row = 0, column = 0;
    char final = 0;
    if (c != 'R' || std::sscanf(report.c_str(), "\x1b[%d;%d%c", &row, &column, &final) != 3 ||
        final != 'R')
      return false;
    reported = column;
    return true;
  });
  return reported;
}

std::string CursorTo(int row, int column) {
  return ESC + "[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// Prints the probe where the next text goes, asks where the cursor is, and
// blanks what was printed. What came with the answer is thrown away, as
// after the ANSI test: ENTERs typed meanwhile must not pass the next prompt.
bool TerminalTakesUtf8() {
  int row = output.cursorRow, column = output.cursorColumn;
  SerialPort::FlushInput();
  SerialPort::SendString(CursorTo(row, column) + kTwoByteCharacter + ESC + "[6n");
  int reported = ReportedColumn();
  if (reported > 0) SerialPort::FlushInput();
  SerialPort::SendString(CursorTo(row, column) + "  " + CursorTo(row, column));
  return reported == column + 1;
}

}  // namespace

void DetectTerminal() {
  if (door.localMode == 1) {
    door.ansiDetected = -1;
    return;
  }
  bool answered = AnsiAnswered();
  if (SerialPort::CharacterSetAutomatic()) SerialPort::UseUtf8(answered && TerminalTakesUtf8());
  SerialPort::DispatchCarrierEvent();
}
