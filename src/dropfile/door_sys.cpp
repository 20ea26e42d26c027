// DOOR.SYS: up to 52 lines, stripped; written back with the time left,
// the level and the toggles, every other line as it came.
#include "dropfile/drop_files.h"
#include "dropfile/line_table.h"
#include "dropfile/text_drop_file.h"
#include "host/text.h"

namespace {

constexpr int kLocation = 30;
constexpr size_t kLines = 52;
constexpr size_t kShortLines = 32;  // what the short layout has
constexpr size_t kWrittenBackLines = 19;  // the level on line 15, the minutes left on 19

FlagLine YesNo(int16_t DoorContext::*flag) { return FlagLine{flag, "Y", "N"}; }

const LineTable kDoorSysLines = {
    {&DoorContext::comPortText},
    {&DoorContext::doorSysBaudText},
    {&DoorContext::doorSysParity},
    {&DoorContext::nodeNumber},
    {&DoorContext::lockedBaudRate},
    {YesNo(&DoorContext::screenDisplay)},
    {YesNo(&DoorContext::printerOn)},
    {YesNo(&DoorContext::pageBell)},
    {YesNo(&DoorContext::callerAlarm)},
    {&DoorContext::userName},
    {&DoorContext::userCity},
    {&DoorContext::homePhone},
    {&DoorContext::dataPhone},
    {&DoorContext::userPassword},
    {&DoorContext::securityLevel},
    {&DoorContext::timesOn},
    {&DoorContext::lastCallDate},
    {&DoorContext::doorSysSecondsLeft},
    {&DoorContext::entryMinutesLeft, &DoorContext::minutesLeft},
    {&DoorContext::graphicsText},
    {&DoorContext::screenLines},
    {&DoorContext::expertMode},
    {&DoorContext::conferenceList},
    {&DoorContext::conferenceNumber},
    {&DoorContext::expirationDate},
    {&DoorContext::userRecord},
    {&DoorContext::defaultProtocol},
    {&DoorContext::totalUploads},
    {&DoorContext::totalDownloads},
    {&DoorContext::dailyDownloadK},
    {&DoorContext::maxDailyDownloadK},
    {&DoorContext::birthDate},
    {&DoorContext::doorSysMainDir},
    {&DoorContext::doorSysGeneralDir},
    {NameLine{&DoorContext::doorSysSysopName}},
    {&DoorContext::userAlias},
    {&DoorContext::doorSysEventTime},
    {YesNo(&DoorContext::errorCorrecting)},
    {&DoorContext::doorSysAnsiNgText},
    {&DoorContext::doorSysLockingText},
    {&DoorContext::doorSysDefaultColour},
    {&DoorContext::doorSysTimeCredits},
    {&DoorContext::lastScanDate},
    {&DoorContext::logonTime},
    {&DoorContext::doorSysLastCallTime},
    {&DoorContext::doorSysMaxDailyFiles},
    {&DoorContext::filesDownloadedToday},
    {&DoorContext::totalUploadK},
    {&DoorContext::totalDownloadK},
    {&DoorContext::userComment},
    {&DoorContext::doorSysDoorsOpened},
    {&DoorContext::messagesLeft},
};

// "MM-DD-YY" from characters 1-2, 4-5 and the last two: 12/21/26 and
// 12-21-2026 both give 12-21-26. An empty line stays empty.
std::string ShortDate(const std::string& date) {
  if (date.empty()) return date;
  std::string day = date.size() > 3 ? date.substr(3, 2) : "";
  std::string year = date.size() > 2 ? date.substr(date.size() - 2) : date;
  return date.substr(0, 2) + "-" + day + "-" + year;
}

// `writtenBack` when the exit writes this file back.
void ReadDoorSysLines(bool writtenBack) {
  door.dropFileType = 3;
  WithDropFileErrors(kLocation, [writtenBack] {
    size_t linesInFile = 0;
    std::vector<std::string> lines =
        ReadDropFileLines(door.dropFilePath, kLines, kLocation, true, &linesInFile);
    door.doorSysLineCount = static_cast<int16_t>(linesInFile);
    ReadLineTable(kDoorSysLines, lines);

    door.baudRate = door.doorSysBaudText;
    if (UpperCase(door.comPortText) == "LOCAL") door.comPortText = "COM0:";
    SetComPortOrLocal(PortNumberFrom(door.comPortText));
    door.lastCallDate = ShortDate(door.lastCallDate);
    door.graphicsText = UpperCase(door.graphicsText);
    door.ansiEnabled = door.graphicsText == "GR" || door.graphicsText == "RIP" ? -1 : 0;
    if (door.logonTime.empty())
      SetLogonTimeToNow();
    else
      SetLogonTime(door.logonTime);
    if (writtenBack) RequireWrittenBackLines(linesInFile, kWrittenBackLines, kLocation);
  });
}

}  // namespace

void ReadDoorSys() { ReadDoorSysLines(true); }

void ReadDoorSysBesideUserinfo() { ReadDoorSysLines(false); }

// A file of the short layout comes back with its 32 lines; a longer one
// with all 52, since BBSes read some of the later lines back.
void WriteDoorSys() {
  WithDropFileErrors(kLocation, [] {
    std::vector<std::string> lines = WriteLineTable(kDoorSysLines);
    if (static_cast<size_t>(door.doorSysLineCount) <= kShortLines) lines.resize(kShortLines);
    WriteDropFileLines(door.dropFilePath, lines);
  });
}
