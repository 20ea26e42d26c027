// SFDOORS.DAT: up to 33 lines, TRUE/FALSE flags, the logon time in
// seconds after midnight.
#include "dropfile/drop_files.h"
#include "dropfile/line_table.h"
#include "dropfile/number_reading.h"
#include "dropfile/text_drop_file.h"
#include "host/clock.h"
#include "host/text.h"
#include "machine/host.h"

namespace {

constexpr int kLocation = 120;
constexpr size_t kWrittenBackLines = 11;  // the minutes left on line 7, the level on 11

const LineTable kSfdoorsLines = {
    {&DoorContext::userRecord},
    {&DoorContext::userName},
    {&DoorContext::userPassword},
    {&DoorContext::userFirstName},
    {&DoorContext::baudRate},  // "0" for local
    {&DoorContext::comPort},
    {&DoorContext::entryMinutesLeft, &DoorContext::minutesLeft},
    {&DoorContext::sfdoorsLine8},
    {&DoorContext::sfdoorsLine9},
    {&DoorContext::sfdoorsAnsiText},
    {&DoorContext::securityLevel},
    {&DoorContext::totalUploads},
    {&DoorContext::totalDownloads},
    {&DoorContext::sfdoorsLine14},
    {&DoorContext::sfdoorsLogonSeconds},
    {&DoorContext::sfdoorsLine16},
    {&DoorContext::sfdoorsLine17},
    {&DoorContext::sfdoorsLine18},
    {&DoorContext::sfdoorsLine19},
    {&DoorContext::sfdoorsLine20},
    {FlagLine{&DoorContext::errorCorrecting, "TRUE", "FALSE", true}},
    {&DoorContext::sfdoorsLine22},
    {&DoorContext::sfdoorsLine23},
    {&DoorContext::nodeNumber},
    {&DoorContext::sfdoorsLine25},
    {&DoorContext::filesDownloadedToday},
    {&DoorContext::maxDailyDownloadK},
    {&DoorContext::dailyDownloadK},
    {&DoorContext::totalUploadK},
    {&DoorContext::totalDownloadK},
    {&DoorContext::homePhone},
    {&DoorContext::userCity},
    {&DoorContext::sfdoorsLine33},
};

}  // namespace

void ReadSfdoors() {
  door.dropFileType = 7;
  SetCallWithoutHistory(ClockShortDateText(CurrentHost().Time().Now()));
  WithDropFileErrors(kLocation, [] {
    size_t linesInFile = 0;
    std::vector<std::string> lines =
        ReadDropFileLines(door.dropFilePath, 33, kLocation, true, &linesInFile);
    ReadLineTable(kSfdoorsLines, lines);
    if (ReadNumber(door.baudRate) == 0) door.baudRate = "LOCAL";
    if (UpperCase(door.sfdoorsAnsiText) == "TRUE") {
      door.ansiDetected = -1;
      door.ansiEnabled = -1;
    }
    // Shown as the seconds give it ("1:5"); logonMinute stays the door's start.
    int32_t seconds = door.sfdoorsLogonSeconds;
    door.logonTime = std::to_string(seconds / 3600) + ":" + std::to_string(seconds % 3600 / 60);
    RequireWrittenBackLines(linesInFile, kWrittenBackLines, kLocation);
  });
}

void WriteSfdoors() {
  WithDropFileErrors(kLocation, [] {
    std::vector<std::string> lines = WriteLineTable(kSfdoorsLines);
    if (door.baudRate == "LOCAL") LineAt(lines, 5) = "0";
    if (door.sfdoorsLine33.empty()) lines.pop_back();
    WriteDropFileLines(door.dropFilePath, lines);
  });
}
