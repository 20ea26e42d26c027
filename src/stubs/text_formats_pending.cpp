// Scaffolding: routines not built yet. Each is removed as it is built;
// the file goes when it is empty.
#include <stdexcept>
#include "dropfile/drop_files.h"

#define PENDING throw std::logic_error(std::string("not built yet: ") + __func__)

void ReadDorinfo() { PENDING; }
void WriteDorinfo() { PENDING; }
void ReadCallinfo() { PENDING; }
void WriteCallinfo() { PENDING; }
void ReadSfdoors() { PENDING; }
void WriteSfdoors() { PENDING; }
void ReadUserinfo() { PENDING; }
void WriteUserinfo() { PENDING; }
void ReadGtuser() { PENDING; }
void ReadTribbs() { PENDING; }
void WriteTribbs() { PENDING; }
