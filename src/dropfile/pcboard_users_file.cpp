// The caller's 400-byte record in the BBS's users file, read at start-up
// and rewritten in place at exit.
#include "dropfile/door_context.h"
#include "dropfile/fixed_fields.h"
#include "dropfile/pcboard_files.h"
#include "host/errors.h"
#include "host/files.h"

namespace {

constexpr uint8_t kType1AndWritten = kReadByType1 | kWritten;
constexpr uint8_t kBothAndWritten = kReadByBoth | kWritten;

// The fields of the record; the last-call date (87-92) is converted and
// handled on its own. Type 2 reads only the two dates here: the rest comes
// from USERS.SYS.
constexpr RecordField kUserRecordFields[] = {
    {25, 24, Stored::kStripped, &DoorContext::userCity, kType1AndWritten},
    {61, 13, Stored::kStripped, &DoorContext::dataPhone, kType1AndWritten},
    {74, 13, Stored::kStripped, &DoorContext::homePhone, kType1AndWritten},
    {98, 1, Stored::kText, &DoorContext::expertMode, kType1AndWritten},
    {99, 1, Stored::kText, &DoorContext::defaultProtocol, kType1AndWritten},
    {101, 6, Stored::kText, &DoorContext::lastScanDate, kBothAndWritten},
    {107, 0, Stored::kByte, &DoorContext::securityLevel, kType1AndWritten},
    {108, 0, Stored::kInt16, &DoorContext::timesOn, kType1AndWritten},
    {110, 0, Stored::kByte, &DoorContext::screenLines, kType1AndWritten},
    {111, 0, Stored::kInt16, &DoorContext::totalUploads, kType1AndWritten},
    {113, 0, Stored::kInt16, &DoorContext::totalDownloads, kType1AndWritten},
    {123, 30, Stored::kText, &DoorContext::userComment, kType1AndWritten},
    {185, 6, Stored::kText, &DoorContext::expirationDate, kBothAndWritten},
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
  door.lastCallDate = ShortDateFromYymmdd(StrippedField(record, kLastCallDate, 6));
  ReadRecordFields(kUserRecordFields, record);
}

std::string PcboardUserRecordToWrite() {
  std::string record = door.pcbUserImage;
  WriteRecordFields(kUserRecordFields, record);
  PutText(record, kLastCallDate, 6, YymmddFromShortDate(door.lastCallDate));
  return record;
}

void WritePcboardUserRecord(const std::string& record) {
  RecordInFile();
  WriteFileAt(door.pcbUsersPath, RecordOffset(), record);
}
