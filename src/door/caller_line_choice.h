#pragma once

// Reads what the caller's line is for the drop file's port, once, before
// anything is shown, into doorCore.line. Refuses the start with the reason
// for a setting that means nothing, a line that nothing names, and a local
// run that has no sysop's terminal. DOOR32.SYS's local call is a call on
// COM1 when DOOR_COM1 names a line.
void ChooseCallerLine();
