// The failures of a drop-file reader or writer that are not reported as
// plain errors; every other failure leaves a reader or writer as a
// DoorError carrying the format's location and the reason.
#pragma once

#include <string>
#include <utility>

#include "host/errors.h"

// The drop file cannot be read as one (missing, not a regular file, too
// large): start-up shows its notice, then reports File not found at the
// format's location.
struct MissingDropFile : DoorError {
  MissingDropFile(int location, const std::string& reason)
      : DoorError(kFileNotFound, location, reason) {}
};

// The drop file leaves the door nothing to run with: the program ends with
// exit code 1 and no report. what() is the line for the sysop's log;
// `notice`, when not empty, is shown on the local screen with a beep for
// the 4 seconds before the end.
struct DropFileRefusal : DoorError {
  DropFileRefusal(int code, int location, const std::string& what, std::string notice = "")
      : DoorError(code, location, what), notice(std::move(notice)) {}
  std::string notice;
};

// A drop file the exit would write back is no longer the one the door
// read: a newer call's. Nothing is written back, the sysop is told
// what(), and the exit goes on.
struct DropFileChanged : DoorError {
  explicit DropFileChanged(const std::string& dosPath)
      : DoorError(0, 0,
                  dosPath + " changed since this run read it (a newer call's?): left as it is, "
                            "not written back") {}
};
