#include "door/caller_drop_file.h"

#include "door/error_report.h"
#include "door/local_screen.h"
#include "door/sysop_log.h"
#include "dropfile/drop_file_errors.h"
#include "dropfile/drop_files.h"
#include "screen/pc_constants.h"
#include "term/dos_services.h"

namespace {

// The drop file is read before the local display is switched on, so the
// notice goes straight to the sysop's screen.
[[noreturn]] void ReportMissingDropFile(const MissingDropFile& missing) {
  ClearLocalScreen();
  PrintLocal("\a");
  WriteLocalAt(19, 20, "Error reading System File!!", kLightRedOnBlack);
  ShowReason(missing.what());
  Pause(4);
  ReportError(missing);
}

[[noreturn]] void EndOnRefusal(const DropFileRefusal& refusal) {
  bool notice = !refusal.notice.empty();
  if (notice) PrintLocal("\a" + refusal.notice);
  TellSysopHowItEnds(refusal.what());
  if (notice) Pause(4);
  throw ProgramEnd{1};
}

bool ReportingFailure(bool (*step)()) {
  try {
    return step();
  } catch (const MissingDropFile& missing) {
    ReportMissingDropFile(missing);
  } catch (const DropFileRefusal& refusal) {
    EndOnRefusal(refusal);
  } catch (const DropFileChanged& changed) {
    TellSysop(changed.what());
    return true;
  } catch (const DoorError& error) {
    ReportError(error);
  }
}

}  // namespace

bool ReadCallerDropFile() { return ReportingFailure(ReadDropFile); }

bool WriteCallerDropFile() { return ReportingFailure(WriteDropFile); }
