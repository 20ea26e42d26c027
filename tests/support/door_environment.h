// The settings the door reads from the environment, which a sysop's shell
// often holds (DOOR_COM1, DOOR_TELNET, DOOR_CHARSET, PCBDAT, ...): cleared
// before the tests and the fuzz runs, so that the machine's own never
// steer one. Each test sets what it means to.
#pragma once

// Unsets every DOOR_ variable (DOOR_COM<n> of any port, DOOR_TELNET,
// DOOR_CHARSET) and the BBS's own: PCBDAT, PCBDRIVE, PCBDIR, PCBNODE,
// WCNODEID and IRQ.
void ClearDoorEnvironment();
