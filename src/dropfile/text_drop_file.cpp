#include "dropfile/text_drop_file.h"

#include "dropfile/door_context.h"
#include "dropfile/drop_file_identity.h"
#include "dropfile/drop_file_errors.h"
#include "dropfile/number_reading.h"
#include "host/errors.h"
#include "host/files.h"
#include "host/text.h"
#include "machine/host.h"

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

void RequireWrittenBackLines(size_t linesInFile, size_t needed, int location) {
  if (linesInFile >= needed) return;
  throw DropFileRefusal(kInputPastEnd, location,
                        door.dropFilePath + " ends after line " + std::to_string(linesInFile) +
                            ", before line " + std::to_string(needed) +
                            " with the level and the minutes left: a cut drop file, not read "
                            "and not written back",
                        "Error reading System File!!");
}

void WriteDropFileLines(const std::string& dosPath, const std::vector<std::string>& lines) {
  RequireDropFilesUnchanged();
  ReplaceFile(dosPath, JoinCrLfLines(lines));
}

// The file layer refuses what is not a readable file of sane size with
// "file not found"; what does not open for reading counts the same.
void ReadingDropFile(const std::string& dosPath, int missingLocation,
                     const std::function<void()>& read) {
  NoteDropFileRead(dosPath);
  try {
    read();
  } catch (const DoorError& error) {
    if (error.code == kFileNotFound || !FileReadable(dosPath))
      throw MissingDropFile(missingLocation, error.what());
    throw;
  }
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

bool RateSaysNoCaller(const std::string& rate) {
  const std::string text = StripBlanks(rate);
  return text.find_first_not_of('0') == std::string::npos || UpperCase(text) == "LOCAL";
}

bool DropFilePortNamed(int port) { return port >= 1 && port <= 15; }

void SetComPortOrLocal(int port) {
  bool named = DropFilePortNamed(port);
  door.comPort = static_cast<int16_t>(named ? port : 0);
  if (!named && RateSaysNoCaller(door.baudRate)) door.baudRate = "LOCAL";
}
