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

struct FlagField {
  size_t offset;
  int16_t DoorContext::*field;
};

// The toggles, read and written back by both types.
constexpr FlagField kToggles[] = {
    {0, &DoorContext::screenDisplay},
    {2, &DoorContext::printerOn},
    {4, &DoorContext::pageBell},
    {6, &DoorContext::callerAlarm},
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
  door.lockedBaudRate = NulPaddedField(image, 13, 5);
  door.baudRate = UpperCase(NulPaddedField(image, 18, 5));
  if (door.baudRate.empty())
    throw DropFileRefusal(kDeviceUnavailable, kPcboardSysLocation,
                          "PCBOARD.SYS gives no connect rate: " + door.dropFilePath);

  for (const FlagField& toggle : kToggles) door.*toggle.field = FlagAt(image, toggle.offset);
  door.pcbSysopFlag = NulPaddedField(image, 8, 1);
  door.errorCorrecting = FlagAt(image, 9);
  bool graphics = image[11] == 'Y';
  door.graphicsText = std::string(1, graphics ? 'Y' : 'N');
  door.ansiEnabled = graphics ? -1 : 0;
  door.userRecord = Int16At(image, 23);
  door.userFirstName = NulPaddedField(image, 25, 15);
  door.logonMinute = Int16At(image, 52);
  door.logonTime = FieldText(image, 56, 5);
  door.conferenceNumber = FieldText(image, 65, 1);
  door.entryMinutesLeft = Int16At(image, 109);
  door.nodeNumber = ByteAt(image, 111);
  door.comPort = ReadInt16(FieldText(image, 125, 1));
  if (door.dropFileType == 1) {
    door.userPassword = NulPaddedField(image, 40, 12);
    door.minutesUsed = Int16At(image, 54);
    door.userName = NulPaddedField(image, 84, 25);
  }
}

std::string PcboardSysToWrite() {
  std::string record = door.pcbSysImage;
  for (const FlagField& toggle : kToggles) PutFlag(record, toggle.offset, door.*toggle.field);
  PutText(record, 8, 1, door.pcbSysopFlag);
  PutText(record, 11, 1, door.graphicsText);
  PutInt16(record, 54, door.minutesUsed);
  if (door.dropFileType == 1) PutText(record, 80, 4, NulPaddedField(record, 80, 4));
  PutInt16(record, 109, door.minutesLeft);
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
