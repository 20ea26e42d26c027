// USERINFO.DAT: 19 lines read after the DOOR.SYS beside it, whose values
// they replace where both have one. Only USERINFO.DAT is written back.
#include <algorithm>

#include "dropfile/drop_files.h"
#include "dropfile/line_table.h"
#include "dropfile/text_drop_file.h"
#include "host/text.h"

namespace {

constexpr int kLocation = 75;
constexpr size_t kNameLength = 12;  // "USERINFO.DAT"
constexpr size_t kWrittenBackLines = 8;  // the minutes left

const LineTable kUserinfoLines = {
    {&DoorContext::userName},
    {&DoorContext::baudRate},
    {&DoorContext::userinfoLine3},
    {&DoorContext::userinfoLine4},
    {FlagLine{&DoorContext::errorCorrecting, "Y", "N"}},
    {&DoorContext::userinfoLine6},
    {&DoorContext::userinfoLine7},
    {&DoorContext::entryMinutesLeft, &DoorContext::minutesLeft},
    {&DoorContext::userinfoLine9},
    {&DoorContext::userinfoLine10},
    {&DoorContext::userinfoLine11},
    {&DoorContext::userinfoLine12},
    {&DoorContext::userinfoLine13},
    {&DoorContext::userinfoLine14},
    {&DoorContext::userAlias},
    {&DoorContext::userinfoLine16},
    {&DoorContext::userinfoLine17},
    {&DoorContext::userinfoLine18},
    {&DoorContext::lastScanDate},
};

}  // namespace

void ReadUserinfo() {
  std::string userinfoPath = door.dropFilePath;
  size_t folderLength = userinfoPath.size() - std::min(userinfoPath.size(), kNameLength);
  door.dropFilePath = userinfoPath.substr(0, folderLength) + "DOOR.SYS";
  ReadDoorSysBesideUserinfo();
  door.dropFilePath = userinfoPath;

  door.dropFileType = 8;
  WithDropFileErrors(kLocation, [] {
    size_t linesInFile = 0;
    std::vector<std::string> lines =
        ReadDropFileLines(door.dropFilePath, 19, kLocation, true, &linesInFile);
    ReadLineTable(kUserinfoLines, lines);
    SetLogonTime(StripBlanks(door.userinfoLine6.substr(0, 5)));
    RequireWrittenBackLines(linesInFile, kWrittenBackLines, kLocation);
  });
}

void WriteUserinfo() {
  WithDropFileErrors(kLocation, [] {
    WriteDropFileLines(door.dropFilePath, WriteLineTable(kUserinfoLines));
  });
}
