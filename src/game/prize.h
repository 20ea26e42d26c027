// The prize of prize.dat and the box that shows it.
#pragma once

#include <string>

// Three text items of prize.dat into game.prizeLines.
void readPrizeLines();
// The box from row 12, column 10 to row 18, column 70 on blue with the
// prize lines centred on rows 14 to 16.
void showPrize(const std::string& title, int fillChar);
