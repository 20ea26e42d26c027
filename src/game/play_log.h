// player.dat: one record of date and name per door run, for the
// once-a-day rule.
#pragma once

// Whether the caller already has a record with today's date.
bool playedToday();
// Appends today's record for the caller.
void recordPlay();
