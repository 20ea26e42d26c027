// Scaffolding: routines not built yet. Each is removed as it is built;
// the file goes when it is empty.
#include <stdexcept>
#include "door/input.h"
#include "door/supervision.h"
#include "door/sysop_chat.h"
#include "term/prompts.h"

#define PENDING throw std::logic_error(std::string("not built yet: ") + __func__)

void GetInput(int, int, int, int, const std::string&, int, int, int, int, int) { PENDING; }
int32_t KeyCode(const std::string&) { PENDING; }
void CheckTime(int32_t&) { PENDING; }
void CarrierLost() { PENDING; }
int32_t SecondsOfDay() { PENDING; }
void PressEnter() { PENDING; }
void PressEnterOrExit() { PENDING; }
void ShowFile(std::string&, int, int) { PENDING; }
void SysopChat() { PENDING; }
void SysopShell() { PENDING; }
void RestoreScreen(const uint16_t*) { PENDING; }
