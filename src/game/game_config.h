#pragma once

// ppick.cfg: four items skipped, the fifth is the sysop level; sets
// game.sysopLevel and game.sysopCaller. A level that is not a number fails
// with Type Mismatch, naming the item and what it holds.
void readSysopLevel();
