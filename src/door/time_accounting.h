// The door's accounting of the caller's minutes.
#pragma once

// The minutes in the door (doorMinutes), of the call (minutesUsed) and
// left (minutesLeft) at minute `nowMinute` of the day; a call over
// midnight counts on.
void AccountTime(int nowMinute);
