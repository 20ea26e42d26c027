// Finds out what the caller's terminal is: ANSI by its answer to a cursor
// position query, then its character set, by how far one two-byte UTF-8
// character moves the cursor.
#include "door/terminal_detect.h"

#include <cstdio>
#include <string>

#include "dropfile/door_context.h"
#include "host/host.h"
#include "host/line_charset.h"
#include "term/dos_services.h"
#include "term/output_state.h"
#include "term/serial_port.h"

namespace {

constexpr int kReportWaitMs = 1000;
constexpr int kMillisecondsPerDay = 24 * 3600 * 1000;
// e acute: one column on a UTF-8 terminal, two on a single-byte one.
const std::string kTwoByteCharacter = "\xc3\xa9";

// Everything that has arrived; true at the first "[", the rest discarded.
bool AnswerArrived() {
  while (SerialPort::CharAvailable()) {
    if (SerialPort::ReadChar() == '[') {
      SerialPort::FlushInput();
      return true;
    }
  }
  return false;
}

bool AnsiAnswered() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    SerialPort::FlushInput();
    SerialPort::SendString(ESC + "[6n");
    Pause(2);
    bool answered = AnswerArrived();
    SerialPort::DispatchCarrierEvent();
    if (answered) return true;
  }
  return false;
}

int MillisecondOfDay() {
  ClockReading now = CurrentHost().Time().Now();
  return ((now.hour * 60 + now.minute) * 60 + now.second) * 1000 + now.millisecond;
}

// The column of a cursor report (ESC [ row ; column R) that comes within a
// second; 0 when none does.
int ReportedColumn() {
  std::string report;
  int start = MillisecondOfDay();
  for (;;) {
    for (int c; (c = SerialPort::ReadChar()) != 0;) {
      if (c == ESC[0]) report.clear();
      if (report.size() < 16) report += static_cast<char>(c);
      int row = 0, column = 0;
      char final = 0;
      if (c == 'R' && std::sscanf(report.c_str(), "\x1b[%d;%d%c", &row, &column, &final) == 3 &&
          final == 'R')
        return column;
    }
    int waited = (MillisecondOfDay() - start + kMillisecondsPerDay) % kMillisecondsPerDay;
    if (waited >= kReportWaitMs || SerialPort::CarrierMissing()) return 0;
    CurrentHost().WaitForInput(SerialPort::Line(), kReportWaitMs - waited);
  }
}

std::string CursorTo(int row, int column) {
  return ESC + "[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// Prints the probe where the next text goes, asks where the cursor is, and
// blanks what was printed.
bool TerminalTakesUtf8() {
  int row = output.cursorRow, column = output.cursorColumn;
  SerialPort::FlushInput();
  SerialPort::SendString(CursorTo(row, column) + kTwoByteCharacter + ESC + "[6n");
  bool utf8 = ReportedColumn() == column + 1;
  SerialPort::SendString(CursorTo(row, column) + "  " + CursorTo(row, column));
  return utf8;
}

}  // namespace

void DetectTerminal() {
  if (door.localMode == 1) {
    door.ansiDetected = -1;
    return;
  }
  bool answered = AnsiAnswered();
  if (answered) door.ansiDetected = -1;
  std::string why;  // a setting that means nothing stopped the line's opening
  CallerCharacterSet set = CallerCharacterSet::kAutomatic;
  CallerCharacterSetting(set, why);
  if (set == CallerCharacterSet::kAutomatic)
    SerialPort::UseUtf8(answered && TerminalTakesUtf8());
  else
    SerialPort::UseUtf8(set == CallerCharacterSet::kUtf8);
  SerialPort::DispatchCarrierEvent();
}
