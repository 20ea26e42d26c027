// What a caller at the sysop level gets before the game: the new winners,
// and the prize entry while no prize is set.
#pragma once

// The names of winner.dat, then the offer to delete the file.
void reviewWinners();
// When prize.dat is missing: three prize lines from the sysop, written to
// prize.dat once the sysop saves them.
void setupPrize();
