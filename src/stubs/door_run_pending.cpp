// Scaffolding: routines not built yet. Each is removed as it is built;
// the file goes when it is empty.
#include <stdexcept>
#include "door/start_up.h"
#include "door/exit_door.h"
#include "door/error_report.h"
#include "door/status_line.h"
#include "door/terminal_detect.h"
#include "dropfile/drop_files.h"

#define PENDING throw std::logic_error(std::string("not built yet: ") + __func__)

void StartDoor() { PENDING; }
void ExitDoor(const std::string&) { PENDING; }
void ReportError(int, int) { PENDING; }
std::string ErrorText(int) { PENDING; }
void ShowErrorBanner() { PENDING; }
void ShowStatusLine() { PENDING; }
void ToggleHelpLines() { PENDING; }
void DetectTerminal() { PENDING; }
bool ReadDropFile() { PENDING; }
bool WriteDropFile() { PENDING; }
void ReadDoorSys() { PENDING; }
void WriteDoorSys() { PENDING; }
