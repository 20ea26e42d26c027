#pragma once

#include <string>

// The time accounted, and the two sysop rows when the local display is on.
void ShowStatusLine();
void ToggleHelpLines();

// Shared by the status line and the key legend: the two sysop rows
// blanked with the cursor hidden, their text in black on light grey, the
// node number at their start, and the text area and cursor given back.
void BeginSysopRows();
// `text` at (row, column); returns the column after it.
int WriteSysopField(int row, int column, const std::string& text);
int WriteNodeNumber();  // returns the column after it
void EndSysopRows();
