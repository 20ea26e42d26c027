// A win: new numbers, the winner bulletin pick.ans, the winner recorded
// for the sysop and for the last-winner screen.
#pragma once

#include <string>

void processWin();
// pick.ans for door.userName and game.prizeLines.
std::string bulletinText();
