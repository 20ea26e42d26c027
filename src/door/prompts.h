// The key prompts and the display of text and ANSI screen files.
#pragma once

#include <string>

void PressEnter();
void PressEnterOrExit();
// fileName is trimmed in place.
void ShowFile(std::string& fileName, int pauseAtEnd, int mode);
inline void ShowFile(std::string&& fileName, int pauseAtEnd, int mode) {
  ShowFile(fileName, pauseAtEnd, mode);
}
