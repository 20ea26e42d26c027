// PCBOARD.SYS: the 128-byte record of line, time and toggle settings, and
// the type-1 reader that starts from it.
#include <algorithm>

#include "dropfile/door_context.h"
#include "dropfile/drop_file_errors.h"
#include "dropfile/drop_files.h"
#include "dropfile/fixed_fields.h"
#include "dropfile/number_reading.h"
#include "dropfile/pcboard_files.h"
#include "dropfile/text_drop_file.h"
#include "host/errors.h"
#include "host/files.h"
#include "host/text.h"

namespace {

constexpr uint8_t kReadAndWritten = kReadByBoth | kWritten;

// The fields of the record; the connect rate, the graphics setting and
// the port are taken on their own. Minutes left are read at entry and
// written back as they are now.
constexpr RecordField kPcboardSysFields[] = {
    {0, 0, Stored::kFlag, &DoorContext::screenDisplay, kReadAndWritten},
    {2, 0, Stored::kFlag, &DoorContext::printerOn, kReadAndWritten},
    {4, 0, Stored::kFlag, &DoorContext::pageBell, kReadAndWritten},
    {6, 0, Stored::kFlag, &DoorContext::callerAlarm, kReadAndWritten},
    {8, 1, Stored::kNulPadded, &DoorContext::pcbSysopFlag, kReadAndWritten},
    {9, 0, Stored::kFlag, &DoorContext::errorCorrecting, kReadByBoth},
    {11, 1, Stored::kText, &DoorContext::graphicsText, kWritten},
    {13, 5, Stored::kNulPadded, &DoorContext::lockedBaudRate, kReadByBoth},
    {23, 0, Stored::kInt16, &DoorContext::userRecord, kReadByBoth},
    {25, 15, Stored::kNulPadded, &DoorContext::userFirstName, kReadByBoth},
    {40, 12, Stored::kNulPadded, &DoorContext::userPassword, kReadByType1},
    {52, 0, Stored::kInt16, &DoorContext::logonMinute, kReadByBoth},
    {54, 0, Stored::kInt16, &DoorContext::minutesUsed, kReadByType1 | kWritten},
    {56, 5, Stored::kText, &DoorContext::logonTime, kReadByBoth},
    {65, 1, Stored::kText, &DoorContext::conferenceNumber, kReadByBoth},
    {84, 25, Stored::kNulPadded, &DoorContext::userName, kReadByType1},
    {109, 0, Stored::kInt16, &DoorContext::entryMinutesLeft, kReadByBoth},
    {109, 0, Stored::kInt16, &DoorContext::minutesLeft, kWritten},
    {111, 0, Stored::kByte, &DoorContext::nodeNumber, kReadByBoth},
};

}  // namespace

std::string PcboardDirectory() {
  const std::string& path = door.dropFilePath;
  return path.substr(0, path.size() - std::min<size_t>(path.size(), 9));
}

std::string PcboardSysPath() {
  if (door.dropFileType == 1) return door.dropFilePath;
  std::string path = PcboardDirectory();
  return path.append("PCBOARD.SYS");
}

void TakePcboardSysRecord(const std::string& record) {
  door.pcbSysImage = record.substr(0, kPcboardSysLength);
  const std::string& image = door.pcbSysImage;
  door.baudRate = UpperCase(NulPaddedField(image, 18, 5));
  if (door.baudRate.empty())
    throw DropFileRefusal(kDeviceUnavailable, kPcboardSysLocation,
                          "PCBOARD.SYS gives no connect rate: " + door.dropFilePath);

  ReadRecordFields(kPcboardSysFields, image);
  bool graphics = image[11] == 'Y';
  door.graphicsText = std::string(1, graphics ? 'Y' : 'N');
  door.ansiEnabled = graphics ? -1 : 0;
  door.comPort = ReadInt16(FieldText(image, 125, 1));
}

std::string PcboardSysToWrite() {
  std::string record = door.pcbSysImage;
  WriteRecordFields(kPcboardSysFields, record);
  if (door.dropFileType == 1) PutText(record, 80, 4, NulPaddedField(record, 80, 4));
  return record;
}

void ReadPcboardSys() {
  door.dropFileType = 1;
  std::string record;
  ReadingDropFile(door.dropFilePath, kPcboardSysLocation,
                  [&] { record = ReadFileAt(door.dropFilePath, 0, kPcboardSysLength); });
  if (record.size() < kPcboardSysLength) throw DoorError(kInputPastEnd);
  TakePcboardSysRecord(record);
  ReadPcboardDat();
  ReadPcboardUserRecord();
}
