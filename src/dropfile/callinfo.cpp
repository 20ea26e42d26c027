// CALLINFO.BBS: up to 36 lines, the connect rate as a one-digit code.
#include <algorithm>
#include <cctype>

#include "dropfile/drop_files.h"
#include "dropfile/line_table.h"
#include "dropfile/number_reading.h"
#include "dropfile/text_drop_file.h"
#include "host/text.h"

namespace {

constexpr int kLocation = 20;

const LineTable kCallinfoLines = {
    {&DoorContext::userName},
    {&DoorContext::baudRate},  // coded
    {&DoorContext::userCity},
    {&DoorContext::securityLevel},
    {&DoorContext::entryMinutesLeft, &DoorContext::minutesLeft},
    {&DoorContext::graphicsText},
    {&DoorContext::userPassword},
    {&DoorContext::userRecord},
    {&DoorContext::minutesUsed},
    {&DoorContext::callinfoLine10},
    {&DoorContext::callinfoLine11},
    {&DoorContext::conferenceList},
    {&DoorContext::filesDownloadedToday},
    {&DoorContext::maxDailyDownloadK},
    {&DoorContext::dailyDownloadK},
    {&DoorContext::callinfoLine16},
    {&DoorContext::homePhone},
    {&DoorContext::callinfoLine18},
    {&DoorContext::expertMode},
    {&DoorContext::defaultProtocol},
    {&DoorContext::lastScanDate},
    {&DoorContext::timesOn},
    {&DoorContext::screenLines},
    {&DoorContext::callinfoLine24},
    {&DoorContext::totalUploads},
    {&DoorContext::totalDownloads},
    {&DoorContext::callinfoLine27},
    {&DoorContext::callinfoLine28},
    {&DoorContext::comPortText},
    {&DoorContext::birthDate},
    {&DoorContext::lockedBaudRate},
    {&DoorContext::callinfoLine32},
    {&DoorContext::callinfoLine33},
    {&DoorContext::callinfoLine34},
    {&DoorContext::nodeNumber},
    {&DoorContext::callinfoLine36},
};

// Line 2's codes and the rates they stand for.
struct RateCode {
  const char* code;
  const char* rate;
};
constexpr RateCode kRateCodes[] = {
    {"0", "2400"}, {"1", "300"}, {"2", "1200"}, {"3", "9600"}, {"4", "19200"}, {"5", "LOCAL"},
};

std::string RateOfCode(const std::string& code) {
  for (const RateCode& entry : kRateCodes)
    if (code == entry.code) return entry.rate;
  return code;
}

// A rate outside the table is written as it is.
std::string CodeOfRate(const std::string& rate) {
  for (const RateCode& entry : kRateCodes)
    if (rate == entry.rate) return entry.code;
  return rate;
}

// Line 29 is "COM1" and the like; some BBSes write the bare number. A file
// cut before it has no port, and so never writes back the level and the
// minutes of lines 4 and 5 as zeros.
int PortFromLine(const std::string& line) {
  if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) return ReadInt16(line);
  return PortNumberFrom(line);
}

}  // namespace

void ReadCallinfo() {
  door.dropFileType = 4;
  WithDropFileErrors(kLocation, [] {
    std::vector<std::string> lines = ReadDropFileLines(door.dropFilePath, 36, kLocation);
    ReadLineTable(kCallinfoLines, lines);
    door.baudRate = RateOfCode(door.baudRate);
    door.ansiEnabled = door.graphicsText == "COLOR" ? -1 : 0;
    SetLogonTime(StripBlanks(door.callinfoLine11.substr(0, 5)));
    door.lastCallDate = door.callinfoLine18.substr(0, 8);
    std::replace(door.lastCallDate.begin(), door.lastCallDate.end(), '/', '-');
    if (UpperCase(door.callinfoLine28) == "LOCAL") door.baudRate = "LOCAL";
    SetComPortOrLocal(PortFromLine(door.comPortText));
    if (door.callinfoLine33.find("MNP") != std::string::npos) door.errorCorrecting = -1;
    if (door.nodeNumber <= 0) door.nodeNumber = 1;
    door.screenDisplay = -1;
  });
}

void WriteCallinfo() {
  WithDropFileErrors(kLocation, [] {
    std::vector<std::string> lines = WriteLineTable(kCallinfoLines);
    LineAt(lines, 2) = CodeOfRate(door.baudRate);
    WriteDropFileLines(door.dropFilePath, lines);
  });
}
