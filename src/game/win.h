// A win: new numbers, the winner bulletin pick.ans, the winner recorded
// for the sysop and for the last-winner screen.
#pragma once

#include <array>
#include <string>
#include <vector>

void processWin();
// Replaces pick.ans with the bulletin for door.userName and game.prizeLines.
void writeBulletin();
// The 18 lines of the bulletin, without their line ends.
std::vector<std::string> bulletinLines(const std::string& winnerName,
                                       const std::array<std::string, 3>& prizeLines);
