#pragma once

// Time accounting, and the two sysop rows when the local display is on.
void ShowStatusLine();
void ToggleHelpLines();

// Shared by the status line and the key legend: rows 24 and 25 blanked
// with the cursor hidden, the node number at their start, and the text
// area and cursor given back.
void BeginSysopRows();
int WriteNodeNumber();  // returns the column after it
void EndSysopRows();
