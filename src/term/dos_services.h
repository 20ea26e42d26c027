// Small services shared by all modules: pauses, file tests, DOS version.
#pragma once

#include <string>

void Pause(int seconds);
// How long Pause(seconds) waits: 18 ticks of the PC's clock a second.
int PauseMilliseconds(int seconds);
// name ends with a NUL; -1 when the file does not exist or the name is empty.
int FileMissing(const std::string& name);
// -1 when the file can be opened for reading, else 0 (also for "").
int FileExists(const std::string& name);
void DosVersion(int& major, int& minor);
