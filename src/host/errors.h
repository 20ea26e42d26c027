// The two ways the program ends early: a failed operation carrying its
// error code, and the end of the program carrying the exit code.
#pragma once

#include <stdexcept>
#include <string>

// A failed file, device or memory operation, numbered as the error report
// numbers it (53 file not found, 62 input past end, ...). `location` names
// the place of the failure; 0 where no place has a number. `what()` is the
// reason for the sysop: the path or setting and what went wrong.
struct DoorError : std::runtime_error {
  DoorError(int code, int location = 0, const std::string& what = "")
      : std::runtime_error(what), code(code), location(location) {}
  int code;
  int location;
};

// Thrown to end the program; caught in main (and by tests).
struct ProgramEnd {
  int exitCode;
};

// Error numbers the program raises.
enum ErrorCode {
  kIllegalFunctionCall = 5,
  kTypeMismatch = 13,
  kFileNotFound = 53,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadRecordNumber = 63,
  kBadFileName = 64,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kPathNotFound = 76,
};

// The error number for a failed system call's errno.
int ErrorCodeFromErrno(int error);
