#pragma once

// ppick.cfg: four items skipped, the fifth is the sysop level; sets
// game.sysopLevel and game.sysopCaller.
void readSysopLevel();
