// The caller's 400-byte record in the BBS's users file, read at start-up
// and rewritten in place at exit.
#include "dropfile/door_context.h"
#include "dropfile/fixed_fields.h"
#include "dropfile/pcboard_files.h"
#include "host/errors.h"
#include "host/files.h"

namespace {

struct TextField {
  size_t offset;
  size_t width;
  std::string DoorContext::*field;
  bool stripped;
  bool readByType2;
};

// The last-call date (87-92) is converted and handled on its own.
constexpr TextField kTextFields[] = {
    {25, 24, &DoorContext::userCity, true, false},
    {61, 13, &DoorContext::dataPhone, true, false},
    {74, 13, &DoorContext::homePhone, true, false},
    {101, 6, &DoorContext::lastScanDate, false, true},
    {123, 30, &DoorContext::userComment, false, false},
    {185, 6, &DoorContext::expirationDate, false, true},
};

constexpr size_t kLastCallDate = 87;

// The offset of record userRecord; a number below 1 names no record.
size_t RecordOffset() {
  if (door.userRecord < 1) throw DoorError(kBadRecordNumber);
  return static_cast<size_t>(door.userRecord - 1) * kUsersFileRecordLength;
}

// Record userRecord as it is in the file; a file too short to hold it
// fails with Bad record number.
std::string RecordInFile() {
  std::string record = ReadFileAt(door.pcbUsersPath, RecordOffset(), kUsersFileRecordLength);
  if (record.size() < kUsersFileRecordLength) throw DoorError(kBadRecordNumber);
  return record;
}

}  // namespace

void ReadPcboardUserRecord() {
  door.pcbUserImage = RecordInFile();
  const std::string& record = door.pcbUserImage;
  bool allFields = door.dropFileType == 1;
  door.lastCallDate = ShortDateFromYymmdd(StrippedField(record, kLastCallDate, 6));
  for (const TextField& text : kTextFields) {
    if (!allFields && !text.readByType2) continue;
    door.*text.field = text.stripped ? StrippedField(record, text.offset, text.width)
                                     : FieldText(record, text.offset, text.width);
  }
  if (!allFields) return;
  door.expertMode = FieldText(record, 98, 1);
  door.defaultProtocol = FieldText(record, 99, 1);
  door.securityLevel = ByteAt(record, 107);
  door.timesOn = Int16At(record, 108);
  door.screenLines = ByteAt(record, 110);
  door.totalUploads = Int16At(record, 111);
  door.totalDownloads = Int16At(record, 113);
}

std::string PcboardUserRecordToWrite() {
  std::string record = door.pcbUserImage;
  for (const TextField& text : kTextFields)
    PutText(record, text.offset, text.width, door.*text.field);
  PutText(record, kLastCallDate, 6, YymmddFromShortDate(door.lastCallDate));
  PutText(record, 98, 1, door.expertMode);
  PutText(record, 99, 1, door.defaultProtocol);
  PutByte(record, 107, door.securityLevel);
  PutInt16(record, 108, door.timesOn);
  PutByte(record, 110, door.screenLines);
  PutInt16(record, 111, door.totalUploads);
  PutInt16(record, 113, door.totalDownloads);
  return record;
}

void WritePcboardUserRecord(const std::string& record) {
  RecordInFile();
  WriteFileAt(door.pcbUsersPath, RecordOffset(), record);
}
