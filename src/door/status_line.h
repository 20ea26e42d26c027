#pragma once

// Time accounting, and the two sysop rows when the local display is on.
void ShowStatusLine();
void ToggleHelpLines();
