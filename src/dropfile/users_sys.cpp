// USERS.SYS: the BBS's copy of the caller's user record, 258 bytes, or
// 285 with the alias from version 1500 on, read with the PCBOARD.SYS
// beside it.
#include "dropfile/door_context.h"
#include "dropfile/drop_file_errors.h"
#include "dropfile/drop_files.h"
#include "dropfile/fixed_fields.h"
#include "dropfile/pcboard_files.h"
#include "host/clock.h"
#include "host/errors.h"
#include "host/files.h"
#include "host/host.h"

namespace {

constexpr size_t kShortLayout = 258;
constexpr size_t kAliasLayout = 285;
constexpr int16_t kFirstAliasVersion = 1500;

// The PCBOARD.SYS record; a missing or short file is a refusal with a
// message.
std::string PcboardSysBeside() {
  std::string path = PcboardSysPath();
  std::string record = FileReadable(path) ? ReadFileAt(path, 0, kPcboardSysLength) : "";
  if (record.size() < kPcboardSysLength)
    throw DropFileRefusal(kInputPastEnd, kPcboardSysLocation,
                          "Error reading PCBOARD.SYS: " + path, "Error reading PCBOARD.SYS");
  return record;
}

// The record in the layout its version asks for, or the shorter one when
// the file ends before the longer layout does.
std::string UsersSysRecord() {
  std::string record = ReadFileAt(door.dropFilePath, 0, kAliasLayout);
  if (record.size() < kShortLayout) throw DoorError(kInputPastEnd);
  bool aliasLayout = Int16At(record, 0) >= kFirstAliasVersion && record.size() == kAliasLayout;
  record.resize(aliasLayout ? kAliasLayout : kShortLayout);
  return record;
}

}  // namespace

void ReadUsersSys() {
  door.dropFileType = 2;
  TakePcboardSysRecord(PcboardSysBeside());
  ReadPcboardDat();
  ReadPcboardUserRecord();

  door.usersSysImage = UsersSysRecord();
  const std::string& record = door.usersSysImage;
  door.usersSysVersion = Int16At(record, 0);
  door.userName = NulPaddedField(record, 40, 26);
  door.userCity = NulPaddedField(record, 66, 25);
  door.userPassword = NulPaddedField(record, 91, 13);
  door.dataPhone = StrippedField(record, 104, 14);
  door.homePhone = StrippedField(record, 118, 14);
  door.expertMode = std::string(1, ByteAt(record, 140) == 1 ? 'Y' : 'N');
  door.defaultProtocol = FieldText(record, 141, 1);
  door.securityLevel = Int16At(record, 145);
  door.timesOn = Int16At(record, 147);
  door.screenLines = ByteAt(record, 149);
  door.totalUploads = Int16At(record, 150);
  door.totalDownloads = Int16At(record, 152);
  door.userComment = NulPaddedField(record, 158, 31);
  door.pcbElapsedTime = Int16At(record, 220);
  door.messagesLeft = Int32At(record, 254);
  if (record.size() == kAliasLayout && record[258] != '0')
    door.userAlias = NulPaddedField(record, 259, 26);
}

std::string UsersSysToWrite() {
  std::string record = door.usersSysImage;
  PutByte(record, 39, 1);
  PutText(record, 134, 6, ClockHourMinuteText(CurrentHost().Time().Now()).append(" "));
  PutText(record, 141, 1, door.defaultProtocol);
  PutInt16(record, 145, door.securityLevel);
  PutByte(record, 149, door.screenLines);
  PutInt16(record, 150, door.totalUploads);
  PutInt16(record, 152, door.totalDownloads);
  PutInt16(record, 220, door.pcbElapsedTime + door.timeAdjust);
  PutInt16(record, 222, DayNumberOfYymmdd(door.expirationDate));
  PutInt32(record, 254, door.messagesLeft);
  if (record.size() == kAliasLayout) PutText(record, 259, 26, door.userAlias);
  return record;
}
