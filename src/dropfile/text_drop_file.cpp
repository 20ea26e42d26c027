#include "dropfile/text_drop_file.h"

#include "door/error_report.h"
#include "door/local_screen.h"
#include "dropfile/door_context.h"
#include "dropfile/number_reading.h"
#include "host/errors.h"
#include "host/files.h"
#include "host/host.h"
#include "host/text.h"
#include "term/display.h"
#include "term/dos_services.h"

std::vector<std::string> ReadDropFileLines(const std::string& dosPath, size_t maxLines,
                                           int missingLocation, bool strip,
                                           size_t* linesInFile) {
  std::vector<std::string> lines;
  ReadingDropFile(dosPath, missingLocation, [&] { lines = ReadTextLines(dosPath, maxLines); });
  if (linesInFile != nullptr) *linesInFile = lines.size();
  lines.resize(maxLines);
  if (strip)
    for (std::string& line : lines) line = StripBlanks(line);
  return lines;
}

void WriteDropFileLines(const std::string& dosPath, const std::vector<std::string>& lines) {
  ReplaceFile(dosPath, JoinCrLfLines(lines));
}

// The file layer refuses what is not a readable file of sane size with
// "file not found"; what does not open for reading counts the same.
void ReadingDropFile(const std::string& dosPath, int missingLocation,
                     const std::function<void()>& read) {
  try {
    read();
  } catch (const DoorError& error) {
    if (error.code == kFileNotFound || !FileExists(dosPath))
      MissingDropFile(missingLocation, error.what());
    throw;
  }
}

// The drop file is read before the local display is switched on, so the
// notice goes straight to the sysop's screen.
void MissingDropFile(int location, const std::string& reason) {
  ClearLocalScreen();
  PrintLocal("\a");
  WriteLocalAt(19, 20, "Error reading System File!!", kLightRedOnBlack);
  ShowReason(reason);
  Pause(4);
  ReportError(location, kFileNotFound, reason);
}

int PortNumberFrom(const std::string& comPortText) {
  if (comPortText.size() < 3) throw DoorError(kIllegalFunctionCall);
  return ReadInt16(comPortText.substr(3));
}

void SetLogonTimeToNow() { SetLogonTime(ClockHourMinuteText(CurrentHost().Time().Now())); }

void SetLogonTime(const std::string& hourMinute) {
  door.logonTime = hourMinute;
  door.logonMinute = LogonMinuteFrom(door.logonTime);
}

void SetCallWithoutHistory(const std::string& lastCallDate) {
  door.screenDisplay = -1;
  SetLogonTimeToNow();
  door.timesOn = 1;
  door.lastCallDate = lastCallDate;
}

void SetComPortOrLocal(int port) {
  door.comPort = static_cast<int16_t>(port);
  if (port < 1 || port > 15) {
    door.comPort = 0;
    door.baudRate = "LOCAL";
  }
}
