// Scaffolding: routines not built yet. Each is removed as it is built;
// the file goes when it is empty.
#include <stdexcept>
#include "term/screen_routines.h"
#include "term/dos_services.h"

#define PENDING throw std::logic_error(std::string("not built yet: ") + __func__)

void DrawBox(int, int, int, int, int, int, int, int, int, int, int, const std::string&, int, int) { PENDING; }
void ClearToLineEnd(int, int, int) { PENDING; }
void ClearSpan(int, int, int, int) { PENDING; }
void SaveScreen(uint16_t*, int, int) { PENDING; }
void BigText(const std::string&, const std::string&, int, int, int) { PENDING; }
void LocalBackspace(int&, int&) { PENDING; }
void MakeAttribute(int, int, int&) { PENDING; }
void SplitAttribute(int&, int&, int) { PENDING; }
void Pause(int) { PENDING; }
int FileMissing(const std::string&) { PENDING; }
int FileExists(const std::string&) { PENDING; }
void DosVersion(int&, int&) { PENDING; }
