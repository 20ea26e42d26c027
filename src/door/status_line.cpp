// The two sysop rows at the bottom of the local screen while a caller is on.
#include "door/status_line.h"

#include "door/door_state.h"
#include "door/local_screen.h"
#include "door/supervision.h"
#include "door/time_accounting.h"
#include "dropfile/door_context.h"
#include "machine/host.h"
#include "term/output_state.h"

namespace {

// Above 999 in four places from column 70, else in three from column 71.
void WriteMinutes(int row, int minutes) {
  std::string digits = std::to_string(minutes);
  int width = minutes > 999 ? 4 : 3;
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<size_t>(width) - digits.size(), ' ');
  WriteSysopField(row, 74 - width, digits);
}

std::string TimesOnText(int timesOn) {
  std::string digits = std::to_string(timesOn);
  if (timesOn > 999) return digits.insert(digits.size() - 3, ",");
  if (timesOn > 9) return digits;
  return PrintedNumber(timesOn);
}

bool PcboardDropFile() { return door.dropFileType == 1 || door.dropFileType == 2; }

}  // namespace

int WriteSysopField(int row, int column, const std::string& text) {
  return WriteLocalAt(row, column, text, kBlackOnLightGrey);
}

int WriteNodeNumber() {
  std::string node = std::to_string(door.nodeNumber);
  if (door.nodeNumber < 10) node += ' ';
  return WriteLocalAt(kUpperStatusRow, 1, node, kYellowOnRed);
}

void BeginSysopRows() {
  ScreenModel& screen = CurrentHost().screen;
  screen.SetCursorVisible(false);
  screen.SetTextArea(1, kScreenRows);
  for (int row = kUpperStatusRow; row <= kLowerStatusRow; ++row)
    WriteSysopField(row, 1, std::string(kScreenColumns, ' '));
}

void EndSysopRows() {
  ScreenModel& screen = CurrentHost().screen;
  screen.SetTextArea(1, kLastTextRow);
  screen.SetAttribute(kWhiteOnBlack);
  screen.SetCursor(output.cursorRow, output.cursorColumn);
  screen.SetCursorVisible(true);
}

void ShowStatusLine() {
  AccountTime(SecondsOfDay() / 60);  // elapsed minutes on the steady clock
  if (door.screenDisplay != -1) return;

  BeginSysopRows();
  doorCore.helpLinesShown = 0;
  const int top = kUpperStatusRow, bottom = kLowerStatusRow;
  int column = WriteNodeNumber();
  std::string connection = "(" + door.baudRate;
  if (door.localMode == 0 && door.errorCorrecting != 0) connection += "E";
  column = WriteSysopField(top, column, connection + ") " + door.userName);
  std::string title = door.doorName + door.doorVersion;
  int titleColumn = (79 - static_cast<int>(title.size())) / 2;
  if (column > titleColumn) titleColumn = column + 2;
  WriteSysopField(top, titleColumn, title);
  WriteMinutes(top, door.minutesUsed);
  if (PcboardDropFile()) {
    std::string flag = door.pcbSysopFlag.empty() ? " " : door.pcbSysopFlag.substr(0, 1);
    WriteLocalAt(top, 74, flag, kBlinkingBlackOnLightGrey);
  }
  WriteSysopField(top, 75, door.logonTime);

  WriteSysopField(bottom, 1, door.ansiDetected == -1 ? "G" : "A");
  WriteSysopField(bottom, 3, "(" + door.lastCallDate + ")  ");
  WriteSysopField(bottom, 15, "Sec(0)=" + std::to_string(door.securityLevel));
  column = WriteSysopField(bottom, 27, "Times On=" + TimesOnText(door.timesOn));
  WriteSysopField(bottom, column,
                  "  Up:Dn=" + std::to_string(door.totalUploads) + ":" +
                      std::to_string(door.totalDownloads));
  WriteSysopField(bottom, 60, "HOME=Help");
  WriteMinutes(bottom, door.minutesLeft);
  WriteSysopField(bottom, 75, ClockHourMinuteText(CurrentHost().Time().Now()));
  EndSysopRows();
}
