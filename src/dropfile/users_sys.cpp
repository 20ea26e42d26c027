// USERS.SYS: the BBS's copy of the caller's user record, 258 bytes, or
// 285 with the alias from version 1500 on, read with the PCBOARD.SYS
// beside it.
#include "dropfile/door_context.h"
#include "dropfile/drop_file_errors.h"
#include "dropfile/drop_file_identity.h"
#include "dropfile/drop_files.h"
#include "dropfile/fixed_fields.h"
#include "dropfile/pcboard_files.h"
#include "host/clock.h"
#include "host/errors.h"
#include "host/files.h"
#include "machine/host.h"

namespace {

constexpr size_t kShortLayout = 258;
constexpr size_t kAliasLayout = 285;
constexpr int16_t kFirstAliasVersion = 1500;
constexpr uint8_t kRead = kReadByType2;
constexpr uint8_t kReadAndWritten = kReadByType2 | kWritten;

// The fields of the record; the expert mode, the alias and what the
// writer alone stores are handled on their own.
constexpr RecordField kUsersSysFields[] = {
    {0, 0, Stored::kInt16, &DoorContext::usersSysVersion, kRead},
    {40, 26, Stored::kNulPadded, &DoorContext::userName, kRead},
    {66, 25, Stored::kNulPadded, &DoorContext::userCity, kRead},
    {91, 13, Stored::kNulPadded, &DoorContext::userPassword, kRead},
    {104, 14, Stored::kStripped, &DoorContext::dataPhone, kRead},
    {118, 14, Stored::kStripped, &DoorContext::homePhone, kRead},
    {141, 1, Stored::kText, &DoorContext::defaultProtocol, kReadAndWritten},
    {145, 0, Stored::kInt16, &DoorContext::securityLevel, kReadAndWritten},
    {147, 0, Stored::kInt16, &DoorContext::timesOn, kRead},
    {149, 0, Stored::kByte, &DoorContext::screenLines, kReadAndWritten},
    {150, 0, Stored::kInt16, &DoorContext::totalUploads, kReadAndWritten},
    {152, 0, Stored::kInt16, &DoorContext::totalDownloads, kReadAndWritten},
    {158, 31, Stored::kNulPadded, &DoorContext::userComment, kRead},
    {220, 0, Stored::kInt16, &DoorContext::pcbElapsedTime, kRead},
    {254, 0, Stored::kInt32, &DoorContext::messagesLeft, kReadAndWritten},
};

// The PCBOARD.SYS record; a missing or short file is a refusal with a
// message.
std::string PcboardSysBeside() {
  std::string path = PcboardSysPath();
  NoteDropFileRead(path);
  std::string record = FileReadable(path) ? ReadFileAt(path, 0, kPcboardSysLength) : "";
  if (record.size() < kPcboardSysLength)
    throw DropFileRefusal(kInputPastEnd, kPcboardSysLocation,
                          "Error reading PCBOARD.SYS: " + path, "Error reading PCBOARD.SYS");
  return record;
}

// The record in the layout its version asks for, or the shorter one when
// the file ends before the longer layout does.
std::string UsersSysRecord() {
  NoteDropFileRead(door.dropFilePath);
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
  ReadRecordFields(kUsersSysFields, record);
  door.expertMode = std::string(1, ByteAt(record, 140) == 1 ? 'Y' : 'N');
  if (record.size() == kAliasLayout && record[258] != '0')
    door.userAlias = NulPaddedField(record, 259, 26);
}

std::string UsersSysToWrite() {
  std::string record = door.usersSysImage;
  PutByte(record, 39, 1);
  PutText(record, 134, 6, ClockHourMinuteText(CurrentHost().Time().Now()).append(" "));
  WriteRecordFields(kUsersSysFields, record);
  PutInt16(record, 220, door.pcbElapsedTime + door.timeAdjust);
  PutInt16(record, 222, DayNumberOfYymmdd(door.expirationDate));
  if (record.size() == kAliasLayout) PutText(record, 259, 26, door.userAlias);
  return record;
}
