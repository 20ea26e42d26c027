#pragma once

// The last-winner screen of lastwin.dat, with the prize.
void showLastWinner();
