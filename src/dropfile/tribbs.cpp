// TRIBBS.SYS: 18 lines, not stripped except the flags and the sysop's
// name; it names the BBS and its sysop too.
#include "dropfile/drop_files.h"
#include "dropfile/line_table.h"
#include "dropfile/text_drop_file.h"
#include "host/text.h"

namespace {

constexpr int kLocation = 73;
constexpr size_t kWrittenBackLines = 7;  // the level on line 4, the minutes left on 7
constexpr int kStrippedLines[] = {5, 6, 16, 18};

const LineTable kTribbsLines = {
    {&DoorContext::userRecord},
    {&DoorContext::userName},
    {&DoorContext::userPassword},
    {&DoorContext::securityLevel},
    {&DoorContext::expertMode},
    {FlagLine{&DoorContext::ansiDetected, "Y", "N"}},
    {&DoorContext::entryMinutesLeft, &DoorContext::minutesLeft},
    {&DoorContext::homePhone},
    {&DoorContext::userCity},
    {&DoorContext::birthDate},
    {&DoorContext::nodeNumber},
    {&DoorContext::comPort},
    {&DoorContext::baudRate},        // "0" for local
    {&DoorContext::lockedBaudRate},  // "0" for none
    {&DoorContext::tribbsLine15},
    {FlagLine{&DoorContext::errorCorrecting, "Y", "N"}},
    {NameLine{&DoorContext::dropBbsName}},
    {NameLine{&DoorContext::sysopName}},
};

// "0" on the rate lines means a local call.
std::string RateLine(const std::string& rate) { return rate == "LOCAL" ? "0" : rate; }

}  // namespace

void ReadTribbs() {
  door.dropFileType = 10;
  WithDropFileErrors(kLocation, [] {
    size_t linesInFile = 0;
    std::vector<std::string> lines =
        ReadDropFileLines(door.dropFilePath, 18, kLocation, false, &linesInFile);
    for (int number : kStrippedLines) LineAt(lines, number) = StripBlanks(LineAt(lines, number));
    ReadLineTable(kTribbsLines, lines);
    size_t blank = door.userName.find(' ');
    if (blank != std::string::npos) door.userFirstName = door.userName.substr(0, blank);
    if (door.baudRate == "0") door.baudRate = "LOCAL";
    if (door.lockedBaudRate == "0") door.lockedBaudRate = door.baudRate;
    blank = door.sysopName.find(' ');
    if (blank != std::string::npos) {
      door.sysopFirstName = door.sysopName.substr(0, blank);
      door.sysopLastName = door.sysopName.substr(blank + 1);
    }
    SetCallWithoutHistory("01-01-80");
    RequireWrittenBackLines(linesInFile, kWrittenBackLines, kLocation);
  });
}

void WriteTribbs() {
  WithDropFileErrors(kLocation, [] {
    std::vector<std::string> lines = WriteLineTable(kTribbsLines);
    LineAt(lines, 13) = RateLine(door.baudRate);
    LineAt(lines, 14) = RateLine(door.lockedBaudRate);
    WriteDropFileLines(door.dropFilePath, lines);
  });
}
