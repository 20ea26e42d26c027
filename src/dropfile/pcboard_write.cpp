// The write-back of the PCBoard formats: the users-file record, then
// PCBOARD.SYS, then for type 2 USERS.SYS, each in place as record 1 or at
// the caller's record; nothing when a newer call's drop files are there.
#include "dropfile/door_context.h"
#include "dropfile/drop_file_identity.h"
#include "dropfile/drop_files.h"
#include "dropfile/pcboard_files.h"
#include "host/files.h"

void WritePcboardFiles() {
  // All records are built first: a value that does not fit fails before
  // any file is touched.
  std::string userRecord = PcboardUserRecordToWrite();
  std::string pcbSys = PcboardSysToWrite();
  bool withUsersSys = door.dropFileType == 2;
  std::string usersSys = withUsersSys ? UsersSysToWrite() : "";
  RequireDropFilesUnchanged();

  WritePcboardUserRecord(userRecord);
  WriteFileAt(PcboardSysPath(), 0, pcbSys);
  if (withUsersSys) WriteFileAt(door.dropFilePath, 0, usersSys);
}
