// Scaffolding: routines not built yet. Each is removed as it is built;
// the file goes when it is empty.
#include <stdexcept>
#include "dropfile/drop_files.h"

#define PENDING throw std::logic_error(std::string("not built yet: ") + __func__)

void ReadDoorSys() { PENDING; }
void WriteDoorSys() { PENDING; }
