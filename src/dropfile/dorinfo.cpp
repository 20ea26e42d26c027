// DORINFOx.DEF: 13 lines, the node number in the file name, the rate as
// the first word of a "2400 BAUD,N,8,1" or a "57600" line.
#include "dropfile/drop_files.h"
#include "dropfile/line_table.h"
#include "dropfile/number_reading.h"
#include "dropfile/text_drop_file.h"

namespace {

constexpr int kLocation = 40;
constexpr size_t kWrittenBackLines = 12;  // the level on line 11, the minutes left on 12

const LineTable kDorinfoLines = {
    {NameLine{&DoorContext::dropBbsName}},
    {NameLine{&DoorContext::dorinfoSysopFirst}},
    {NameLine{&DoorContext::dorinfoSysopLast}},
    {&DoorContext::comPortText},
    {&DoorContext::dorinfoBaudLine},
    {&DoorContext::dorinfoLine6},
    {&DoorContext::userFirstName},
    {&DoorContext::userLastName},
    {&DoorContext::userCity},
    {&DoorContext::graphicsText},
    {&DoorContext::securityLevel},
    {&DoorContext::entryMinutesLeft, &DoorContext::minutesLeft},
    {&DoorContext::dorinfoLine13},
};

// A number with a blank where a minus sign would stand.
std::string SignedNumberText(int32_t value) {
  return (value >= 0 ? " " : "") + std::to_string(value);
}

// The x of DORINFOx.DEF: the 8th of the path's last 12 characters.
int16_t NodeNumberFromName(const std::string& path) {
  std::string name = path.size() > 12 ? path.substr(path.size() - 12) : path;
  int16_t node = name.size() >= 8 ? ReadInt16(name.substr(7, 1)) : 0;
  return node > 0 ? node : 1;
}

}  // namespace

void ReadDorinfo() {
  door.dropFileType = 6;
  WithDropFileErrors(kLocation, [] {
    size_t linesInFile = 0;
    std::vector<std::string> lines =
        ReadDropFileLines(door.dropFilePath, 13, kLocation, true, &linesInFile);
    ReadLineTable(kDorinfoLines, lines);
    // The first word: "57600" alone is a rate too.
    door.baudRate = door.dorinfoBaudLine.substr(0, door.dorinfoBaudLine.find(' '));
    SetComPortOrLocal(PortNumberFrom(door.comPortText));
    door.userName = door.userFirstName + " " + door.userLastName;
    door.ansiEnabled = door.graphicsText == "0" ? 0 : -1;
    door.nodeNumber = NodeNumberFromName(door.dropFilePath);
    door.lockedBaudRate = door.baudRate;
    SetCallWithoutHistory("01-01-80");
    RequireWrittenBackLines(linesInFile, kWrittenBackLines, kLocation);
  });
}

void WriteDorinfo() {
  WithDropFileErrors(kLocation, [] {
    std::vector<std::string> lines = WriteLineTable(kDorinfoLines);
    if (door.localMode) LineAt(lines, 4) = "COM0";
    LineAt(lines, 11) = SignedNumberText(door.securityLevel);
    LineAt(lines, 12) = SignedNumberText(door.minutesLeft);
    if (door.dorinfoLine13.empty()) lines.pop_back();
    WriteDropFileLines(door.dropFilePath, lines);
  });
}
