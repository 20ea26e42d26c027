// The two sysop rows at the bottom of the local screen while a caller is
// on, and the door's accounting of the caller's minutes.
#include "door/status_line.h"

#include <algorithm>
#include <cstdint>

#include "door/door_state.h"
#include "door/local_screen.h"
#include "dropfile/door_context.h"
#include "host/host.h"
#include "term/output_state.h"

namespace {

void AccountTime(int nowMinute) {
  if (nowMinute < door.doorStartMinute) nowMinute += 1440;
  door.doorMinutes = static_cast<int16_t>(nowMinute - door.doorStartMinute);
  int used = nowMinute - door.logonMinute;
  if (used < 0) used += 1440;
  door.minutesUsed = static_cast<int16_t>(used);
  int left = door.entryMinutesLeft - door.timeAdjust - door.doorMinutes;
  door.minutesLeft = static_cast<int16_t>(std::clamp(left, 0, INT16_MAX));
}

// Above 999 in four places from column 70, else in three from column 71.
void WriteMinutes(int row, int minutes) {
  std::string digits = std::to_string(minutes);
  int width = minutes > 999 ? 4 : 3;
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<size_t>(width) - digits.size(), ' ');
  WriteLocalAt(row, 74 - width, digits, kBlackOnGrey);
}

std::string TimesOnText(int timesOn) {
  std::string digits = std::to_string(timesOn);
  if (timesOn > 999) return digits.insert(digits.size() - 3, ",");
  if (timesOn > 9) return digits;
  return PrintedNumber(timesOn);
}

bool PcboardDropFile() { return door.dropFileType == 1 || door.dropFileType == 2; }

}  // namespace

int WriteNodeNumber() {
  std::string node = std::to_string(door.nodeNumber);
  if (door.nodeNumber < 10) node += ' ';
  return WriteLocalAt(24, 1, node, kYellowOnRed);
}

void BeginSysopRows() {
  ScreenModel& screen = CurrentHost().screen;
  screen.SetCursorVisible(false);
  screen.SetTextArea(1, 25);
  for (int row = 24; row <= 25; ++row) WriteLocalAt(row, 1, std::string(80, ' '), kBlackOnGrey);
}

void EndSysopRows() {
  ScreenModel& screen = CurrentHost().screen;
  screen.SetTextArea(1, 23);
  screen.SetAttribute(kWhiteOnBlack);
  screen.SetCursor(output.cursorRow, output.cursorColumn);
  screen.SetCursorVisible(true);
}

void ShowStatusLine() {
  ClockReading now = CurrentHost().Time().Now();
  AccountTime(now.hour * 60 + now.minute);
  if (door.screenDisplay != -1) return;

  BeginSysopRows();
  doorCore.helpLinesShown = 0;
  int column = WriteNodeNumber();
  std::string connection = "(" + door.baudRate;
  if (door.localMode == 0 && door.errorCorrecting != 0) connection += "E";
  column = WriteLocalAt(24, column, connection + ") " + door.userName, kBlackOnGrey);
  std::string title = door.doorName + door.doorVersion;
  int titleColumn = (79 - static_cast<int>(title.size())) / 2;
  if (column > titleColumn) titleColumn = column + 2;
  WriteLocalAt(24, titleColumn, title, kBlackOnGrey);
  WriteMinutes(24, door.minutesUsed);
  if (PcboardDropFile()) {
    constexpr uint8_t kBlinkingBlackOnGrey = 0xF0;
    std::string flag = door.pcbSysopFlag.empty() ? " " : door.pcbSysopFlag.substr(0, 1);
    WriteLocalAt(24, 74, flag, kBlinkingBlackOnGrey);
  }
  WriteLocalAt(24, 75, door.logonTime, kBlackOnGrey);

  WriteLocalAt(25, 1, door.ansiDetected == -1 ? "G" : "A", kBlackOnGrey);
  WriteLocalAt(25, 3, "(" + door.lastCallDate + ")  ", kBlackOnGrey);
  WriteLocalAt(25, 15, "Sec(0)=" + std::to_string(door.securityLevel), kBlackOnGrey);
  column = WriteLocalAt(25, 27, "Times On=" + TimesOnText(door.timesOn), kBlackOnGrey);
  WriteLocalAt(25, column,
               "  Up:Dn=" + std::to_string(door.totalUploads) + ":" +
                   std::to_string(door.totalDownloads),
               kBlackOnGrey);
  WriteLocalAt(25, 60, "HOME=Help", kBlackOnGrey);
  WriteMinutes(25, door.minutesLeft);
  WriteLocalAt(25, 75, ClockHourMinuteText(now), kBlackOnGrey);
  EndSysopRows();
}
