// SaveScreen: the local screen's cells, as the sysop sees them.
#include "machine/host.h"
#include "term/screen_routines.h"

// The model holds one page and needs no retrace waits: page and fast
// change nothing.
void SaveScreen(uint16_t* buffer, int page, int fast) {
  (void)page;
  (void)fast;
  CurrentHost().screen.ReadAll(buffer);
}
