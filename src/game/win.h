// A win: new numbers, the winner bulletin pick.ans, the winner recorded
// for the sysop and for the last-winner screen.
#pragma once

void processWin();
// Replaces pick.ans with the bulletin for door.userName and game.prizeLines.
void writeBulletin();
