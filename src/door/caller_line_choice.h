#pragma once

// Reads what the caller's line is for the drop file's port, once, into
// doorCore.line. A local call (DropFileSaysLocalCall, or LOCAL) needs no
// line; DOOR32.SYS's local call is a call on COM1 when DOOR_COM1 names a
// line. A caller on no port the door can name is on COM1. Throws DoorError
// 68 for a setting that means nothing and for a call whose line nothing
// names, with what the drop file said. Nothing is opened.
void ReadCallerLine();

// Start-up's choice before anything is shown: ReadCallerLine, then the
// sysop's console, which the host gives only now that the line is known;
// a local run refused with its reason when it has no sysop's terminal.
void ChooseCallerLine();
